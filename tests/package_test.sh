#!/usr/bin/env bash
# The install tree and the packages: an install moved elsewhere still builds
# ROMs, and so do the unpacked .deb and .tar.gz; the .deb has the expected
# files and dependencies; the install tree's and the .deb's desktop entries
# name their quillfen-here, and the .tar.gz has none; the .zip holds the
# Windows programs and the devkitadv tree.
#   package_test.sh BUILD WINDOWS-BUILD|- EXAMPLE-FOLDER BOOT-LOGO
set -euo pipefail
build=$1 windows=$2 example=$3 logo=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAILED: $*"; exit 1; }

# Builds the example with the given Quillfen in a fresh folder, its main.c
# under the name given second if any, and checks that the image carries the
# boot logo.
buildrom() {
  local project
  project=$(mktemp -d "$work/project.XXXXXX")
  cp -r "$example/." "$project"
  if [ $# -gt 1 ]; then mv "$project/main.c" "$project/$2"; fi
  if ! (cd "$project" && "$1" </dev/null >"$project/run.log" 2>&1); then
    cat "$project/run.log"
    fail "$1 did not build the example"
  fi
  dd if="$project/main.gba" bs=1 skip=4 count=156 status=none | cmp -s - "$logo" ||
    fail "the ROM built by $1 lacks the boot logo"
  echo "ok: $1 builds a ROM"
}

cmake --install "$build" --prefix "$work/installed" >/dev/null
grep -qxF "Exec=$work/installed/lib/quillfen/bin/quillfen-here %f" \
  "$work/installed/share/applications/quillfen-build.desktop" ||
  fail "the install tree's desktop entry does not start its quillfen-here"
mv "$work/installed" "$work/moved"
[ "$(readlink "$work/moved/bin/quillfen-launcher")" = ../lib/quillfen/bin/launcher ] ||
  fail "bin/quillfen-launcher is not the link to the launcher"
[ -f "$work/moved/lib/quillfen/share/quillfen/drive_c/devkitadv/bin/winnames.so" ] ||
  fail "the install tree lacks winnames.so beside the wrappers"
buildrom "$work/moved/bin/Quillfen"

cpack --config "$build/CPackConfig.cmake" -G "TGZ;DEB" -B "$work/packages" >/dev/null
deb=$(ls "$work"/packages/*.deb)
tgz=$(ls "$work"/packages/*.tar.gz)

dpkg-deb -c "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' >"$work/files"
for entry in './usr/bin/Quillfen -> ../lib/quillfen/bin/Quillfen' \
             './usr/bin/quillfen-launcher -> ../lib/quillfen/bin/launcher' \
             ./usr/lib/quillfen/bin/Quillfen ./usr/lib/quillfen/bin/launcher \
             ./usr/lib/quillfen/share/quillfen/drive_c/devkitadv/bin/gcc \
             ./usr/lib/quillfen/share/quillfen/drive_c/devkitadv/bin/objcopy \
             ./usr/lib/quillfen/share/quillfen/drive_c/devkitadv/bin/winnames.so \
             ./usr/lib/quillfen/share/quillfen/drive_c/devkitadv/tools/gbafix \
             ./usr/lib/quillfen/share/quillfen/drive_c/devkitadv/lib/crt0.o \
             ./usr/lib/quillfen/share/quillfen/drive_c/devkitadv/lib/memory.o \
             ./usr/lib/quillfen/share/quillfen/drive_c/devkitadv/lib/libquillfen.a \
             ./usr/lib/quillfen/share/quillfen/drive_c/devkitadv/lib/gba.ld \
             ./usr/lib/quillfen/share/quillfen/drive_c/devkitadv/lib/permissive.h \
             ./usr/lib/quillfen/share/quillfen/drive_c/devkitadv/include/gba.h \
             ./usr/lib/quillfen/bin/quillfen-here ./usr/share/applications/quillfen-build.desktop; do
  grep -qxF "$entry" "$work/files" || fail "the .deb lacks $entry"
done
! grep -q '^\./usr/bin/launcher' "$work/files" || fail "the .deb puts a bare launcher in /usr/bin"
depends=$(dpkg-deb -f "$deb" Depends)
# The C library the runtime was built for, by the toolchain's headers.
if echo '#include <picolibc.h>' | arm-none-eabi-gcc -E -x c - >/dev/null 2>&1; then
  libc=picolibc-arm-none-eabi
else
  libc=libnewlib-arm-none-eabi
fi
for package in gcc-arm-none-eabi binutils-arm-none-eabi "$libc"; do
  [[ ", $depends," == *", $package,"* ]] || fail "the .deb does not depend on $package: $depends"
done
echo "ok: the .deb has its files and depends on the cross toolchain"
dpkg-deb -x "$deb" "$work/deb"
grep -qxF "Exec=/usr/lib/quillfen/bin/quillfen-here %f" \
  "$work/deb/usr/share/applications/quillfen-build.desktop" ||
  fail "the .deb's desktop entry does not start /usr/lib/quillfen/bin/quillfen-here"
buildrom "$work/deb/usr/bin/Quillfen"

mkdir "$work/tgz"
tar -xzf "$tgz" -C "$work/tgz"
# Unpacked anywhere: no desktop entry with a path fixed in it.
[ -z "$(find "$work/tgz" -name '*.desktop')" ] || fail "the .tar.gz holds a desktop entry"
buildrom "$(ls -d "$work"/tgz/*/)bin/Quillfen" MAIN.C

if [ "$windows" != - ]; then
  cpack --config "$windows/CPackConfig.cmake" -G ZIP -B "$work/packages" >/dev/null
  zip=$(ls "$work"/packages/*.zip)
  mkdir "$work/zip"
  (cd "$work/zip" && cmake -E tar xf "$zip")
  top=$(ls -d "$work"/zip/*/)
  for file in Quillfen.exe launcher.exe README.txt devkitadv/bin/gcc.exe devkitadv/bin/objcopy.exe \
              devkitadv/tools/gbafix.exe; do
    [ -f "$top$file" ] || fail "the .zip lacks $file"
  done
  grep -q 'C:\\devkitadv' "$top/README.txt" || fail "the .zip's README.txt does not say where devkitadv goes"
  # The runtime goes into the Windows kit as the Linux build made it.
  linux=$build/share/quillfen/drive_c/devkitadv
  for folder in lib include; do
    if [ -d "$linux/$folder" ]; then
      diff -r "$linux/$folder" "$top/devkitadv/$folder" >/dev/null ||
        fail "devkitadv/$folder in the .zip differs from the runtime of the Linux build"
    fi
  done
  echo "ok: the .zip holds the Windows programs, the note and the devkitadv tree with the runtime"
fi
echo "package test: all checks passed"
