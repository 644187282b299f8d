#!/usr/bin/env python3
"""Reads the source files of a built tree with clang, once each, without
compiling them (-fsyntax-only), for the warnings that gcc does not give: a
virtual function that lacks "override" where its class marks the others, a
function that hides a virtual one of its base, and a dropped status of a
virtual [[nodiscard]] function. The flags are the gcc build's own (its
compile_commands.json), so the files that build generates (moc, uic) are
read from there. Every file of the libraries and programs is read; of the
tests, those that may declare a class with virtual functions (and one file
for each of the tests' headers that may). Answers 1 and lists the findings
when there is any.

usage: clang-warnings.py <build dir> [jobs]
"""
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

WARNINGS = ["-Wno-everything", "-Winconsistent-missing-override", "-Woverloaded-virtual", "-Wunused-result"]
# Flags of gcc that clang does not know; the rest are shared.
GCC_ONLY = {"-fuse-ld=gold"}


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
VIRTUAL = re.compile(r"\b(override|virtual)\b")
BASE = re.compile(r"^\s*(?:class|struct)\s+\w+(?:\s+final)?\s*:\s*(?:(?:public|protected|private)\s+)?([A-Za-z_][\w:]*)",
                  re.M)


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def has_classes_to_check(text):
    """Whether the text may declare a class that overrides or hides a
    virtual function: a virtual or override, or a base other than QObject
    (every test's own class is a QObject with slots alone)."""
    return bool(VIRTUAL.search(text)) or any(b != "QObject" for b in BASE.findall(text))


def test_sources_to_read(root, tests):
    """The tests' files that the check reads: each that may declare such a
    class itself, then, for each of the tests' own headers that may, the
    first file that includes it (through other headers too)."""
    headers = {}
    closure = {}

    def includes(path):
        if path in closure:
            return closure[path]
        closure[path] = set()
        found = set()
        for name in INCLUDE.findall(read(path)):
            if name.startswith("tests/"):
                header = os.path.join(root, name)
                found.add(header)
                found |= includes(header)
        closure[path] = found
        return found

    chosen = [s for s in tests if has_classes_to_check(read(s))]
    covered = set()
    for s in chosen:
        covered |= includes(s)
    for s in tests:
        for header in sorted(includes(s)):
            if header in covered:
                continue
            if headers.setdefault(header, has_classes_to_check(read(header))):
                chosen.append(s)
                covered |= includes(s)
                break
    return set(chosen)


def commands(build):
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    seen = set()
    unique = []
    for e in entries:
        source = os.path.normpath(os.path.join(e["directory"], e["file"]))
        # The generated moc files hold no class of ours; every other file once.
        if "_autogen" + os.sep in source or source in seen:
            continue
        seen.add(source)
        unique.append((source, e))
    tests_dir = os.path.join(root, "tests") + os.sep
    tests = [s for s, _ in unique if s.startswith(tests_dir)]
    wanted = test_sources_to_read(root, tests)
    for source, e in unique:
        if source.startswith(tests_dir) and source not in wanted:
            continue
        args = shlex.split(e["command"]) if "command" in e else list(e["arguments"])
        out = []
        skip = False
        for a in args[1:]:
            if skip:
                skip = False
                continue
            if a == "-o":
                skip = True
                continue
            if a == "-c" or a in GCC_ONLY or a.startswith("-W"):
                continue
            out.append(a)
        yield e["directory"], ["clang++"] + out + WARNINGS + ["-fsyntax-only"]


def run(item):
    directory, cmd = item
    p = subprocess.run(cmd, cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return p.returncode, p.stdout


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    build = sys.argv[1]
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count() or 1
    found = {}
    failed = []
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for code, text in pool.map(run, list(commands(build))):
            for line in text.splitlines():
                m = re.match(r"^(\S+?):(\d+):\d+: (warning|error): (.*)$", line)
                if m:
                    key = (os.path.normpath(m.group(1)), int(m.group(2)), m.group(4))
                    found[key] = m.group(3)
            if code != 0 and not found:
                failed.append(text)
    for (path, line, message), kind in sorted(found.items()):
        print("%s:%d: %s: %s" % (os.path.relpath(path), line, kind, message))
    for text in failed[:3]:
        print(text)
    if found or failed:
        print("clang-warnings: %d finding(s)" % len(found), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
