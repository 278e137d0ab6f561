#!/usr/bin/env bash
# Installs the build tools and the ARM cross toolchain, builds Quillfen,
# installs it (for a user in ~/.local, programs in ~/.local/bin; as root in
# /usr/local), then builds the example project into a ROM with the
# installed Quillfen.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# Run with sudo, whatever it made in the clone goes back to the user who
# asked, so that a later run without sudo can rebuild and remove it.
giveback() {
  find "$top" -xdev -uid 0 -exec chown -h "$SUDO_UID:$SUDO_GID" {} + 2>/dev/null || true
}
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_UID:-}" ] && [ "$SUDO_UID" != 0 ]; then
  trap giveback EXIT
fi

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

# Quoted for the shell, whatever the clone's folder is called.
example=$(printf '%q' "$top/examples/hello/main.c")
cat <<END
The example ROM: $top/out/hello/main.gba
Play it in an emulator such as mGBA (Debian's package mgba-qt): mgba-qt $top/out/hello/main.gba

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
