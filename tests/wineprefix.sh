#!/usr/bin/env bash
# Wine prefixes for the Windows tests.
#   wineprefix.sh setup PREFIX QUILLFEN.EXE LAUNCHER.EXE DEVKIT
#       Quillfen.exe and launcher.exe in C:\quillfen and C:\devkitadv from
#       DEVKIT: a devkitadv folder, or one fake tool program that stands in
#       for gcc.exe, objcopy.exe and gbafix.exe; the prefix's wineserver
#       keeps running for the tests.
#   wineprefix.sh fresh PREFIX     a new prefix and nothing else; its server
#                                  ends when its programs have ended
#   wineprefix.sh cleanup PREFIX
# Every Wine process of a prefix runs in the environment set here (the tests
# set the same with usewine): what Wine would put in the home folder (menu
# and file-type folders) goes to PREFIX.tmp, which is removed with the
# prefix, and so does its server's socket folder. Debian's Wine makes that
# folder in TMPDIR (else /tmp) under a name that it keeps in the file
# PREFIX/wineserver, taken relative to that folder; Wine 10 aborts ("free():
# invalid pointer") whenever TMPDIR is set, so TMPDIR is unset and the file
# names PREFIX.tmp/wine relative to /tmp. Where /run/user/UID exists, Wine
# takes /run/user/UID/wine instead; Wine without Debian's change,
# /tmp/.wine-UID.
set -euo pipefail
unset TMPDIR
export WINEPREFIX=$2 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
tmp=$2.tmp
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache

if [ -d "$WINEPREFIX" ]; then
  wineserver -k 2>/dev/null || true
fi
rm -rf "$WINEPREFIX" "$tmp"
[ "$1" = cleanup ] && exit 0

mkdir -p "$WINEPREFIX" "$tmp"
# One ".." for each part of /tmp's real path.
up=$(realpath /tmp | sed 's#[^/][^/]*#..#g; s#^/##')
printf '%s' "$up$(realpath "$tmp")/wine" >"$WINEPREFIX/wineserver"
# Wine drops the file unless only its owner may read it.
chmod 0400 "$WINEPREFIX/wineserver"
timeout 300 wineboot -i </dev/null >/dev/null 2>&1
timeout 120 wineserver -w
[ "$1" = fresh ] && exit 0

c=$WINEPREFIX/drive_c
mkdir -p "$c/quillfen" "$c/tests"
cp "$3" "$4" "$c/quillfen/"
if [ -d "$5" ]; then
  cp -r "$5" "$c/devkitadv"
else
  mkdir -p "$c/devkitadv/bin" "$c/devkitadv/tools"
  for tool in bin/gcc.exe bin/objcopy.exe tools/gbafix.exe; do cp "$5" "$c/devkitadv/$tool"; done
fi
# One server for every test; without this each wine start would wait for
# a new one.
wineserver -p </dev/null >/dev/null 2>&1
# Wine's background services start with the first program; start them here,
# away from the terminals of the tests.
timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1
