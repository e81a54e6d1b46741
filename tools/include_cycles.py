#!/usr/bin/env python3
"""Circles in the include graph of the client's or the engine's sources.

Each source counts as one unit with its header (src/a/B.cpp and src/a/B.h are the unit
a/B). A unit depends on every unit whose header one of its files includes. The strongly
connected parts of that graph with more than one unit are circles; a pair of units in the
same folder is allowed, anything larger (or across folders) is reported. Exit status 1
when such a circle exists, so CI can hold the line.

    tools/include_cycles.py [--root src] [--verbose] [--allow-circle "unit unit ..."]...

`--allow-circle` names a circle that is allowed, unit for unit (the engine's scene graph,
whose node, scene, director, scheduler, actions and touch dispatch know each other by
design): it is reported but does not fail, and any other circle, or that one grown or
changed, still fails.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def units_of(root):
    units = {}
    for folder, _, files in os.walk(root):
        for name in files:
            stem, ext = os.path.splitext(name)
            if ext not in (".h", ".hpp", ".cpp"):
                continue
            rel = os.path.relpath(os.path.join(folder, stem), root)
            units.setdefault(rel, []).append(os.path.join(folder, name))
    return units


def edges_of(root, units):
    edges = {u: set() for u in units}
    for unit, files in units.items():
        for path in files:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for inc in INCLUDE.findall(text):
                stem = os.path.splitext(inc)[0]
                here = os.path.relpath(os.path.join(os.path.dirname(path), stem), root)
                # Includes name the folder of the tree they point into ("src/a/B.h", "engine/Node.h").
                prefix = os.path.basename(os.path.normpath(root)) + "/"
                for candidate in (stem[len(prefix):] if stem.startswith(prefix) else stem, here):
                    if candidate in units and candidate != unit:
                        edges[unit].add(candidate)
                        break
    return edges


def strongly_connected(edges):
    index, low, stack, on, parts = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        # Iterative Tarjan: the graph is deep enough to hit Python's recursion limit.
        work = [(v, iter(sorted(edges[v])))]
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        while work:
            node, it = work[-1]
            advanced = False
            for w in it:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    on.add(w)
                    work.append((w, iter(sorted(edges[w]))))
                    advanced = True
                    break
                if w in on:
                    low[node] = min(low[node], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                part = []
                while True:
                    w = stack.pop()
                    on.discard(w)
                    part.append(w)
                    if w == node:
                        break
                parts.append(sorted(part))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return parts


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src"))
    ap.add_argument("--verbose", action="store_true")
    ap.add_argument("--allow-circle", action="append", default=[])
    args = ap.parse_args()
    root = os.path.normpath(args.root)
    units = units_of(root)
    edges = edges_of(root, units)
    allowed = [sorted(a.split()) for a in args.allow_circle]
    bad = []
    for part in strongly_connected(edges):
        if len(part) < 2:
            continue
        same_folder_pair = len(part) == 2 and os.path.dirname(part[0]) == os.path.dirname(part[1])
        if args.verbose or not same_folder_pair:
            print(("allowed pair: " if same_folder_pair else "circle of %d: " % len(part)) + " ".join(part))
        if not same_folder_pair and part in allowed:
            print("  (allowed by name)")
        elif not same_folder_pair:
            bad.append(part)
    if bad:
        print("include circles larger than a same-folder pair: %d" % len(bad))
        return 1
    print("no include circle larger than a same-folder pair" + (" besides those allowed by name" if allowed else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
