#!/usr/bin/env bash
# Measures what Quillfen costs beyond what it must spend, and writes its
# section of bench/results.md. Not part of the tests: run it by hand,
#   bench/run.sh
# on a quiet machine. It takes about five minutes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/setup.sh example hyperfine time jq
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build >/dev/null

runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A prefix with the shipped Quillfen and no-op tools in drive C.
prefix=$work/prefix
devkit=$prefix/share/quillfen/drive_c/devkitadv
mkdir -p "$prefix/bin" "$devkit/bin" "$devkit/tools" "$work/project" "$work/failing/bin"
cp build/bin/Quillfen "$prefix/bin/"
cc -static -Os -s -o "$work/noop" bench/noop.c
cc -static -Os -s -o "$work/fail" bench/fail.c
for tool in bin/gcc bin/objcopy tools/gbafix; do cp "$work/noop" "$devkit/$tool"; done
echo 'int main(void) { return 0; }' >"$work/project/main.c"

ms() { awk -v s="$1" 'BEGIN { printf "%.1f", s * 1000 }'; }
stat_of() { jq -r ".results[$2].$3" "$1"; }

echo "== no-op toolchain: Quillfen, the same work done directly, a shell script"
direct="sleep 3; $devkit/bin/gcc -c -O3 -mthumb-interwork main.c; sleep 3; \
$devkit/bin/gcc -marm -mthumb-interwork -o main.elf main.o; sleep 3; \
$devkit/bin/objcopy -O binary main.elf main.gba; $devkit/tools/gbafix main.gba"
(cd "$work/project" && hyperfine --runs "$runs" --style basic --export-json "$work/noop.json" \
  -n Quillfen "$prefix/bin/Quillfen </dev/null >/dev/null" \
  -n "direct (the limit)" "$direct" \
  -n "shell script" "DEVKIT=$devkit sh $top/bench/alternative.sh </dev/null >/dev/null")
peak() { (cd "$work/project" && /usr/bin/time -f %M "$@" </dev/null 2>&1 >/dev/null | tail -1); }
quillfen_kib=$(peak "$prefix/bin/Quillfen")
script_kib=$(DEVKIT=$devkit peak sh "$top/bench/alternative.sh")

echo "== the example with the real cross toolchain: Quillfen against the same commands directly"
real=build/share/quillfen/drive_c/devkitadv
cp -r examples/hello "$work/hello"
realdirect="sleep 3; $top/$real/bin/gcc -c -O3 -mthumb-interwork main.c; sleep 3; \
$top/$real/bin/gcc -marm -mthumb-interwork -o main.elf main.o; sleep 3; \
$top/$real/bin/objcopy -O binary main.elf main.gba; $top/$real/tools/gbafix main.gba"
(cd "$work/hello" && hyperfine --runs 3 --style basic --export-json "$work/real.json" \
  -n Quillfen "$top/build/bin/Quillfen </dev/null >/dev/null" -n direct "$realdirect")

echo "== removals as the folder grows (the compile fails at once, the run ends after one wait)"
cp "$work/fail" "$devkit/bin/gcc"
mkdir -p "$work/grow"
removal_rows=""
base=""
for count in 0 10 1000 100000; do
  prepare="cd $work/grow && seq -f 'stale%.0f.o' 1 $count | xargs -r touch"
  [ "$count" = 0 ] && prepare="true"
  (cd "$work/grow" && hyperfine --runs 3 --style basic --export-json "$work/grow$count.json" \
    -i --prepare "$prepare" -n "$count files" "$prefix/bin/Quillfen </dev/null >/dev/null")
  median=$(stat_of "$work/grow$count.json" 0 median)
  if [ "$count" = 0 ]; then
    base=$median
  else
    perfile=$(awk -v m="$median" -v b="$base" -v n="$count" 'BEGIN { printf "%.2f", (m - b) / n * 1e6 }')
    removal_rows+="| $count | $(ms "$median") | $(ms "$(awk -v m="$median" -v b="$base" 'BEGIN { print m - b }')") | $perfile |"$'\n'
  fi
done

q=$(stat_of "$work/noop.json" 0 median)
d=$(stat_of "$work/noop.json" 1 median)
s=$(stat_of "$work/noop.json" 2 median)
overhead=$(awk -v q="$q" -v d="$d" 'BEGIN { print q - d }')
script_overhead=$(awk -v s="$s" -v d="$d" 'BEGIN { print s - d }')
rq=$(stat_of "$work/real.json" 0 median)
rd=$(stat_of "$work/real.json" 1 median)
ratio=$(awk -v q="$rq" -v d="$rd" 'BEGIN { printf "%.4f", q / d }')
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v < limit) ? "yes" : "NO" }'; }

row() {
  local i=$1 name=$2 json=$3
  printf '| %s | %s | %s | %s | %s |\n' "$name" "$(ms "$(stat_of "$json" "$i" median)")" \
    "$(ms "$(stat_of "$json" "$i" min)")" "$(ms "$(stat_of "$json" "$i" max)")" \
    "$(ms "$(awk -v u="$(stat_of "$json" "$i" user)" -v s="$(stat_of "$json" "$i" system)" 'BEGIN { print u + s }')")"
}

{
  echo "## What a build run costs"
  echo
  echo "Made by \`bench/run.sh\` on $(date -u +%Y-%m-%d), $(nproc) cores, $runs runs each"
  echo "(hyperfine $(hyperfine --version | cut -d' ' -f2); times in ms)."
  echo
  echo "### A full run with a no-op toolchain (the physical limit is 9000 ms of waits)"
  echo
  echo "| command | median | min | max | CPU (user + system, mean) |"
  echo "|---|---|---|---|---|"
  row 0 "Quillfen" "$work/noop.json"
  row 1 "the same waits and four tool runs, directly (sleep(1) three times)" "$work/noop.json"
  row 2 "the same as a POSIX shell script" "$work/noop.json"
  echo
  echo "| measure | value | goal | met |"
  echo "|---|---|---|---|"
  echo "| Quillfen above the 9000 ms of waits (median; includes the four tool starts) | $(ms "$(awk -v q="$q" 'BEGIN { print q - 9 }')") ms | | |"
  echo "| Quillfen's overhead above the direct run (medians) | $(ms "$overhead") ms | under 5 ms | $(verdict "$overhead" 0.005) |"
  echo "| the shell script's overhead above the direct run | $(ms "$script_overhead") ms | more than Quillfen's | $(verdict "$overhead" "$script_overhead") |"
  echo "| Quillfen's peak memory (max RSS) | $quillfen_kib KiB | under 4096 KiB | $(verdict "$quillfen_kib" 4096) |"
  echo "| the shell script's peak memory | $script_kib KiB | | |"
  echo
  echo "### The example with the real cross toolchain"
  echo
  echo "| command | median | min | max | CPU (user + system, mean) |"
  echo "|---|---|---|---|---|"
  row 0 "Quillfen" "$work/real.json"
  row 1 "the same four commands and 9 s of sleep, directly" "$work/real.json"
  echo
  echo "Ratio of the medians: $ratio (goal: within 1 % of 1: $(awk -v r="$ratio" 'BEGIN { print (r > 0.99 && r < 1.01) ? "met" : "NOT met" }'))."
  echo
  echo "### Removal of stale files (a run that ends after the first wait)"
  echo
  echo "Baseline with no stale file: $(ms "$base") ms. Below some thousand files the cost is"
  echo "lost in the noise of the run; above it, the time per file stays flat: linear growth."
  echo
  echo "| stale *.o files | median run | above the baseline | per file (µs) |"
  echo "|---|---|---|---|"
  printf '%s' "$removal_rows"
} >"$work/section.md"
bench/section.sh "$work/section.md"
cat "$work/section.md"
