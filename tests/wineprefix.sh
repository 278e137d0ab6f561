#!/usr/bin/env bash
# Makes a fresh Wine prefix for the Windows tests, with the Windows builds
# of Quillfen and the launcher in C:\quillfen and the fake toolchain in
# C:\devkitadv, and keeps its wineserver running for the tests.
#   wineprefix.sh setup PREFIX QUILLFEN.EXE LAUNCHER.EXE FAKETOOL.EXE
#   wineprefix.sh cleanup PREFIX
# Wine's server keeps its socket in a wine-XXXXXX folder of TMPDIR, which
# the prefix names relative to TMPDIR: every Wine process of the tests runs
# with TMPDIR at PREFIX.tmp, which goes with the prefix.
set -euo pipefail
export WINEPREFIX=$2 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" TMPDIR=$2.tmp

wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX" "$TMPDIR"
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
