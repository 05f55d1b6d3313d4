// fontconfig keeps its configuration for the life of the process; the
// measuring and drawing contexts of the layout and painting tests load it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
