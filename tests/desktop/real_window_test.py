#!/usr/bin/env python3
"""The desktop game in a real window: start, easy, the level start page's dialog, and out.

Starts `binora` on a private Xvfb in a scratch copy of the data files, skips the intro and the
title page with a key, lights and clicks the menu's start button with the real pointer, chooses
easy, and checks the level start page's three-line dialog frame where the window's scaling and
4:3 correction put it, at the window's first size and after a resize, and that the window has
the game's icon. Then Esc and n: the program
must end with exit code 0 and "Exiting from binora..." as its last console line.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_window as gw  # noqa: E402

# The level start page's dialog: (100, 60)-(225, 120) filled with 63, framed dark, light, dark.
FRAMES = [((100, 60, 225, 120), 94), ((101, 61, 224, 119), 154), ((102, 62, 223, 118), 94)]
# Points of the dialog's fill that its texts ("Level", the seconds, "ΠΑΤΑ ΠΛΗΚΤΡΟ") leave free.
FILL_POINTS = [(103, 63), (222, 63), (103, 117), (222, 117), (110, 90), (160, 74), (160, 95), (221, 84),
               (200, 114)]


def frame_points(box, colour):
    x1, y1, x2, y2 = box
    xm, ym = (x1 + x2) // 2, (y1 + y2) // 2
    return [((x, y), colour) for x, y in [(x1, y1), (x2, y1), (x1, y2), (x2, y2), (xm, y1), (xm, y2),
                                           (x1, ym), (x2, ym)]]


DIALOG = [p for box, colour in FRAMES for p in frame_points(box, colour)] + [(p, 63) for p in FILL_POINTS]
# The menu's start button in its lit look.
START_LIT = gw.button(34, 201, 148)
# The difficulty dialog, its frame on (70, 40)-(248, 140) and its three buttons.
DIFFICULTY = [((70, 90), 94), ((71, 90), 154), ((72, 90), 94), ((248, 130), 94), ((80, 50), 63)] + \
             [((105, top + 1), 247) for top in (76, 91, 106)] + [((104, top + 6), 0) for top in (76, 91, 106)]
# The exit question over the level: the dialog and its two answer buttons.
EXIT_QUESTION = [((100, 60), 94), ((101, 61), 154), ((137, 104), 247), ((197, 104), 247), ((110, 99), 0),
                 ((200, 99), 0)]


def play(args, scratch, keep, pal):
    with gw.Display() as display, gw.Game([os.path.abspath(args.binora)], scratch,
                                          gw.desktop_env(display, os.path.join(scratch, "config")),
                                          scratch) as game:
        win = gw.Window(game.env, game.proc.pid)
        # Given just after the window appears.
        gw.poll(lambda: b"Icon (64 x 64)" in gw.run(["xprop", "-id", win.id, "-len", "8", "_NET_WM_ICON"],
                                                   game.env).stdout, 30, "the game's 64 x 64 window icon")
        print("the window has the game's 64 x 64 icon")
        win.focus()
        screen = gw.Screen(win, pal, keep)
        screen.menu()
        win.move(285, 30)  # the pointer's arrow then covers none of the button's points
        screen.shows(START_LIT, "the start button to light up")
        win.click()
        screen.shows(DIFFICULTY, "the difficulty dialog")
        win.move(160, 86)
        win.click()
        first = screen.shows(DIALOG, "the level start page at the window's first size")
        print(f"window {win.layout.w}x{win.layout.h}: picture {win.layout.pw}x{win.layout.ph} "
              f"at ({win.layout.px}, {win.layout.py}), dialog frame in place")

        # Another size, neither 4:3 nor a whole multiple, with room for a smaller scale only.
        win.resize(first.width * 3 // 4 + 37, first.height * 3 // 4 + 61)
        screen.shows(DIALOG, "the level start page after the resize")
        print(f"window {win.layout.w}x{win.layout.h}: picture {win.layout.pw}x{win.layout.ph} "
              f"at ({win.layout.px}, {win.layout.py}), dialog frame in place")

        win.key("Escape")
        screen.shows(EXIT_QUESTION, "the exit question")
        win.key("n")
        code = game.wait(60)
        lines = game.stdout_lines()
        if code != 0:
            raise gw.Failure(f"exit code {code}, stderr: {game.stderr_text()!r}")
        if not lines or lines[-1] != "Exiting from binora..." or "Have a nice computing..." in lines:
            raise gw.Failure(f"console lines {lines!r}: the confirmed exit's line must be the last and only one")
        print("exit code 0, last line \"Exiting from binora...\"")


if __name__ == "__main__":
    sys.exit(gw.run_test(__doc__.splitlines()[0], "binora-window-", play))
