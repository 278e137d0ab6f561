#!/usr/bin/env bash
# Installs from Debian's packages what a task needs, and any further packages
# named after it. As root it installs directly; otherwise with sudo.
#   scripts/setup.sh example [PACKAGE...]   the build and the ARM cross toolchain
#   scripts/setup.sh tests [PACKAGE...]     also everything the test suite uses
set -euo pipefail

build=(
  cmake ninja-build g++
  gcc-arm-none-eabi binutils-arm-none-eabi libnewlib-arm-none-eabi
)
tests=(
  libgtest-dev clang-format util-linux
  clang libclang-rt-dev valgrind
  libmgba-dev libpng-dev
  g++-mingw-w64-x86-64-posix wine64 wine
  debootstrap debian-archive-keyring
)

case "${1:-}" in
  example) packages=("${build[@]}") ;;
  tests) packages=("${build[@]}" "${tests[@]}") ;;
  *)
    echo "Usage: scripts/setup.sh example|tests [PACKAGE...]" >&2
    exit 2
    ;;
esac
shift
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
else
  as_root=(sudo)
fi
"${as_root[@]}" apt-get update -q </dev/null
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
