#!/usr/bin/env bash
# Makes a fresh Wine prefix for the Windows tests, with the Windows builds
# of Quillfen and the launcher in C:\quillfen and the fake toolchain in
# C:\devkitadv, and keeps its wineserver running for the tests.
#   wineprefix.sh setup WINE.ENV QUILLFEN.EXE LAUNCHER.EXE FAKETOOL.EXE
#   wineprefix.sh cleanup WINE.ENV
# WINE.ENV, written by the build, holds the tests' Wine environment:
# WINEPREFIX, and TMPDIR and the XDG folders in PREFIX.tmp, which goes with
# the prefix.
set -euo pipefail
while IFS='=' read -r name value; do
  export "$name=$value"
done <"$2"
: "${WINEPREFIX:?}" "${TMPDIR:?}"

wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX" "$WINEPREFIX.tmp"
[ "$1" = cleanup ] && exit 0
mkdir -p "$WINEPREFIX" "$TMPDIR"
timeout 300 wineboot -i </dev/null >/dev/null 2>&1
timeout 120 wineserver -w
c=$WINEPREFIX/drive_c
mkdir -p "$c/quillfen" "$c/devkitadv/bin" "$c/devkitadv/tools" "$c/tests"
cp "$3" "$4" "$c/quillfen/"
cp "$5" "$c/devkitadv/bin/gcc.exe"
cp "$5" "$c/devkitadv/bin/objcopy.exe"
cp "$5" "$c/devkitadv/tools/gbafix.exe"
# One server for every test; without this each wine start would wait for
# a new one.
wineserver -p </dev/null >/dev/null 2>&1
# Wine's background services start with the first program; start them here,
# away from the terminals of the tests.
timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1
