#!/usr/bin/env bash
# What the compile step costs: drive C's gcc (the compile as written beside
# a preprocessing and the rewrite, and a second compile of the rewritten
# text only where it changes anything) against plain arm-none-eabi-gcc with
# the same options and nothing else (tests/plaingcc), for sources of every
# size, with and without something to rewrite: wall time and CPU time (user
# and system, of every process). Writes the section "What the compile step
# costs" of bench/results.md (the rest of the file stays as it is). Not part
# of the tests: run it by hand on a quiet machine,
#   bench/compile.sh
# It takes a few minutes; the goal is at most 1.10 times plain GCC's wall
# time for a source that needs no rewrite, 1.5 times for one that does (the
# examples and a 350 KB graphics header), and no second compile's CPU time
# where nothing is rewritten.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/setup.sh tests hyperfine jq
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
cmake --build build -j 6 --target devkit_gcc devkit_lib plaingcc >/dev/null
kit=$top/build/share/quillfen/drive_c/devkitadv/bin/gcc
plain=$top/build/tests/plaingcc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A header of N pixels (a game's graphics: 16-bit numbers, ten a line).
pixels() {
  awk -v n="$1" 'BEGIN {
    srand(1); printf "const unsigned short pixels[%d] = {\n", n
    for (i = 0; i < n; i++) printf "0x%04X,%s", int(rand() * 65536), (i % 10 == 9 ? "\n" : " ")
    print "};" }'
}
wait='#define REG_VCOUNT (*(unsigned short *)0x4000006)
int main(void) {
    while (REG_VCOUNT < 160);
    return pixels[REG_VCOUNT];
}'
nowait='int main(void) { return pixels[3]; }'
gwait='#define REG_VCOUNT (*(unsigned short *)0x4000006)
int main(void) {
    while (REG_VCOUNT < 160);
    return tiles0[REG_VCOUNT] + map5[3] + palette2[REG_VCOUNT];
}'
gnowait='int main(void) { return tiles0[3] + map5[3] + palette2[1]; }'
printf '#include "graphics.h"\n%s\n' "$gwait" >"$work/graphics-wait.c"
printf '#include "graphics.h"\n%s\n' "$gnowait" >"$work/graphics-plain.c"
# A game's graphics of 350 KB: tiles, maps and palettes as const arrays of
# 8- and 16-bit numbers, a few arrays a kind.
graphics() {
  awk 'BEGIN {
    srand(3)
    for (a = 0; a < 6; a++) {
      printf "const unsigned char tiles%d[8192] = {\n", a
      for (i = 0; i < 8192; i++) printf "%d,%s", int(rand() * 256), (i % 16 == 15 ? "\n" : "")
      print "};"
      printf "const unsigned short map%d[4096] = {\n", a
      for (i = 0; i < 4096; i++) printf "0x%04X,%s", int(rand() * 1024), (i % 12 == 11 ? "\n" : " ")
      print "};"
      printf "const unsigned short palette%d[256] = {\n", a
      for (i = 0; i < 256; i++) printf "0x%04X,%s", int(rand() * 32768), (i % 12 == 11 ? "\n" : " ")
      print "};"
    } }'
}
graphics >"$work/graphics.h"
pixels 50000 >"$work/small.h"
pixels 800000 >"$work/large.h"
for size in small large; do
  printf '#include "%s.h"\n%s\n' "$size" "$wait" >"$work/$size-wait.c"
  printf '#include "%s.h"\n%s\n' "$size" "$nowait" >"$work/$size-plain.c"
done
# Two thousand functions and a table of 20,000 numbers, and one wait.
awk 'BEGIN {
  srand(2); print "#define REG_VCOUNT (*(unsigned short *)0x4000006)"
  printf "const int table[20000] = {"
  for (i = 0; i < 20000; i++) printf "%d%s", int(rand() * 1000), (i < 19999 ? "," : "};\n")
  for (i = 0; i < 2000; i++)
    printf "int f%d(int x) { int s = 0; for (int k = 0; k < x; k++) s += table[k * %d] ^ %d; " \
      "return s + (x > 3 ? f%d(x - 1) : 0); }\n", i, i % 7 + 1, i, (i > 0 ? i - 1 : 0)
  print "int main(void) { while (REG_VCOUNT < 160); return f1999(5); }" }' >"$work/functions.c"
# A call before its definition, whose types conflict with what the call
# declares (today's GCC stops there; the kit builds the late-call copy), one
# wait and the graphics: plain GCC compiles the same source with the
# prototype written in.
late='typedef unsigned char boolean;
#define REG_VCOUNT (*(unsigned short *)0x4000006)
int main(void) {
    while (REG_VCOUNT < 160);
    return rotate(tiles0[REG_VCOUNT]);
}
boolean rotate(boolean piece) { return piece * 100; }'
printf '#include "graphics.h"\n%s\n' "$late" >"$work/latecall.c"
printf '#include "graphics.h"\nunsigned char rotate(unsigned char);\n%s\n' "$late" \
  >"$work/latecall-prototyped.c"
cp examples/bounce/main.c "$work/bounce.c"
cp examples/hello/main.c "$work/hello.c"
cp tests/roms/vcount.c "$work/vcount.c"

sources=(hello bounce graphics-plain small-plain large-plain vcount graphics-wait small-wait
  large-wait latecall functions)
what=("examples/hello" "examples/bounce" "a 350 KB graphics header, nothing to rewrite"
  "a 350 KB header of pixels, nothing to rewrite" "a 5.6 MB header of pixels, nothing to rewrite"
  "tests/roms/vcount.c (rewritten)" "one wait and a 350 KB graphics header"
  "one wait and a 350 KB header of pixels" "one wait and a 5.6 MB header of pixels"
  "a late call, one wait and a 350 KB graphics header (plain GCC: with the prototype)"
  "2,000 functions, a table of 20,000 numbers, one wait")
section=$work/section.md
{
  echo "## What the compile step costs"
  echo
  echo "Made by \`bench/compile.sh\` on $(date +%Y-%m-%d) with $(arm-none-eabi-gcc --version | head -1), $(nproc) cores."
  echo
  echo "Median wall time and mean CPU time (user and system, every process) of"
  echo "\`gcc -c -O3 -mthumb-interwork main.c\` through drive C's gcc against plain \`arm-none-eabi-gcc\`"
  echo "with the same options (goal: 1.10 times the wall time for a source with nothing to rewrite,"
  echo "1.5 times for one that is rewritten and compiled a second time):"
  echo
  echo "| source | object rewritten | wall: plain GCC | drive C's gcc | times | CPU: plain GCC | drive C's gcc | times |"
  echo "|---|---|---|---|---|---|---|---|"
} >"$section"
for i in "${!sources[@]}"; do
  name=${sources[$i]}
  runs=$([ "$name" = functions ] && echo 5 || echo 20)
  plainsource=$name.c
  [ -f "$work/$name-prototyped.c" ] && plainsource=$name-prototyped.c
  (cd "$work" && hyperfine -N --warmup 2 --runs "$runs" --style none --export-json "$name.json" \
    "$plain -c -O3 -mthumb-interwork $plainsource -o plain.o" \
    "$kit -c -O3 -mthumb-interwork $name.c -o kit.o" >/dev/null)
  a=$(jq '.results[0].median' "$work/$name.json")
  b=$(jq '.results[1].median' "$work/$name.json")
  ca=$(jq '.results[0].user + .results[0].system' "$work/$name.json")
  cb=$(jq '.results[1].user + .results[1].system' "$work/$name.json")
  # Whether the kit compiled a second time: its object differs from plain GCC's.
  rewritten=no
  cmp -s "$work/plain.o" "$work/kit.o" || rewritten=yes
  awk -v w="${what[$i]}" -v r="$rewritten" -v a="$a" -v b="$b" -v ca="$ca" -v cb="$cb" \
    'BEGIN { printf "| %s | %s | %.0f ms | %.0f ms | %.2f | %.0f ms | %.0f ms | %.2f |\n",
      w, r, a * 1000, b * 1000, b / a, ca * 1000, cb * 1000, cb / ca }' >>"$section"
done
{
  echo
  echo "A source with nothing to rewrite is compiled once, beside its preprocessing and the rewrite's"
  echo "reading: no second compile starts. A rewritten one is compiled a second time, beside the"
  echo "first, once its text is made: the wall time pays the preprocessing and the reading before"
  echo "the second compile, which matters only for a source so small that process start-up is most"
  echo "of its compile (tests/roms/vcount.c); the CPU time pays the second compile. A source that"
  echo "calls a function before its definition, with types of its own, is compiled as written (which"
  echo "fails) beside its late-call copy and that copy's rewritten text: three compiles at once."
} >>"$section"
bench/section.sh "$section"
cat "$section"
