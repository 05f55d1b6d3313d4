// fontconfig keeps a few blocks of its parsed configuration for the life of
// the process; the leak checker of sanitizer builds reads this list.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
