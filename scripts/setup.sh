#!/usr/bin/env bash
# Installs from Debian's packages what a task needs, and any further packages
# named after it. As root it installs directly; otherwise with sudo.
#   scripts/setup.sh example [PACKAGE...]   the build and the ARM cross toolchain
#   scripts/setup.sh tests [PACKAGE...]     also everything the test suite uses
# The ARM C library is the release's: newlib where it has it (Debian 12, 13),
# else picolibc (Debian testing). The Windows build's packages come only with
# newlib: a runtime built against picolibc makes no Windows kit. The release
# lanes' debootstrap comes only for root, the only user who can run them. A
# test package that the release does not have (Wine on Debian testing) is
# named, and its tests are skipped. Before sudo asks for a password, it says
# what it is about to install and why.
set -euo pipefail

build=(
  cmake ninja-build g++
  gcc-arm-none-eabi binutils-arm-none-eabi
)
tests=(
  libgtest-dev clang-format util-linux
  clang libclang-rt-dev valgrind
  libmgba-dev libpng-dev
  desktop-file-utils libglib2.0-bin
)
# The release lanes: they need root (debootstrap, chroot, mounts).
[ "$(id -u)" -ne 0 ] || tests+=(debootstrap debian-archive-keyring)
# The Windows build, for the tests where a Windows kit can be made.
windows=(g++-mingw-w64-x86-64-posix nsis)
# Wanted for the tests where the release has them.
optional=(wine64 wine)

case "${1:-}" in
  example)
    packages=("${build[@]}") wanted=() kit=()
    why="To build Quillfen and ROMs with it"
    ;;
  tests)
    packages=("${build[@]}" "${tests[@]}") wanted=("${optional[@]}") kit=("${windows[@]}")
    why="To build Quillfen and run its tests"
    ;;
  *)
    echo "Usage: scripts/setup.sh example|tests [PACKAGE...]" >&2
    exit 2
    ;;
esac
shift
packages+=("$@")

# grep reads all its input (no -q): an early exit would fail the pipe.
installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep 'install ok installed' >/dev/null
}
# Whether apt's package lists have the package.
available() {
  apt-cache policy "$1" 2>/dev/null | grep '^  Candidate: [^(]' >/dev/null
}
# The release's C library for the ARM toolchain.
clibrary() {
  if installed libnewlib-arm-none-eabi || available libnewlib-arm-none-eabi; then
    echo libnewlib-arm-none-eabi
  elif installed picolibc-arm-none-eabi || available picolibc-arm-none-eabi; then
    echo picolibc-arm-none-eabi
  fi
}

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
else
  as_root=(sudo)
fi

# What is still to install: the packages, the C library, the Windows
# build's with newlib, and those wanted ones that apt has. $absent: the
# wanted ones that it does not have.
resolve() {
  missing=() absent=()
  local package clib needed=("${packages[@]}")
  clib=$(clibrary)
  [ "$clib" = picolibc-arm-none-eabi ] || needed+=("${kit[@]}")
  for package in "${needed[@]}"; do
    installed "$package" || missing+=("$package")
  done
  if [ -z "$clib" ]; then
    missing+=(libnewlib-arm-none-eabi)
  elif ! installed "$clib"; then
    missing+=("$clib")
  fi
  for package in "${wanted[@]}"; do
    if ! installed "$package"; then
      if available "$package"; then missing+=("$package"); else absent+=("$package"); fi
    fi
  done
}

resolve
announced=
if [ ${#missing[@]} -gt 0 ]; then
  announced="${missing[*]}"
  echo "$why, this installs from Debian's packages: $announced"
  [ ${#as_root[@]} -eq 0 ] || echo "It runs apt-get with sudo, which may ask for your password."
  "${as_root[@]}" apt-get update -q </dev/null
  resolve
fi
if [ ${#absent[@]} -gt 0 ]; then
  echo "Not in this release's packages: ${absent[*]}; the tests that need them are skipped"
fi
[ ${#missing[@]} -eq 0 ] && exit 0

[ "${missing[*]}" = "$announced" ] || echo "Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
