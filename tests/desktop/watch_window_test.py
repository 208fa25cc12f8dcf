"""binora-replay --window on a private Xvfb: the script plays at the wall clock's pace, Space holds
it still, + runs it faster, and the run leaves the very shots, lines and exit code of the run
without a window."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_window import Display, Failure, Game, desktop_env, poll, run, run_test  # noqa: E402

# The text screen at 1 s, the intro at 4 s, the menu at 15 s; the limit ends the run at 20 s.
SCRIPT = "0 clock 10:00:00\n0 limit 20000\n1000 shot text.raw\n4000 shot intro.raw\n15000 shot menu.raw\n"
SHOTS = ("text.raw", "intro.raw", "menu.raw")


def title(env, window):
    return run(["xdotool", "getwindowname", window], env).stdout.decode().strip()


def body(args, scratch, keep, pal):
    with open(os.path.join(scratch, "script.txt"), "w") as f:
        f.write(SCRIPT)
    headless = subprocess.run([args.binora, "script.txt"], cwd=scratch, capture_output=True, timeout=60)
    expected = {name: open(os.path.join(scratch, name), "rb").read() for name in SHOTS}
    for name in SHOTS:
        os.remove(os.path.join(scratch, name))

    with Display() as display:
        env = desktop_env(display, os.path.join(scratch, "config"))
        started = time.monotonic()
        with Game([args.binora, "--window", "script.txt"], scratch, env, scratch) as game:
            def find():
                ids = run(["xdotool", "search", "--onlyvisible", "--name", "^Binora 2 replay"], env).stdout.split()
                return ids[-1].decode() if ids else None
            window = poll(find, 30, "the replay's window")
            shot = lambda name: os.path.exists(os.path.join(scratch, name))
            poll(lambda: shot("text.raw"), 30, "the shot at 1 s", every=0.02)
            first = time.monotonic() - started
            if first < 0.9:
                raise Failure(f"the shot of virtual second 1 came after {first:.2f} s: not at the wall clock's pace")
            # Held still: the shot of 4 s does not come while the wall clock runs past it (paused
            # within 3 s of the first shot, held for 3.5 s).
            run(["xdotool", "key", "--window", window, "space"], env)
            poll(lambda: "paused" in title(env, window), 10, "the title to say paused")
            paused_at = time.monotonic()
            poll(lambda: time.monotonic() - paused_at > 3.5 or shot("intro.raw"), 10, "the pause's hold")
            if shot("intro.raw"):
                raise Failure("the replay went on while paused")
            run(["xdotool", "key", "--window", window, "space"], env)
            poll(lambda: "paused" not in title(env, window), 10, "the title to say it goes on")
            # Five times twice as fast: 32 times, the rest of the 20 s in well under one.
            for _ in range(5):
                run(["xdotool", "key", "--window", window, "plus"], env)
            poll(lambda: "32x" in title(env, window), 10, "the title to say 32x")
            code = game.wait(30)
            elapsed = time.monotonic() - started
            if elapsed > 15:
                raise Failure(f"the 20 s script took {elapsed:.1f} s at 32 times the speed")
            if code != headless.returncode:
                raise Failure(f"exit code {code}, without the window {headless.returncode}")
            out = open(game.out_path, "rb").read()
            err = open(game.err_path, "rb").read()
            if (out, err) != (headless.stdout, headless.stderr):
                raise Failure(f"the lines differ: {out!r} {err!r}, without the window "
                              f"{headless.stdout!r} {headless.stderr!r}")
    for name in SHOTS:
        got = open(os.path.join(scratch, name), "rb").read()
        if got != expected[name]:
            raise Failure(f"{name} differs from the run without the window")
    print(f"window replay: first shot after {first:.2f} s, held still while paused, "
          f"done in {elapsed:.1f} s, the same shots, lines and exit code {code}")


if __name__ == "__main__":
    sys.exit(run_test("binora-replay --window under Xvfb", "binora-watch-", body))
