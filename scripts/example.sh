#!/usr/bin/env bash
# Installs the build tools and the ARM cross toolchain, builds Quillfen,
# installs it (for a user in ~/.local, programs in ~/.local/bin; as root in
# /usr/local), then builds the example project into a ROM with the
# installed Quillfen. The set-up's output is also kept in out/example.log:
# Quillfen's run clears the terminal, its scrollback too.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. scripts/lib.sh
givebackatexit

if [ "$(id -u)" -eq 0 ]; then
  prefix=/usr/local
else
  prefix=$HOME/.local
fi
rm -rf out/hello
mkdir -p out
log=$top/out/example.log
{
  scripts/setup.sh example
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
  cmake --build build
  cmake --install build --prefix "$prefix" >/dev/null
} 2>&1 | tee "$log"

cp -r examples/hello out/hello
# Quillfen ends with a pause: press a key to finish.
(cd out/hello && "$prefix/bin/Quillfen")
# Quillfen leaves the terminal in its last colour, as a Windows console
# keeps it: back to the terminal's own colours for what follows.
if [ -t 1 ]; then
  printf '\033[0m'
fi

# Quoted for the shell, whatever the clone's folder is called.
example=$(printf '%q' "$top/examples/hello/main.c")
cat <<END
The example ROM: $top/out/hello/main.gba
Play it in an emulator such as mGBA (Debian's package mgba-qt): mgba-qt $top/out/hello/main.gba
What the set-up printed before Quillfen's run cleared the terminal: $log

Quillfen is installed in $prefix/bin. To build a game of your own, from any folder (a
main.c already in ~/mygame is kept):
    mkdir -p ~/mygame && cd ~/mygame && { [ -e main.c ] || cp $example .; } && Quillfen
END
case ":$PATH:" in
  *":$prefix/bin:"*) ;;
  *)
    cat <<END
$prefix/bin is not on your PATH yet: Debian adds it when you next log in. For this shell:
    export PATH="$prefix/bin:\$PATH"
END
    ;;
esac
