#!/usr/bin/env bash
# The compile options that keep old programs working: each proved on the
# fixtures of tests/roms (built with all of them, with all but one, and with
# none, then run in mGBA), and their cost measured on bench/cpu/main.c,
# which touches no hardware (CPU cycles counted by the ROM itself, code
# size). Writes the section "Compile options for old programs" of
# bench/results.md. Not part of the tests: run it by hand, after a build,
#   bench/keepstores.sh [DEBIAN13-ROOT]
# With a Debian 13 root (debootstrap, with gcc-arm-none-eabi and
# libnewlib-arm-none-eabi installed in it) GCC 14 is measured as well; that
# needs root, for chroot and a private mount of /proc.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-}
devkit=$top/build/share/quillfen/drive_c/devkitadv
romrun=$top/build/tests/romrun
[ -x "$devkit/bin/gcc" ] && [ -x "$romrun" ] || { echo "build first: cmake --build build" >&2; exit 1; }
work=$(mktemp -d)
inroot=""
cleanup() {
  rm -rf "$work"
  [ -z "$inroot" ] || rm -rf "${root:?}$inroot"
}
trap cleanup EXIT

# The options the wrapper adds to keep stores and make signed overflow wrap,
# as it passes them to the compiler.
mapfile -t keep < <("$devkit/bin/gcc" -v -c -x c /dev/null -o /dev/null 2>&1 |
  sed -n 's/^COLLECT_GCC_OPTIONS=//p' | head -1 | tr ' ' '\n' | tr -d "'" |
  grep -E '^-f(no-tree-dse|no-dse|no-store-merging|no-tree-loop-im|no-schedule-insns2?|wrapv)$')
[ "${#keep[@]}" -gt 0 ] || { echo "the wrapper passes none of the options" >&2; exit 1; }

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
  esac
}
cases=(display handler timer dma copies lcg)
declare -A fixtureof=([display]=display [handler]=ownhandler [timer]=plainregs [dma]=plainregs
  [copies]=plainregs [lcg]=lcg)
declare -A what=([display]="display register set, then an endless loop"
  [handler]="own handler written to 0x03007FFC, then VBlankIntrWait by swi"
  [timer]="a timer stopped and started again (plain pointers)"
  [dma]="one DMA per frame in a loop (plain pointers)"
  [copies]="two DMA copies after each other (plain pointers)"
  [lcg]="retry loop over the tutorial LCG on an int")
addresses="0x04000000 0x03007ffc 0x06000050 0x02000000 0x02000004 0x02000008 0x0200000c 0x02000014
  0x0600000c 0x06000d9c 0x06001d1c 0x02000108 0x02000200"

# The variants: none of the options (the command line before), all but one,
# all of them (the wrapper).
variants=(none)
for option in "${keep[@]}"; do variants+=("without $option"); done
variants+=(wrapper)
optionsfor() {
  case $1 in
    none) echo "" ;;
    wrapper) echo wrapper ;;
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
  echo "\`${keep[*]}\` (and four \`-Wno-error=\` options that change no code)."
  echo "Each fixture of \`tests/roms\` is built with none of them, with all but one, and with all"
  echo "(the wrapper), and run in mGBA: *works* means the program does what its author meant."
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
  for fixture in display ownhandler plainregs lcg; do
    for variant in "${variants[@]}"; do
      local folder=$dir/$fixture-${variant// /_}
      mkdir -p "$folder"
      cp "$top/tests/roms/$fixture.c" "$folder/main.c"
      if build "$run" "$kit" "$folder" "$(optionsfor "$variant")"; then
        # shellcheck disable=SC2086
        "$romrun" "$folder/main.gba" 60 $addresses >"$folder/results" || true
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

  # The cost: the CPU benchmark with none of the options and with the wrapper.
  local before=$dir/cpu-none after=$dir/cpu-wrapper
  mkdir -p "$before" "$after"
  cp "$top/bench/cpu/main.c" "$before/main.c"
  cp "$top/bench/cpu/main.c" "$after/main.c"
  build "$run" "$kit" "$before" "" && build "$run" "$kit" "$after" wrapper
  "$romrun" "$before/main.gba" 300 >"$before/results"
  "$romrun" "$after/main.gba" 300 >"$after/results"
  grep -qx done "$after/results" || { echo "the benchmark did not finish" >&2; exit 1; }
  {
    echo
    echo "What they cost on code that touches no hardware (\`bench/cpu/main.c\`, ARM code in ROM,"
    echo "CPU cycles counted by the ROM with cascaded timers; the same checksums both ways):"
    echo
    echo "| kernel | cycles without | cycles with | with / without |"
    echo "|---|---|---|---|"
    join <(grep -v done "$before/results" | sort) <(grep -v done "$after/results" | sort) |
      awk '{ if ($3 != $5) { print "checksums differ: " $0 > "/dev/stderr"; exit 1 }
             printf "| %s | %d | %d | %.3f |\n", $1, $2, $4, $4 / $2; b += $2; a += $4 }
           END { printf "| all seven | %d | %d | %.3f |\n", b, a, a / b }'
    local textbefore textafter
    textbefore=$(arm-none-eabi-size "$before/main.o" | awk 'NR == 2 { print $1 }')
    textafter=$(arm-none-eabi-size "$after/main.o" | awk 'NR == 2 { print $1 }')
    echo
    echo "Code size of main.o: $textbefore bytes without, $textafter bytes with."
  } >>"$section"
}

mkdir -p "$work/here"
measure "Debian 12's cross toolchain" runhere "$devkit" "$work/here"
if [ -n "$root" ]; then
  inroot=$(mktemp -d -p "$root/tmp" keepstores.XXXXXX)
  inroot=${inroot#"$root"}
  cp -r "$top/build/share/quillfen/drive_c" "$root$inroot/drive_c"
  mkdir -p "$root$inroot/work"
  measure "Debian 13's cross toolchain" runroot "$inroot/drive_c/devkitadv" "$root$inroot/work"
fi

"$top/bench/section.sh" "$section"
cat "$section"
