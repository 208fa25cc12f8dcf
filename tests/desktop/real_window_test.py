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

from game_window import (DIALOG, DIFFICULTY, EXIT_QUESTION, FILL_POINTS, FRAMES, START_LIT,  # noqa: E402,F401
                         frame_points)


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
        first = screen.level_start_page()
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
