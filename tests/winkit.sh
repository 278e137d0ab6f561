#!/usr/bin/env bash
# A Wine prefix of the Windows kit's own tests: the kit's devkitadv folder
# at C:\devkitadv and Quillfen.exe and launcher.exe in C:\quillfen, with its
# wineserver kept running for the tests. Cleanup also removes the server
# folder that Wine made for the prefix under /tmp.
#   winkit.sh setup PREFIX DEVKITADV QUILLFEN.EXE LAUNCHER.EXE
#   winkit.sh fresh PREFIX     a new prefix and nothing else, for an installer;
#                              its server ends when its programs have ended
#   winkit.sh cleanup PREFIX
set -euo pipefail
export WINEPREFIX=$2 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# Wine's server folder for a prefix: /tmp/wine-*/server-<device>-<inode>.
removeserver() {
  [ -d "$WINEPREFIX" ] || return 0
  local name
  name=$(printf 'server-%x-%x' "0x$(stat -c %D "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
  for folder in /tmp/wine-*/"$name"; do
    [ -d "$folder" ] || continue
    rm -rf "$folder"
    rmdir "$(dirname "$folder")" 2>/dev/null || true
  done
}

stop() {
  wineserver -k 2>/dev/null || true
  removeserver
  rm -rf "$WINEPREFIX"
}

stop
[ "$1" = cleanup ] && exit 0

mkdir -p "$WINEPREFIX"
timeout 300 wineboot -i </dev/null >/dev/null 2>&1
timeout 120 wineserver -w
[ "$1" = fresh ] && exit 0
c=$WINEPREFIX/drive_c
cp -r "$3" "$c/devkitadv"
mkdir -p "$c/quillfen" "$c/tests"
cp "$4" "$5" "$c/quillfen/"
wineserver -p </dev/null >/dev/null 2>&1
timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1
