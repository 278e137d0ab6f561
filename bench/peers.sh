#!/usr/bin/env bash
# The compile step against plain GCC on other people's programs: each program
# built into a ROM twice, (a) through drive C's gcc as the build runs it and
# (b) through tests/plaingcc, arm-none-eabi-gcc with exactly the kit's
# options but without the compile step, and both ROMs run in mGBA.
#   gcc     GCC's own run tests (gcc.c-torture/execute, gcc.dg/torture) from
#           Debian's gcc-12-source: which pass each way; the tests that pass
#           with (b) and not with (a) are the ones made worse
#   csmith  random programs from Debian's csmith: the checksums they print
#   sram    random save code (bench/peers/sramgen.py) through the kit, against
#           the same program built with plain GCC where SRAM is an ordinary
#           byte array in EWRAM: what they print of their variables and save
# Each part writes its own section of bench/results.md. Not part of the
# tests: run it by hand, all parts or the ones named,
#   bench/peers.sh [gcc] [csmith] [sram]
# It installs what it needs (scripts/setup.sh) and builds what it runs. It
# takes a few minutes on 15 cores. In the environment: PEERS_JOBS (parallel
# builds and runs, the number of cores by default), PEERS_CSMITH and
# PEERS_SRAM (programs, 200 each), PEERS_KEEP=DIR (the builds stay in DIR).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(gcc csmith sram)
for part in "${parts[@]}"; do
  case $part in
    gcc | csmith | sram) ;;
    *) echo "Usage: bench/peers.sh [gcc] [csmith] [sram]" >&2; exit 2 ;;
  esac
done

scripts/setup.sh tests gcc-12-source csmith libcsmith-dev >&2
[ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target devkit_gcc devkit_objcopy devkit_lib peerrun plaingcc >/dev/null

jobs=${PEERS_JOBS:-$(nproc)}
if [ -n "${PEERS_KEEP:-}" ]; then
  work=$PEERS_KEEP
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
export PEERS_KIT=$top/build/share/quillfen/drive_c/devkitadv
export PEERS_PLAIN=$top/build/tests/plaingcc
export PEERS_RUN=$top/build/tests/peerrun
export PEERS_END=$work/end.o
arm-none-eabi-gcc -mcpu=arm7tdmi -mthumb -mthumb-interwork -O2 -Wall -Wextra -Werror \
  -c bench/peers/end.c -o "$PEERS_END"
gccversion=$(arm-none-eabi-gcc -dumpfullversion)
today=$(date +%Y-%m-%d)
way="(a) through drive C's \`gcc\` (\`gcc -c -O3 -mthumb-interwork main.c\`, then
\`gcc -marm -mthumb-interwork -o main.elf main.o\`) and (b) through \`tests/plaingcc\`,
arm-none-eabi-gcc $gccversion with exactly the options that the kit's gcc adds but without its
compile step; both link \`bench/peers/end.c\` (whose \`_exit\` and \`abort\` leave the status
where the runner sees it), are made into a ROM by drive C's \`objcopy\` and run in mGBA
(\`tests/peerrun\`) until they end"

# runall FRAMES FILE: each line of FILE ("kit|plain DIR") built, PEERS_JOBS
# at a time, then the ROMs run in mGBA, at most FRAMES frames each, in
# batches (a runner's start costs more than most runs).
runall() {
  xargs -P "$jobs" -L 1 bench/peers/build.sh <"$2"
  local dir
  while read -r _ dir; do
    [ "$(cat "$dir/status")" != built ] || echo "$dir/main.gba"
  done <"$2" | xargs -P "$jobs" -n 20 "$PEERS_RUN" "$1" || true
}

# took: the line of a section that says how long its part ran.
took() {
  echo "The part took $SECONDS s on this machine ($(nproc) cores, $jobs builds and runs at a time;"
  echo "load average $(cut -d' ' -f1 /proc/loadavg) at its end, other work included)."
}

# outcome DIR: pass, fail (N), abort, no end, compile, link, or run (mGBA
# did not run the ROM).
outcome() {
  local status
  status=$(cat "$1/status")
  [ "$status" = built ] || { echo "$status"; return; }
  case $(head -n 1 "$1/main.run" 2>/dev/null) in
    "end 0x00000000") echo pass ;;
    "end 0x00000086") echo abort ;;
    "end none") echo "no end" ;;
    "end "*) echo "fail ($(($(head -n 1 "$1/main.run" | cut -d' ' -f2))))" ;;
    *) echo run ;;
  esac
}

# reason DIR: why DIR's build failed, in a few words.
reason() {
  local log=$1/build.log
  if grep -q "region \`iwram' overflowed\|will not fit in region \`iwram'" "$log"; then
    echo "more data than IWRAM holds (32 KiB)"
  elif grep -q "region \`ewram' overflowed\|will not fit in region \`ewram'" "$log"; then
    echo "more data than EWRAM holds (256 KiB)"
  elif grep -q 'undefined reference to' "$log"; then
    echo "undefined reference to $(grep -o "undefined reference to \`[^']*'" "$log" | head -n 1 |
      sed "s/.*\`//; s/'$//")"
  elif grep -q ' error: ' "$log"; then
    echo "compile error: $(grep -m 1 ' error: ' "$log" | sed 's/.* error: //' | cut -c1-70)"
  else
    echo "other ($(head -n 1 "$log" | cut -c1-60))"
  fi
}

# ---- GCC's own run tests
partgcc() {
  local tarball src cache=$top/build/peers
  local wanted=("*/gcc/testsuite/gcc.c-torture/execute/*" "*/gcc/testsuite/gcc.dg/torture/*"
    "*/gcc/testsuite/gcc.dg/*.h")
  local tarballs=(/usr/src/gcc-12/gcc-*.tar.xz)
  tarball=${tarballs[0]}
  [ -f "$tarball" ] || { echo "no GCC source tarball in /usr/src/gcc-12 (gcc-12-source)" >&2; exit 1; }
  src=$cache/$(basename "$tarball" .tar.xz)
  # Unpacked once into the build folder, again when the tarball or the list
  # of what is taken from it changes.
  if [ "$(cat "$src.done" 2>/dev/null)" != "$tarball ${wanted[*]}" ]; then
    echo "== unpacking GCC's tests from $tarball" >&2
    rm -rf "$cache" && mkdir -p "$cache/unpack"
    tar -xJf "$tarball" -C "$cache/unpack" --wildcards "${wanted[@]}"
    mv "$cache"/unpack/* "$src"
    rmdir "$cache/unpack"
    echo "$tarball ${wanted[*]}" >"$src.done"
  fi
  local testsuite=$src/gcc/testsuite stack=16384 frames=1200
  local dir=$work/gcc list=$work/gcc.jobs manifest=$work/gcc.manifest
  rm -rf "$dir" && mkdir -p "$dir"
  : >"$list"
  : >"$manifest"
  local suite folder
  for suite in execute torture; do
    case $suite in
      execute) folder=$testsuite/gcc.c-torture/execute ;;
      torture) folder=$testsuite/gcc.dg/torture ;;
    esac
    bench/peers/dg.py "$suite" "$stack" "$folder"/*.c | sed "s/^/$suite	/" >>"$manifest"
  done
  local name verdict fields
  while IFS=$'\t' read -r suite name verdict fields; do
    [ "$verdict" = run ] || continue
    case $suite in
      execute) folder=$testsuite/gcc.c-torture/execute ;;
      torture) folder=$testsuite/gcc.dg/torture ;;
    esac
    for w in kit plain; do
      mkdir -p "$dir/$suite/$name/$w"
      cp "$folder/$name.c" "$dir/$suite/$name/$w/main.c"
      { printf -- '-iquote\n%s\n' "$folder"; tr '\t' '\n' <<<"$fields" | grep -v '^$' || true; } \
        >"$dir/$suite/$name/$w/options"
      echo "$w $dir/$suite/$name/$w" >>"$list"
    done
  done <"$manifest"
  echo "== GCC's tests: $(($(wc -l <"$list") / 2)) tests, each built and run twice" >&2
  runall "$frames" "$list"

  local results=$work/gcc.results
  : >"$results"
  while IFS=$'\t' read -r suite name verdict fields; do
    [ "$verdict" = run ] || continue
    local t=$dir/$suite/$name same=differ
    cmp -s "$t/kit/main.o" "$t/plain/main.o" && same=same
    printf '%s\t%s\t%s\t%s\t%s\n' "$suite" "$name" "$(outcome "$t/kit")" "$(outcome "$t/plain")" \
      "$same" >>"$results"
  done <"$manifest"

  local section=$work/gcc.md
  {
    echo "## Never worse than plain GCC: GCC's own run tests"
    echo
    echo "Made by \`bench/peers.sh gcc\` on $today. GCC's own run tests from Debian's"
    echo "\`gcc-12-source\` ($(basename "$tarball")): \`gcc.c-torture/execute/*.c\` and the tests of"
    echo "\`gcc.dg/torture/*.c\` that say \`dg-do run\`. Each is built at -O3 with its own"
    echo "\`dg-options\` (and \`-w\` for the execute tests, as GCC's harness has it, and \`-iquote\` of"
    echo "the test's folder for the headers it includes), $way,"
    echo "at most $frames frames (20 s of the console's time). A test passes when it ends with status 0."
    echo
    echo "| tests | way | built | passed | failed | aborted | no end | compile fails | link fails |"
    echo "|---|---|---|---|---|---|---|---|---|"
    local s w
    for s in execute torture all; do
      for w in 3 4; do
        awk -F'\t' -v s="$s" -v c="$w" '
          s == "all" || $1 == s {
            n++; o = $c
            if (o == "pass") p++; else if (o == "abort") a++; else if (o == "no end") t++
            else if (o == "compile") cf++; else if (o == "link") lf++; else if (o ~ /^fail/) f++
          }
          END {
            name = s == "execute" ? "`gcc.c-torture/execute`" : s == "torture" ? "`gcc.dg/torture` (run)" : "**all**"
            printf "| %s | %s | %d | %d | %d | %d | %d | %d | %d |\n", name,
              c == 3 ? "(a) kit" : "(b) plain", n - cf - lf, p, f, a, t, cf, lf
          }' "$results"
      done
    done
    echo
    local worse better
    worse=$(awk -F'\t' '$4 == "pass" && $3 != "pass" { printf "%s`%s/%s` (%s)", sep, $1, $2, $3; sep = ", " }' "$results")
    better=$(awk -F'\t' '$3 == "pass" && $4 != "pass" { printf "%s`%s/%s` (%s)", sep, $1, $2, $4; sep = ", " }' "$results")
    echo "**Worse** (passes with (b), not with (a)): ${worse:-none}."
    echo
    echo "Better (passes with (a), not with (b)): ${better:-none}."
    echo
    local changed
    changed=$(awk -F'\t' '$5 == "differ" && $3 != "compile" && $4 != "compile" { printf "%s`%s/%s`", sep, $1, $2; sep = ", " }' "$results")
    echo "The compile step changed the object of $(awk -F'\t' '$5 == "differ" && $3 != "compile" && $4 != "compile"' "$results" | wc -l)"
    echo "of the $(awk -F'\t' '$3 != "compile" && $4 != "compile"' "$results" | wc -l) tests that compile both ways (the others' objects are byte for byte"
    echo "the same): ${changed:-none}."
    echo
    echo "Built neither way (the reason, from (b)'s messages):"
    echo
    echo "| reason | tests |"
    echo "|---|---|"
    awk -F'\t' '($3 == "compile" || $3 == "link") && ($4 == "compile" || $4 == "link") { print $1 "/" $2 }' "$results" |
      while read -r t; do reason "$dir/$t/plain"; done | sort | uniq -c | sort -rn |
      awk '{ n = $1; $1 = ""; sub(/^ /, ""); printf "| %s | %d |\n", $0, n }'
    local failed
    failed=$(awk -F'\t' '$3 != "pass" && $4 != "pass" && !(($3 == "compile" || $3 == "link") && ($4 == "compile" || $4 == "link")) { printf "%s`%s/%s` (%s; %s)", sep, $1, $2, $3, $4; sep = ", " }' "$results")
    echo
    echo "Built but passing neither way ((a); (b)): ${failed:-none}."
    echo
    echo "Not built, by the tests' own directives (\`bench/peers/dg.py\` reads them for arm-none-eabi on"
    echo "an ARM7TDMI with the C library and no operating system, $stack bytes of stack):"
    echo
    echo "| reason | execute | torture |"
    echo "|---|---|---|"
    awk -F'\t' '$3 == "skip" { n[$4 "\t" $1]++; r[$4] = 1 }
      END { for (k in r) printf "| %s | %d | %d |\n", k, n[k "\texecute"], n[k "\ttorture"] }' "$manifest" |
      sort -t'|' -k3,3nr -k4,4nr
    echo
    echo "The $(awk -F'\t' '$3 == "norun"' "$manifest" | wc -l) files of \`gcc.dg/torture\` that are not run tests (\`dg-do compile\`, \`link\`, ...)"
    echo "are left out, and so are \`gcc.c-torture/execute/ieee\` and \`builtins\` (harnesses of their own:"
    echo "several files and options per test) and \`c-c++-common/torture\`."
    echo
    took
  } >"$section"
  bench/section.sh "$section"
  cat "$section"
}

# ---- random programs from csmith
partcsmith() {
  local count=${PEERS_CSMITH:-200} frames=1200 dir=$work/csmith list=$work/csmith.jobs
  local options=(--quiet --concise --max-funcs 5 --max-array-dim 2 --max-array-len-per-dim 4
    --max-struct-fields 5 --max-block-depth 3)
  rm -rf "$dir" && mkdir -p "$dir"
  # Programs for the GBA's sizes (csmith reads them from platform.info in
  # the folder it runs in) that end: csmith's may loop for hours. The first
  # seeds whose program, built for this machine, ends within a second.
  echo "== csmith: choosing $count programs that end" >&2
  local seed=0 found=0 tried=0
  : >"$dir/seeds"
  while [ "$found" -lt "$count" ]; do
    # shellcheck disable=SC2016
    seq $((seed + 1)) $((seed + 4 * jobs)) | xargs -P "$jobs" -I{} sh -c '
      d=$0/{}; mkdir -p "$d" && cd "$d" &&
      printf "integer size = 4\npointer size = 4\n" >platform.info &&
      csmith --seed {} "$@" >"$d/main.c" 2>/dev/null &&
        cc -w -O1 -I/usr/include/csmith "$d/main.c" -o "$d/host" 2>/dev/null &&
        timeout 1 "$d/host" >/dev/null 2>&1 && touch "$d/ends"
      rm -f "$d/host"' "$dir" "${options[@]}"
    for s in $(seq $((seed + 1)) $((seed + 4 * jobs))); do
      if [ -f "$dir/$s/ends" ] && [ "$found" -lt "$count" ]; then
        echo "$s" >>"$dir/seeds"
        found=$((found + 1))
        tried=$s
      else
        rm -rf "${dir:?}/$s"
      fi
    done
    seed=$((seed + 4 * jobs))
  done
  : >"$list"
  local w
  while read -r s; do
    for w in kit plain; do
      mkdir -p "$dir/$s/$w"
      cp "$dir/$s/main.c" "$dir/$s/$w/main.c"
      printf -- '-w\n-isystem\n/usr/include/csmith\n' >"$dir/$s/$w/options"
      echo "$w $dir/$s/$w" >>"$list"
    done
  done <"$dir/seeds"
  echo "== csmith: $count programs, each built and run twice" >&2
  runall "$frames" "$list"

  local results=$work/csmith.results
  : >"$results"
  while read -r s; do
    local a b sa sb verdict
    a=$(outcome "$dir/$s/kit") b=$(outcome "$dir/$s/plain")
    sa=$(sed -n 's/^log checksum = //p' "$dir/$s/kit/main.run" 2>/dev/null || true)
    sb=$(sed -n 's/^log checksum = //p' "$dir/$s/plain/main.run" 2>/dev/null || true)
    if [ "$a" = compile ] || [ "$a" = link ] || [ "$b" = compile ] || [ "$b" = link ]; then
      verdict="not built"
    elif [ "$a" = "no end" ] || [ "$b" = "no end" ]; then
      verdict="no end"
    elif [ "$a" = pass ] && [ "$b" = pass ] && [ -n "$sa" ] && [ "$sa" = "$sb" ]; then
      verdict=agree
    else
      verdict=disagree
    fi
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$s" "$verdict" "$a" "$b" "${sa:--}" "${sb:--}" >>"$results"
  done <"$dir/seeds"

  local section=$work/csmith.md
  {
    echo "## Never worse than plain GCC: random programs (csmith)"
    echo
    echo "Made by \`bench/peers.sh csmith\` on $today with $(cd "$dir" && csmith --version | sed -n 1p) (Debian's"
    echo "\`csmith\`, its runtime headers from \`libcsmith-dev\`): $count programs of"
    echo "\`csmith ${options[*]} --seed S\`, the first $count seeds from 1 on (up to $tried) whose program,"
    echo "built for this machine, ends within a second; the others loop far longer than a ROM"
    echo "can run. Each is built at -O3 with \`-w\`, $way, at most $frames frames;"
    echo "each prints its checksum with \`printf\`, which goes to mGBA's debug log."
    echo
    echo "| programs | agree | disagree | no end within $frames frames (either way) | not built (either way) |"
    echo "|---|---|---|---|---|"
    awk -F'\t' '{ n++; v[$2]++ } END { printf "| %d | %d | %d | %d | %d |\n", n, v["agree"], v["disagree"], v["no end"], v["not built"] }' "$results"
    echo
    local disagree noend notbuilt
    disagree=$(awk -F'\t' '$2 == "disagree" { printf "%s%s ((a) %s %s, (b) %s %s)", sep, $1, $3, $5, $4, $6; sep = ", " }' "$results")
    noend=$(awk -F'\t' '$2 == "no end" { printf "%s%s ((a) %s, (b) %s)", sep, $1, $3, $4; sep = ", " }' "$results")
    notbuilt=$(awk -F'\t' '$2 == "not built" { printf "%s%s ((a) %s, (b) %s)", sep, $1, $3, $4; sep = ", " }' "$results")
    echo "Seeds that disagree: ${disagree:-none}. No end: ${noend:-none}. Not built: ${notbuilt:-none}."
    echo
    took
  } >"$section"
  bench/section.sh "$section"
  cat "$section"
}

# ---- random save code

# differences KIT REFERENCE: what the two runs printed differently: each
# variable as "name kit/reference" in hex, memory order; the save bytes as
# "SRAM[offset] kit/reference", the first few.
differences() {
  awk 'FNR == NR { if ($1 == "log") ref[$2] = $3; next }
    $1 == "log" && ref[$2] != $3 {
      if ($2 !~ /^save\+/) { out = out sep $2 " " $3 "/" ref[$2]; sep = ", "; next }
      base = strtonum(substr($2, 6))
      for (i = 0; i < length($3) / 2; i++) {
        a = substr($3, 2 * i + 1, 2); b = substr(ref[$2], 2 * i + 1, 2)
        if (a != b && bytes++ < 6) { out = out sep sprintf("SRAM[0x%02x] %s/%s", base + i, a, b); sep = ", " }
      }
    }
    END { if (bytes > 6) out = out sep "and " bytes - 6 " more save bytes"; print out }' "$2" "$1"
}

partsram() {
  local count=${PEERS_SRAM:-200} frames=300 dir=$work/sram list=$work/sram.jobs s
  rm -rf "$dir" && mkdir -p "$dir"
  : >"$list"
  for s in $(seq 1 "$count"); do
    mkdir -p "$dir/$s/kit" "$dir/$s/plain" "$dir/$s/o0" "$dir/$s/control" "$dir/$s/host"
    bench/peers/sramgen.py "$s" "$dir/$s/kit/main.c" "$dir/$s/plain/main.c" "$dir/$s/host/main.c"
    # The reference once more without optimisation: a program whose output
    # changes with the optimisation is not defined C, and would judge nothing.
    cp "$dir/$s/plain/main.c" "$dir/$s/o0/main.c"
    echo -O0 >"$dir/$s/o0/options"
    # And through the kit: with no SRAM in it, the kit must agree with it;
    # that it does shows that the comparison can tell agreement.
    cp "$dir/$s/plain/main.c" "$dir/$s/control/main.c"
    printf 'kit %s\nplain %s\nplain %s\nkit %s\n' "$dir/$s/kit" "$dir/$s/plain" "$dir/$s/o0" \
      "$dir/$s/control" >>"$list"
  done
  echo "== SRAM: $count programs, each built and run four times, and on this machine" >&2
  runall "$frames" "$list"
  # The reference on this machine as well, with GCC's checks of undefined
  # behaviour: another compiler's view of the same C.
  # shellcheck disable=SC2016
  seq 1 "$count" | xargs -P "$jobs" -I{} sh -c 'cd "$0/{}/host" &&
    cc -w -O2 -fwrapv -fno-strict-aliasing -funsigned-char -fsanitize=undefined,float-cast-overflow \
      -fno-sanitize-recover=all main.c -o main >build.log 2>&1 && ./main >main.out 2>>build.log &&
    echo pass >status || echo fail >status' "$dir"

  local results=$work/sram.results
  : >"$results"
  for s in $(seq 1 "$count"); do
    local a b c verdict first="" control=differs
    a=$(outcome "$dir/$s/kit") b=$(outcome "$dir/$s/plain") c=$(outcome "$dir/$s/o0")
    [ "$(outcome "$dir/$s/control")" = pass ] && cmp -s <(grep '^log ' "$dir/$s/control/main.run") \
      <(grep '^log ' "$dir/$s/plain/main.run") && control=agrees
    if [ "$b" != pass ] || [ "$c" != pass ] || ! cmp -s <(grep '^log ' "$dir/$s/plain/main.run") \
      <(grep '^log ' "$dir/$s/o0/main.run") || [ "$(cat "$dir/$s/host/status")" != pass ] ||
      ! cmp -s <(sed -n 's/^log //p' "$dir/$s/plain/main.run") "$dir/$s/host/main.out"; then
      verdict="reference unsure"
    elif [ "$a" != pass ]; then
      verdict="kit: $a"
    elif cmp -s <(grep '^log ' "$dir/$s/kit/main.run") <(grep '^log ' "$dir/$s/plain/main.run"); then
      verdict=agree
    else
      verdict=disagree
      first=$(differences "$dir/$s/kit/main.run" "$dir/$s/plain/main.run")
    fi
    printf '%s\t%s\t%s\t%s\n' "$s" "$verdict" "$first" "$control" >>"$results"
  done

  local section=$work/sram.md
  {
    echo "## Never worse than plain GCC: save code in SRAM"
    echo
    echo "Made by \`bench/peers.sh sram\` on $today: $count programs of ordinary save code from"
    echo "\`bench/peers/sramgen.py\` (seeds 1 to $count), each saving and loading values and structs of"
    echo "mixed types (8 to 64 bits, signed and unsigned, \`char\`, \`float\`, \`double\`, \`_Bool\`) through"
    echo "constant SRAM addresses in the spellings of old programs: \`*(u8 *)0x0E000000 = v;\`,"
    echo "\`*((T *)0x0E0000xx)\`, \`*(T *)(0x0E000000 + n)\`, \`*(T *)(SRAM + n)\` and \`((T *)SRAM)[i]\`"
    echo "with \`SRAM\` a base macro of a byte type, \`MEM_SRAM + n\`, accessor macros, \`volatile\` written"
    echo "or not; whole structs (\`((struct save *)SRAM)[1] = game;\`, and back), their fields,"
    echo "compound assignments (\`*(u32 *)0x0E000024 /= 6;\`), \`++\`/\`--\`, SRAM to SRAM of another"
    echo "type, SRAM reads in expressions, declarations and conditions, constants on the right, and"
    echo "\`memcpy\`. The kit's build (drive C's \`gcc\`, as the build runs it) of each is compared with"
    echo "its reference: the same program built by \`tests/plaingcc\` (the kit's options, no compile step)"
    echo "where every SRAM address is that of an ordinary byte array in EWRAM, so with C's own meaning;"
    echo "both print every variable and the 256 bytes of save memory, byte by byte, to mGBA's log."
    echo "The reference is also built at -O0, and for this machine (x86-64, \`long\` spelled \`int\`,"
    echo "\`-funsigned-char\`) with GCC's undefined behaviour sanitizer (\`-fsanitize=undefined,float-cast-overflow\`):"
    echo "a program whose references do not all print the same, or that the sanitizer stops, would not"
    echo "be defined C and counts as *reference unsure* (the generator's fault, not the kit's)."
    echo "As a check of the comparison itself, the reference is also built through the kit, which"
    echo "finds no SRAM in it: that build agrees with the reference for"
    echo "$(awk -F'\t' '$4 == "agrees"' "$results" | wc -l) of the $count programs."
    echo
    echo "| programs | agree | disagree | kit's ROM did not end or build | reference unsure |"
    echo "|---|---|---|---|---|"
    awk -F'\t' '{ n++; if ($2 == "agree") a++; else if ($2 == "disagree") d++; else if ($2 ~ /^kit:/) k++; else u++ }
      END { printf "| %d | %d | %d | %d | %d |\n", n, a, d, k, u }' "$results"
    echo
    local some others
    some=$(awk -F'\t' '$2 == "disagree" { printf "%s%s", sep, $1; sep = ", " }' "$results")
    others=$(awk -F'\t' '$2 != "disagree" { printf "%s%s (%s)", sep, $1, $2; sep = ", " }' "$results")
    if [ "$(awk -F'\t' '$2 == "disagree"' "$results" | wc -l)" -eq "$count" ]; then
      echo "Seeds that disagree: all $count."
    elif [ "$(awk -F'\t' '$2 == "disagree"' "$results" | wc -l)" -gt $((count / 2)) ]; then
      echo "Seeds that disagree: all from 1 to $count but $others."
    else
      echo "Seeds that disagree: ${some:-none}."
    fi
    if [ -n "$some" ]; then
      echo
      echo "The first few: what differs, as the kit's ROM / the reference printed it (in hex, in"
      echo "memory order, the lowest byte first):"
      echo
      awk -F'\t' '$2 == "disagree" && n++ < 5 { printf "- seed %s: %s\n", $1, substr($3, 1, 300) }' "$results"
    fi
    some=$(awk -F'\t' '$2 ~ /^kit:/ { printf "%s%s (%s)", sep, $1, $2; sep = ", " }' "$results")
    [ -z "$some" ] || { echo; echo "The kit's ROM did not end or build: $some."; }
    some=$(awk -F'\t' '$2 == "reference unsure" { printf "%s%s", sep, $1; sep = ", " }' "$results")
    [ -z "$some" ] || { echo; echo "Reference unsure: $some."; }
    echo
    took
  } >"$section"
  bench/section.sh "$section"
  cat "$section"
}

for part in "${parts[@]}"; do
  SECONDS=0
  "part$part"
  echo "== $part: $SECONDS s" >&2
done
