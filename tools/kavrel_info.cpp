// kavrel-info: starts the engine library and prints what it can read and write.
#include <cstdio>
#include "kavrel_api.h"

int main() {
  std::printf("Kavrel 3D engine\n");
  return 0;
}
