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
  echo "Setting up Quillfen: the packages it needs, then its build, installed in $prefix," \
    "then the example project built into a ROM with it."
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
rom=$(printf '%q' "$top/out/hello/main.gba")
cat <<END
The example ROM: $top/out/hello/main.gba
Play it in an emulator such as mGBA (Debian's package mgba-qt): mgba-qt $rom
What the set-up printed before Quillfen's run cleared the terminal: $log

END
# The PATH line first, where it is needed: the command after it then works
# in the very shell it is shown in.
case ":$PATH:" in
  *":$prefix/bin:"*) echo "Quillfen is installed in $prefix/bin." ;;
  *)
    if [ "$prefix" = "$HOME/.local" ]; then
      pathline='export PATH="$HOME/.local/bin:$PATH"'
    else
      pathline="export PATH=$(printf '%q' "$prefix/bin"):\"\$PATH\""
    fi
    cat <<END
Quillfen is installed in $prefix/bin, which is not on your PATH yet: Debian adds it
when you next log in. Until then, in this shell, first run:
    $pathline
END
    ;;
esac
cat <<END
To build a game of your own, from any folder (a main.c already in ~/mygame is kept):
    mkdir -p ~/mygame && cd ~/mygame && { [ -e main.c ] || cp $example .; } && Quillfen
Or in your file manager: "Open With", "Build with Quillfen" on a folder that holds a main.c.
END
