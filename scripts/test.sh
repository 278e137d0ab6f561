#!/usr/bin/env bash
# Sets everything up, then builds and runs the whole test suite: every test
# against a build with AddressSanitizer and UndefinedBehaviorSanitizer, the
# format check, and the Windows cross build.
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

echo "== Windows cross build"
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
cmake --build build-windows
ls -l build-windows/bin/Quillfen.exe build-windows/bin/launcher.exe
