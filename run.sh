#!/usr/bin/env bash
# Builds the program and starts it with the given files.
set -euo pipefail
MV_ROOT=$(cd "$(dirname "$0")" && pwd)
cd "$MV_ROOT"
source tools/setup.sh
mv_install_packages
mv_configure default
cmake --build --preset default -j "$(nproc)" --target mvprime8
exec "$MV_ROOT/build/default/app/mvprime8" "$@"
