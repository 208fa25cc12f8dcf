#!/usr/bin/env python3
"""The Debian package: built by CPack, unpacked into a scratch root, and played from there.

Checks what the package declares and holds (its dependencies, the launcher, the game, the data
files, the menu entry, the icons, the manual page), then runs the unpacked launcher as a player
with a scratch home: the first start copies the data files into the player's folder and reaches
the main menu in a real window on a private Xvfb, Esc ends it; later starts keep the player's
own high-score table and bring back damaged or missing game files; XDG_DATA_HOME is honoured.
"""

import argparse
import glob
import gzip
import os
import shutil
import stat
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_window as gw  # noqa: E402

DATA_FILES = ["gr.fnt", "qx", "qx2", "qx3n", "intro", "qx.pal", "intro.pal", "score"]
ICON_SIZES = [64, 128, 256]


def check(ok, message):
    if not ok:
        raise gw.Failure(message)


def output(cmd, **kw):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600, **kw)
    check(r.returncode == 0, f"{' '.join(cmd)} failed ({r.returncode}): {r.stderr.decode(errors='replace')}")
    return r.stdout.decode(errors="replace"), r.stderr.decode(errors="replace")


def build_package(build, out):
    output(["cpack", "-G", "DEB", "-B", out], cwd=build)
    debs = glob.glob(os.path.join(out, "*.deb"))
    check(len(debs) == 1, f"cpack made {debs}, not one package")
    return debs[0]


def check_contents(deb, root):
    depends, _ = output(["dpkg-deb", "-f", deb, "Depends"])
    names = {d.strip().split(" ")[0] for d in depends.replace("|", ",").split(",")}
    for need in ("libsdl2-2.0-0", "libc6"):
        check(need in names, f"the package does not depend on {need}: {depends.strip()}")
    output(["dpkg-deb", "-x", deb, root])
    usr = os.path.join(root, "usr")
    launcher = os.path.join(usr, "bin", "binora")
    for path in [launcher, os.path.join(usr, "bin", "binora-replay"), os.path.join(usr, "libexec", "binora", "binora")]:
        check(os.path.isfile(path) and os.access(path, os.X_OK), f"{path} is not an installed program")
    for name in DATA_FILES:
        check(os.path.isfile(os.path.join(usr, "share", "binora", "data", name)), f"data file {name} is not installed")

    desktop = os.path.join(usr, "share", "applications", "binora.desktop")
    problems = "".join(output(["desktop-file-validate", desktop]))
    check(not problems.strip(), f"binora.desktop: {problems}")
    entry = dict(line.rstrip("\n").split("=", 1) for line in open(desktop, encoding="utf-8") if "=" in line)
    check(entry.get("Exec", "").split()[0] == "binora", "the menu entry does not start the launcher")
    for size in ICON_SIZES:
        icon = os.path.join(usr, "share", "icons", "hicolor", f"{size}x{size}", "apps", entry.get("Icon", "") + ".png")
        check(os.path.isfile(icon), f"no {size}x{size} icon named by the menu entry")
        head = open(icon, "rb").read(24)
        check(head[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", head[16:24]) == (size, size),
              f"{icon} is not a {size}x{size} PNG")

    page = os.path.join(usr, "share", "man", "man6", "binora.6.gz")
    with gzip.open(page) as f:
        source = f.read()
    r = subprocess.run(["groff", "-k", "-man", "-Tutf8", "-ww", "-z"], input=source, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, timeout=60)
    check(r.returncode == 0 and not r.stderr, f"the manual page does not format cleanly: {r.stderr.decode()}")
    text = source.decode("utf-8")
    for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "FILES", '"EXIT STATUS"'):
        check(f".SH {section}" in text, f"the manual page has no {section} section")
    return launcher, os.path.join(usr, "share", "binora", "data")


def player_env(home, display=None, **extra):
    env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "SDL_")) and k not in
           ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "HOME")}
    env["HOME"] = home
    if display:
        env["DISPLAY"] = display.name
    env.update(extra)
    return env


def same(a, b):
    return open(a, "rb").read() == open(b, "rb").read()


def first_start(launcher, shared, scratch):
    """The first start, in a real window: the menu, then Esc."""
    home = os.path.join(scratch, "home")
    os.makedirs(home)
    pal = gw.load_palette(os.path.join(shared, "qx.pal"))
    with gw.Display() as display, gw.Game([launcher], scratch, player_env(home, display), scratch) as game:
        win = gw.Window(game.env, game.proc.pid)
        win.focus()
        gw.Screen(win, pal, scratch).menu()
        win.key("Escape")
        code = game.wait(60)
        lines = game.stdout_lines()
    check(code == 0, f"Esc in the menu ended the installed game with exit code {code}: {game.stderr_text()}")
    check(lines[-2:] == ["Exiting from binora...", "Have a nice computing..."], f"console lines {lines!r}")
    folder = os.path.join(home, ".local", "share", "binora")
    for name in DATA_FILES:
        path = os.path.join(folder, name)
        check(os.path.isfile(path) and same(path, os.path.join(shared, name)), f"{name} was not copied to {folder}")
        check(os.stat(path).st_mode & stat.S_IWUSR, f"the player's copy of {name} is not writable")
    print(f"first start: the data files copied to {folder}, the menu reached, Esc gave exit code 0")
    return home, folder


def start_without_display(launcher, env, cwd):
    """A start that ends at the mouse check: the launcher's work is done, the game found its files."""
    r = subprocess.run([launcher], cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    out = r.stdout.decode(errors="replace")
    check(r.returncode == 1 and "Loading Greeks..." in out,
          f"a start without a display gave exit code {r.returncode}, output {out!r} {r.stderr.decode(errors='replace')!r}")


def later_starts(launcher, shared, scratch, home, folder):
    # The player's table stays; a damaged palette and a missing picture come back.
    table = os.path.join(folder, "score")
    player_table = open(table, "rb").read()[::-1]
    with open(table, "wb") as f:
        f.write(player_table)
    with open(os.path.join(folder, "qx.pal"), "r+b") as f:
        f.write(b"\x3f\x3f\x3f")
    os.remove(os.path.join(folder, "qx2"))
    start_without_display(launcher, player_env(home), scratch)
    check(open(table, "rb").read() == player_table, "a later start replaced the player's score")
    for name in ("qx.pal", "qx2"):
        check(same(os.path.join(folder, name), os.path.join(shared, name)), f"a later start did not restore {name}")
    print("later start: the player's score kept, qx.pal and qx2 restored")

    # XDG_DATA_HOME, when absolute, holds the folder; a relative one counts as unset.
    cases = [("absolute", os.path.join(scratch, "xdg"), os.path.join(scratch, "xdg", "binora")),
             ("relative", "relative/dir", os.path.join(scratch, "home2", ".local", "share", "binora"))]
    for what, value, expected in cases:
        env = player_env(os.path.join(scratch, "home2"), XDG_DATA_HOME=value)
        os.makedirs(env["HOME"], exist_ok=True)
        start_without_display(launcher, env, scratch)
        check(all(same(os.path.join(expected, n), os.path.join(shared, n)) for n in DATA_FILES),
              f"with an {what} XDG_DATA_HOME the files are not in {expected}")
        shutil.rmtree(expected)
    print("XDG_DATA_HOME: an absolute one holds the folder, a relative one is passed over")

    # With no folder to be had the launcher says why and does not start the game in a stray place.
    env = player_env(home)
    del env["HOME"]
    r = subprocess.run([launcher], cwd=scratch, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    check(r.returncode == 2 and b"HOME" in r.stderr and not r.stdout,
          f"without HOME and XDG_DATA_HOME: exit code {r.returncode}, {r.stdout!r} {r.stderr!r}")
    print("without HOME: exit code 2 and the reason, the game not started")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", required=True, help="the build folder (everything built)")
    args = ap.parse_args()
    missing = gw.missing_tools() + [t for t in ("cpack", "dpkg-deb", "desktop-file-validate", "groff")
                                     if not shutil.which(t)]
    if missing:
        sys.exit("needs " + ", ".join(missing) + " (scripts/install-deps.sh installs them)")
    scratch = tempfile.mkdtemp(prefix="binora-package-")
    failed = False
    try:
        deb = build_package(os.path.abspath(args.build), os.path.join(scratch, "out"))
        launcher, shared = check_contents(deb, os.path.join(scratch, "root"))
        print(f"{os.path.basename(deb)}: dependencies, programs, data files, menu entry, icons and manual page")
        home, folder = first_start(launcher, shared, scratch)
        later_starts(launcher, shared, scratch, home, folder)
    except gw.Failure as e:
        print(f"FAILED: {e}")
        failed = True
    finally:
        if not os.path.exists(os.path.join(scratch, "failure.png")):
            shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
