#!/usr/bin/env python3
"""Fails when a source file includes a header of a module its own module may not use.

modules.txt (written by CMake) has one line per module: name=folder=dep1,dep2.
A module may include its own folder and the folders of its dependencies, transitively.
"""
import os
import re
import sys

def main():
    modules_file, src = sys.argv[1], sys.argv[2]
    folders, deps = {}, {}
    for line in open(modules_file):
        line = line.strip()
        if not line:
            continue
        name, folder, dep_text = (line.split("=") + ["", ""])[:3]
        folders[name] = folder
        deps[name] = [d for d in dep_text.split(",") if d]
    # the aggregate target 'platform' stands for every platform module but the desktop host
    platform_all = [n for n, f in folders.items() if f.startswith("platform/") and f != "platform/desktop"]

    def closure(name, seen):
        for d in deps.get(name, []):
            for dd in (platform_all if d == "platform" else [d]):
                if dd not in seen:
                    seen.add(dd)
                    closure(dd, seen)
        return seen

    allowed = {}
    for name, folder in folders.items():
        allowed[folder] = {folders[d] for d in closure(name, {name}) if d in folders}
    by_len = sorted(folders.values(), key=len, reverse=True)
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
    bad = []
    for root, _, files in os.walk(src):
        for f in files:
            if not f.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, f)
            rel = os.path.relpath(path, src)
            own = next((m for m in by_len if rel.startswith(m + "/")), None)
            if own is None:
                continue
            for n, line in enumerate(open(path, encoding="utf-8"), 1):
                m = include.match(line)
                if not m:
                    continue
                target = next((x for x in by_len if m.group(1).startswith(x + "/")), None)
                if target is not None and target not in allowed[own]:
                    bad.append(f"{rel}:{n}: {own} may not include {m.group(1)}")
    for b in bad:
        print(b)
    return 1 if bad else 0

if __name__ == "__main__":
    sys.exit(main())
