#!/usr/bin/env bash
# Builds DIR/main.c into DIR/main.gba one way, for bench/peers.sh:
#   build.sh kit|plain DIR
# kit: drive C's gcc, as the build runs it (gcc -c -O3 -mthumb-interwork
# main.c, then gcc -marm -mthumb-interwork -o main.elf main.o); plain:
# tests/plaingcc, the same options without the compile step. Both link
# end.o, so that the runner sees the end, and make the ROM with drive C's
# objcopy. The options in DIR/options (one a line, when there is that file)
# come before main.c. Writes DIR/build.log and DIR/status: compile or link
# (the step that failed), or built.
# Needs PEERS_KIT (drive C's devkitadv), PEERS_PLAIN and PEERS_END (end.o)
# in the environment.
set -uo pipefail
way=$1 dir=$2
case $way in
  kit) gcc=$PEERS_KIT/bin/gcc ;;
  plain) gcc=$PEERS_PLAIN ;;
  *) echo "build.sh: kit or plain, not $way" >&2; exit 2 ;;
esac
options=()
[ -f "$dir/options" ] && mapfile -t options <"$dir/options"
cd "$dir" || exit 1
rm -f main.o main.elf main.gba main.run status
if ! timeout 300 "$gcc" -c -O3 -mthumb-interwork "${options[@]}" main.c >build.log 2>&1; then
  echo compile >status
elif ! timeout 300 "$gcc" -marm -mthumb-interwork -o main.elf main.o "$PEERS_END" >>build.log 2>&1 ||
  ! "$PEERS_KIT/bin/objcopy" -O binary main.elf main.gba >>build.log 2>&1; then
  echo link >status
else
  echo built >status
fi
