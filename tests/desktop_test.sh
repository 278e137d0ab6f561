#!/usr/bin/env bash
# The file managers' "Build with Quillfen" for folders: the installed desktop
# entry passes desktop-file-validate, and launched as a file manager
# launches it (GLib's gio) on a folder with an awkward name, in a prefix
# with one too, it opens a terminal (a stand-in that records how it was
# started and runs what it was given) that builds that folder's main.c; a
# folder without one is not built in.
#   desktop_test.sh BUILD EXAMPLE-FOLDER
set -euo pipefail
build=$1 example=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAILED: $*"; exit 1; }
gio=$(command -v gio)

prefix="$work/pre fix \$x"
cmake --install "$build" --prefix "$prefix" >/dev/null
entry=$prefix/share/applications/quillfen-build.desktop
[ -f "$entry" ] || fail "the install tree lacks share/applications/quillfen-build.desktop"
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
grep -qx 'MimeType=inode/directory;' "$entry" || fail "the entry is not offered for folders"
echo "ok: the desktop entry is valid and offered for folders"

# Terminal stand-ins, each in a folder of its own, by the name it runs as.
for name in xdg-terminal-exec x-terminal-emulator; do
  mkdir "$work/$name"
  cat >"$work/$name/$name" <<'END'
#!/bin/sh
{ printf '%s\0' "$PWD" "$@"; } >"$QF_TERMINAL/started"
[ "${0##*/}" = xdg-terminal-exec ] || { [ "$1" = -e ] && shift; } || exit 99
"$@" </dev/null >"$QF_TERMINAL/shown" 2>&1
echo $? >"$QF_TERMINAL/status"
END
  chmod +x "$work/$name/$name"
done
# Only what quillfen-here needs, so that no real terminal of this machine is found.
mkdir "$work/tools"
ln -s "$(command -v readlink)" "$(command -v dirname)" "$work/tools"

# launch PATH FOLDER: launches the entry on FOLDER and waits for the terminal.
launch() {
  export QF_TERMINAL=$work/terminal
  rm -rf "$QF_TERMINAL"
  mkdir "$QF_TERMINAL"
  # GLib keeps a cache of its own under HOME: here, in the work folder.
  HOME=$work/home XDG_CACHE_HOME=$work/home/.cache PATH=$1 "$gio" launch "$entry" "$2" ||
    fail "gio launch failed"
  for _ in $(seq 600); do
    [ ! -s "$QF_TERMINAL/status" ] || return 0
    sleep 0.1
  done
  fail "the terminal did not finish"
}
# started: what the terminal was started with, one line a word (the folder
# first), and what it showed.
started() {
  tr '\0' '\n' <"$QF_TERMINAL/started"
}

folder=$work/$'my game\'s "best" $HOME; \n-x'
mkdir "$folder"
cp "$example/main.c" "$folder/"
echo old >"$folder/old.sav"
launch "$work/xdg-terminal-exec:/usr/bin:/bin" "$folder"
expected=$(printf '%s\n' "$folder" "$prefix/lib/quillfen/bin/quillfen-here" --in-terminal "$folder")
[ "$(started)" = "$expected" ] || fail "the terminal was started so: $(started)"
[ "$(cat "$QF_TERMINAL/status")" = 0 ] || fail "the build's status: $(cat "$QF_TERMINAL/shown")"
[ -f "$folder/main.gba" ] || fail "no main.gba in the folder: $(cat "$QF_TERMINAL/shown")"
[ ! -e "$folder/old.sav" ] || fail "the build did not run in the folder"
grep -q "ROM Built!" "$QF_TERMINAL/shown" || fail "the terminal did not show the build"
echo "ok: xdg-terminal-exec builds the folder's main.c"

empty="$work/not a project"
mkdir "$empty"
echo keep >"$empty/keep.sav"
launch "$work/x-terminal-emulator:$work/tools" "$empty"
expected=$(printf '%s\n' "$empty" -e "$prefix/lib/quillfen/bin/quillfen-here" --in-terminal "$empty")
[ "$(started)" = "$expected" ] || fail "the terminal was started so: $(started)"
grep -q "There is no main.c in this folder" "$QF_TERMINAL/shown" ||
  fail "no word of the missing main.c: $(cat "$QF_TERMINAL/shown")"
[ "$(cat "$empty/keep.sav")" = keep ] || fail "a folder without main.c was built in"
echo "ok: x-terminal-emulator, and a folder without main.c is not built in"
