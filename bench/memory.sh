#!/usr/bin/env bash
# Measures the cartridge runtime's memcpy and memset inside a ROM in mGBA,
# against newlib's and a 32-bit DMA of the same bytes, and writes the section
# "memcpy and memset in a ROM" of bench/results.md (the rest of the file
# stays as it is). Not part of the tests: run it by hand,
#   bench/memory.sh
# It takes a few seconds; the figures are cycles, which do not depend on the
# machine.
source "$(dirname "$0")/rom.sh"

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
cp bench/cycles.h "$work/"
rombuild "$work" newlib_memcpy.o newlib_memset.o

names=("copy 16 KiB EWRAM → EWRAM" "copy 16 KiB IWRAM → EWRAM" "fill 16 KiB of EWRAM"
  "copy 16 KiB EWRAM → IWRAM" "copy 16 KiB ROM → VRAM" "fill 16 KiB of IWRAM"
  "fill 16 KiB of VRAM" "copy 16 KiB EWRAM → EWRAM, source 1 byte past a word"
  "copy 16 KiB EWRAM → EWRAM, destination 2 bytes past a word" "copy 64 bytes EWRAM → EWRAM"
  "fill 64 bytes of EWRAM")
goals=(1 1 1 0 0 0 0 0 0 0 0)
cases=${#names[@]}
readwords "$work/main.gba" 0x0203FF00 $((2 + 2 * cases * 3 + 4))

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
rombuild "$work/hello"
example=$(stat -c %s "$work/hello/main.gba")

section=$work/section.md
{
  echo "## memcpy and memset in a ROM"
  echo
  madeby bench/memory.sh
  echo "Cycles counted inside the ROM in mGBA by timer 0 (prescaler 1) cascading into timer 1,"
  echo "less the $((words[1])) cycles of starting and stopping the timers. \"ours\" is the runtime's"
  echo "routine (ARM code in IWRAM, called from ARM code in ROM through the linker's veneer),"
  echo "\"newlib\" newlib's own, linked from its libc.a as a program without the runtime would get"
  echo "it (code in ROM), \"DMA\" a 32-bit DMA3 transfer of the same bytes (a fill reads a fixed"
  echo "word in IWRAM); a DMA cannot copy between addresses that are not both words."
  echo
  echo "### With the fast wait states that a program may set (WAITCNT 0x4317)"
  echo
  table 1
  echo
  echo "### With the wait states after reset, as the startup code leaves them (WAITCNT 0)"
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

# What the SRAM rule costs: the wrapper compiles memcpy, memset and memmove
# as calls (-fno-builtin-memcpy -fno-builtin-memset -fno-builtin-memmove),
# never as GCC's inline word loads and stores. The small constant copies of
# bench/memory.c, and bench/cpu/main.c compiled with the wrapper's options
# and with the same less those three.
small=$((2 + 2 * cases * 3))
mapfile -t wrapper < <("$devkit/bin/gcc" -v -c -x c /dev/null -o /dev/null 2>&1 |
  sed -n 's/^COLLECT_GCC_OPTIONS=//p' | head -1 | tr ' ' '\n' | tr -d "'" |
  grep -vE '^(-v|-c|-o|/dev/null|-mfloat-abi=.*|-marm|-mlibarch=.*|-march=.*)$')
rule=(-fno-builtin-memcpy -fno-builtin-memset -fno-builtin-memmove)
for option in "${rule[@]}"; do
  printf '%s\n' "${wrapper[@]}" | grep -qx -- "$option" ||
    { echo "the wrapper does not pass $option" >&2; exit 1; }
done
mapfile -t without < <(printf '%s\n' "${wrapper[@]}" | grep -vxF -e "${rule[0]}" -e "${rule[1]}" -e "${rule[2]}")
for variant in with without; do
  mkdir -p "$work/cpu-$variant"
  cp bench/cpu/main.c "$work/cpu-$variant/main.c"
done
(cd "$work/cpu-with" && "$devkit/bin/gcc" -c -O3 -mthumb-interwork main.c)
(cd "$work/cpu-without" && arm-none-eabi-gcc "${without[@]}" -c -O3 -mthumb-interwork main.c)
for variant in with without; do
  romlink "$work/cpu-$variant"
  build/tests/romrun "$work/cpu-$variant/main.gba" 300 >"$work/cpu-$variant/results" 2>/dev/null
  grep -qx done "$work/cpu-$variant/results" || { echo "the CPU benchmark did not finish" >&2; exit 1; }
done

section=$work/sram.md
{
  echo "## What exact copies in SRAM cost"
  echo
  madeby bench/memory.sh
  echo "SRAM takes bytes only, so the wrapper compiles with \`${rule[*]}\`: every"
  echo "memcpy, memset and memmove is a call of the runtime's routine, which goes byte by byte in"
  echo "SRAM, instead of GCC's inline word loads and stores for a constant size (memcpy up to 64"
  echo "bytes, memset up to 16). Larger copies were calls before as well."
  echo
  echo "Small copies of constant size, EWRAM to EWRAM, WAITCNT 0x4317 (cycles):"
  echo
  echo "| case | a call (the wrapper) | GCC's inline code | call / inline |"
  echo "|---|---|---|---|"
  echo "| memcpy(d, s, 16) | $((words[small])) | $((words[small + 1])) | $(ratio $((words[small])) $((words[small + 1]))) |"
  echo "| memset(d, 0x5A, 16) | $((words[small + 2])) | $((words[small + 3])) | $(ratio $((words[small + 2])) $((words[small + 3]))) |"
  echo
  echo "\`bench/cpu/main.c\` (ARM code in ROM, CPU cycles counted by the ROM; the same checksums"
  echo "both ways), compiled with the wrapper's options less the three, and with them:"
  echo
  echo "| kernel | cycles without | cycles with | with / without |"
  echo "|---|---|---|---|"
  join <(grep -v done "$work/cpu-without/results" | sort) <(grep -v done "$work/cpu-with/results" | sort) |
    awk '{ if ($3 != $5) { print "checksums differ: " $0 > "/dev/stderr"; exit 1 }
           printf "| %s | %d | %d | %.3f |\n", $1, $2, $4, $4 / $2; b += $2; a += $4 }
         END { printf "| all seven | %d | %d | %.3f |\n", b, a, a / b }'
  echo
  echo "Code size of main.o: $(arm-none-eabi-size "$work/cpu-without/main.o" | awk 'NR == 2 { print $1 }')" \
    "bytes without, $(arm-none-eabi-size "$work/cpu-with/main.o" | awk 'NR == 2 { print $1 }') bytes with."
} >"$section"
bench/section.sh "$section"
cat "$section"
