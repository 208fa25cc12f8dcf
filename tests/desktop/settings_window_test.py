#!/usr/bin/env python3
"""The desktop's settings are kept between games: Alt+A and a resize are remembered.

A first game on a private Xvfb has its 4:3 look switched off with Alt+A and its window resized,
and is ended with a break; its settings file must hold both, beside a line of the player's own
that was there before. A second game must then open at that size with square pixels.
"""

import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_window as gw  # noqa: E402

SIZE = (1000, 700)
OWN_LINE = "# the player's own note"


class SquareLayout(gw.Layout):
    """The picture with square pixels: the largest whole factor of 320 x 200 that fits, centred."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.scale = min(w // 320, h // 200)
        self.pw, self.ph = 320 * self.scale, 200 * self.scale
        self.px, self.py = (w - self.pw) // 2, (h - self.ph) // 2


def play(args, scratch, keep, pal):
    conf = os.path.join(scratch, "config", "binora", "binora.conf")
    os.makedirs(os.path.dirname(conf))
    with open(conf, "w") as f:
        f.write(OWN_LINE + "\ncolour = purple\n")
    with gw.Display() as display:
        env = gw.desktop_env(display, os.path.join(scratch, "config"))
        binora = [os.path.abspath(args.binora)]

        with gw.Game(binora, scratch, env, scratch) as game:
            win = gw.Window(env, game.proc.pid)
            win.focus()
            gw.Screen(win, pal, keep).menu()
            win.key("alt+a")
            gw.poll(lambda: "aspect = no" in open(conf).read(), 60, "Alt+A to be kept")
            win.resize(*SIZE)
            game.proc.send_signal(signal.SIGINT)
            game.wait(60)
        text = open(conf).read()
        for line in ("aspect = no", f"window = {SIZE[0]}x{SIZE[1]}", OWN_LINE, "colour = purple"):
            if line not in text.splitlines():
                raise gw.Failure(f"the settings file lacks {line!r}:\n{text}")
        print(f"kept: aspect = no, window = {SIZE[0]}x{SIZE[1]}, and the player's own lines")

        with gw.Game(binora, scratch, env, scratch) as game:
            win = gw.Window(env, game.proc.pid)
            if (win.layout.w, win.layout.h) != SIZE:
                raise gw.Failure(f"the second game's window is {win.layout.w}x{win.layout.h}")
            win.layout = SquareLayout(*SIZE)
            win.read_geometry = lambda: win.layout
            win.focus()
            gw.Screen(win, pal, keep).menu()
            print(f"the second game opens at {SIZE[0]}x{SIZE[1]} with square pixels")
            game.proc.send_signal(signal.SIGINT)
            game.wait(60)


if __name__ == "__main__":
    sys.exit(gw.run_test(__doc__.splitlines()[0], "binora-settings-", play))
