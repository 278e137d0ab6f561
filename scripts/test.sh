#!/usr/bin/env bash
# Sets everything up, then builds and runs the whole test suite: the format
# check; every test against a build with AddressSanitizer and
# UndefinedBehaviorSanitizer (the build includes the Windows cross build,
# whose programs the suite runs under Wine, and a bounded fuzzing run); then
# both programs under valgrind, from a plain build; last, the ROM tests with
# the cross toolchains of Debian 13 and Debian testing, each in a root of
# that release (scripts/lanes.sh). A failing test does not stop the run; a
# failing build does. The last line counts the whole run: "N passed, N
# failed", and ", N skipped" when any were; above it each skip is named, then
# each failure. The format check counts as one test, a suite that was not
# run as one skipped.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. scripts/lib.sh
givebackatexit
tallystart

step "set-up"
scripts/setup.sh tests

step "format"
if git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format --dry-run -Werror; then
  tally 1 0 0
else
  failure "the format check (clang-format's messages above)"
fi

step "sanitized build and tests"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLFEN_SANITIZE=ON
cmake --build build-sanitize
# The end-to-end runs mostly sleep through their 3 s waits: run many at once.
runtests build-sanitize -j 48

# The Windows build made its programs, or why it was not made (a machine
# whose ARM toolchain has picolibc makes none, and set-up installed no
# Windows-build packages there); the Wine tests run only with it.
wine=
command -v wine >/dev/null || wine="; this release has no Wine package"
if [ -d build-sanitize/windows ]; then
  ls -l build-sanitize/windows/bin/Quillfen.exe build-sanitize/windows/bin/launcher.exe
  command -v wine >/dev/null ||
    skip "the tests of the Windows programs under Wine: this release has no Wine package"
else
  if [ "$(awk -F= '$1 == "QF_RUNTIME_LIBC:INTERNAL" { print $2 }' build-sanitize/CMakeCache.txt)" = picolibc ]; then
    skip "the Windows build: this machine's ARM toolchain has picolibc, the Windows toolchains newlib"
  else
    skip "the Windows build: mingw-w64 is not installed"
  fi
  skip "the tests of the Windows programs under Wine: no Windows build$wine"
fi

step "plain build, both programs under valgrind"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
cmake --build build
runtests build -L valgrind -j 8

step "ROM tests with the cross toolchains of Debian 13 and Debian testing"
scripts/lanes.sh || true
current_step=
