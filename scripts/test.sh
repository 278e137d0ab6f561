#!/usr/bin/env bash
# Sets everything up, then builds and runs the whole test suite: the format
# check; every test against a build with AddressSanitizer and
# UndefinedBehaviorSanitizer (the build includes the Windows cross build,
# whose programs the suite runs under Wine, and a bounded fuzzing run); then
# both programs under valgrind, from a plain build; last, the ROM tests with
# Debian 13's cross toolchain, in a Debian 13 root (scripts/debian13.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

scripts/setup.sh

echo "== format"
git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format --dry-run -Werror

echo "== sanitized build and tests"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLFEN_SANITIZE=ON
cmake --build build-sanitize
# The end-to-end runs mostly sleep through their 3 s waits: run many at once.
ctest --test-dir build-sanitize -j 48 --output-on-failure

ls -l build-sanitize/windows/bin/Quillfen.exe build-sanitize/windows/bin/launcher.exe

echo "== plain build, both programs under valgrind"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
ctest --test-dir build -L valgrind -j 8 --output-on-failure

echo "== ROM tests with Debian 13's cross toolchain"
scripts/debian13.sh
