#!/usr/bin/env python3
"""docs/architecture.md against the tree: every header of every library is named in it, and every
file, folder, CMake target, CMake function and code name (`TakeFrame`, `wayOut.DropUnfinishedWrite`)
it names is there.

A header DIR/NAME.h is named when the text holds its path (`DIR/NAME.h`, `DIR/NAME.*` or
`DIR/NAME`), or when a table row whose first cell is `DIR/` lists `NAME` (or `NAME.h`, `NAME.*`)
in its second cell, the row's files. A path with a word in capitals (`shell/NAME_main.cpp`,
`SHOT.raw`) stands for any name and is not looked up.

Each failure is one line that names the file and what is missing, so that a move elsewhere in
the tree tells at once which line of the document to change.
"""

import argparse
import glob
import os
import re
import sys

DOC = "docs/architecture.md"
# The game's libraries, the backends under platform/ included, and the browser build's own folder.
LIBRARIES = ["platform", "gfx", "services", "scores", "game", "shell", "web"]
# The folders a path in the document may start with.
TOP_FOLDERS = LIBRARIES + ["tests", "docs", "scripts", "fuzz", "tools", "bench", "cmake"]
# File names in capitals that are real names, not stand-ins.
REAL_CAPITALS = {"README", "CMakeLists", "CONTRIBUTING", "LICENSE"}

PATH_RE = re.compile(r"(?<![\w/.\-])((?:%s)/[\w./*\-]*)" % "|".join(TOP_FOLDERS))
TICKS_RE = re.compile(r"`([^`\n]+)`")


def headers(source):
    found = []
    for lib in LIBRARIES:
        for folder, _, files in os.walk(os.path.join(source, lib)):
            for f in files:
                if f.endswith(".h"):
                    found.append(os.path.relpath(os.path.join(folder, f), source).replace(os.sep, "/"))
    return sorted(found)


def table_rows(text):
    """Every table row whose first cell is a folder in backticks: {folder: [names in its files cell]}."""
    rows = {}
    for line_no, line in enumerate(text.splitlines(), 1):
        cells = [c.strip() for c in line.strip().strip("|").split("|")] if line.lstrip().startswith("|") else []
        if len(cells) < 2:
            continue
        m = re.fullmatch(r"`([\w/]+/)`", cells[0])
        if not m:
            continue
        rows[m.group(1).rstrip("/")] = (line_no, TICKS_RE.findall(cells[1]))
    return rows


def is_stand_in(path):
    words = re.split(r"[/._\-*]+", path)
    return any(re.fullmatch(r"[A-Z]{2,}\w*", w) and w not in REAL_CAPITALS for w in words)


def exists(source, path):
    full = os.path.join(source, path)
    if "*" in path:
        return bool(glob.glob(full))
    if path.endswith("/"):
        return os.path.isdir(full)
    if os.path.exists(full):
        return True
    # A name without its ending stands for its header and source (`platform/sdl/gamepad`).
    return "." not in os.path.basename(path) and bool(glob.glob(full + ".*"))


def header_named(header, text, rows):
    folder, name = header.rsplit("/", 1)
    stem = name[:-2]
    base = re.escape(f"{folder}/{stem}")
    if re.search(r"(?<![\w/])%s(\.h\b|\.\*|(?![\w/.]))" % base, text):
        return True
    if folder in rows:
        _, names = rows[folder]
        return any(n in (stem, name, stem + ".*") for n in names)
    return False


def cmake_names(source):
    """The targets and functions the build defines."""
    targets, functions = set(), set()
    for folder, dirs, files in os.walk(source):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build")) and d != "node_modules"]
        for f in files:
            if f == "CMakeLists.txt" or f.endswith(".cmake"):
                text = open(os.path.join(folder, f), encoding="utf-8").read()
                targets.update(re.findall(r"add_(?:library|executable)\(\s*([\w\-]+)", text))
                functions.update(re.findall(r"(?:function|macro)\(\s*(\w+)", text))
    return targets, functions


def code_words(source):
    """Every word of the sources, headers, scripts and CMake lists."""
    words = set()
    for top in TOP_FOLDERS:
        for folder, _, files in os.walk(os.path.join(source, top)):
            for f in files:
                if f.endswith((".h", ".cpp", ".js", ".mjs", ".py", ".txt", ".cmake", ".html", ".sh")):
                    with open(os.path.join(folder, f), encoding="utf-8", errors="replace") as src:
                        words.update(re.findall(r"\w+", src.read()))
    return words


def code_names(tick):
    """The names in mixed case in a backticked piece of code, which the code must hold: `TakeFrame()`,
    `ShowHighScores(result)` gives ShowHighScores (arguments are the reader's), `Backend::NowNs`
    both."""
    head = re.sub(r"\(.*", "", tick)
    return [w for w in re.split(r"\W+", head)
            if re.search("[a-z]", w) and re.search("[A-Z]", w) and not is_stand_in(w)]


def problems(source):
    text = open(os.path.join(source, DOC), encoding="utf-8").read()
    lines = text.splitlines()
    rows = table_rows(text)
    found = []

    for header in headers(source):
        if not header_named(header, text, rows):
            folder, name = header.rsplit("/", 1)
            where = (f"the files cell of the `{folder}/` row (line {rows[folder][0]})" if folder in rows
                     else f"a table row `{folder}/`, or its path anywhere")
            found.append(f"{DOC} does not name the header {header}: list `{name[:-2]}` in {where}")

    for folder, (line_no, names) in rows.items():
        if not os.path.isdir(os.path.join(source, folder)):
            found.append(f"{DOC}:{line_no}: the row `{folder}/` names a folder that is not there")
            continue
        for n in names:
            n = n.split(" ")[0]
            if is_stand_in(n) or not re.fullmatch(r"[\w.*]+", n):
                continue
            if not exists(source, f"{folder}/{n}"):
                found.append(f"{DOC}:{line_no}: the row `{folder}/` names `{n}`, but {folder}/{n} "
                             f"(or {folder}/{n}.*) is not there")

    targets, functions = cmake_names(source)
    words = code_words(source)
    for line_no, line in enumerate(lines, 1):
        for path in PATH_RE.findall(line):
            path = path.rstrip(".")
            if path.endswith("/*"):
                path = path[:-1]
            if is_stand_in(path) or exists(source, path):
                continue
            found.append(f"{DOC}:{line_no}: names {path}, which is not in the tree")
        for tick in TICKS_RE.findall(line):
            call = re.fullmatch(r"(binora_\w+)\(.*", tick)
            if call and call.group(1) not in functions:
                found.append(f"{DOC}:{line_no}: names the CMake function {call.group(1)}, which no "
                             "CMake list defines")
                continue
            for name in code_names(tick):
                if name not in words:
                    found.append(f"{DOC}:{line_no}: names `{name}`, which no source of the tree holds")
            target = re.fullmatch(r"(platform(?:_\w+)?|binora_core|binora-\w+|test_\w+)", tick)
            if target and not is_stand_in(tick) and tick not in targets:
                found.append(f"{DOC}:{line_no}: names the CMake target {tick}, which no CMake list "
                             "defines")
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True, help="the top of the source tree")
    args = parser.parse_args()
    found = problems(args.source)
    for p in found:
        print(p)
    if found:
        print(f"{len(found)} line(s) of {DOC} to bring up to date with the tree")
        return 1
    print(f"{DOC}: every header named, every file and target it names there")
    return 0


if __name__ == "__main__":
    sys.exit(main())
