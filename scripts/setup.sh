#!/usr/bin/env bash
# Installs what Quillfen needs to build, to make ROMs and to run its tests,
# from Debian's packages, and any further packages named as arguments. As
# root it installs directly; otherwise with sudo.
set -euo pipefail

packages=(
  cmake ninja-build g++ make libgtest-dev clang-format util-linux
  clang libclang-rt-dev valgrind
  gcc-arm-none-eabi binutils-arm-none-eabi libnewlib-arm-none-eabi
  libmgba-dev libpng-dev
  g++-mingw-w64-x86-64-posix wine64 wine nsis
  "$@"
)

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
