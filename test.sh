#!/usr/bin/env bash
# Builds everything and runs every test. By default the tests run once, in
# the AddressSanitizer + UBSan build, after the release build of the program,
# its libraries and benchmarks has compiled them with the optimiser's
# warnings. MV_ASAN=0 skips the sanitizer build and runs the tests in the
# release build instead. Either way the last line is CTest's summary.
# The sanitizer build leaves out five UBSan checks (vptr, alignment, null,
# pointer-overflow, object-size): together they doubled its compile time,
# and AddressSanitizer already stops at the faults they mostly find (a null
# or out-of-bounds access).
# The release build compiles libraries 32 files a unit: parsing the shared
# headers is a quarter of a 16-file unit's time, and the larger units cut
# the libraries' compile time by a seventh.
set -euo pipefail
MV_ROOT=$(cd "$(dirname "$0")" && pwd)
cd "$MV_ROOT"
source tools/setup.sh
mv_install_packages

jobs=$(nproc)
mv_configure default
if [ "${MV_ASAN:-1}" != 0 ]; then
  cmake --build --preset default -j "$jobs" --target programs
  mv_configure asan
  cmake --build --preset asan -j "$jobs"
  # intercept_tls_get_addr=0: g++ 12's runtime notes the thread-local block
  # of each library loaded at run time from its __tls_get_addr calls and
  # guesses the block's bounds from the bytes before it, by an old C
  # library's layout. Now and then the guess is garbage and the leak check
  # crashes scanning it at exit ("Tracer caught signal 11", one run of the
  # display tests in four); otherwise it finds the blocks empty, so leaving
  # them out loses nothing.
  ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --preset asan -j "$jobs"
else
  cmake --build --preset default -j "$jobs"
  ctest --preset default -j "$jobs"
fi
