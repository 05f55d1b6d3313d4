// fontconfig keeps its configuration for the life of the process, allocated
// on first use; the leak checker reports it at exit.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
