#!/usr/bin/env bash
# Measures the cartridge runtime's memcpy and memset inside a ROM in mGBA,
# against newlib's and a 32-bit DMA of the same bytes, and writes the section
# "memcpy and memset in a ROM" of bench/results.md (the rest of the file
# stays as it is). Not part of the tests: run it by hand,
#   bench/memory.sh
# It takes a few seconds; the figures are cycles, which do not depend on the
# machine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target devkit_gcc devkit_objcopy gbafix devkit_lib romwords >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
devkit=$top/build/share/quillfen/drive_c/devkitadv

# newlib's memcpy and memset as a program without the runtime's would link
# them, under names of their own so that one ROM holds both kinds.
libc=$(arm-none-eabi-gcc -mcpu=arm7tdmi -print-file-name=libc.a)
for routine in memcpy memset; do
  member=$(arm-none-eabi-nm -A --defined-only "$libc" |
    awk -v r="$routine" '!found && $NF == r && $(NF - 1) == "T" { n = split($1, a, ":"); print a[n - 1]; found = 1 }')
  [ -n "$member" ] || { echo "no $routine in $libc" >&2; exit 1; }
  (cd "$work" && arm-none-eabi-ar x "$libc" "$member" &&
    arm-none-eabi-objcopy --redefine-sym "$routine=newlib_$routine" "$member" "newlib_$routine.o")
done

cp bench/memory.c "$work/main.c"
(cd "$work" &&
  "$devkit/bin/gcc" -c -O3 -mthumb-interwork main.c &&
  "$devkit/bin/gcc" -marm -mthumb-interwork -o main.elf main.o newlib_memcpy.o newlib_memset.o &&
  "$devkit/bin/objcopy" -O binary main.elf main.gba &&
  "$devkit/tools/gbafix" main.gba >/dev/null)

names=("copy 16 KiB EWRAM → EWRAM" "copy 16 KiB IWRAM → EWRAM" "fill 16 KiB of EWRAM"
  "copy 16 KiB EWRAM → IWRAM" "copy 16 KiB ROM → VRAM" "fill 16 KiB of IWRAM"
  "fill 16 KiB of VRAM" "copy 16 KiB EWRAM → EWRAM, source 1 byte past a word"
  "copy 16 KiB EWRAM → EWRAM, destination 2 bytes past a word" "copy 64 bytes EWRAM → EWRAM"
  "fill 64 bytes of EWRAM")
goals=(1 1 1 0 0 0 0 0 0 0 0)
cases=${#names[@]}
mapfile -t words < <(build/tests/romwords "$work/main.gba" 0x0203FF00 $((2 + 2 * cases * 3)) 2>/dev/null)
[ "${words[0]}" = 0x454e4f44 ] || { echo "the benchmark ROM did not finish" >&2; exit 1; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "—"; else printf "%.3f", a / b }'; }
table() {
  local w=$1 i ours newlib dma
  echo "| case | ours | newlib | DMA | ours / DMA | newlib / DMA | ours / newlib |"
  echo "|---|---|---|---|---|---|---|"
  for ((i = 0; i < cases; i++)); do
    ours=$((words[2 + (w * cases + i) * 3]))
    newlib=$((words[3 + (w * cases + i) * 3]))
    dma=$((words[4 + (w * cases + i) * 3]))
    echo "| ${names[i]} | $ours | $newlib | $([ "$dma" = 0 ] && echo — || echo "$dma") |" \
      "$(ratio "$ours" "$dma") | $(ratio "$newlib" "$dma") | $(ratio "$ours" "$newlib") |"
  done
}
goalrows() {
  local w=$1 i ours dma r
  for ((i = 0; i < cases; i++)); do
    [ "${goals[i]}" = 1 ] || continue
    ours=$((words[2 + (w * cases + i) * 3]))
    dma=$((words[4 + (w * cases + i) * 3]))
    r=$(ratio "$ours" "$dma")
    echo "| ${names[i]}, WAITCNT $2 | $r | at most 1.100 |" \
      "$(awk -v r="$r" 'BEGIN { print (r <= 1.1) ? "yes" : "NO" }') |"
  done
}

bytes=$(arm-none-eabi-size -A "$devkit/lib/memory.o" | awk '$1 == ".iwram" { print $2 }')
cp -r examples/hello "$work/hello"
(cd "$work/hello" &&
  "$devkit/bin/gcc" -c -O3 -mthumb-interwork main.c &&
  "$devkit/bin/gcc" -marm -mthumb-interwork -o main.elf main.o &&
  "$devkit/bin/objcopy" -O binary main.elf main.gba)
example=$(stat -c %s "$work/hello/main.gba")

section=$work/section.md
{
  echo "## memcpy and memset in a ROM"
  echo
  echo "Made by \`bench/memory.sh\` on $(date +%Y-%m-%d) with $(arm-none-eabi-gcc --version | head -1)."
  echo "Cycles counted inside the ROM in mGBA by timer 0 (prescaler 1) cascading into timer 1,"
  echo "less the $((words[1])) cycles of starting and stopping the timers. \"ours\" is the runtime's"
  echo "routine (ARM code in IWRAM, called from ARM code in ROM through the linker's veneer),"
  echo "\"newlib\" newlib's own, linked from its libc.a as a program without the runtime would get"
  echo "it (code in ROM), \"DMA\" a 32-bit DMA3 transfer of the same bytes (a fill reads a fixed"
  echo "word in IWRAM); a DMA cannot copy between addresses that are not both words."
  echo
  echo "### With the wait states that the startup code sets (WAITCNT 0x4317)"
  echo
  table 1
  echo
  echo "### With the wait states after reset (WAITCNT 0)"
  echo
  table 0
  echo
  echo "| goal | ours / DMA | goal | met |"
  echo "|---|---|---|---|"
  goalrows 1 0x4317
  goalrows 0 0
  echo
  echo "What the routines add to every ROM: $bytes bytes of ROM, copied at start to as many bytes"
  echo "of IWRAM (\`memory.o\`, section .iwram); the example's ROM is now $example bytes."
} >"$section"

bench/section.sh "$section"
cat "$section"
