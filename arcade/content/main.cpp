// tarvesk-content DIR: writes the arcade game's data files into DIR.
#include <cstdio>

#include "content/arcade_content.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarvesk-content DIR\n");
    return 2;
  }
  return tarvesk::write_arcade_content(argv[1]) ? 0 : 1;
}
