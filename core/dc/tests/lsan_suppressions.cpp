// The font layer keeps one fontconfig allocation for the life of the process
// (288 bytes, the same however many fonts are made); it is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
