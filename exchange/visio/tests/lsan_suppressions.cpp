// The PDF writer the sample drawings are exported with loads fontconfig,
// which keeps its configuration for the life of the process: not a leak of
// ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
