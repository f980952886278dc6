// Fixture of the engine_machine_access check: each call below is refused.
const char* a = getenv("HOME");
const char* b = std::getenv ("HOME");
bool c = std::filesystem::exists("x");
