// Fixture of the engine_machine_access check: every line below is refused.
#include <sys/stat.h>
#include <unistd.h>
# include <fcntl.h>
#include <filesystem>
#include "dirent.h"
