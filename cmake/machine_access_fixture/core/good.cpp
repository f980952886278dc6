// Fixture of the engine_machine_access check: nothing here is refused (no getenv here,
// kp::env_text instead; my_getenv_like( is another name).
#include <cstdio>
#include <string>
#include "kplatform/environment.h"
#include "sys_helpers.h"
int my_getenv_like(int);
