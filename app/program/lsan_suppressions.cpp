// fontconfig parses its configuration once and keeps parts of it for the life
// of the process, some of them unreachable from its own globals; the leak
// checker of sanitizer builds reads this list when the program ends.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
