// fontconfig keeps its configuration for the life of the process; the
// preview pictures of documents reach it through the font layer.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
