// libgsf loses parts of the directory tree of some damaged compound files
// while it reads them (inside gsf_infile_msole_new, which then fails);
// nothing outside it can free them. The fast unwinder stops in glib, which
// is built without frame pointers, so such a leak shows only glib's
// allocator: glib's allocations are suppressed as a whole. This library's
// own glib objects are all held by reference-counting pointers.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libgsf-1.so\nleak:libglib-2.0.so\n"; }
