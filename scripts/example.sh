#!/usr/bin/env bash
# Sets everything up, builds Quillfen and its Linux toolchain, then builds the
# example project into a ROM with it and takes a picture of the ROM's screen.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

scripts/setup.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build

rm -rf out/hello
mkdir -p out
cp -r examples/hello out/hello
(cd out/hello && ../../build/bin/Quillfen)
build/tests/romshot out/hello/main.gba out/hello/screen.png

echo "The ROM:                              $top/out/hello/main.gba"
echo "Its screen after two seconds in mGBA: $top/out/hello/screen.png"
