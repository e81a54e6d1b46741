#!/usr/bin/env python3
"""Each folder includes only what its layer may use.

The layers point one way: the engine knows nothing of the game; the native module knows
the engine's core values and nothing of the game; the design tables stand on the engine's
core alone; the rules library (the battle model in src/battle/, every other shared rule
in src/rules/, over the tables and the records) never includes a scene node, a screen or
SDL, and the battle model inside it adds only the tables and the game's random source;
the stand-in server shares the wire codec, the design tables, the message catalogue and
the rules library, never screen code, and declares none of the library's figures again
in its own rules; the client never includes the server.

Every quoted include is resolved (beside the including file, then from the project root,
then from src/) to a path under the project root and checked against the rule of the
including file, the most specific rule winning. Angle includes are checked only for the
libraries a layer must not reach (SDL below the engine's drawing part). Exit status 1 on
any include a layer may not make.

    tools/layering.py [--root PROJECT]
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+([<"])([^">]+)[">]', re.M)

# The engine's core: values, log, text kinds, wall clock, random source and plain
# geometry. It needs no SDL, and the tables, the battle model and the server build on it
# alone.
ENGINE_CORE = ["engine/Value.h", "engine/Log.h", "engine/Time.h", "engine/Random.h", "engine/Unicode.h",
               "engine/Geometry.h"]
# The design tables.
TABLES = ["src/commonData/combatInfo/", "src/commonData/ImageInfo.h", "src/commonData/UpgradeExp.h"]
# The rules library: the rules the client and the server must compute alike.
RULES_LIB = ["src/battle/", "src/rules/"]
# The records the rules read (the player mirror and the battle settings), and the plain
# number and text helpers they use; compiled into the rules library.
RECORDS = ["src/commonData/Records.h", "src/commonData/Records.cpp", "src/commonData/ArenaRecords.h",
           "src/commonData/GameData.h",
           "src/commonData/GameData.cpp", "src/commonData/CombatData.h", "src/commonData/CombatData.cpp",
           "src/commonData/CombatKinds.h", "src/tools/LuaTool.h", "src/tools/LuaTool.cpp",
           "src/tools/Saturating.h"]
# Header-only pieces of the wire the rules read replies with.
WIRE = ["src/arenaprotocol.h", "src/net/Refusal.h"]
NO_SDL = ["SDL"]

# (files the rule covers, what they may include, angle includes they may not make, why)
RULES = [
    (["engine/"], ["engine/"], [],
     "the engine knows nothing of the game"),
    (["native/"], ["native/"] + ENGINE_CORE, NO_SDL,
     "the native module uses the engine's values only"),
    (["server/"],
     ["server/", "native/", "src/arenaprotocol.h"] + RULES_LIB + TABLES + ENGINE_CORE
     # The records' field lists, from which the client decodes and the server encodes.
     + ["src/commonData/Records.h", "src/commonData/ArenaRecords.h"]
     # The accounts file lives in the user's data folder, which the store names.
     + ["engine/UserDefault.h"],
     NO_SDL,
     "the server shares the codec, the design tables, the message catalogue, the records and the rules library, never screen code"),
    (TABLES + ["src/commonData/ImageInfo.cpp", "src/commonData/UpgradeExp.cpp"], TABLES + ENGINE_CORE, NO_SDL,
     "the design tables stand on the engine's core alone"),
    (["src/rules/"] + RECORDS, RULES_LIB + RECORDS + TABLES + ENGINE_CORE + WIRE, NO_SDL,
     "the rules library draws no node, shows no screen and opens no window"),
    (["src/battle/"], ["src/battle/", "src/rules/GameRandom.h"] + TABLES + ENGINE_CORE, NO_SDL,
     "the battle model draws no node and opens no window"),
    (["src/"], ["src/", "engine/", "native/"], [],
     "the client uses the engine and the native module, never the server"),
]


def rule_of(rel):
    best = None
    for rule in RULES:
        for member in rule[0]:
            if rel == member or (member.endswith("/") and rel.startswith(member)):
                if best is None or len(member) > best[0]:
                    best = (len(member), rule)
    return best[1] if best else None


def resolve(root, path, inc):
    for base in (os.path.dirname(path), root, os.path.join(root, "src")):
        candidate = os.path.normpath(os.path.join(base, inc))
        if os.path.isfile(candidate):
            return os.path.relpath(candidate, root).replace(os.sep, "/")
    return None


def allowed(rel, prefixes):
    return any(rel == p or (p.endswith("/") and rel.startswith(p)) for p in prefixes)


# The constants and inline functions a header declares, so that none of the rules
# library's is written a second time in the server's own rules.
DECLARED = re.compile(r'^\s*(?:(?:inline|constexpr)\s+)+[\w:<>, ]+?\s\**(\w+)\s*(?:=|\{|\(|\[)', re.M)
SERVER_OWN_RULES = "server/Rules.h"


def declared(text):
    return set(DECLARED.findall(text))


def twice_declared(root):
    """Names the server's own rules declare that the rules library declares as well."""
    library = set()
    for top in RULES_LIB:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if name.endswith(".h"):
                    with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                        library |= declared(f.read())
    path = os.path.join(root, SERVER_OWN_RULES)
    if not os.path.isfile(path):
        return []
    with open(path, encoding="utf-8", errors="replace") as f:
        return sorted(declared(f.read()) & library)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = ap.parse_args()
    root = os.path.normpath(args.root)
    bad = 0
    checked = 0
    for top in ("engine", "native", "server", "src"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if os.path.splitext(name)[1] not in (".h", ".hpp", ".cpp"):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                rule = rule_of(rel)
                if rule is None:
                    continue
                _, may, never, why = rule
                checked += 1
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for kind, inc in INCLUDE.findall(text):
                    if kind == "<":
                        if any(inc.startswith(n) for n in never):
                            print("%s: <%s>: %s" % (rel, inc, why))
                            bad += 1
                        continue
                    target = resolve(root, path, inc)
                    if target is None:
                        print('%s: "%s" is not a file of the project' % (rel, inc))
                        bad += 1
                    elif not allowed(target, may):
                        print('%s: "%s" (%s): %s' % (rel, inc, target, why))
                        bad += 1
    for name in twice_declared(root):
        print("%s: %s is the rules library's; the server takes it from there" % (SERVER_OWN_RULES, name))
        bad += 1
    if bad:
        print("includes across a layer's line or rules written twice: %d" % bad)
        return 1
    print("every include keeps to its layer (%d files)" % checked)
    return 0


if __name__ == "__main__":
    sys.exit(main())
