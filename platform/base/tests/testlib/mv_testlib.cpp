// A tiny shared library for the loader tests: one exported function, one
// exported variable.
extern "C" {
__attribute__((visibility("default"))) int mv_testlib_twice(int value) { return 2 * value; }
__attribute__((visibility("default"))) int mv_testlib_answer = 42;
}
