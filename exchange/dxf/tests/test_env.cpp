// Resource names come from the time-based UUID generator, which keeps its
// state under $XDG_DATA_HOME: point it into the build folder before any
// test runs.
#include <cstdlib>

namespace {
const bool kDataHomeSet = [] { return ::setenv("XDG_DATA_HOME", MV_TEST_BINARY_DIR, 1) == 0; }();
}  // namespace
