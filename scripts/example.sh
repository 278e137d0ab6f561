#!/usr/bin/env bash
# Installs the build tools and the ARM cross toolchain, builds Quillfen,
# installs it for this user in ~/.local (programs in ~/.local/bin), then
# builds the example project into a ROM with the installed Quillfen.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

scripts/setup.sh example

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build
cmake --install build --prefix "$HOME/.local" >/dev/null

rm -rf out/hello
mkdir -p out
cp -r examples/hello out/hello
# Quillfen ends with a pause: press a key to finish.
(cd out/hello && "$HOME/.local/bin/Quillfen")
# Quillfen leaves the terminal in its last colour, as a Windows console
# keeps it: back to the terminal's own colours for what follows.
if [ -t 1 ]; then
  printf '\033[0m'
fi

cat <<END
The example ROM: $top/out/hello/main.gba
Open it in an emulator (mGBA: sudo apt install mgba-qt; then mgba-qt main.gba).

Quillfen is installed in $HOME/.local/bin. To build a game of your own:
    mkdir ~/mygame && cp "$top/examples/hello/main.c" ~/mygame/ && cd ~/mygame && Quillfen
END
case ":$PATH:" in
  *":$HOME/.local/bin:"*) ;;
  *)
    cat <<END
$HOME/.local/bin is not on your PATH yet. Debian adds it when you next log in; for this shell:
    export PATH="\$HOME/.local/bin:\$PATH"
END
    ;;
esac
