# What the benchmarks that count cycles inside a ROM share (bench/irq.sh,
# bench/memory.sh), read by each with `source`: the Release build of drive C
# and the ROM runners, a work folder removed at the end, and the build of a
# benchmark ROM with drive C's tools.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target devkit_gcc devkit_objcopy gbafix devkit_lib romwords romrun >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
devkit=$top/build/share/quillfen/drive_c/devkitadv

# romlink FOLDER [OBJECT...]: FOLDER/main.o, with the objects after it, to
# FOLDER/main.gba, linked and copied as Quillfen's last two steps do.
romlink() {
  local folder=$1
  shift
  (cd "$folder" &&
    "$devkit/bin/gcc" -marm -mthumb-interwork -o main.elf main.o "$@" &&
    "$devkit/bin/objcopy" -O binary main.elf main.gba)
}

# rombuild FOLDER [OBJECT...]: FOLDER/main.c to FOLDER/main.gba as Quillfen
# builds it: compiled, linked with the objects, copied, its header fixed.
rombuild() {
  (cd "$1" && "$devkit/bin/gcc" -c -O3 -mthumb-interwork main.c)
  romlink "$@"
  "$devkit/tools/gbafix" "$1/main.gba" >/dev/null
}

# readwords ROM ADDRESS COUNT: runs the ROM in mGBA until it writes "DONE" at
# ADDRESS; the COUNT words from there on go into the array `words`.
readwords() {
  mapfile -t words < <(build/tests/romwords "$1" "$2" "$3" 2>/dev/null)
  [ "${words[0]:-}" = 0x454e4f44 ] || { echo "the benchmark ROM did not finish" >&2; exit 1; }
}

# The line under a section's heading: the script that made it, when, with
# which compiler.
madeby() {
  echo "Made by \`$1\` on $(date +%Y-%m-%d) with $(arm-none-eabi-gcc --version | head -1)."
}
