// fontconfig keeps its configuration for the life of the process once text
// is measured; that cache is not a leak of the framework.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
