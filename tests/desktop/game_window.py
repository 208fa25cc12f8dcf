"""The desktop game in a real window on a private Xvfb, driven as a player drives it.

The pointer is moved and clicked and keys are typed through the X server's test extension
(xdotool), so the game sees exactly what a player's mouse and keyboard would give it; what it
shows is read back from screenshots of its window (ImageMagick's import). Everything waits by
polling for what the screen shows, with generous limits, never for a fixed time.
"""

import ctypes
import os
import signal
import struct
import subprocess
import time
import zlib

TOOLS = ("Xvfb", "xdotool", "import")
WINDOW_TITLE = "^Binora 2$"


class Failure(Exception):
    pass


def _die_with_test():
    # Xvfb and the game end with the test even when the test itself is killed (a time-out).
    try:
        ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


def run(cmd, env, timeout=60):
    try:
        return subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure(f"{cmd[0]} did not answer within {timeout} s")


def poll(condition, timeout, what, every=0.2, between=None, between_every=1.0):
    """Calls condition() until it gives a true value, which is returned; `between` runs between
    tries (at most once in `between_every` seconds). Fails with `what` after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    last_between = time.monotonic()
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        if between and time.monotonic() - last_between >= between_every:
            between()
            last_between = time.monotonic()
        time.sleep(every)


class Display:
    """A private Xvfb whose number the server picks itself; closed with the `with` block."""

    def __init__(self, size="1280x1024x24"):
        self.size = size
        self.proc = None
        self.name = None

    def __enter__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", self.size, "-nolisten", "tcp", "-noreset"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=_die_with_test)
        os.close(w)
        number = b""
        with os.fdopen(r, "rb") as f:
            while not number.endswith(b"\n"):
                c = f.read(1)  # blocks until the server is ready or has died
                if not c:
                    break
                number += c
        if not number.strip():
            self.close()
            raise Failure("Xvfb did not start")
        self.name = ":" + number.decode().strip()
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def load_palette(path):
    """The 256 colours of a palette file as the screen shows them: 6 bits widened to 8."""
    raw = open(path, "rb").read(768)
    widen = lambda c: ((c & 63) << 2) | ((c & 63) >> 4)
    return [tuple(widen(raw[3 * i + k]) for k in range(3)) for i in range(256)]


class Game:
    """A started game process and its stdout, captured in a file; ended with the `with` block."""

    def __init__(self, argv, cwd, env, log_dir):
        self.argv, self.cwd, self.env = argv, cwd, env
        self.out_path = os.path.join(log_dir, "stdout.txt")
        self.err_path = os.path.join(log_dir, "stderr.txt")
        self.proc = None

    def __enter__(self):
        with open(self.out_path, "wb") as out, open(self.err_path, "wb") as err:
            self.proc = subprocess.Popen(self.argv, cwd=self.cwd, env=self.env, stdout=out, stderr=err,
                                         stdin=subprocess.DEVNULL, preexec_fn=_die_with_test)
        return self

    def __exit__(self, *exc):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def wait(self, timeout):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the game did not end within {timeout} s")

    def stdout_lines(self):
        return open(self.out_path, "rb").read().decode("utf-8", "replace").splitlines()

    def stderr_text(self):
        return open(self.err_path, "rb").read().decode("utf-8", "replace")


class Shot:
    """One screenshot of the window, read in game pixels through the window's layout."""

    def __init__(self, data, layout):
        if not data.startswith(b"P6"):
            raise ValueError("not a PPM picture")
        fields, pos = [], 2
        while len(fields) < 3:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(int(data[pos:end]))
            pos = end
        self.width, self.height, maxval = fields
        self.step = 6 if maxval > 255 else 3
        self.pixels = data[pos + 1:]
        self.layout = layout

    def window_pixel(self, wx, wy):
        if not (0 <= wx < self.width and 0 <= wy < self.height):
            return None
        i = (wy * self.width + wx) * self.step
        if self.step == 6:
            return (self.pixels[i], self.pixels[i + 2], self.pixels[i + 4])
        return tuple(self.pixels[i:i + 3])

    def __call__(self, x, y):
        """The colour shown for game pixel (x, y), read at the middle of its scaled square."""
        return self.window_pixel(*self.layout.centre(x, y))

    def save_png(self, path):
        """Keeps the shot as an RGB PNG, for a look at what the test saw."""
        rows = b"".join(b"\0" + bytes(self.window_pixel(x, y)[k] for x in range(self.width) for k in range(3))
                        for y in range(self.height))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class Layout:
    """Where the 320 x 200 picture lies in a window of w x h: scaled by the largest whole factor
    that fits 320 x 240 (each game pixel 1.2 times taller than wide, as on a 4:3 screen), centred."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.scale = min(w // 320, h // 240)
        if self.scale < 1:
            raise Failure(f"a window of {w}x{h} is too small for the picture")
        self.pw, self.ph = 320 * self.scale, 240 * self.scale
        self.px, self.py = (w - self.pw) // 2, (h - self.ph) // 2

    def centre(self, x, y):
        return (self.px + ((2 * x + 1) * self.pw) // 640, self.py + ((2 * y + 1) * self.ph) // 400)


class Window:
    """The game's window: found by its title, its layout read from its geometry."""

    def __init__(self, env, pid, timeout=60):
        self.env = env

        def find():
            for args in (["--pid", str(pid), "--name", WINDOW_TITLE], ["--name", WINDOW_TITLE]):
                ids = run(["xdotool", "search", "--onlyvisible"] + args, env).stdout.split()
                if ids:
                    return ids[-1].decode()
            return None

        self.id = poll(find, timeout, "the game's window")
        self.layout = None
        self.read_geometry()

    def read_geometry(self):
        geo = {}
        out = run(["xdotool", "getwindowgeometry", "--shell", self.id], self.env).stdout.decode()
        for line in out.splitlines():
            k, _, v = line.partition("=")
            geo[k] = v
        self.layout = Layout(int(geo["WIDTH"]), int(geo["HEIGHT"]))
        return self.layout

    def resize(self, w, h):
        run(["xdotool", "windowsize", self.id, str(w), str(h)], self.env)
        poll(lambda: self.read_geometry() and (self.layout.w, self.layout.h) == (w, h), 30,
             f"the window to become {w}x{h}")

    def focus(self):
        run(["xdotool", "windowfocus", self.id], self.env)

    def shot(self):
        """A screenshot, or None while the window cannot be read (it is being drawn or resized)."""
        data = run(["import", "-window", self.id, "ppm:-"], self.env).stdout
        try:
            shot = Shot(data, self.layout)
        except (ValueError, IndexError):
            return None
        return shot if (shot.width, shot.height) == (self.layout.w, self.layout.h) else None

    def move(self, x, y):
        """Moves the real pointer onto game pixel (x, y)."""
        wx, wy = self.layout.centre(x, y)
        run(["xdotool", "mousemove", "--window", self.id, str(wx), str(wy)], self.env)

    def click(self):
        run(["xdotool", "click", "1"], self.env)

    def key(self, name):
        run(["xdotool", "key", name], self.env)

    def wait_for(self, test, timeout, what, between=None, between_every=1.0):
        """Polls screenshots until test(shot) holds; returns that shot."""
        def check():
            shot = self.shot()
            return shot if shot is not None and test(shot) else None
        return poll(check, timeout, what, every=0.25, between=between, between_every=between_every)


def differences(shot, points, pal):
    """What differs between a shot and ((x, y), colour) points, one text a point."""
    return [f"({x}, {y}) shows {shot(x, y)}, colour {c} is {pal[c]}" for (x, y), c in points
            if shot(x, y) != pal[c]]


def button(y2, fill, frame):
    """Points of a menu button's fill and frame (the button whose bottom row is y2), clear of
    its label."""
    return [((278, y2 - 12), fill), ((318, y2 - 1), fill), ((277, y2 - 7), frame), ((319, y2 - 7), frame),
            ((300, y2), frame)]


# The main menu: its five buttons unlit, the panel's frame and the board's bottom line (all out of
# reach of the pointer, which the menu keeps right of x 249 until it is moved).
MENU = [p for k in range(5) for p in button(34 + 16 * k, 232, 102)] + [((290, 1), 102), ((100, 180), 102)]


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
START_LIT = button(34, 201, 148)
# The difficulty dialog, its frame on (70, 40)-(248, 140) and its three buttons.
DIFFICULTY = [((70, 90), 94), ((71, 90), 154), ((72, 90), 94), ((248, 130), 94), ((80, 50), 63)] + \
             [((105, top + 1), 247) for top in (76, 91, 106)] + [((104, top + 6), 0) for top in (76, 91, 106)]
# The exit question over the level: the dialog and its two answer buttons.
EXIT_QUESTION = [((100, 60), 94), ((101, 61), 154), ((137, 104), 247), ((197, 104), 247), ((110, 99), 0),
                 ((200, 99), 0)]

class Screen:
    """Waits for colours on a window's picture; on a time-out it keeps the last screenshot as
    failure.png in `keep` (made when needed) and prints the points that differed."""

    def __init__(self, win, pal, keep):
        self.win, self.pal, self.keep = win, pal, keep

    def shows(self, points, what, timeout=60, between=None, between_every=1.0):
        last = {}

        def test(shot):
            last["shot"] = shot
            return not differences(shot, points, self.pal)
        try:
            return self.win.wait_for(test, timeout, what, between, between_every)
        except Failure:
            shot = last.get("shot")
            if shot:
                os.makedirs(self.keep, exist_ok=True)
                shot.save_png(os.path.join(self.keep, "failure.png"))
                print("\n".join(differences(shot, points, self.pal)))
                print(f"last screenshot: {os.path.join(self.keep, 'failure.png')}")
            raise

    def menu(self):
        # A key ends the intro and the title page early; the menu ignores a space. A key before
        # the intro reads any is lost: another follows until the menu shows.
        return self.shows(MENU, "the main menu", timeout=120, between=lambda: self.win.key("space"),
                          between_every=0.3)

    def level_start_page(self, difficulty_y=86):
        """From the start of the game to the level start page, through the menu's start button and
        the difficulty at row difficulty_y (86 easy, 112 hard); returns its screenshot."""
        self.menu()
        self.win.move(285, 30)  # the pointer's arrow then covers none of the button's points
        self.shows(START_LIT, "the start button to light up")
        self.win.click()
        self.shows(DIFFICULTY, "the difficulty dialog")
        self.win.move(160, difficulty_y)
        self.win.click()
        return self.shows(DIALOG, "the level start page")


def missing_tools():
    from shutil import which
    return [t for t in TOOLS if not which(t)]


def desktop_env(display, config):
    """The environment of a game on the private display: nothing of the caller's own display, and
    its settings kept in `config`, not the caller's."""
    env = dict(os.environ, DISPLAY=display.name, XDG_CONFIG_HOME=os.path.abspath(config))
    for var in ("SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "XAUTHORITY"):
        env.pop(var, None)
    return env


# What a failure leaves in the keep folder: the last screenshot, the one it was compared with, and
# the game's console lines.
LOGS = ("stdout.txt", "stderr.txt")
EVIDENCE = ("failure.png", "before.png") + LOGS


def run_test(description, prefix, body, tools=()):
    """The frame of a window test: its command line (--binora, --data, --keep), the tools it
    needs, a scratch copy of the data files, and the verdict. body(args, scratch, keep, pal)
    raises Failure for a fault. The scratch folder goes in every case; a failure's screenshots
    are kept in `keep`, by default test-failures/NAME in the folder of the program under test
    (the build folder), with the game's console lines beside them. Returns the exit code for the
    test runner."""
    import argparse
    import shutil
    import tempfile
    ap = argparse.ArgumentParser(description=description)
    ap.add_argument("--binora", required=True, help="the desktop program")
    ap.add_argument("--data", required=True, help="folder of the generated data files")
    ap.add_argument("--keep", help="folder to keep the screenshots of a failure in "
                                   "(test-failures/NAME beside the program)")
    args = ap.parse_args()
    missing = missing_tools() + [t for t in tools if not shutil.which(t)]
    if missing:
        raise SystemExit("needs " + ", ".join(missing) + " (scripts/install-deps.sh installs them)")
    keep = args.keep or os.path.join(os.path.dirname(os.path.abspath(args.binora)), "test-failures",
                                     prefix.strip("-"))
    for name in EVIDENCE:  # an earlier run's, which this run's verdict no longer stands behind
        if os.path.exists(os.path.join(keep, name)):
            os.remove(os.path.join(keep, name))
    scratch = tempfile.mkdtemp(prefix=prefix)
    try:
        for name in os.listdir(args.data):
            shutil.copy(os.path.join(args.data, name), scratch)
        body(args, scratch, keep, load_palette(os.path.join(scratch, "qx.pal")))
    except Failure as e:
        print(f"FAILED: {e}")
        logs = [name for name in LOGS if os.path.exists(os.path.join(scratch, name))]
        if logs:
            os.makedirs(keep, exist_ok=True)
            for name in logs:
                shutil.copy(os.path.join(scratch, name), keep)
        if os.path.isdir(keep):
            print(f"kept in {keep}: {', '.join(sorted(os.listdir(keep)))}")
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 0
