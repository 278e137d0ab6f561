#!/usr/bin/env bash
# Makes the README's pictures from real runs: Quillfen building the example
# and a main.c with a mistake in it, captured from a pseudo-terminal and
# drawn as a console window; and the example ROM's screen in mGBA.
#   docs/make-pictures.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/setup.sh tests python3-pil fonts-dejavu-core
cmake -S . -B build -G Ninja -DBUILD_TESTING=ON >/dev/null
cmake --build build --target Quillfen devkit_gcc devkit_objcopy gbafix devkit_lib romshot >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -r examples/hello "$work/good"
mkdir "$work/bad"
printf 'int main(void)\n{\n    int lives = 3\n    return lives;\n}\n' >"$work/bad/main.c"
/usr/bin/python3 docs/terminal-picture.py build/bin/Quillfen "$work/good" docs/run-success.png
/usr/bin/python3 docs/terminal-picture.py build/bin/Quillfen "$work/bad" docs/run-error.png
build/tests/romshot "$work/good/main.gba" "$work/rom.png"
/usr/bin/python3 -c "
from PIL import Image
image = Image.open('$work/rom.png')
image.resize((image.width * 2, image.height * 2), Image.NEAREST).save('docs/hello-rom.png')"
ls -l docs/*.png
