#!/usr/bin/env python3
"""make mutants: plant each fault of scripts/mutants.txt in a copy of the tree, run the tests
against it, and print the faults the tests let through and the score.

Each fault is one exact piece of source text and its replacement. The working tree is only read:
the faults go into copies under build-mutants/ (one a worker, each with its own build), so that an
interrupted run leaves the sources as they were. A C++ fault runs the whole ctest suite but the
window tests (label desktop); a fault of web/page.js runs the browser tests its entry names
against a browser build of the copy.

  scripts/mutants.py [--jobs N] [--only WORD[,WORD...]] [--list FILE]

--only keeps the faults whose name holds WORD (or one of WORD,WORD,...). Exit status: 0 when every fault was caught or has
its reason written in the list, 1 otherwise, 2 when the list does not match the sources (an
original text not found, or found more than once, or a fault that does not build).
"""

import argparse
import os
import queue
import shutil
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORK = os.path.join(ROOT, "build-mutants")
FIELDS = ("file", "from", "to", "sees", "tests", "survives")


class Mutant:
    def __init__(self, name, line):
        self.name, self.line = name, line
        self.fields = {}
        self.result = None  # "killed", "survived", "does not build"
        self.detail = ""
        self.seconds = 0.0

    def __getattr__(self, key):
        if key in FIELDS:
            return self.fields.get(key, "")
        raise AttributeError(key)

    @property
    def web(self):
        return self.file.startswith("web/") and self.file.endswith(".js")


def read_list(path):
    """The list's entries: `## name` starts one, then `field: value` lines; `#` lines are notes."""
    mutants, current, last_key = [], None, None
    for no, raw in enumerate(open(path, encoding="utf-8"), 1):
        line = raw.rstrip("\n")
        if line.startswith("## "):
            current, last_key = Mutant(line[3:].strip(), no), None
            mutants.append(current)
        elif not line.strip() or line.startswith("#"):
            continue
        elif line.startswith("|") and current is not None and last_key:
            # The field goes on over a line break: the text after the bar, blanks and all.
            current.fields[last_key] += "\n" + line[1:]
        elif current is None or ":" not in line:
            sys.exit(f"{path}:{no}: not an entry line: {line}")
        else:
            key, value = line.split(":", 1)
            key = key.strip()
            if key not in FIELDS:
                sys.exit(f"{path}:{no}: unknown field {key!r}")
            # One blank after the colon is the separator; the rest of the line is the text.
            current.fields[key] = value[1:] if value.startswith(" ") else value
            last_key = key
    for m in mutants:
        for key in ("file", "from", "to", "sees"):
            if not m.fields.get(key):
                sys.exit(f"{path}:{m.line}: {m.name}: no {key}")
        if m.web and not m.tests:
            sys.exit(f"{path}:{m.line}: {m.name}: a fault of {m.file} names the browser tests to run")
    names = [m.name for m in mutants]
    for n in set(names):
        if names.count(n) > 1:
            sys.exit(f"{path}: two entries named {n}")
    return mutants


def check_originals(mutants):
    """Each original text must be in its file exactly once: a fault that matches nothing would be a
    fault never planted."""
    wrong = []
    for m in mutants:
        path = os.path.join(ROOT, m.file)
        if not os.path.isfile(path):
            wrong.append(f"{m.name}: {m.file} is not there")
            continue
        count = open(path, encoding="utf-8").read().count(m.fields["from"])
        if count != 1:
            wrong.append(f"{m.name}: {m.file} holds the original text {count} times, not once: "
                         f"{m.fields['from']!r}")
    return wrong


def tracked_files():
    out = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "-z"], cwd=ROOT,
                         check=True, stdout=subprocess.PIPE).stdout.decode()
    return [f for f in out.split("\0") if f and os.path.isfile(os.path.join(ROOT, f))]


def sync_copy(dest, files):
    """The copy takes the working tree's files; a file already the same is left alone, so that its
    build stays up to date."""
    for f in files:
        src, dst = os.path.join(ROOT, f), os.path.join(dest, f)
        with open(src, "rb") as a:
            data = a.read()
        if os.path.isfile(dst):
            with open(dst, "rb") as b:
                if b.read() == data:
                    continue
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        shutil.copy2(src, dst)
    if not os.path.exists(os.path.join(dest, "node_modules")) and os.path.isdir(os.path.join(ROOT, "node_modules")):
        os.symlink(os.path.join(ROOT, "node_modules"), os.path.join(dest, "node_modules"))


def run(cmd, cwd, log, env=None, timeout=1800):
    with open(log, "ab") as out:
        out.write(("$ " + " ".join(cmd) + "\n").encode())
        out.flush()
        try:
            return subprocess.run(cmd, cwd=cwd, stdout=out, stderr=subprocess.STDOUT, env=env,
                                  timeout=timeout).returncode
        except subprocess.TimeoutExpired:
            out.write(b"timed out\n")
            return 124


class Worker:
    def __init__(self, index, files, web):
        self.dir = os.path.join(WORK, f"copy-{index}")
        self.src = os.path.join(self.dir, "tree")
        self.build = os.path.join(self.src, "build")
        self.log = os.path.join(self.dir, "log.txt")
        self.files, self.web = files, web

    def prepare(self):
        os.makedirs(self.src, exist_ok=True)
        open(self.log, "w").close()
        sync_copy(self.src, self.files)
        if run(["cmake", "-S", ".", "-B", "build", "-DCMAKE_BUILD_TYPE=RelWithDebInfo"], self.src, self.log) or \
           run(["cmake", "--build", "build", "-j", "1"], self.src, self.log):
            return f"the unchanged copy in {self.src} does not build (see {self.log})"
        if self.web and self.build_web():
            return f"the unchanged copy's browser build fails (see {self.log})"
        return None

    def build_web(self):
        env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
        if not os.path.isfile(os.path.join(self.src, "build-web", "CMakeCache.txt")):
            if run(["emcmake", "cmake", "-S", ".", "-B", "build-web", "-DCMAKE_BUILD_TYPE=MinSizeRel",
                    "-DBINORA_DESKTOP=OFF", f"-DBINORA_WEB_DATA={self.build}/data"], self.src, self.log, env):
                return 1
        return run(["cmake", "--build", "build-web", "-j", "1"], self.src, self.log, env)

    def test(self, m):
        """Plants the fault, builds, runs the tests, takes the fault out again."""
        path = os.path.join(self.src, m.file)
        original = open(path, encoding="utf-8").read()
        mutated = original.replace(m.fields["from"], m.fields["to"], 1)
        start = time.monotonic()
        try:
            with open(path, "w", encoding="utf-8") as f:
                f.write(mutated)
            open(self.log, "w").close()
            if m.web:
                if self.build_web():
                    return "does not build", f"see {self.log}"
                env = dict(os.environ, BUILD=self.build, BINORA_WEB_FAILURES=os.path.join(self.dir, "web-failures"))
                tests = m.tests.split()
                code = run(["node", "--test", "--test-concurrency=1", *tests], self.src, self.log, env)
                return ("killed", " ".join(os.path.basename(t) for t in tests)) if code else ("survived", "")
            if run(["cmake", "--build", "build", "-j", "1"], self.src, self.log):
                return "does not build", f"see {self.log}"
            run(["ctest", "--test-dir", "build", "-LE", "desktop", "--timeout", "300", "--output-on-failure"],
                self.src, self.log, dict(os.environ, TMPDIR=self.tmp()))
            failed = failed_tests(self.log)
            return ("killed", ", ".join(failed[:3]) + (" ..." if len(failed) > 3 else "")) if failed else ("survived", "")
        finally:
            m.seconds = time.monotonic() - start
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
            shutil.rmtree(os.path.join(self.dir, "tmp"), ignore_errors=True)

    def tmp(self):
        t = os.path.join(self.dir, "tmp")
        os.makedirs(t, exist_ok=True)
        return t


def failed_tests(log):
    """The names ctest lists under "The following tests FAILED"."""
    names, inside = [], False
    for line in open(log, encoding="utf-8", errors="replace"):
        if line.startswith("The following tests FAILED"):
            inside = True
        elif inside and " - " in line:
            names.append(line.split(" - ", 1)[1].split(" (")[0].strip())
        elif inside and not line.strip():
            inside = False
    if not names and "Errors while running CTest" in open(log, encoding="utf-8", errors="replace").read():
        names = ["ctest"]
    return names


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--jobs", type=int, default=min(3, int(os.environ.get("JOBS", "3") or 3)))
    parser.add_argument("--only", default="")
    parser.add_argument("--list", default=os.path.join(ROOT, "scripts", "mutants.txt"))
    args = parser.parse_args()
    jobs = max(1, min(3, args.jobs))

    words = [w for w in args.only.split(",") if w] or [""]
    mutants = [m for m in read_list(args.list) if any(w in m.name for w in words)]
    wrong = check_originals(mutants)
    if wrong:
        print("The list does not match the sources (a file moved, or its code changed):")
        for w in wrong:
            print("  " + w)
        return 2
    if not mutants:
        print("No fault matches --only " + args.only)
        return 2

    native = [m for m in mutants if not m.web]
    web = [m for m in mutants if m.web]
    files = tracked_files()
    workers = [Worker(i, files, web=(i == 0 and bool(web))) for i in range(max(1, min(jobs, len(native) or 1)))]
    print(f"{len(mutants)} faults, {len(native)} of the C++ sources and {len(web)} of the page; "
          f"{len(workers)} copies under {os.path.relpath(WORK, ROOT)}/")
    errors = []
    threads = [threading.Thread(target=lambda w=w: errors.append(w.prepare())) for w in workers]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    errors = [e for e in errors if e]
    if errors:
        print("\n".join(errors))
        return 2

    # The page's faults run one at a time on the first copy (one browser at once), which then helps
    # with the C++ faults the other copies have not taken yet.
    work = queue.Queue()
    for m in native:
        work.put(m)
    lock = threading.Lock()

    def report(m):
        with lock:
            print(f"  {m.result:<14} {m.name} ({m.seconds:.0f} s){': ' + m.detail if m.detail else ''}",
                  flush=True)

    def serve(w, own):
        for m in own:
            m.result, m.detail = w.test(m)
            report(m)
        while True:
            try:
                m = work.get_nowait()
            except queue.Empty:
                break
            m.result, m.detail = w.test(m)
            report(m)

    threads = [threading.Thread(target=serve, args=(w, web if i == 0 else [])) for i, w in enumerate(workers)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()

    broken = [m for m in mutants if m.result == "does not build"]
    survivors = [m for m in mutants if m.result == "survived"]
    killed = [m for m in mutants if m.result == "killed"]
    print()
    if broken:
        print("Faults that do not build (fix their entry in the list):")
        for m in broken:
            print(f"  {m.name} ({m.file}): {m.detail}")
    if survivors:
        print("Survivors:")
        for m in survivors:
            print(f"  {m.name} ({m.file}): {m.sees}")
            reason = m.survives.replace("\n", "\n" + " " * 14)
            print(f"      {'reason: ' + reason if reason else 'NO TEST AND NO REASON'}")
    counted = len(killed) + len(survivors)
    print(f"Score: {len(killed)} of {counted} faults caught"
          + (f" ({100 * len(killed) / counted:.0f}%)" if counted else "")
          + (f", {len(broken)} not built" if broken else ""))
    if broken:
        return 2
    return 1 if any(not m.survives for m in survivors) else 0


if __name__ == "__main__":
    sys.exit(main())
