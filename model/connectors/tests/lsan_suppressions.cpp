// fontconfig keeps its configuration for the life of the process; the drawing
// contexts in the connector painting test load it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
