#!/usr/bin/env python3
"""A game recorded with binora --record replays to the same screens, the same files and the same end.

On a private Xvfb with a window manager, `binora --record` plays as a player plays it, with the real
pointer and keys: the menu, the start button, easy, the level start page, clicks on cards, a help,
the pause and its end, the window minimised for a while (the game stands still) and back, the
exit question, a screenshot of it with PrintScreen, and the answer n. Then `binora-replay` plays
the recording in a fresh copy of the data files; it must end as the game ended (exit code, console
lines, the score file), and the shot line that PrintScreen wrote must give the screenshot the
game saved, index for index, palette included. A second game,
ended in the menu by Ctrl+C in the terminal, ends its recording with the break, and its replay
ends the same way.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import away_test as away  # noqa: E402
import game_window as gw  # noqa: E402
import real_window_test as rw  # noqa: E402
from screenshot_window_test import read_png  # noqa: E402

# Cards of the easy board to click on (the first row and the second).
CARDS = [(20, 20), (70, 20), (120, 60), (170, 60), (20, 100)]


def lines_of(script):
    return [line for line in open(script, encoding="utf-8").read().splitlines()
            if line and not line.startswith("#")]


def check_script(script):
    """The recording's settings and the input the test gave, as the replay reads them."""
    lines = lines_of(script)
    if not re.fullmatch(r"0 clock \d\d:\d\d:\d\d", lines[0]):
        raise gw.Failure(f"the recording starts {lines[0]!r}, not with its clock")
    if not re.fullmatch(r"0 limit \d+", lines[1]) or int(lines[1].split()[2]) <= int(lines[-1].split()[0]):
        raise gw.Failure(f"the limit {lines[1]!r} does not cover the last line {lines[-1]!r}")
    times = [int(line.split()[0]) for line in lines]
    if times != sorted(times):
        raise gw.Failure("the recording's times go backwards")
    commands = [line.split(maxsplit=1)[1] for line in lines[2:]]
    for wanted in ("down left", "up left", "key space", "key p", "key b", "key esc", "key n", "shot"):
        if not any(c == wanted or c.startswith(wanted + " ") for c in commands):
            raise gw.Failure(f"the recording has no '{wanted}' line")
    moves = [c for c in commands if c.startswith("move ")]
    if not moves:
        raise gw.Failure("the recording has no pointer moves")
    print(f"recording: {len(lines)} lines over {times[-1]} ms, {len(moves)} moves, clock {lines[0].split()[2]}")
    return lines


class WindowManager(away.WindowManager):
    """openbox, without its own PrintScreen (which runs a screenshot program): the key goes to the
    game."""

    def __init__(self, env, folder):
        super().__init__(env)
        self.config = os.path.join(folder, "openbox-rc.xml")
        rc = open("/etc/xdg/openbox/rc.xml", encoding="utf-8").read()
        with open(self.config, "w", encoding="utf-8") as f:
            f.write(re.sub(r'<keybind key="(A-)?Print">.*?</keybind>', "", rc, flags=re.S))

    def __enter__(self):
        self.proc = subprocess.Popen(["openbox", "--sm-disable", "--config-file", self.config], env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     preexec_fn=gw._die_with_test)
        gw.poll(lambda: b"window id" in gw.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], self.env).stdout,
                60, "the window manager")
        return self


def record(args, scratch, keep, pal):
    script = os.path.join(scratch, "recorded.txt")
    argv = [os.path.abspath(args.binora), "--record", script]
    with gw.Display() as display:
        # The screenshots go to Pictures/binora in a scratch home.
        env = dict(gw.desktop_env(display, os.path.join(scratch, "config")), HOME=os.path.join(scratch, "home"))
        with WindowManager(env, scratch), gw.Game(argv, scratch, env, scratch) as game:
            return play_recorded(game, script, keep, pal)


# The easy board: 5 columns of cards 50 pixels wide by 4 rows 45 high; a face down card is
# colour 232 all over.
CARD_BACK = 232


def card_points(card):
    """Points spread over the card under (x, y): a face shows other colours on some of them."""
    x0, y0 = card[0] // 50 * 50, card[1] // 45 * 45
    return [(x0 + dx, y0 + dy) for dx, dy in ((10, 10), (40, 10), (25, 22), (10, 35), (40, 35))]


def faces_down(shot, pal):
    return all(shot(25 + 50 * c, 22 + 45 * r) == pal[CARD_BACK] for c in range(5) for r in range(4))


# The pause's dialog: the three-line frame of the in-game dialogs.
PAUSE = [p for box, colour in gw.FRAMES for p in gw.frame_points(box, colour)]
# Long enough away that time the game lived through while minimised and the recording does not
# carry (or the other way round) would move the countdown's seconds by one at least: the exit
# question's screenshot, which the replay's shot must match, shows them.
AWAY_HOLD_S = 1.5


def given(script, command):
    """How many times the recording says the game was given `command`."""
    return sum(1 for line in lines_of(script) if line.split(maxsplit=1)[1:] == [command])


def give(script, command, act, what):
    """act() and waits for the recording to hold one more `command` line than before: the game
    was given it."""
    before = given(script, command)
    act()
    gw.poll(lambda: given(script, command) > before, 30, f"the recording of {what}", every=0.05)


def play_recorded(game, script, keep, pal):
    """The game played as the docstring tells; returns what the replay must match."""
    win = gw.Window(game.env, game.proc.pid)
    gw.run(["xdotool", "windowactivate", "--sync", win.id], game.env)
    screen = gw.Screen(win, pal, keep)
    screen.level_start_page()
    win.key("space")
    win.wait_for(lambda s: faces_down(s, pal), 60, "the cards to go face down after the first look")
    for k, card in enumerate(CARDS):
        win.move(*card)
        give(script, "up left", win.click, f"the click on card {k + 1}")
        if k == 0:  # the attempt's first card stays up
            win.wait_for(lambda s: any(s(*p) != pal[CARD_BACK] for p in card_points(card)), 60,
                         "the first card clicked to turn up")
    give(script, "key b", lambda: win.key("b"), "the help's b")
    give(script, "key p", lambda: win.key("p"), "the pause's p")
    screen.shows(PAUSE, "the pause")
    win.key("space")
    win.wait_for(lambda s: gw.differences(s, PAUSE, pal), 60, "the pause to end")
    gw.run(["xdotool", "windowminimize", "--sync", win.id], game.env)
    gw.poll(lambda: not away.mapped(game.env, win.id), 30, "the window to be minimised")
    time.sleep(AWAY_HOLD_S)  # away: the thing under test
    gw.run(["xdotool", "windowactivate", "--sync", win.id], game.env)
    gw.poll(lambda: away.mapped(game.env, win.id), 30, "the window to come back")
    back = away.countdown(win.wait_for(lambda s: True, 30, "a screenshot"), pal)
    away.wait_running(win, pal, back, "the countdown to go on after the window came back")
    win.move(200, 150)
    win.key("Escape")
    screen.shows(rw.EXIT_QUESTION, "the exit question")
    win.key("Print")
    said = gw.poll(lambda: [line for line in game.stderr_text().splitlines() if "screenshot saved as" in line],
                   30, "the line that names the screenshot")
    win.key("n")
    code = game.wait(60)
    return script, code, game.stdout_lines(), said[0].split(" saved as ", 1)[1]


def replay(args, script, data):
    binora_replay = os.path.join(os.path.dirname(os.path.abspath(args.binora)), "binora-replay")
    folder = os.path.join(data, "replay")
    os.makedirs(folder)
    for name in os.listdir(args.data):
        shutil.copy(os.path.join(args.data, name), folder)
    shutil.copy(script, os.path.join(folder, "script.txt"))
    result = subprocess.run([binora_replay, "script.txt"], cwd=folder, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=120)
    return folder, result


def check_break(args, scratch, keep, pal):
    folder = os.path.join(scratch, "break")
    os.makedirs(folder)
    for name in os.listdir(args.data):
        shutil.copy(os.path.join(args.data, name), folder)
    script = os.path.join(folder, "recorded.txt")
    argv = [os.path.abspath(args.binora), "--record", script]
    with gw.Display() as display, gw.Game(argv, folder, gw.desktop_env(display, os.path.join(folder, "config")),
                                          folder) as game:
        win = gw.Window(game.env, game.proc.pid)
        gw.run(["xdotool", "windowactivate", "--sync", win.id], game.env)
        gw.Screen(win, pal, keep).menu()
        game.proc.send_signal(signal.SIGINT)
        code = game.wait(60)
        stdout = game.stdout_lines()
    lines = lines_of(script)
    if code != 255 or lines[-1].split()[1:] != ["break"]:
        raise gw.Failure(f"Ctrl+C: exit code {code}, the recording ends {lines[-1]!r}")
    result = subprocess.run([os.path.join(os.path.dirname(os.path.abspath(args.binora)), "binora-replay"), script],
                            cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    replay_stdout = result.stdout.decode("utf-8", "replace").splitlines()
    if result.returncode != code or replay_stdout != stdout:
        raise gw.Failure(f"the break's replay: exit code {result.returncode}, lines {replay_stdout!r}; "
                         f"the game's {code}, {stdout!r}")
    print(f"Ctrl+C: the recording ends with '{lines[-1]}', and its replay with exit code {code} as the game")


def play(args, scratch, keep, pal):
    recorded_folder = os.path.join(scratch, "recorded")
    os.makedirs(recorded_folder)
    for name in os.listdir(args.data):
        shutil.copy(os.path.join(args.data, name), recorded_folder)
    script, code, stdout, screenshot = record(args, recorded_folder, keep, pal)
    if code != 0:
        raise gw.Failure(f"the recorded game ended with exit code {code}")
    lines = check_script(script)
    shots = [line.split()[2] for line in lines if line.split()[1] == "shot"]
    if shots != [os.path.basename(screenshot)]:
        raise gw.Failure(f"the recording's shots {shots} are not the screenshot {screenshot}")

    folder, result = replay(args, script, scratch)
    replay_stdout = result.stdout.decode("utf-8", "replace").splitlines()
    if result.returncode != code:
        raise gw.Failure(f"the replay ended with exit code {result.returncode}, the game with {code}: "
                         f"{result.stderr.decode('utf-8', 'replace')!r}")
    if replay_stdout != stdout:
        raise gw.Failure(f"the replay's console lines {replay_stdout!r} differ from the game's {stdout!r}")
    print(f"the replay ends as the game did: exit code {code}, the same {len(stdout)} console lines")
    for name in ("score",):
        if open(os.path.join(recorded_folder, name), "rb").read() != open(os.path.join(folder, name), "rb").read():
            raise gw.Failure(f"the replay's {name} file differs from the game's")
    print("the score file is the same after both")
    saved = read_png(open(screenshot, "rb").read())
    replayed = read_png(open(os.path.join(folder, shots[0]), "rb").read())
    if saved != replayed:
        wrong = sum(a != b for a, b in zip(saved[3], replayed[3]))
        colours = sum(a != b for a, b in zip(saved[2], replayed[2]))
        raise gw.Failure(f"the replay's shot differs from the screenshot: {wrong} indices, {colours} colours")
    print(f"{shots[0]}: the replay's shot is the game's screenshot, index for index, palette included")
    check_break(args, scratch, keep, pal)


if __name__ == "__main__":
    sys.exit(gw.run_test(__doc__.splitlines()[0], "binora-record-", play))
