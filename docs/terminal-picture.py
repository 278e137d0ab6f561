"""Runs a program in a folder under a pseudo-terminal, answers its first
pause, and draws what the terminal showed at that moment as a PNG.

    terminal-picture.py PROGRAM FOLDER PICTURE
"""
import os
import pty
import re
import select
import sys
import time

from PIL import Image, ImageDraw, ImageFont

COLUMNS, ROWS = 90, 26
# The classic Windows console colours, in ANSI order (red 1, green 2, blue 4).
ANSI = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
        (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
        (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
        (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
PROMPT = b"Press any key to continue . . . "


def capture(program, folder):
    program = os.path.abspath(program)
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(folder)
        # The console's own character set: U+263B shows as the face it is.
        os.environ["LC_ALL"] = "C.UTF-8"
        os.execv(program, [program])
    output = b""
    deadline = time.time() + 60
    while PROMPT not in output and time.time() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.2)
        if ready:
            try:
                output += os.read(fd, 65536)
            except OSError:
                break
    os.write(fd, b"x")
    try:
        while os.read(fd, 65536):
            pass
    except OSError:
        pass
    os.waitpid(pid, 0)
    return output[: output.index(PROMPT) + len(PROMPT)].decode("utf-8", "replace")


def screen(text):
    """The cells of the screen: (character, foreground, background)."""
    cells = [[(" ", 7, 0)] * COLUMNS for _ in range(ROWS)]
    row = col = 0
    fg, bg = 7, 0
    text = re.sub(r"\x1b\][^\x07]*\x07", "", text).replace("\r", "")
    for token in re.findall(r"\x1b\[[0-9;]*[A-Za-z]|.", text, re.S):
        if token.startswith("\x1b["):
            if token.endswith("J"):
                cells = [[(" ", fg, bg)] * COLUMNS for _ in range(ROWS)]
            elif token.endswith("H"):
                row = col = 0
            elif token.endswith("m"):
                for code in [int(c or 0) for c in token[2:-1].split(";")]:
                    if code == 0:
                        fg, bg = 7, 0
                    elif 30 <= code <= 37:
                        fg = code - 30
                    elif 90 <= code <= 97:
                        fg = code - 90 + 8
                    elif 40 <= code <= 47:
                        bg = code - 40
                    elif 100 <= code <= 107:
                        bg = code - 100 + 8
        elif token == "\n":
            row, col = row + 1, 0
        elif row < ROWS and col < COLUMNS:
            cells[row][col] = (token, fg, bg)
            col += 1
    return cells


def draw(cells, picture):
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 16)
    width, height = 10, 20
    titlebar = 28
    image = Image.new("RGB", (COLUMNS * width + 16, ROWS * height + titlebar + 12), ANSI[0])
    pen = ImageDraw.Draw(image)
    pen.rectangle([0, 0, image.width, titlebar], fill=(240, 240, 240))
    pen.text((10, 5), "Quillfen v1.9c", font=font, fill=(0, 0, 0))
    for r, line in enumerate(cells):
        for c, (char, fg, bg) in enumerate(line):
            x, y = 8 + c * width, titlebar + 6 + r * height
            if bg:
                pen.rectangle([x, y, x + width - 1, y + height - 1], fill=ANSI[bg])
            if char != " ":
                pen.text((x, y + 1), char, font=font, fill=ANSI[fg])
    image.save(picture)


if __name__ == "__main__":
    draw(screen(capture(sys.argv[1], sys.argv[2])), sys.argv[3])
