#!/usr/bin/env python3
"""Runs clang-tidy on the given sources, skipping each one whose last clean
check still holds: a source is checked again when its own text, a header it
includes (as the build's ninja dependency log lists them), its compile
command, .clang-tidy or the clang-tidy version changed. Clean results are
kept under BUILD/.tidy-clean; findings are printed and never kept.

usage: tidy_cached.py TIDY BUILD JOBS SOURCE...
"""
import concurrent.futures
import hashlib
import json
import os
import re
import subprocess
import sys


def ninja_deps(build):
    """Object path -> the files it was compiled from, from ninja's log."""
    try:
        out = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True,
                             check=False).stdout
    except OSError:
        return {}
    deps, current = {}, None
    for line in out.splitlines():
        if not line.startswith(" ") and ": #deps" in line:
            current = line.split(":", 1)[0]
            deps[current] = []
        elif current is not None and line.strip():
            deps[current].append(line.strip())
    return deps


def file_digest(path, memo):
    if path not in memo:
        try:
            with open(path, "rb") as f:
                memo[path] = hashlib.sha256(f.read()).hexdigest()
        except OSError:
            memo[path] = "missing"
    return memo[path]


def main():
    tidy, build, jobs, sources = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
    root = os.getcwd()
    with open(os.path.join(build, "compile_commands.json")) as f:
        commands = {os.path.realpath(e["file"]): e for e in json.load(f)}
    version = subprocess.run([tidy, "--version"], capture_output=True, text=True, check=False).stdout
    with open(os.path.join(root, ".clang-tidy"), "rb") as f:
        config = f.read()
    deps = ninja_deps(build)
    memo = {}
    stamps = os.path.join(build, ".tidy-clean")
    os.makedirs(stamps, exist_ok=True)

    def key_of(source):
        entry = commands.get(os.path.realpath(source))
        if entry is None:
            return None
        h = hashlib.sha256()
        h.update(version.encode())
        h.update(config)
        h.update(entry["command"].encode())
        h.update(file_digest(source, memo).encode())
        found = re.search(r"\s-o\s+(\S+)", entry["command"])
        for dep in deps.get(found.group(1) if found else "", []):
            path = dep if os.path.isabs(dep) else os.path.join(build, dep)
            h.update(path.encode())
            h.update(file_digest(path, memo).encode())
        return h.hexdigest()

    todo = []
    for source in sources:
        key = key_of(source)
        if key is None or not os.path.exists(os.path.join(stamps, key)):
            todo.append((source, key))

    def check(item):
        source, key = item
        run = subprocess.run([tidy, "-p", build, "--quiet", "--extra-arg=-Wno-unknown-warning-option", source],
                             capture_output=True, text=True, check=False)
        if run.returncode == 0 and key is not None:
            open(os.path.join(stamps, key), "w").close()
        return run.returncode, run.stdout

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        for code, out in pool.map(check, todo):
            if code != 0:
                failed += 1
                sys.stdout.write(out)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
