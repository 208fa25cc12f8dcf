#!/usr/bin/env python3
"""PrintScreen saves the picture of the window as an indexed PNG in the player's pictures folder.

On a private Xvfb, with user-dirs.dirs naming a pictures folder under a scratch home, PrintScreen
is pressed twice. First on the difficulty dialog, with the pointer over it: a PNG named by the
date and time must appear in binora/ of that folder, made by the game, one line on standard
error must name it, and through its palette it must show what the window shows everywhere but
under the pointer, which the window draws and the picture never holds. Then on the level start
page, a still page the same for every deal, with Alt+S, the second screenshot key: a second file
beside the first, which stays as it was, index for index a replay's `shot FILE.png` of the same
page, palette included, and the page itself unchanged (the S never reaches the game).
"""

import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_window as gw  # noqa: E402
from real_window_test import DIALOG, DIFFICULTY, START_LIT  # noqa: E402

PICTURES = "Εικόνες"  # the player's pictures folder, in $HOME
NAME = re.compile(r"^binora-\d{4}-\d\d-\d\d-\d{6}(-\d+)?\.png$")
POINTER_AT = (200, 50)  # over the difficulty dialog, clear of its buttons and of the points checked
ARROW = (12, 19)  # the pointer's arrow, columns by rows
# The replay's way to the same page, the window's way: the pointer on the start button first,
# which lights it (the palette keeps the lit colour, 31, past the menu), its click, then easy.
REPLAY_SCRIPT = "0 clock 10:00:00\n12000 move 285 30\n12500 click 285 30\n13500 move 200 50\n" \
                "14000 click 160 86\n14500 shot level.png\n15000 key esc\n15500 key n\n"


def read_png(data):
    """(width, height, palette, indices) of an 8-bit indexed PNG, read here without any library."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise gw.Failure("not a PNG file")
    pos, header, palette, packed = 8, None, None, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]:
            raise gw.Failure(f"the {kind!r} chunk's check sum is wrong")
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            packed += body
        elif kind == b"IEND":
            break
    width, height, depth, colour_type, _, _, interlace = header
    if (depth, colour_type, interlace) != (8, 3, 0):
        raise gw.Failure(f"bit depth {depth}, colour type {colour_type}, interlace {interlace}: "
                         "not 8-bit palette indices in rows")
    raw, rows, prior = zlib.decompress(packed), [], bytes(width)
    for y in range(height):
        kind, line = raw[y * (width + 1)], bytearray(raw[y * (width + 1) + 1:(y + 1) * (width + 1)])
        for x in range(width):
            a, b, c = (line[x - 1] if x else 0), prior[x], (prior[x - 1] if x else 0)
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prior = bytes(line)
        rows.append(prior)
    return width, height, palette, b"".join(rows)


def replay_shot(args, scratch):
    """The replay's `shot level.png` of the level start page, run on the same data files."""
    replay = os.path.join(os.path.dirname(os.path.abspath(args.binora)), "binora-replay")
    folder = os.path.join(scratch, "replay")
    os.makedirs(folder)
    for name in os.listdir(args.data):
        shutil.copy(os.path.join(args.data, name), folder)
    with open(os.path.join(folder, "script.txt"), "w") as f:
        f.write(REPLAY_SCRIPT)
    r = subprocess.run([replay, "script.txt"], cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                       timeout=120)
    if r.returncode != 0:
        raise gw.Failure(f"the replay ended with {r.returncode}: {r.stderr.decode(errors='replace')}")
    return open(os.path.join(folder, "level.png"), "rb").read()


def saved_files(folder):
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def press_print(win, game, folder, before, key="Print"):
    """Presses PrintScreen (or the other screenshot key, Alt+S) and waits for the line that names
    the new file; then the folder must hold that file beside those before, and nothing else (no
    temporary left)."""
    win.key(key)
    said = gw.poll(lambda: [line for line in game.stderr_text().splitlines() if "screenshot" in line][len(before):],
                   30, "a line on standard error about the screenshot")
    path = said[0].removeprefix("binora: screenshot saved as ")
    name = os.path.basename(path)
    if len(said) != 1 or path == said[0] or os.path.dirname(path) != folder or not NAME.match(name):
        raise gw.Failure(f"PrintScreen said {said}")
    if saved_files(folder) != sorted(before + [name]):
        raise gw.Failure(f"{folder} holds {saved_files(folder)}, not {before} and {name}")
    return path


def compare_with_window(shown, png, pointer):
    """The picture through its palette against the window's: the same everywhere but in the
    pointer's box (x, y, or None when hidden), where the window must show the pointer. Returns how
    many pixels the pointer changed."""
    _, _, palette, indices = png
    under_pointer = 0
    for y in range(200):
        for x in range(320):
            if shown(x, y) == palette[indices[y * 320 + x]]:
                continue
            if not (pointer and pointer[0] <= x < pointer[0] + ARROW[0] and pointer[1] <= y < pointer[1] + ARROW[1]):
                raise gw.Failure(f"({x}, {y}) is {palette[indices[y * 320 + x]]} in the screenshot, "
                                 f"{shown(x, y)} in the window")
            under_pointer += 1
    if pointer and under_pointer == 0:
        raise gw.Failure("the window shows no pointer where it should be: the test shows nothing of it")
    return under_pointer


def play(args, scratch, keep, pal):
    home = os.path.join(scratch, "home")
    config = os.path.join(scratch, "config")
    os.makedirs(home)
    os.makedirs(config)
    with open(os.path.join(config, "user-dirs.dirs"), "w", encoding="utf-8") as f:
        f.write(f'# the player\'s folders\nXDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_PICTURES_DIR="$HOME/{PICTURES}"\n')
    folder = os.path.join(home, PICTURES, "binora")
    expected = read_png(replay_shot(args, scratch))

    with gw.Display() as display:
        env = dict(gw.desktop_env(display, config), HOME=home)
        # Nearest pixels: every game pixel's middle in the window is its own colour.
        with gw.Game([os.path.abspath(args.binora), "--filter", "nearest"], scratch, env, scratch) as game:
            win = gw.Window(env, game.proc.pid)
            win.focus()
            screen = gw.Screen(win, pal, keep)
            screen.menu()
            win.move(285, 30)
            screen.shows(START_LIT, "the start button to light up")
            win.click()
            # The difficulty dialog stands still, its pointer over it, clear of the buttons.
            win.move(*POINTER_AT)
            screen.shows(DIFFICULTY, "the difficulty dialog")
            # The window draws the pointer at its next picture after the move: wait for its white
            # (a pixel inside the arrow) over the dialog's fill, colour 63.
            inside = (POINTER_AT[0] + 1, POINTER_AT[1] + 3)
            shown = win.wait_for(lambda s: not gw.differences(s, DIFFICULTY, pal) and s(*inside) != pal[63], 60,
                                 "the pointer over the difficulty dialog")
            first = press_print(win, game, folder, [])
            first_bytes = open(first, "rb").read()
            png = read_png(first_bytes)
            if png[:2] != (320, 200) or len(png[2]) != 256:
                raise gw.Failure(f"a {png[0]} x {png[1]} picture of {len(png[2])} colours")
            pixels = compare_with_window(shown, png, POINTER_AT)
            print(f"{os.path.basename(first)}: 320 x 200, 256 colours, the window's picture but for "
                  f"{pixels} pixels of its pointer")

            # The level start page is the same page whatever the deal, as the replay shows it.
            win.move(160, 86)
            win.click()
            shown = screen.shows(DIALOG, "the level start page")
            # Alt+S, the key the desktops leave alone, saves the same file as PrintScreen.
            second = press_print(win, game, folder, [os.path.basename(first)], "alt+s")
            png = read_png(open(second, "rb").read())
            if png != expected:
                wrong = sum(a != b for a, b in zip(png[3], expected[3]))
                colours = [f"{i}: {a} not {b}" for i, (a, b) in enumerate(zip(png[2], expected[2])) if a != b]
                raise gw.Failure(f"the screenshot differs from the replay's shot: {wrong} indices, "
                                 f"{len(colours)} colours ({', '.join(colours[:5])})")
            compare_with_window(shown, png, None)
            print(f"{os.path.basename(second)}: index for index the replay's shot of the page, and the window's")
            if open(first, "rb").read() != first_bytes:
                raise gw.Failure("the second screenshot changed the first")
            game.proc.send_signal(signal.SIGINT)
            game.wait(60)


if __name__ == "__main__":
    sys.exit(gw.run_test(__doc__.splitlines()[0], "binora-screenshot-", play))
