#!/usr/bin/env bash
# The compile options and the second compile that keep old programs
# working: each proved on the fixtures of tests/roms (built with none of
# them, with all options but one, with all options but without the second
# compile of the rewritten source, and by the wrapper, then run in mGBA),
# and their cost measured: on bench/cpu/main.c, which touches no hardware,
# on a screen fill and a sprite update through constant addresses (CPU
# cycles counted by the ROMs themselves, code size), and in the compile time
# of examples/bounce. Writes the section "Compile options for old programs"
# of bench/results.md. Not part of the tests: run it by hand, after a build,
#   bench/keepstores.sh [ROOT...]
# Each ROOT (debootstrap, with gcc-arm-none-eabi and its C library installed
# in it: the lanes' roots that scripts/lanes.sh makes in /var/cache/quillfen/roots,
# trixie for GCC 14 and forky for GCC 15) is
# measured as well; that needs root, for chroot and a private mount of /proc.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
roots=("$@")
devkit=$top/build/share/quillfen/drive_c/devkitadv
romrun=$top/build/tests/romrun
[ -x "$devkit/bin/gcc" ] && [ -x "$romrun" ] || { echo "build first: cmake --build build" >&2; exit 1; }
work=$(mktemp -d)
inroots=()
cleanup() {
  rm -rf "$work"
  local dir
  for dir in "${inroots[@]}"; do rm -rf "${dir:?}"; done
}
trap cleanup EXIT

# The options the wrapper adds to keep stores, make signed overflow wrap and
# give the C of the GCC 3 days, as it passes them to the compiler.
mapfile -t keep < <("$devkit/bin/gcc" -v -c -x c /dev/null -o /dev/null 2>&1 |
  sed -n 's/^COLLECT_GCC_OPTIONS=//p' | head -1 | tr ' ' '\n' | tr -d "'" |
  grep -E '^-(f(no-tree-dse|no-dse|no-store-merging|no-tree-loop-im|no-schedule-insns2?|wrapv|gnu89-inline|no-strict-aliasing|no-delete-null-pointer-checks|no-aggressive-loop-optimizations|no-toplevel-reorder|common)|std=gnu17)$')
[ "${#keep[@]}" -gt 0 ] || { echo "the wrapper passes none of the options" >&2; exit 1; }
# The options of the round before the C of their day and the second compile:
# the cost is measured against these as well.
earlier=(-fno-tree-dse -fno-dse -fno-store-merging -fno-tree-loop-im -fno-schedule-insns
  -fno-schedule-insns2 -fwrapv)

# toolchain NAME: how the build commands run: here, or in the Debian 13 root.
runhere() { (cd "$1" && sh -c "$2"); }
runroot() {
  local inside=${1#"$root"}
  unshare --mount --propagation private sh -c \
    'mount -t proc proc "$0/proc" && exec chroot "$0" sh -c "cd \"$1\" && $2"' "$root" "$inside" "$2"
}

# build RUNNER DEVKIT FOLDER OPTIONS|wrapper: main.c of FOLDER to main.gba,
# compiled with these options (or by the wrapper), linked by the wrapper.
build() {
  local run=$1 kit=$2 folder=$3 options=$4 compile
  if [ "$options" = wrapper ]; then
    compile="$kit/bin/gcc -c -O3 -mthumb-interwork main.c"
  else
    compile="arm-none-eabi-gcc -mcpu=arm7tdmi -isystem $kit/include $options -c -O3 -mthumb-interwork main.c"
  fi
  "$run" "$folder" "rm -f main.o main.gba; $compile && $kit/bin/gcc -marm -mthumb-interwork \
    -o main.elf main.o && $kit/bin/objcopy -O binary main.elf main.gba" >"$folder/build.log" 2>&1
}

word() { awk -v a="$2" '$1 == a ":" { print $2 }' "$1"; }
is() { [ "$(word "$1" "$2")" = "$3" ]; }

# check FIXTURE RESULTS CASE: whether the behaviour CASE is as written.
check() {
  local r=$2
  case $3 in
    display) is "$r" 0x04000000 0x00000403 ;;
    handler) [[ $(word "$r" 0x03007ffc) == 0x08* ]] && is "$r" 0x06000050 0x03e003e0 ;;
    timer) is "$r" 0x02000000 0x00000083 && [ $(($(word "$r" 0x02000004))) -ge $((0x8000)) ] ;;
    dma) is "$r" 0x0600000c 0x03e003e0 && is "$r" 0x06000d9c 0x03e003e0 && is "$r" 0x06001d1c 0x03e003e0 ;;
    copies) is "$r" 0x02000108 0x22221111 && is "$r" 0x02000200 0x00a200a1 ;;
    lcg) is "$r" 0x02000014 0x600df00d ;;
    vcountmacro) is "$r" 0x02000000 0x00000014 ;;
    vcountpointer) [ $(($(word "$r" 0x02000004))) -ge 37 ] ;;
    delay) is "$r" 0x0200000c 0x600df00d && [ $(($(word "$r" 0x02000000))) -ge 2000 ] ;;
    sleep) is "$r" 0x0200000c 0x600df00d && [ $(($(word "$r" 0x02000004))) -ge 60000 ] ;;
    sleepcalls) is "$r" 0x0200000c 0x600df00d && [ $(($(word "$r" 0x02000008))) -ge 180000 ] ;;
    ack) a=$(($(word "$r" 0x02000000))) && [ "$a" -ge 100 ] && [ "$a" -le 120 ] &&
      [ $(($(word "$r" 0x02000004))) -ge 100000 ] ;;
    inline) is "$r" 0x02000004 0x600df00d && is "$r" 0x02000000 0x00000005 ;;
    alias) is "$r" 0x02000004 0x600df00d && is "$r" 0x02000000 0x00005678 ;;
    nullread) is "$r" 0x02000004 0x600df00d && is "$r" 0x02000000 0x00000007 ;;
    loopbounds) is "$r" 0x02000004 0x600df00d && is "$r" 0x02000000 0x00000006 ;;
    c23) is "$r" 0x02000004 0x600df00d && is "$r" 0x02000000 0x0000002c ;;
    latecall) is "$r" 0x02000004 0x600df00d && is "$r" 0x02000000 0x0000002c ;;
    nextarray) is "$r" 0x0200003c 0x600df00d && is "$r" 0x02000000 0x00080007 &&
      is "$r" 0x02000004 0x0010000e && is "$r" 0x02000008 0x00000015 && is "$r" 0x0200000c 0x00000001 ;;
  esac
}
cases=(display handler timer dma copies lcg vcountmacro vcountpointer delay sleep sleepcalls ack
  inline alias nullread loopbounds c23 latecall nextarray)
declare -A fixtureof=([display]=display [handler]=ownhandler [timer]=plainregs [dma]=plainregs
  [copies]=plainregs [lcg]=lcg [vcountmacro]=vcount [vcountpointer]=vcount [delay]=delays
  [sleep]=delays [sleepcalls]=delays [ack]=ackhandler [inline]=inline [alias]=alias
  [nullread]=nullread [loopbounds]=loopbounds [c23]=c23 [latecall]=latecall
  [nextarray]=oldc/nextarray)
declare -A what=([display]="display register set, then an endless loop"
  [handler]="own handler written to 0x03007FFC, then VBlankIntrWait by swi"
  [timer]="a timer stopped and started again (plain pointers)"
  [dma]="one DMA per frame in a loop (plain pointers)"
  [copies]="two DMA copies after each other (plain pointers)"
  [lcg]="retry loop over the tutorial LCG on an int"
  [vcountmacro]="frames counted by a VCOUNT wait through a macro's cast"
  [vcountpointer]="frames counted by a VCOUNT wait through a file-scope pointer"
  [delay]="empty delay loop, 1000 passes"
  [sleep]="Sleep(): a loop whose value is never read"
  [sleepcalls]="three calls of Sleep()"
  [ack]="REG_IF = REG_IF in the program's own handler"
  [inline]="old GNU inline function, its address taken"
  [alias]="read after a write through a cast to another type"
  [nullread]="a read through a null pointer (the BIOS), then on"
  [loopbounds]="a search past an array into the next"
  [c23]="bool, false, true as names; f() called with arguments"
  [latecall]="a call before the declaration, defined with other types"
  [nextarray]="arrays read one past the other; a tentative definition after the zeroed data")
fixtures=(display ownhandler plainregs lcg vcount delays ackhandler inline alias nullread loopbounds c23
  latecall oldc/nextarray)
addresses="0x04000000 0x03007ffc 0x06000050 0x02000000 0x02000004 0x02000008 0x0200000c 0x02000014
  0x0600000c 0x06000d9c 0x06001d1c 0x02000108 0x02000200 0x0200003c"

# The variants: none of the options (the command line before), all but one,
# all of them without the second compile, the wrapper.
variants=(none)
for option in "${keep[@]}"; do variants+=("without $option"); done
variants+=("without the rewrite" wrapper)
optionsfor() {
  case $1 in
    none) echo "" ;;
    wrapper) echo wrapper ;;
    "without the rewrite") echo "${keep[*]}" ;;
    *) local skip=${1#without } o out=""
       for o in "${keep[@]}"; do [ "$o" = "$skip" ] || out+="$o "; done
       echo "$out" ;;
  esac
}

section=$work/section.md
{
  echo "## Compile options for old programs"
  echo
  echo "Made by \`bench/keepstores.sh\` on $(date +%Y-%m-%d). The wrapper compiles with"
  echo "\`${keep[*]}\` (and four \`-Wno-error=\` options that change no code),"
  echo "then compiles the source once more, rewritten: accesses through constant addresses of"
  echo "I/O registers, the BIOS's words and SRAM volatile, loops that only wait kept; a source"
  echo "that calls a function before declaring it, and fails for it, is compiled with the prototype."
  echo "Each fixture of \`tests/roms\` is built with none of the options, with all but one, with"
  echo "all of them but without the second compile (*without the rewrite*), and by the wrapper,"
  echo "and run in mGBA: *works* means the program does what its author meant."
} >"$section"

measure() {
  local name=$1 run=$2 kit=$3 dir=$4 gccversion
  gccversion=$("$run" "$dir" "arm-none-eabi-gcc -dumpfullversion")
  echo "== $name (GCC $gccversion)"
  {
    echo
    echo "### $name: GCC $gccversion"
    echo
    local header="| pattern (fixture) |" rule="|---|"
    for variant in "${variants[@]}"; do header+=" $variant |"; rule+="---|"; done
    echo "$header"
    echo "$rule"
  } >>"$section"
  local fixture variant
  for fixture in "${fixtures[@]}"; do
    for variant in "${variants[@]}"; do
      local folder=$dir/$fixture-${variant// /_}
      mkdir -p "$folder"
      cp "$top/tests/roms/$fixture.c" "$folder/main.c"
      if build "$run" "$kit" "$folder" "$(optionsfor "$variant")"; then
        # shellcheck disable=SC2086
        "$romrun" "$folder/main.gba" 120 $addresses >"$folder/results" || true
      else
        : >"$folder/results"
      fi
    done
  done
  local c
  for c in "${cases[@]}"; do
    local row="| ${what[$c]} (${fixtureof[$c]}.c) |"
    for variant in "${variants[@]}"; do
      if check "${fixtureof[$c]}" "$dir/${fixtureof[$c]}-${variant// /_}/results" "$c"; then
        row+=" works |"
      else
        row+=" **fails** |"
      fi
    done
    echo "$row" >>"$section"
  done

  # The cost: the CPU benchmark with none of the options, with the earlier
  # ones and by the wrapper.
  local none=$dir/cpu-none before=$dir/cpu-before after=$dir/cpu-wrapper
  mkdir -p "$none" "$before" "$after"
  for f in "$none" "$before" "$after"; do cp "$top/bench/cpu/main.c" "$f/main.c"; done
  build "$run" "$kit" "$none" "" && build "$run" "$kit" "$before" "${earlier[*]}" &&
    build "$run" "$kit" "$after" wrapper
  local f
  for f in "$none" "$before" "$after"; do
    if [ -f "$f/main.gba" ]; then "$romrun" "$f/main.gba" 300 >"$f/results" || true; fi
    [ -f "$f/results" ] || : >"$f/results"
  done
  if grep -qx done "$none/results" && grep -qx done "$before/results" &&
    grep -qx done "$after/results"; then
    {
      echo
      echo "What they cost on code that touches no hardware (\`bench/cpu/main.c\`, ARM code in ROM,"
      echo "CPU cycles counted by the ROM with cascaded timers; the same checksums every way):"
      echo "none of the options, the earlier ones (\`${earlier[*]}\`), the wrapper now."
      echo
      echo "| kernel | cycles without | cycles earlier | cycles now | now / earlier | now / without |"
      echo "|---|---|---|---|---|---|"
      join <(grep -v done "$none/results" | sort) <(grep -v done "$before/results" | sort) |
        join - <(grep -v done "$after/results" | sort) |
        awk '{ if ($3 != $5 || $3 != $7) { print "checksums differ: " $0 > "/dev/stderr"; exit 1 }
               printf "| %s | %d | %d | %d | %.3f | %.3f |\n", $1, $2, $4, $6, $6 / $4, $6 / $2
               n += $2; b += $4; a += $6 }
             END { printf "| all seven | %d | %d | %d | %.3f | %.3f |\n", n, b, a, a / b, a / n }'
      local sizes=""
      for f in "$none" "$before" "$after"; do
        sizes+="$(arm-none-eabi-size "$f/main.o" | awk 'NR == 2 { print $1 }') "
      done
      read -r sn sb sa <<<"$sizes"
      echo
      echo "Code size of main.o: $sn bytes without, $sb bytes earlier, $sa bytes now."
    } >>"$section"
  else
    {
      echo
      echo "\`bench/cpu\` (which prints with stdio) does not run with this toolchain's C library:"
      echo "no cycle figures."
    } >>"$section"
  fi

  # Video memory, palette and OAM through constant addresses: plain stores
  # (what the wrapper keeps) against volatile ones, the earlier options.
  local fill=$dir/fill-wrapper strict=$dir/fill-volatile fillbefore=$dir/fill-before
  mkdir -p "$fill" "$strict" "$fillbefore"
  cp "$top/tests/roms/screenfill.c" "$fill/main.c"
  cp "$top/tests/roms/screenfill.c" "$fillbefore/main.c"
  sed 's/((u16 \*)0x/((volatile u16 *)0x/' "$top/tests/roms/screenfill.c" >"$strict/main.c"
  build "$run" "$kit" "$fill" wrapper && build "$run" "$kit" "$strict" wrapper &&
    build "$run" "$kit" "$fillbefore" "${earlier[*]}"
  local w
  for w in "$fill" "$strict" "$fillbefore"; do
    "$romrun" "$w/main.gba" 30 0x02000000 0x02000004 0x02000008 0x0200000c 0x02000010 >"$w/results"
    is "$w/results" 0x02000010 0x600df00d || { echo "screenfill did not finish ($w)" >&2; exit 1; }
  done
  cycles() { echo $(($(word "$1/results" "$2"))); }
  {
    echo
    echo "Video memory, palette and OAM through constant addresses (\`tests/roms/screenfill.c\`,"
    echo "CPU cycles): as the wrapper compiles them (plain stores; a fill of zeros becomes a call"
    echo "of the runtime's memset), as they would be if the rewrite made them volatile, and with"
    echo "the earlier options."
    echo
    echo "| work | earlier | now (plain) | volatile |"
    echo "|---|---|---|---|"
    local row=0 label
    for label in "black screen (240 x 160 zeros)" "green screen (240 x 160 x 0x03E0)" \
      "128 sprites' attributes from an array" "256 palette entries"; do
      local a=$((0x02000000 + 4 * row))
      a=$(printf '0x%08x' "$a")
      echo "| $label | $(cycles "$fillbefore" "$a") | $(cycles "$fill" "$a") | $(cycles "$strict" "$a") |"
      row=$((row + 1))
    done
  } >>"$section"

  # The compile time of the bounce example: one compile with the earlier
  # options, the wrapper's two (and the preprocessing between).
  local bounce=$dir/bounce runs=20 i t0 t1 t2
  mkdir -p "$bounce"
  cp "$top/examples/bounce/main.c" "$bounce/main.c"
  local rawcompile="arm-none-eabi-gcc -mcpu=arm7tdmi -isystem $kit/include ${earlier[*]} -c -O3 -mthumb-interwork main.c"
  local wrapcompile="$kit/bin/gcc -c -O3 -mthumb-interwork main.c"
  # One of each first, so that every timed run finds the files in the cache.
  "$run" "$bounce" "$rawcompile" && "$run" "$bounce" "$wrapcompile"
  t0=$(date +%s%N)
  for i in $(seq $runs); do "$run" "$bounce" "$rawcompile"; done
  t1=$(date +%s%N)
  for i in $(seq $runs); do "$run" "$bounce" "$wrapcompile"; done
  t2=$(date +%s%N)
  # The rewrite finds something in an old program: vcount.c, the same way.
  local old=$dir/vcounttime t3 t4
  mkdir -p "$old"
  cp "$top/tests/roms/vcount.c" "$old/main.c"
  "$run" "$old" "$rawcompile" && "$run" "$old" "$wrapcompile"
  t3=$(date +%s%N)
  for i in $(seq $runs); do "$run" "$old" "$rawcompile"; done
  t4=$(date +%s%N)
  for i in $(seq $runs); do "$run" "$old" "$wrapcompile"; done
  t5=$(date +%s%N)
  {
    echo
    echo "Compile time (\`gcc -c -O3 -mthumb-interwork main.c\`, mean of $runs): \`examples/bounce\`"
    echo "(where the rewrite changes nothing, so there is no second compile)"
    echo "$(( (t1 - t0) / runs / 1000000 )) ms earlier, $(( (t2 - t1) / runs / 1000000 )) ms now;"
    echo "\`tests/roms/vcount.c\` (rewritten and compiled twice)"
    echo "$(( (t4 - t3) / runs / 1000000 )) ms earlier, $(( (t5 - t4) / runs / 1000000 )) ms now."
  } >>"$section"
}

mkdir -p "$work/here"
measure "Debian 12's cross toolchain" runhere "$devkit" "$work/here"
for root in "${roots[@]}"; do
  inroot=$(mktemp -d -p "$root/tmp" keepstores.XXXXXX)
  inroots+=("$inroot")
  inroot=${inroot#"$root"}
  cp -r "$top/build/share/quillfen/drive_c" "$root$inroot/drive_c"
  mkdir -p "$root$inroot/work"
  name=$(. "$root/etc/os-release" && echo "$PRETTY_NAME")
  measure "$name's cross toolchain" runroot "$inroot/drive_c/devkitadv" "$root$inroot/work"
done

"$top/bench/section.sh" "$section"
cat "$section"
