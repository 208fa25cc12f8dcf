#!/usr/bin/env python3
"""The desktop game played on the Greek keyboard layout.

On a private Xvfb switched to the Greek layout (setxkbmap gr), a hard game is started with the
real pointer, and keys are typed with xdotool by their Greek key symbols, so that the game gets
exactly the key presses and the text of a Greek keyboard:

- π (the p key) pauses the level and a space goes on;
- the key in q's place, which types ';' there, hides the game behind the empty text screen, and
  again brings it back as it was;
- after three time-outs, a name typed in Greek at the game over, with the q place's ';' in it, is
  stored in the score file as those characters.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_window as gw  # noqa: E402
import real_window_test as rw  # noqa: E402

# An open in-game dialog: its three-line frame (the level start page, the pause, a lost life).
DIALOG_FRAME = [p for box, colour in rw.FRAMES for p in rw.frame_points(box, colour)]
# Where the pointer waits: on the status line, off the board, the buttons and the time bar.
POINTER_AT = (200, 190)
# Points of the board, to tell that the game came back as it was hidden.
BOARD = [(x, y) for x in range(4, 246, 10) for y in range(4, 178, 10)]
NAME_KEYS = ["Greek_pi", "Greek_beta", "semicolon", "Greek_chi", "Greek_nu", "Greek_omicron", "Greek_OMICRON"]
NAME = "πβ;χνοΟ"
# A score file's characters are stored 0x10 above their code page 737 codes, each field ended by 1.
SCORE_CHAR_OFFSET, SCORE_FIELD_END = 0x10, 0x01


def dialog_open(shot, pal):
    return not gw.differences(shot, DIALOG_FRAME, pal)


def all_black(shot):
    return all(shot(x, y) == (0, 0, 0) for x in range(0, 320, 16) for y in range(0, 200, 10))


def stored_names(path):
    fields = open(path, "rb").read().split(bytes([SCORE_FIELD_END]))[:-1]
    return [bytes((b - SCORE_CHAR_OFFSET) & 0xFF for b in f).decode("cp737") for f in fields[0::2]]


def greek_layout(env):
    gw.run(["setxkbmap", "gr"], env)
    query = gw.run(["setxkbmap", "-query"], env).stdout.decode()
    if "layout:     gr" not in query:
        raise gw.Failure(f"the display did not take the Greek layout: {query!r}")


def play(args, scratch, keep, pal):
    # An empty table: the game's result, however small, goes into it.
    open(os.path.join(scratch, "score"), "wb").close()
    with gw.Display() as display:
        env = gw.desktop_env(display, os.path.join(scratch, "config"))
        greek_layout(env)
        with gw.Game([os.path.abspath(args.binora)], scratch, env, scratch) as game:
            win = gw.Window(env, game.proc.pid)
            win.focus()
            screen = gw.Screen(win, pal, keep)
            screen.level_start_page(112)  # hard: 40 seconds
            win.move(*POINTER_AT)
            win.key("space")
            win.wait_for(lambda s: not dialog_open(s, pal), 60, "the level to start")

            win.key("Greek_pi")
            screen.shows(DIALOG_FRAME, "the pause after π")
            win.key("space")
            # The pause comes after the first look at the faces: the cards are down now.
            level = win.wait_for(lambda s: not dialog_open(s, pal), 60, "the level to go on after the pause")
            print("π paused the level, a space went on")

            win.key("semicolon")  # the key in q's place
            win.wait_for(all_black, 60, "the empty text screen after the q place's key")
            time.sleep(1.5)  # the hidden screen throws away what is typed in its first half second
            win.key("semicolon")
            back = win.wait_for(lambda s: not all_black(s), 60, "the game to come back")
            changed = [p for p in BOARD if back(*p) != level(*p)]
            if changed:
                os.makedirs(keep, exist_ok=True)
                level.save_png(os.path.join(keep, "before.png"))
                back.save_png(os.path.join(keep, "failure.png"))
                raise gw.Failure(f"the board came back changed at {changed[:5]}")
            print("the q place's key hid the game, and again brought it back as it was")

            # Three time-outs, each page ended by a click; the game over page follows the third.
            for life in range(3):
                screen.shows(DIALOG_FRAME, f"time-out {life + 1}", timeout=120)
                time.sleep(1.5)  # the page takes no click in its first 0.8 s
                win.click()
                if life < 2:
                    win.wait_for(lambda s: not dialog_open(s, pal), 60, "the level to go on")
            for key in NAME_KEYS:  # the first ends the game over page and is the name's first letter
                win.key(key)
            win.key("Return")
            # Esc ends the table page, then the program from the menu.
            gw.poll(lambda: game.proc.poll() is not None, 60, "the game to end after the table",
                    between=lambda: win.key("Escape"))
            code = game.wait(60)
            if code != 0:
                raise gw.Failure(f"exit code {code}, stderr: {game.stderr_text()!r}")
    names = stored_names(os.path.join(scratch, "score"))
    if names != [NAME]:
        raise gw.Failure(f"the score file holds the names {names!r}, not [{NAME!r}]")
    print(f"the name typed on the Greek layout is stored as {names[0]}")


if __name__ == "__main__":
    sys.exit(gw.run_test(__doc__.splitlines()[0], "binora-greek-", play, tools=("setxkbmap",)))
