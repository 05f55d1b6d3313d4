#!/usr/bin/env bash
# Builds everything and runs every test. The sanitizer build runs the fast
# tests first (skip it with MV_ASAN=0); the full run comes last, so the final
# line is CTest's summary of it.
set -euo pipefail
MV_ROOT=$(cd "$(dirname "$0")" && pwd)
cd "$MV_ROOT"
source tools/setup.sh
mv_install_packages

jobs=$(nproc)
if [ "${MV_ASAN:-1}" != 0 ]; then
  mv_configure asan
  cmake --build --preset asan -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --preset asan -j "$jobs"
fi
mv_configure default
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"
