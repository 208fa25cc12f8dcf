#!/usr/bin/env python3
"""The Debian package: built by CPack, unpacked into a scratch root, and played from there.

Checks that two builds give the same package byte for byte, that lintian finds nothing wrong
with it, what it declares and holds (its dependencies, the launcher and the programs in
/usr/games, built hardened, the data files, the menu and software-centre entries, the icons, the
manual pages, the changelog, the machine-readable copyright), then runs the unpacked launcher as
a player with a scratch home: the first start copies the data files into the player's folder and
reaches the main menu in a real window on a private Xvfb, Esc ends it; later starts keep the
player's own high-score table, bring back damaged or missing game files and make read-only ones
writable again; XDG_DATA_HOME is honoured.
"""

import argparse
import glob
import gzip
import os
import re
import shutil
import stat
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_window as gw  # noqa: E402

DATA_FILES = ["gr.fnt", "qx", "qx2", "qx3n", "intro", "qx.pal", "intro.pal", "score"]
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
DATA = os.path.join("usr", "share", "games", "binora", "data")
# The console font the text screen reads first, and the package that brings it.
CONSOLE_FONT = ("/usr/share/consolefonts/Lat15-VGA16.psf.gz", "console-setup-linux")


def check(ok, message):
    if not ok:
        raise gw.Failure(message)


def output(cmd, **kw):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600, **kw)
    check(r.returncode == 0, f"{' '.join(cmd)} failed ({r.returncode}): {r.stderr.decode(errors='replace')}")
    return r.stdout.decode(errors="replace"), r.stderr.decode(errors="replace")


def build_package(build, out, epoch=None):
    env = dict(os.environ)
    env.pop("SOURCE_DATE_EPOCH", None)
    if epoch is not None:
        env["SOURCE_DATE_EPOCH"] = str(epoch)
    output(["cpack", "-G", "DEB", "-B", out], cwd=build, env=env)
    debs = glob.glob(os.path.join(out, "*.deb"))
    check(len(debs) == 1, f"cpack made {debs}, not one package")
    return debs[0]


def cache_value(build, name):
    for line in open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8"):
        if line.startswith(name + ":"):
            return line.rstrip("\n").split("=", 1)[1]
    return ""


def check_reproducible(source, build, scratch, deb):
    """A second build of the same sources, in another folder and later, makes the same package
    byte for byte: no time stamp and no folder of the build reaches it."""
    other = os.path.join(scratch, "second-build")
    jobs = os.environ.get("JOBS") or str(len(os.sched_getaffinity(0)))  # the cores it may use
    output(["cmake", "-S", source, "-B", other, "-DBUILD_TESTING=OFF",
            "-DCMAKE_BUILD_TYPE=" + cache_value(build, "CMAKE_BUILD_TYPE"),
            "-DCMAKE_CXX_COMPILER=" + cache_value(build, "CMAKE_CXX_COMPILER"),
            "-DCMAKE_C_COMPILER=" + cache_value(build, "CMAKE_C_COMPILER")])
    output(["cmake", "--build", other, "-j", jobs, "--target", "binora", "binora-replay", "package-files", "data"])
    again = build_package(other, os.path.join(scratch, "again"))
    check(same(deb, again), f"two builds of the package differ: {deb} and {again}")
    # SOURCE_DATE_EPOCH, when set, dates every file instead of the changelog.
    dated = build_package(build, os.path.join(scratch, "dated"), epoch=1700000000)
    listing, _ = output(["dpkg-deb", "-c", dated], env=dict(os.environ, TZ="UTC"))
    check(all(" 2023-11-14 " in line for line in listing.splitlines()), f"SOURCE_DATE_EPOCH not honoured:\n{listing}")
    shutil.rmtree(other)
    print("reproducible: a second build in another folder makes the same package byte for byte; "
          "SOURCE_DATE_EPOCH dates every file")


def check_lintian(deb, scratch):
    """lintian finds no error and no warning; its informational notes are shown."""
    # lintian leaves a cache file of its own in the temporary folder: this test's scratch takes it.
    tmp = os.path.join(scratch, "lintian-tmp")
    os.makedirs(tmp, exist_ok=True)
    r = subprocess.run(["lintian", "--fail-on", "error,warning", "--info", "--pedantic", deb],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600, env=dict(os.environ, TMPDIR=tmp))
    tags = r.stdout.decode(errors="replace").strip()
    bad = [t for t in tags.splitlines() if t[:2] in ("E:", "W:")]
    check(r.returncode == 0 and not bad, f"lintian ({r.returncode}):\n{tags}\n{r.stderr.decode(errors='replace')}")
    print("lintian: no errors or warnings" + (f"; notes:\n  " + "\n  ".join(tags.splitlines()) if tags else ""))


def check_hardened(path):
    """Built as dpkg-buildflags asks: a position-independent executable, relocations read-only
    and bound at start-up, a stack protector; fortified calls where the sizes are known."""
    dynamic, _ = output(["readelf", "-d", "-W", path])
    headers, _ = output(["readelf", "-l", "-W", path])
    symbols, _ = output(["readelf", "--dyn-syms", "-W", path])
    check("GNU_RELRO" in headers, f"{path} has no read-only relocations")
    check("BIND_NOW" in dynamic and re.search(r"FLAGS_1.*\bNOW\b.*\bPIE\b", dynamic), f"{path} is not PIE bound now")
    check("__stack_chk_fail" in symbols, f"{path} has no stack protector")
    return re.findall(r"__\w+_chk\b", symbols)


def check_copyright(path, source):
    """Debian's machine-readable copyright: every licence a Files paragraph names has its own
    paragraph with its text, and the fonts the pictures and the game font come from are named."""
    text = open(path, encoding="utf-8").read()
    paragraphs = [p for p in re.split(r"\n\s*\n", text.strip())]
    check(paragraphs[0].startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"),
          "the copyright is not in the machine-readable format")
    fields = [dict(re.findall(r"^(\S+):[ \t]*(.*)$", p, re.M)) for p in paragraphs]
    texts = {f["License"]: p for f, p in zip(fields, paragraphs) if "License" in f and "Files" not in f}
    used = set()
    for f in fields:
        if "Files" in f:
            check(f.get("Copyright") and f.get("License"), f"a Files paragraph without Copyright or License: {f}")
            used.update(re.split(r"\s+(?:and|or)\s+", f["License"]))
    for name in used:
        check(name in texts and len(texts[name].splitlines()) > 1, f"the licence {name} has no paragraph of its own")
    for name in ("OFL-1.1", "Apache-2.0", "Bitstream-Vera", "public-domain", "Expat"):
        check(name in used, f"the copyright does not name {name}")
    for words in ("Noto Color Emoji", "DejaVu Sans Bold", "VGA", "SIL OPEN FONT LICENSE Version 1.1"):
        check(words in text, f"the copyright does not mention {words}")
    # The project's own terms are LICENSE's, word for word.
    licence = open(os.path.join(source, "LICENSE"), encoding="utf-8").read()
    terms = licence[licence.index("Permission is"):].split()
    check(" ".join(terms) in " ".join(w for w in text.split() if w != "."), "the copyright does not hold LICENSE's terms")


def check_manual_page(page, sections, options=()):
    """Formats without a warning, has its sections and describes every option."""
    with gzip.open(page) as f:
        source = f.read()
    r = subprocess.run(["groff", "-k", "-man", "-Tutf8", "-ww", "-z"], input=source, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, timeout=60)
    check(r.returncode == 0 and not r.stderr, f"{page} does not format cleanly: {r.stderr.decode()}")
    text = source.decode("utf-8")
    for section in sections:
        check(f".SH {section}" in text, f"{page} has no {section} section")
    for option in options:
        check(option.replace("-", "\\-") in text, f"{page} does not describe {option}")


def check_contents(deb, root, source, build):
    depends, _ = output(["dpkg-deb", "-f", deb, "Depends"])
    names = {d.strip().split(" ")[0] for d in depends.replace("|", ",").split(",")}
    font, font_package = CONSOLE_FONT
    for need in ("libsdl2-2.0-0", "libc6", font_package):
        check(need in names, f"the package does not depend on {need}: {depends.strip()}")
    owner, _ = output(["dpkg", "-S", font])
    check(owner.split(":")[0] == font_package, f"{font} comes from {owner.strip()}, not {font_package}")
    output(["dpkg-deb", "-x", deb, root])
    usr = os.path.join(root, "usr")
    launcher = os.path.join(usr, "games", "binora")
    replay = os.path.join(usr, "games", "binora-replay")
    game = os.path.join(usr, "libexec", "binora", "binora")
    for path in [launcher, replay, game]:
        check(os.path.isfile(path) and os.access(path, os.X_OK), f"{path} is not an installed program")
    fortified = [check_hardened(path) for path in (replay, game)]
    check(any(fortified), "no fortified call in either program")
    for name in DATA_FILES:
        check(os.path.isfile(os.path.join(root, DATA, name)), f"data file {name} is not installed")

    # Nothing in the package names the folders it was built from and in.
    for folder, _, files in os.walk(root):
        for name in files:
            data = open(os.path.join(folder, name), "rb").read()
            for place in (source, build):
                check(os.path.abspath(place).encode() not in data, f"{name} holds the build's path {place}")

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

    infos = glob.glob(os.path.join(usr, "share", "metainfo", "*.metainfo.xml"))
    check(len(infos) == 1, f"not one AppStream file: {infos}")
    r = subprocess.run(["appstreamcli", "validate", "--no-net", infos[0]], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, timeout=120)
    said = r.stdout.decode(errors="replace")
    check(r.returncode == 0 and not re.search(r"^[EW]:", said, re.M), f"appstreamcli validate ({r.returncode}):\n{said}")
    info = open(infos[0], encoding="utf-8").read()
    check("<launchable type=\"desktop-id\">binora.desktop</launchable>" in info, "the AppStream file launches no binora.desktop")
    check(f'<release version="{dpkg_field(deb, "Version")}"' in info, "the AppStream file does not name this release")

    help_text = subprocess.run([game, "--help"], stdout=subprocess.PIPE, timeout=60).stdout.decode()
    options = sorted(set(re.findall(r"--[a-z][a-z-]+", help_text)))
    check(len(options) > 5, f"binora --help lists no options: {help_text!r}")
    man6 = os.path.join(usr, "share", "man", "man6")
    check_manual_page(os.path.join(man6, "binora.6.gz"),
                      ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", '"EXIT STATUS"'), options)
    check_manual_page(os.path.join(man6, "binora-replay.6.gz"),
                      ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", '"EXIT STATUS"'), ("--help", "--version"))

    doc = os.path.join(usr, "share", "doc", "binora")
    with gzip.open(os.path.join(doc, "changelog.gz")) as f:
        changelog = f.read()
    version = subprocess.run(["dpkg-parsechangelog", "-l", "-", "-S", "Version"], input=changelog,
                             stdout=subprocess.PIPE, timeout=60).stdout.decode().strip()
    check(version == dpkg_field(deb, "Version"), f"the changelog is at {version!r}, the package at {dpkg_field(deb, 'Version')}")
    check_copyright(os.path.join(doc, "copyright"), source)
    return launcher, os.path.join(root, DATA)


def dpkg_field(deb, name):
    value, _ = output(["dpkg-deb", "-f", deb, name])
    return value.strip()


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


def first_start(launcher, shared, scratch, keep):
    """The first start, in a real window: the menu, then Esc; a failure's screenshot goes to keep."""
    home = os.path.join(scratch, "home")
    os.makedirs(home)
    pal = gw.load_palette(os.path.join(shared, "qx.pal"))
    with gw.Display() as display, gw.Game([launcher], scratch, player_env(home, display), scratch) as game:
        win = gw.Window(game.env, game.proc.pid)
        win.focus()
        gw.Screen(win, pal, keep).menu()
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


def start_as_player(launcher, shared, scratch):
    """A player who is not root, with read-only copies of every file and of the folder: the game
    finds its font and pictures, and the launcher leaves the player's table as it was."""
    nobody = 65534
    home = os.path.join(scratch, "player")
    folder = os.path.join(home, ".local", "share", "binora")
    os.makedirs(folder)
    for name in DATA_FILES:
        shutil.copy(os.path.join(shared, name), folder)
    table = os.path.join(folder, "score")
    with open(table, "r+b") as f:
        f.write(b"\x01")
    player_table = open(table, "rb").read()
    for folder_now, _, files in os.walk(home):
        os.chown(folder_now, nobody, nobody)
        for name in files:
            os.chown(os.path.join(folder_now, name), nobody, nobody)
            os.chmod(os.path.join(folder_now, name), 0o444)
    os.chmod(folder, 0o555)
    os.chmod(scratch, 0o755)  # the player reaches the unpacked package and the home inside it
    r = subprocess.run(["setpriv", f"--reuid={nobody}", f"--regid={nobody}", "--clear-groups", launcher], cwd=home,
                       env=player_env(home), stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    out = r.stdout.decode(errors="replace")
    check(r.returncode == 1 and "Loading Greeks..." in out and "does not exist" not in out,
          f"a player's start with read-only files: exit code {r.returncode}, {out!r} {r.stderr.decode(errors='replace')!r}")
    check(open(table, "rb").read() == player_table, "the player's table changed")
    for name in DATA_FILES:
        check(os.stat(os.path.join(folder, name)).st_mode & stat.S_IWUSR, f"the player's {name} is still read-only")
    print("a player without root: the read-only font, pictures and table made writable, the game found them")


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

    # Read-only copies, the folder too: the launcher makes them writable again, and the table and
    # the pictures stay what they were. As root the game itself would not mind, so a player
    # without root's rights starts it too, where a read-only gr.fnt would be reported missing.
    os.chmod(os.path.join(folder, "gr.fnt"), 0o444)
    os.chmod(table, 0o444)
    os.chmod(folder, 0o555)
    start_without_display(launcher, player_env(home), scratch)
    for path in (folder, os.path.join(folder, "gr.fnt"), table):
        mode = os.stat(path).st_mode
        check(mode & stat.S_IRUSR and mode & stat.S_IWUSR, f"{path} was left read-only ({stat.filemode(mode)})")
    check(open(table, "rb").read() == player_table, "making the score writable changed it")
    check(same(os.path.join(folder, "gr.fnt"), os.path.join(shared, "gr.fnt")), "gr.fnt changed")
    if os.geteuid() == 0:
        start_as_player(launcher, shared, scratch)
    print("read-only files and folder: made writable again, their contents kept")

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

    # A relative recording goes where the game was started, not into the game's folder, under
    # whichever spelling of the option.
    for argv in (["--record", "recorded.txt"], ["--rec=recorded.txt"]):
        r = subprocess.run([launcher] + argv, cwd=scratch, env=player_env(home), stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=120)
        recorded = os.path.join(scratch, "recorded.txt")
        check(r.returncode == 1 and os.path.isfile(recorded) and not os.path.exists(os.path.join(folder, "recorded.txt")),
              f"{argv}: exit code {r.returncode}, the recording not in the folder the game was started in")
        check("0 nomouse" in open(recorded, encoding="utf-8").read().splitlines(),
              "a recording without a display does not say that the game found no mouse")
        os.remove(recorded)
    print("--record with a relative file: the recording is where the game was started")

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
    ap.add_argument("--source", required=True, help="the source folder")
    args = ap.parse_args()
    tools = ("cmake", "cpack", "dpkg-deb", "dpkg-parsechangelog", "desktop-file-validate", "groff", "lintian", "appstreamcli",
             "readelf")
    missing = gw.missing_tools() + [t for t in tools if not shutil.which(t)]
    if missing:
        sys.exit("needs " + ", ".join(missing) + " (scripts/install-deps.sh installs them)")
    build = os.path.abspath(args.build)
    keep = os.path.join(build, "test-failures", "desktop_package")
    if os.path.exists(os.path.join(keep, "failure.png")):
        os.remove(os.path.join(keep, "failure.png"))
    scratch = tempfile.mkdtemp(prefix="binora-package-")
    failed = False
    try:
        deb = build_package(build, os.path.join(scratch, "out"))
        check_reproducible(os.path.abspath(args.source), build, scratch, deb)
        check_lintian(deb, scratch)
        launcher, shared = check_contents(deb, os.path.join(scratch, "root"), args.source, build)
        print(f"{os.path.basename(deb)}: dependencies, hardened programs in /usr/games, data files, menu and "
              "AppStream entries, icons, manual pages, changelog and copyright")
        home, folder = first_start(launcher, shared, scratch, keep)
        later_starts(launcher, shared, scratch, home, folder)
    except gw.Failure as e:
        print(f"FAILED: {e}")
        failed = True
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
