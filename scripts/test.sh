#!/usr/bin/env bash
# Sets everything up, then builds and runs the whole test suite: the format
# check; every test against a build with AddressSanitizer and
# UndefinedBehaviorSanitizer (the build includes the Windows cross build,
# whose programs the suite runs under Wine, and a bounded fuzzing run); then
# both programs under valgrind, from a plain build; last, the ROM tests with
# the cross toolchains of Debian 13 and Debian testing, each in a root of
# that release (scripts/lanes.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# Run with sudo, whatever it made in the clone goes back to the user who
# asked, so that the next run without sudo can rebuild and remove it.
giveback() {
  find "$top" -xdev -uid 0 -exec chown -h "$SUDO_UID:$SUDO_GID" {} + 2>/dev/null || true
}
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_UID:-}" ] && [ "$SUDO_UID" != 0 ]; then
  trap giveback EXIT
fi

scripts/setup.sh tests

# Runs ctest, then names each test that skipped and why.
runtests() {
  local build=$1 status=0
  shift
  ctest --test-dir "$build" --output-on-failure "$@" || status=$?
  awk '/^[0-9]+\/[0-9]+ Testing: / { name = substr($0, index($0, ": ") + 2) }
       /: Skipped$/ { reason = ""; grab = 1; next }
       grab && /^\[  SKIPPED \]/ { print "skipped: " name ": " reason; grab = 0; next }
       grab && NF { reason = reason (reason == "" ? "" : " ") $0 }' \
    "$build/Testing/Temporary/LastTest.log"
  return "$status"
}

echo "== format"
git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format --dry-run -Werror

if ! command -v wine >/dev/null; then
  echo "skipped: the tests of the Windows programs under Wine: this release has no Wine package"
elif ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  echo "skipped: the tests of the Windows programs under Wine: mingw-w64 is not installed"
fi

echo "== sanitized build and tests"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLFEN_SANITIZE=ON
cmake --build build-sanitize
# The end-to-end runs mostly sleep through their 3 s waits: run many at once.
runtests build-sanitize -j 48

# The Windows build made its programs (where it was made: a machine whose ARM
# toolchain has picolibc makes none, and the build said why).
if [ -d build-sanitize/windows ]; then
  ls -l build-sanitize/windows/bin/Quillfen.exe build-sanitize/windows/bin/launcher.exe
elif command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  echo "skipped: the Windows build: this machine's ARM toolchain has picolibc, the Windows toolchains newlib"
fi

echo "== plain build, both programs under valgrind"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
cmake --build build
runtests build -L valgrind -j 8

echo "== ROM tests with the cross toolchains of Debian 13 and Debian testing"
scripts/lanes.sh
