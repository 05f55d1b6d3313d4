// fontconfig keeps its configuration for the life of the process; the window
// system's text drawing loads it. That cache is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
