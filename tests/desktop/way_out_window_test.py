#!/usr/bin/env python3
"""The desktop's ways out as a player without a terminal sees them, on a private Xvfb.

- A failure (a missing picture, a damaged palette) with standard error in a file: the game's
  window goes, a message box titled "Binora 2" shows the lines (its width follows the text), a key
  dismisses it, and the exit code is the failure's own.
- The same failure with standard error on a pseudo-terminal: no box, the program ends by itself.
- The installed launcher's own failure: a box without a terminal, none with one; exit code 2.
- Esc in the menu, a normal exit: its lines stay on the text screen while the process still runs,
  and it ends within a second of a key or a click, or by itself after about two seconds.
"""

import os
import pty
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_window as gw  # noqa: E402

# The text screen's letters, light grey on black.
TEXT_GREY = (170, 170, 170)
LAST_LINES = ["Exiting from binora...", "Have a nice computing..."]


def top_windows(env):
    """The display's top-level windows as (id, name, width, height). xwininfo rather than xdotool:
    xdotool does not find a window whose only name is a UTF-8 one, as the message box's is."""
    out = gw.run(["xwininfo", "-root", "-children"], env).stdout.decode(errors="replace")
    return [(m[1], m[2], int(m[3]), int(m[4])) for m in re.finditer(r'^\s+(0x[0-9a-f]+) "([^"]*)".*?(\d+)x(\d+)[+-]', out, re.M)]


class Game(gw.Game):
    """A game whose standard error is the slave side of a pseudo-terminal, when asked."""

    def __init__(self, argv, cwd, env, log_dir, terminal=False):
        super().__init__(argv, cwd, env, log_dir)
        self.terminal = terminal
        self.master = None

    def __enter__(self):
        if not self.terminal:
            return super().__enter__()
        self.master, slave = pty.openpty()
        with open(self.out_path, "wb") as out:
            self.proc = subprocess.Popen(self.argv, cwd=self.cwd, env=self.env, stdout=out, stderr=slave,
                                         stdin=subprocess.DEVNULL, preexec_fn=gw._die_with_test)
        os.close(slave)
        return self

    def __exit__(self, *exc):
        super().__exit__(*exc)
        if self.master is not None:
            os.close(self.master)


def start(args, scratch, display, terminal=False):
    return Game([os.path.abspath(args.binora)], scratch, gw.desktop_env(display, os.path.join(scratch, "config")),
                scratch, terminal)


def damage(args, scratch, case):
    for name in ("qx2", "qx.pal"):  # the scratch folder is shared by the cases
        with open(os.path.join(args.data, name), "rb") as src, open(os.path.join(scratch, name), "wb") as dst:
            dst.write(src.read())
    if case == "missing":
        os.remove(os.path.join(scratch, "qx2"))
    elif case == "damaged":
        with open(os.path.join(scratch, "qx.pal"), "r+b") as f:
            f.truncate(100)


# The failures: the file spoiled, the exit code, where the line is printed and what it says.
FAILURES = [("missing", 0, "stdout", "Error loading qx2 file"),
            ("damaged", 2, "stderr", "binora: the palette file qx.pal is shorter than 768 bytes")]


def failure_with_box(args, scratch, case, code, where, text):
    damage(args, scratch, case)
    with gw.Display() as display, start(args, scratch, display) as game:
        win = gw.Window(game.env, game.proc.pid)
        # The palette is read as the intro ends: clicks end it early, in the window's corner, far
        # from where the box comes up.
        win.move(1, 1)

        def box():
            # Told from the game's window (whose id it may take over) by its type.
            found = [w for w in top_windows(game.env) if w[1] == "Binora 2" and b"_NET_WM_WINDOW_TYPE_DIALOG" in
                     gw.run(["xprop", "-id", w[0], "_NET_WM_WINDOW_TYPE"], game.env).stdout]
            return found[0] if found else None
        box_id, _, width, height = gw.poll(box, 60, f"a message box for the {case} file", between=win.click,
                                           between_every=0.3)
        if game.proc.poll() is not None:
            raise gw.Failure(f"the program ended ({game.proc.returncode}) with its box up")
        printed = game.stdout_lines() if where == "stdout" else game.stderr_text().splitlines()
        if not any(text in line for line in printed):
            raise gw.Failure(f"{where} does not say {text!r}: {printed!r}")
        # The box waits for the player: still there a moment later (the wait is the thing under
        # test: a box that closes by itself, or a program that ends under it, shows within it).
        time.sleep(1)
        if game.proc.poll() is not None or box() is None:
            raise gw.Failure("the box went away by itself")
        gw.run(["xdotool", "windowfocus", "--sync", box_id], game.env)
        gw.run(["xdotool", "key", "Return"], game.env)
        ended = game.wait(10)
    if ended != code:
        raise gw.Failure(f"the {case} file ended the program with exit code {ended}, not {code}")
    print(f"{case} file: a {width}x{height} box titled \"Binora 2\", dismissed with Return, exit code {ended}")
    return width


def failure_on_a_terminal(args, scratch):
    damage(args, scratch, "missing")
    with gw.Display() as display, start(args, scratch, display, terminal=True) as game:
        gw.Window(game.env, game.proc.pid)
        ended = game.wait(60)  # a box would hold it until dismissed
        lines = game.stdout_lines()
    if ended != 0 or lines[-1:] != ["Error loading qx2 file"]:
        raise gw.Failure(f"on a terminal: exit code {ended}, lines {lines!r}")
    print("missing file with a terminal: no box, the program ended by itself with exit code 0")


def launcher_failure(args, scratch):
    """The installed launcher without HOME nor XDG_DATA_HOME has no folder for the game's files: it
    says so, in a box too without a terminal, and ends with exit code 2."""
    prefix = os.path.join(scratch, "installed")
    gw.run(["cmake", "--install", os.path.dirname(os.path.abspath(args.binora)), "--prefix", prefix], os.environ)
    launcher = os.path.join(prefix, "games", "binora")
    for terminal in (False, True):
        with gw.Display() as display:
            env = gw.desktop_env(display, os.path.join(scratch, "config"))
            for var in ("HOME", "XDG_DATA_HOME"):
                env.pop(var, None)
            with Game([launcher], scratch, env, scratch, terminal) as game:
                if not terminal:
                    gw.poll(lambda: [w for w in top_windows(env) if w[1] == "Binora 2"], 60, "the launcher's box")
                    if game.proc.poll() is not None:
                        raise gw.Failure(f"the launcher ended ({game.proc.returncode}) with its box up")
                    box_id = [w for w in top_windows(env) if w[1] == "Binora 2"][0][0]
                    gw.run(["xdotool", "windowfocus", "--sync", box_id], env)
                    gw.run(["xdotool", "key", "Return"], env)
                code = game.wait(30)
                boxes = [w for w in top_windows(env) if w[1] == "Binora 2"]
            said = "" if terminal else game.stderr_text()
        if code != 2 or (not terminal and "HOME is not set" not in said) or boxes:
            raise gw.Failure(f"the launcher without HOME (terminal: {terminal}): exit code {code}, {said!r}, "
                             f"windows left {boxes}")
        print(f"launcher without HOME, {'a terminal: no box' if terminal else 'no terminal: a box'}, exit code 2")


def normal_exit(args, scratch, pal, keep, answer):
    damage(args, scratch, "none")
    with gw.Display() as display, start(args, scratch, display) as game:
        win = gw.Window(game.env, game.proc.pid)
        win.focus()
        gw.Screen(win, pal, keep).menu()
        win.move(160, 100)
        win.key("Escape")
        gw.poll(lambda: game.stdout_lines()[-2:] == LAST_LINES, 30, "the exit's lines", every=0.05)
        seen = time.monotonic()
        # Still running half a second after its lines: the wait is the thing under test, well
        # within the two seconds, well past an exit that does not wait.
        time.sleep(0.5)
        if game.proc.poll() is not None:
            raise gw.Failure(f"the program ended ({game.proc.returncode}) as its last lines came up")
        if answer == "key":
            win.key("space")
        elif answer == "click":
            win.click()
        else:
            shot = win.wait_for(lambda s: any(s.window_pixel(x, y) == TEXT_GREY for y in range(0, s.height, 2)
                                              for x in range(0, s.width, 2)), 1, "the lines on the text screen")
            if game.proc.poll() is not None:
                raise gw.Failure("the program ended while its last lines were read off the window")
        answered = time.monotonic()
        code = game.wait(30)
        end = time.monotonic()
    if code != 0:
        raise gw.Failure(f"the normal exit ended with exit code {code}")
    if answer != "nothing" and end - answered > 1.0:
        raise gw.Failure(f"the program ended {end - answered:.2f} s after the {answer}, not within a second")
    if answer == "nothing" and not 1.0 <= end - seen <= 5.0:
        raise gw.Failure(f"unanswered, the last lines stayed up {end - seen:.2f} s, not about two")
    print(f"normal exit answered by {answer}: ended {end - answered:.2f} s after it "
          f"({end - seen:.2f} s after the lines came up), exit code 0")


def play(args, scratch, keep, pal):
    widths = {case: failure_with_box(args, scratch, case, code, where, text) for case, code, where, text in FAILURES}
    failure_on_a_terminal(args, scratch)
    launcher_failure(args, scratch)
    for answer in ("key", "click", "nothing"):
        normal_exit(args, scratch, pal, keep, answer)
    # The damaged palette's line is longer than the missing picture's, and so is its box.
    if widths["damaged"] <= widths["missing"]:
        raise gw.Failure(f"the boxes' widths {widths} do not follow their texts")


if __name__ == "__main__":
    sys.exit(gw.run_test(__doc__.splitlines()[0], "binora-way-out-", play, tools=("xwininfo",)))
