#!/usr/bin/env python3
"""Every module's registration function is on start-up's list.

A module file under src/ ends with its registration function, named after the file
(`void registerHomeLayer() {` in src/ui/home/HomeLayer.cpp), and start-up registers
modules only from the list in src/GameModules.cpp, which declares each function under a
comment naming its folder and calls it from one table. A function left off the list
registers nothing and its module is missing at run time, so this fails on:
  - a registration function that the list does not declare, or declares under another
    folder than the file's;
  - a declared function that the table does not call, or a called one not declared
    (but the registry's own, `registerRegistryModules`, which Global.h declares);
  - a declared function that no file of its name defines.
Exit status 1 on any of them.

    tools/module_list.py [--root PROJECT]
"""
import argparse
import os
import re
import sys

LIST = "src/GameModules.cpp"
REGISTRY_OWN = "registerRegistryModules"
FOLDER = re.compile(r'^// (\S+)/$')
DECLARATION = re.compile(r'^void (register\w+)\(\);$')
ENTRY = re.compile(r'^\s+(register\w+),$')


def read_list(path):
    """(name -> folder it is declared under, names the table calls)."""
    declared = {}
    called = []
    folder = None
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if m := FOLDER.match(line):
                folder = m.group(1)
            elif m := DECLARATION.match(line):
                declared[m.group(1)] = folder
            elif m := ENTRY.match(line):
                called.append(m.group(1))
    return declared, called


def defined(root):
    """Registration functions the files define: name -> (folder under src/, file)."""
    found = {}
    src = os.path.join(root, "src")
    for folder, _, files in os.walk(src):
        for name in files:
            if not name.endswith(".cpp"):
                continue
            stem = name[:-len(".cpp")]
            if os.path.join(folder, name) == os.path.join(root, LIST):
                continue
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                if re.search(r'^void register%s\(\) \{' % re.escape(stem), f.read(), re.M):
                    rel = os.path.relpath(folder, src).replace(os.sep, "/")
                    path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                    found["register" + stem] = ("src" if rel == "." else rel, path)
    return found


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = ap.parse_args()
    root = os.path.normpath(args.root)
    declared, called = read_list(os.path.join(root, LIST))
    files = defined(root)
    bad = []
    for name, (folder, path) in sorted(files.items()):
        if name not in declared:
            bad.append("%s: %s is not on start-up's list, so its modules are never registered" % (path, name))
        elif declared[name] != folder:
            bad.append("%s: %s is listed under %s/, but %s defines it" % (LIST, name, declared[name], path))
    for name in sorted(declared):
        if name not in called:
            bad.append("%s: %s is declared but the table never calls it" % (LIST, name))
        if name not in files:
            bad.append("%s: %s is declared, but no file of its name defines it" % (LIST, name))
    for name in called:
        if name not in declared and name != REGISTRY_OWN:
            bad.append("%s: the table calls %s, which the list does not declare" % (LIST, name))
        if called.count(name) > 1:
            bad.append("%s: the table calls %s twice" % (LIST, name))
    for line in dict.fromkeys(bad):
        print(line)
    if bad:
        return 1
    print("every registration function is on start-up's list (%d)" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
