#!/usr/bin/env bash
# Counts, inside a ROM in mGBA, the cycles that one pass of each delay loop
# shape of old programs takes as the compile step keeps it (bench/delays.c),
# beside GCC 3's figures for the same shapes, and what two loops that are
# work (their values used) take now and in the compile step of the round
# before, and writes the section "Delay loops in a ROM" of bench/results.md
# (the rest of the file stays as it is). Not part of the tests: run it by hand,
#   bench/delays.sh [ROOT...]
# Each ROOT (a lane's root that scripts/lanes.sh makes in
# /var/cache/quillfen/roots: trixie for GCC 14, forky for GCC 15) compiles
# the ROM's main.c with its own cross compiler as well; that needs root, for
# chroot. The figures are cycles, which do not depend on the machine.
source "$(dirname "$0")/rom.sh"
roots=("$@")

names=("\`for (i = 0; i < n; i++);\`" "\`for (d = 1; d <= n; d++) {}\`"
  "\`for (x = 0; x < n; x++) c = c + 2;\`" "\`while (n--);\`" "\`do {} while (--n);\`"
  "\`for (i = 0; i < 10; i++);\` (and 17)" "\`wait(8)\` over \`while (n--);\` (and 16)")
# GCC 3's ARM code for each shape, and its cycles per pass at WAITCNT 0, as
# measured on the authors' own builds of the time (and a GCC 3.4 built from
# its public source for the shapes with no author binary).
gcc3=("add; cmp; ble: 32" "subs; bpl: 26" "add; cmp; ble: 32" "subs; bpl: 26" "subs; bpl: 26"
  "add; cmp; ble: 32" "subs; bpl: 26")

# measure NAME [ROOT]: main.c compiled here or in ROOT (with drive C's gcc
# and that root's cross compiler), linked here; the figures into `words`.
measure() {
  local folder=$work/$1 root=${2:-}
  mkdir -p "$folder"
  cp bench/delays.c "$folder/main.c"
  cp bench/cycles.h "$folder/"
  if [ -z "$root" ]; then
    (cd "$folder" && "$devkit/bin/gcc" -c -O3 -mthumb-interwork main.c)
  else
    local inroot
    inroot=$(mktemp -d -p "$root/tmp" delays.XXXXXX)
    cp -r build/share/quillfen/drive_c "$inroot/drive_c"
    cp bench/delays.c bench/cycles.h "$inroot/"
    mv "$inroot/delays.c" "$inroot/main.c"
    # The wrapper finds drive C from /proc/self/exe: a /proc of its own.
    unshare --mount --propagation private sh -c \
      'mount -t proc proc "$0/proc" && exec chroot "$0" sh -c "cd \"$1\" && drive_c/devkitadv/bin/gcc -c -O3 -mthumb-interwork main.c"' \
      "$root" "${inroot#"$root"}"
    cp "$inroot/main.o" "$folder/main.o"
    rm -rf "$inroot"
  fi
  romlink "$folder"
  readwords "$folder/main.gba" 0x0203FF00 19
  compiler=$(if [ -z "$root" ]; then arm-none-eabi-gcc --version; else chroot "$root" arm-none-eabi-gcc --version; fi | head -1)
}

# One pass, from hundredths of a cycle.
pass() { printf '%d.%02d' $(($1 / 100)) $(($1 % 100)); }

section=$work/section.md
{
  echo "## Delay loops in a ROM"
  echo
  madeby bench/delays.sh
  echo
  echo "Cycles of one pass of each delay loop as the compile step keeps it (an asm of empty lines,"
  echo "which GCC may not delete and takes for too large to unroll; no instruction added), in ARM"
  echo "code from ROM, after 1000 and 3000 passes (the short loops of constant count: 10 and 17, 8"
  echo "and 16), under the WAITCNT that the startup code leaves, as the startup code of the time"
  echo "did (0), and the fast one that a program may set (0x4317);"
  echo "GCC 3's figures are its code under WAITCNT 0, on the cartridges of the time (for the short"
  echo "loops, its code of the same shape). Each pass should take 26 to 32 cycles at WAITCNT 0."
  echo
} >"$section"
count=0
for root in "" "${roots[@]}"; do
  count=$((count + 1))
  measure "compiler$count" "$root"
  {
    echo "$compiler:"
    echo
    echo "| loop | GCC 3, WAITCNT 0 | ours, WAITCNT 0 | ours, WAITCNT 0x4317 |"
    echo "|---|---|---|---|"
    for i in "${!names[@]}"; do
      echo "| ${names[$i]} | ${gcc3[$i]} | $(pass $((words[1 + i]))) | $(pass $((words[8 + i]))) |"
    done
    echo
  } >>"$section"
done

# Work, not delays: two loops whose values are used, now and as the round
# before kept them (an empty asm in every loop whose body is empty).
earlier=$work/earlier
mkdir -p "$earlier"
sed -e 's/^    for (i = 0; i < 8 \&\& (x \& 1) == 0; x >>= 1, i++)$/&\n        __asm__ __volatile__("");/' \
  -e 's/^        total += n;$/        { __asm__ __volatile__(""); total += n; }/' \
  -e '/^        ;$/d' bench/delays.c >"$earlier/main.c"
cp bench/cycles.h "$earlier/"
grep -c '__asm__ __volatile__("")' "$earlier/main.c" | grep -qx 2 ||
  { echo "bench/delays.sh: the work loops in bench/delays.c are not where they were" >&2; exit 1; }
measure here
now=("${words[@]}")
here=$work/here
(cd "$earlier" && "$devkit/bin/gcc" -c -O3 -mthumb-interwork main.c)
romlink "$earlier"
readwords "$earlier/main.gba" 0x0203FF00 19
size() { arm-none-eabi-nm -S "$1" | awk -v f="$2" '$4 == f { print strtonum("0x" $2) }'; }
{
  echo "Loops whose values are used are work and keep all of -O3 (the round before kept every loop"
  echo "whose body was empty as a wait, with an empty asm in it):"
  echo
  echo "| work | now | the round before |"
  echo "|---|---|---|"
  echo "| \`for (i = 0; i < 8 && (x & 1) == 0; x >>= 1, i++); return i;\` of 0x80 | $((now[15])) cycles, $(size "$here/main.o" zeros) bytes | $((words[15])) cycles, $(size "$earlier/main.o" zeros) bytes |"
  echo "| \`for (total = 0; n > 0; n--) total += n;\` of 100, \`total\` a global | $((now[17])) cycles, $(size "$here/main.o" sum) bytes | $((words[17])) cycles, $(size "$earlier/main.o" sum) bytes |"
} >>"$section"

bench/section.sh "$section"
cat "$section"
