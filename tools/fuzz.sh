#!/usr/bin/env bash
# Runs libFuzzer on one fuzz target, or on all of them, for the given minutes.
#   tools/fuzz.sh TARGET MINUTES     e.g. tools/fuzz.sh native_document 10
#   tools/fuzz.sh all MINUTES        every target, as many at once as there are cores
# Seeds are read from <library>/tests/fuzz/<target>/ and never written; what
# the fuzzer learns goes to build/fuzz/corpus/<target>/, crashes, hangs over
# 10 s and allocations over 2 GB to build/fuzz/findings/<target>/.
set -euo pipefail
MV_ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$MV_ROOT"
if [ $# -ne 2 ] || ! [[ $2 =~ ^[0-9]+$ ]]; then
  echo "usage: tools/fuzz.sh TARGET|all MINUTES" >&2
  exit 2
fi
source tools/setup.sh
mv_install_packages
for pkg in clang-14 libfuzzer-14-dev libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || {
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
      clang-14 libfuzzer-14-dev libclang-rt-14-dev >/dev/null; break; }
done
mv_configure fuzz

seed_dir() {  # the seed folder beside the target's source
  local src
  src=$(find "$MV_ROOT" -path "$MV_ROOT/build" -prune -o -path "*/tests/fuzz/$1.cpp" -print | head -n 1)
  [ -n "$src" ] || { echo "no fuzz target '$1'" >&2; return 1; }
  echo "${src%.cpp}"
}

all_targets() {
  find "$MV_ROOT" -path "$MV_ROOT/build" -prune -o -path '*/tests/fuzz/*.cpp' -print |
    sed 's#.*/##; s#\.cpp$##' | sort
}

if [ "$1" = all ]; then
  targets=$(all_targets)
else
  seed_dir "$1" >/dev/null
  targets=$1
fi
# shellcheck disable=SC2086
cmake --build --preset fuzz -j "$(nproc)" --target $(printf 'fuzz_%s ' $targets)

run_one() {
  local name=$1 seconds=$2 seeds work findings
  seeds=$(seed_dir "$name")
  work="$MV_ROOT/build/fuzz/corpus/$name"
  findings="$MV_ROOT/build/fuzz/findings/$name"
  mkdir -p "$work" "$findings"
  local bin
  bin=$(find "$MV_ROOT/build/fuzz" -type f -name "fuzz_$name" -perm -u+x | head -n 1)
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
    -artifact_prefix="$findings/" -print_final_stats=1 "$work" "$seeds" \
    >"$MV_ROOT/build/fuzz/$name.log" 2>&1
  local rc=$?
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$MV_ROOT/build/fuzz/$name.log" | grep -o '[0-9]*$' || echo '?')
  if [ $rc -eq 0 ]; then
    echo "$name: ok, $runs runs"
  else
    echo "$name: FINDING (exit $rc), see build/fuzz/$name.log and $findings/"
  fi
  return $rc
}

seconds=$(( $2 * 60 ))
failed=0
if [ "$1" = all ]; then
  export -f run_one seed_dir
  export MV_ROOT
  printf '%s\n' $targets | xargs -P "$(nproc)" -I{} bash -c "run_one {} $seconds" || failed=1
else
  run_one "$1" "$seconds" || failed=1
fi
exit $failed
