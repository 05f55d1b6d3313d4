// fontconfig keeps its configuration for the life of the process; the tests
// that fit objects to their text measure it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
