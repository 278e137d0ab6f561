#!/usr/bin/env bash
# Installs the build tools and the ARM cross toolchain, builds Quillfen,
# installs it (for a user in ~/.local, programs in ~/.local/bin; as root in
# /usr/local), then builds the example project into a ROM with the
# installed Quillfen.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

scripts/setup.sh example

if [ "$(id -u)" -eq 0 ]; then
  prefix=/usr/local
else
  prefix=$HOME/.local
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build
cmake --install build --prefix "$prefix" >/dev/null

rm -rf out/hello
mkdir -p out
cp -r examples/hello out/hello
# Quillfen ends with a pause: press a key to finish.
(cd out/hello && "$prefix/bin/Quillfen")
# Quillfen leaves the terminal in its last colour, as a Windows console
# keeps it: back to the terminal's own colours for what follows.
if [ -t 1 ]; then
  printf '\033[0m'
fi

cat <<END
The example ROM: $top/out/hello/main.gba
Play it in an emulator such as mGBA (Debian's package mgba-qt): mgba-qt $top/out/hello/main.gba

Quillfen is installed in $prefix/bin. To build a game of your own:
    mkdir ~/mygame && cp "$top/examples/hello/main.c" ~/mygame/ && cd ~/mygame && Quillfen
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
