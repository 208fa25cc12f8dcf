#!/usr/bin/env python3
"""The game in English in a real window: chosen by the settings file, its exit question answered
with the English keys (n is no, y is yes), recorded, and its recording replayed in English.

On a private Xvfb, `binora --record` runs with `language = en` in its binora.conf and no option:
from the menu, the exit button's question is answered n (the menu comes back: in English n is no)
and then y (the game ends as a confirmed exit ends, with one line). The recording must say
`0 language en`, and `binora-replay` of it must end the same way. A game started with
`--language el` over the same settings file takes the Greek keys: o is no, y answers nothing
and n is yes.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_window as gw  # noqa: E402

EXIT_BUTTON = (298, 91)


def ask_exit(screen, win):
    win.move(*EXIT_BUTTON)
    win.click()
    screen.shows(gw.EXIT_QUESTION, "the exit question")


def play(args, scratch, keep, pal, env, options, noes, ending):
    """Starts the game and opens the exit question from the menu: each of `noes` must close it
    (the menu comes back), then the keys of `ending`, typed at one question, must end the game as
    a confirmed exit. Returns the game's stdout."""
    with gw.Game([args.binora] + options, scratch, env, scratch) as game:
        win = gw.Window(env, game.proc.pid)
        screen = gw.Screen(win, pal, keep)
        screen.menu()
        for answer in noes:
            ask_exit(screen, win)
            win.key(answer)
            win.move(200, 100)  # off the panel, so that the menu's points are clear of the pointer
            screen.shows(gw.MENU, f"the menu again after {answer}")
        ask_exit(screen, win)
        for key in ending:
            win.key(key)
        code = game.wait(30)
        lines = game.stdout_lines()
    if code != 0 or lines[-1:] != ["Exiting from binora..."] or "Have a nice computing..." in lines:
        raise gw.Failure(f"{options}: the answer {ending} ended with {code} and {lines[-2:]}, "
                         "not as a confirmed exit")
    return lines


def body(args, scratch, keep, pal):
    config = os.path.join(scratch, "config")
    os.makedirs(os.path.join(config, "binora"))
    with open(os.path.join(config, "binora", "binora.conf"), "w") as f:
        f.write("language = en\n")
    with gw.Display() as display:
        env = gw.desktop_env(display, config)
        english = play(args, scratch, keep, pal, env, ["--record", "english.txt"], ["n"], ["y"])
        # In Greek y is no answer: the question stays for the n that follows it, which is yes.
        play(args, scratch, keep, pal, env, ["--language", "el"], ["o"], ["y", "n"])
    script = open(os.path.join(scratch, "english.txt"), encoding="utf-8").read().splitlines()
    if "0 language en" not in script:
        raise gw.Failure(f"the recording does not say it is English: {script[:5]}")
    replay = subprocess.run([args.binora + "-replay", "english.txt"], cwd=scratch, capture_output=True,
                            timeout=120)
    replayed = replay.stdout.decode().splitlines()
    if replay.returncode != 0 or replayed != english:
        raise gw.Failure(f"the replay ended with {replay.returncode} and {replayed}, the game with 0 and {english}")
    print("English by the settings file: n kept the game, y ended it; the recording says 0 language en "
          "and replays to the same end; Greek by --language el: o kept it, y was no answer, n ended it")


if __name__ == "__main__":
    sys.exit(gw.run_test("The game in English in a window", "binora-english-", body))
