# Shared set-up of run.sh and test.sh: install missing Debian packages, then
# configure the given CMake preset once. Sourced, not run.
mv_install_packages() {
  local list missing=()
  list=$(grep -v -e '^#' -e '^[[:space:]]*$' "$MV_ROOT/tools/debian-packages.txt")
  for pkg in $list; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

mv_configure() {
  local preset=$1
  if [ ! -f "$MV_ROOT/build/$preset/build.ninja" ]; then
    cmake --preset "$preset" -S "$MV_ROOT" >/dev/null
  fi
}
