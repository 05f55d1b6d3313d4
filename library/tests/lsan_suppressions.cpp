// fontconfig keeps its configuration for the life of the process; the text
// layout and painting under the editor load it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
