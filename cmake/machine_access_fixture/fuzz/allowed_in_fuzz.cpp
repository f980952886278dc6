// Fixture of the engine_machine_access check: fuzz targets may reach the machine directly.
#include <sys/mman.h>
