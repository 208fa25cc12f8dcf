#!/usr/bin/env python3
"""The desktop game played on the Greek keyboard layout.

On a private Xvfb switched to the Greek layout (setxkbmap gr), `binora --record` is started and a
level is reached with the real pointer, and keys are typed with xdotool by their Greek key
symbols, so that the game gets exactly the key presses and the text of a Greek keyboard:

- π (the p key) pauses the level and a space goes on;
- the key in q's place, which types ';' there, hides the game behind the empty text screen, and
  again brings it back as it was;
- a name typed in Greek, with the q place's ';' in it, reaches the game as the recording's key
  lines of those characters (typed in the menu, which takes no letter); spliced in place of the
  typed name of the hard game that runs out of time (tests/golden/game-over), those lines are
  stored in an empty score file as the name typed.
"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_window as gw  # noqa: E402
import real_window_test as rw  # noqa: E402

# An open in-game dialog: its three-line frame (the level start page, the pause).
DIALOG_FRAME = [p for box, colour in rw.FRAMES for p in rw.frame_points(box, colour)]
# Where the pointer waits: on the status line, off the board, the buttons and the time bar.
POINTER_AT = (200, 190)
# Points of the board, to tell that the game came back as it was hidden.
BOARD = [(x, y) for x in range(4, 246, 10) for y in range(4, 178, 10)]
NAME_KEYS = ["Greek_pi", "Greek_beta", "semicolon", "Greek_chi", "Greek_nu", "Greek_omicron", "Greek_OMICRON"]
NAME = "πβ;χνοΟ"
# How the recording writes those keys: the letters as themselves, the ';' with its place.
NAME_LINES = ["key π", "key β", "key ;@q", "key χ", "key ν", "key ο", "key Ο"]
HIDE_LINE = "key ;@q"
# The hidden screen throws away what is typed in its first 500 ms; a key the game was given
# 100 ms later than that after the hiding key comes after the throwing away, whatever the game
# did between the key and the empty screen (no wait of its own).
HIDDEN_DEAF_MS = 600
# The game over's script, whose typed name the recorded keys take the place of.
GAME_OVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "golden", "game-over", "script.txt")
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


def recorded_keys(path):
    """The recording's key lines so far, as (time, command); a line still being written is left
    for the next look."""
    text = open(path, "rb").read().decode("utf-8", "replace")
    lines = text.split("\n")[:-1]
    keys = []
    for line in lines:
        time_ms, _, command = line.partition(" ")
        if command.startswith("key "):
            keys.append((int(time_ms), command))
    return keys


def keys_given(path, since, count, what):
    """Waits for the game to have been given `count` keys after the first `since` key lines."""
    return gw.poll(lambda: (lambda k: k[since:] if len(k) >= since + count else None)(recorded_keys(path)),
                   60, what, every=0.05)


def type_name(win, path):
    """Types the name in the menu; returns the recording's lines of its keys."""
    before = len(recorded_keys(path))
    for key in NAME_KEYS:
        win.key(key)

    def name_lines():
        # A space the menu's wait gave just before it showed may be written after the count.
        given = [c for _, c in recorded_keys(path)[before:]]
        while given[:1] == ["key space"]:
            given.pop(0)
        return given if len(given) >= len(NAME_KEYS) else None
    lines = gw.poll(name_lines, 60, "the recording of the name's keys", every=0.05)
    if lines != NAME_LINES:
        raise gw.Failure(f"the name's keys were recorded as {lines!r}, not {NAME_LINES!r}")
    print(f"the name's keys reached the game as {', '.join(lines)}")
    return lines


def show_hidden_game(win, path, hidden_at):
    """Brings the hidden game back with the q place's key, given after the hidden screen's deaf
    first half second: a β (a key the hidden screen passes over) is typed until the recording
    shows the game was given one late enough."""
    count = len(recorded_keys(path))
    while True:
        win.key("Greek_beta")
        given = keys_given(path, count, 1, "the game to be given a β on the hidden screen")
        count += len(given)
        if given[-1][0] >= hidden_at + HIDDEN_DEAF_MS:
            break
    win.key("semicolon")


def replay_name(args, scratch, lines):
    """The game over's script with the recorded key lines in place of its typed name, played in a
    copy of the data files with an empty score file; returns the names stored."""
    folder = os.path.join(scratch, "replay")
    os.makedirs(folder)
    for name in os.listdir(args.data):
        shutil.copy(os.path.join(args.data, name), folder)
    open(os.path.join(folder, "score"), "wb").close()
    script = open(GAME_OVER, encoding="utf-8").read().splitlines()
    # The last typed text is the name; the earlier ones spend helps.
    at = max(i for i, line in enumerate(script) if line.split()[1:2] == ["type"])
    script[at:at + 1] = [f"{script[at].split()[0]} {key}" for key in lines]
    with open(os.path.join(folder, "script.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(script) + "\n")
    replay = os.path.join(os.path.dirname(os.path.abspath(args.binora)), "binora-replay")
    r = subprocess.run([replay, "script.txt"], cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                       timeout=120)
    if r.returncode != 0:
        raise gw.Failure(f"the game over's replay ended with {r.returncode}: {r.stderr.decode(errors='replace')}")
    return stored_names(os.path.join(folder, "score"))


def play(args, scratch, keep, pal):
    recording = os.path.join(scratch, "recorded.txt")
    with gw.Display() as display:
        env = gw.desktop_env(display, os.path.join(scratch, "config"))
        greek_layout(env)
        with gw.Game([os.path.abspath(args.binora), "--record", recording], scratch, env, scratch) as game:
            win = gw.Window(env, game.proc.pid)
            win.focus()
            screen = gw.Screen(win, pal, keep)
            screen.menu()
            lines = type_name(win, recording)

            screen.level_start_page()
            win.move(*POINTER_AT)
            win.key("space")
            win.wait_for(lambda s: not dialog_open(s, pal), 60, "the level to start")
            win.key("Greek_pi")
            screen.shows(DIALOG_FRAME, "the pause after π")
            win.key("space")
            # The pause comes after the first look at the faces: the cards are down now.
            level = win.wait_for(lambda s: not dialog_open(s, pal), 60, "the level to go on after the pause")
            print("π paused the level, a space went on")

            count = len(recorded_keys(recording))
            win.key("semicolon")  # the key in q's place
            hidden_at = keys_given(recording, count, 1, "the recording of the q place's key")[0]
            if hidden_at[1] != HIDE_LINE:
                raise gw.Failure(f"the q place's key was recorded as {hidden_at[1]!r}, not {HIDE_LINE!r}")
            win.wait_for(all_black, 60, "the empty text screen after the q place's key")
            show_hidden_game(win, recording, hidden_at[0])
            back = win.wait_for(lambda s: not all_black(s), 60, "the game to come back")
            changed = [p for p in BOARD if back(*p) != level(*p)]
            if changed:
                os.makedirs(keep, exist_ok=True)
                level.save_png(os.path.join(keep, "before.png"))
                back.save_png(os.path.join(keep, "failure.png"))
                raise gw.Failure(f"the board came back changed at {changed[:5]}")
            print("the q place's key hid the game, and again brought it back as it was")

            # χ acts as x and leaves the level for the menu, where Esc ends the program, and a key
            # its last lines; the keys come after χ, so none reaches the level.
            win.key("Greek_chi")
            gw.poll(lambda: game.proc.poll() is not None, 60, "the game to end after χ and Esc",
                    between=lambda: win.key("Escape"), between_every=0.3)
            code = game.wait(60)
            if code != 0:
                raise gw.Failure(f"exit code {code}, stderr: {game.stderr_text()!r}")
    names = replay_name(args, scratch, lines)
    if names != [NAME]:
        raise gw.Failure(f"the score file holds the names {names!r}, not [{NAME!r}]")
    print(f"the name typed on the Greek layout is stored as {names[0]}")


if __name__ == "__main__":
    sys.exit(gw.run_test(__doc__.splitlines()[0], "binora-greek-", play, tools=("setxkbmap",)))
