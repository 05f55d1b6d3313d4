// The font layer keeps one fontconfig allocation for the life of the process
// (the text playback selects fonts); it is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
