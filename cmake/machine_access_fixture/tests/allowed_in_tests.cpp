// Fixture of the engine_machine_access check: tests may reach the machine directly.
#include <unistd.h>
const char* t = getenv("HOME");
