#!/usr/bin/env bash
# Sets everything up, then builds and runs the whole test suite: the format
# check, then every test against a build with AddressSanitizer and
# UndefinedBehaviorSanitizer. The build includes the Windows cross build,
# whose programs the suite runs under Wine.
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
