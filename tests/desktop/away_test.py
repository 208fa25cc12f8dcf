#!/usr/bin/env python3
"""The desktop game stands still while the player is away from its window.

On a private Xvfb with a window manager (openbox), a level of the easy game is started with the
real pointer and keys, and its time bar and seconds are read from screenshots:

- minimised for four seconds and restored, the level has lost at most the moments around the
  minimising and the restoring, never the four seconds;
- with another window in front (the game without the focus), the bar and the seconds stay exactly
  as they are; with the focus back, the countdown goes on;
- started with --no-pause-when-away, the countdown goes on without the focus.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_window as gw  # noqa: E402
import real_window_test as rw  # noqa: E402

# The time bar: a column of colour 231 on rows 10 to 184 that loses its top rows second by second
# (three rows a second in the first 40 seconds of an easy first level of 70 seconds, two after).
BAR_X, BAR_TOP, BAR_BOTTOM, FULL_BAR = 264, 10, 184, 231
# The seconds are written at (256, 192).
SECONDS_BOX = (256, 192, 290, 199)
# What the level may lose around a minimising and a restoring on a busy machine: under three
# seconds' rows. Four whole seconds away, early in the level, would cost it 12 rows or more; so
# four seconds is the shortest time away that a countdown running on while minimised cannot hide
# in the slack.
AWAY_SLACK_ROWS = 8
AWAY_SECONDS = 4
# Two screenshots this far apart show a running countdown moved: its seconds change every second,
# and half a second more leaves room for a moment the busy machine holds the game up.
STILL_SECONDS = 1.5


def bar_rows(shot, pal):
    return sum(1 for y in range(BAR_TOP, BAR_BOTTOM + 1) if shot(BAR_X, y) == pal[FULL_BAR])


def countdown(shot, pal):
    """What the countdown shows: the bar's rows and the seconds' pixels."""
    x0, y0, x1, y1 = SECONDS_BOX
    return bar_rows(shot, pal), tuple(shot(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1))


class WindowManager:
    """openbox on the display, ready once it has announced itself on the root window."""

    def __init__(self, env):
        self.env = env
        self.proc = None

    def __enter__(self):
        self.proc = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, preexec_fn=gw._die_with_test)
        gw.poll(lambda: b"window id" in gw.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], self.env).stdout,
                60, "the window manager")
        return self

    def __exit__(self, *exc):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(10)


def mapped(env, window_id):
    return b"IsViewable" in gw.run(["xwininfo", "-id", window_id], env).stdout


def start_level(game, pal, keep):
    """The game's window with the first easy level running: the bar has begun to shrink."""
    win = gw.Window(game.env, game.proc.pid)
    gw.run(["xdotool", "windowactivate", "--sync", win.id], game.env)
    screen = gw.Screen(win, pal, keep)
    screen.level_start_page()
    win.move(20, 20)  # off the bar and the seconds
    win.key("space")
    win.wait_for(lambda s: bar_rows(s, pal) < BAR_BOTTOM - BAR_TOP + 1, 120, "the countdown to run",
                 between=lambda: win.key("space"))
    return win


def wait_still(win, pal, what):
    """Waits for two screenshots STILL_SECONDS apart with the same countdown; returns it."""
    def still():
        first = win.shot()
        time.sleep(STILL_SECONDS)  # the countdown standing still over it is the thing under test
        second = win.shot()
        if first is None or second is None:
            return None
        a, b = countdown(first, pal), countdown(second, pal)
        return a if a == b else None
    return gw.poll(still, 60, what, every=0)


def wait_running(win, pal, since, what):
    return win.wait_for(lambda s: countdown(s, pal) != since, 60, what)


def other_window(env):
    """A window of another program in front of the game, with the focus."""
    proc = subprocess.Popen(["xmessage", "-name", "elsewhere", "elsewhere"], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, preexec_fn=gw._die_with_test)
    ids = gw.poll(lambda: gw.run(["xdotool", "search", "--onlyvisible", "--name", "^elsewhere$"], env).stdout.split(),
                  60, "the other window")
    gw.run(["xdotool", "windowactivate", "--sync", ids[-1].decode()], env)
    return proc


def check_paused(game, pal, keep):
    win = start_level(game, pal, keep)
    env = game.env

    before = bar_rows(win.wait_for(lambda s: True, 30, "a screenshot"), pal)
    gw.run(["xdotool", "windowminimize", "--sync", win.id], env)
    gw.poll(lambda: not mapped(env, win.id), 30, "the window to be minimised")
    time.sleep(AWAY_SECONDS)  # away: the thing under test
    gw.run(["xdotool", "windowactivate", "--sync", win.id], env)
    gw.poll(lambda: mapped(env, win.id), 30, "the window to come back")
    after = bar_rows(win.wait_for(lambda s: True, 30, "a screenshot"), pal)
    print(f"minimised for {AWAY_SECONDS} s: the bar went from {before} to {after} rows")
    if before - after > AWAY_SLACK_ROWS:
        raise gw.Failure(f"the level lost {before - after} rows of its bar while minimised")

    elsewhere = other_window(env)
    try:
        # The first still pair may come as the focus goes; a second span still shows it stays so.
        still = wait_still(win, pal, "the countdown to stand still without the focus")
        time.sleep(STILL_SECONDS)  # still without the focus: the thing under test
        later = countdown(win.wait_for(lambda s: True, 30, "a screenshot"), pal)
        if later != still:
            raise gw.Failure(f"without the focus the bar moved from {still[0]} to {later[0]} rows")
        print(f"without the focus: the bar stays at {still[0]} rows and the seconds stay")
    finally:
        elsewhere.terminate()
        elsewhere.wait(10)
    gw.run(["xdotool", "windowactivate", "--sync", win.id], env)
    wait_running(win, pal, still, "the countdown to go on with the focus back")
    print("with the focus back the countdown goes on")


def check_not_paused(game, pal, keep):
    win = start_level(game, pal, keep)
    elsewhere = other_window(game.env)
    try:
        shown = countdown(win.wait_for(lambda s: True, 30, "a screenshot"), pal)
        wait_running(win, pal, shown, "the countdown to go on without the focus")
        print("--no-pause-when-away: the countdown goes on without the focus")
    finally:
        elsewhere.terminate()
        elsewhere.wait(10)


def play(args, scratch, keep, pal):
    with gw.Display() as display:
        env = gw.desktop_env(display, os.path.join(scratch, "config"))
        with WindowManager(env):
            for argv, check in (([], check_paused), (["--no-pause-when-away"], check_not_paused)):
                with gw.Game([os.path.abspath(args.binora)] + argv, scratch, env, scratch) as game:
                    check(game, pal, keep)


if __name__ == "__main__":
    sys.exit(gw.run_test(__doc__.splitlines()[0], "binora-away-", play,
                         tools=("openbox", "xprop", "xwininfo", "xmessage")))
