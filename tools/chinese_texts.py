#!/usr/bin/env python3
"""Chinese texts written into code outside the text tables, and text keys the table lacks.

Every word a player reads comes from the text tables: the client's `STRINGS`
(src/commonData/Strings.cpp) with its hint texts (src/commonData/Errors.cpp) and the
role-name word lists (src/commonData/NameData.cpp), and the stand-in server's own words
(server/Texts.h), which it sends for the client to show. So a text is changed in one
place and a screen shows what the table holds. This check reads every C++ source under
src/, engine/, native/ and server/, finds the string literals that hold a Chinese
character (comments are not literals; tests are not read, they spell the texts out to
compare), and reports each one outside those tables and outside the written exceptions
below. It also reports every key a screen reads by name (`texts::get("key")`,
`texts::format("key", ...)`, `getStr("key")`) that the client's table lacks, which would
show "default". Exit status 1 on any finding, so CI holds the line.

    tools/chinese_texts.py [--root PROJECT] [--list]

`--list` prints every Chinese literal found, tables included, one per line.
"""
import argparse
import os
import re
import sys

FOLDERS = ["src", "engine", "native", "server"]
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".inl")

STRINGS_TABLE = "src/commonData/Strings.cpp"
TABLES = {
    STRINGS_TABLE,
    "src/commonData/Errors.cpp",
    "src/commonData/NameData.cpp",
    "server/Texts.h",
}

# Literals that stay in code, each with the place it may stand and the reason. A place is
# a file and an anchor text in it: the literals allowed are those of the statement the
# anchor starts (up to its ";"), or of the braced block it opens when a "{" comes first.
# Keep this short: an entry needs a reason a reviewer accepts, not a wish to skip the table.
EXCEPTIONS = [
    ("src/guide/GuideInfo.cpp", "buildDialogues()",
     "the guide's dialogue lines are the design table `DialogueInfo`, given as a literal "
     "whose rows hold their speaker's point beside their text (`str`); a line belongs to its row"),
    ("src/guide/GuideCombatInfo.cpp", "t.NAME =",
     "the guided first battle's table `GuideCombatInfo` names its `NAME` as a field of the literal"),
    ("src/ui/mail/MailRecord.cpp", "kRevengeSalutation =",
     "the salutation a revenge mail arrives with from the server, compared, never shown "
     "by the client (it shows the salutation the mail carries)"),
]

# The reads of a key by name.
KEY_READ = re.compile(r'(?:texts::get|texts::format|getStr)\(\s*"([^"\\]+)"')
TABLE_KEY = re.compile(r'\{"([^"\\]+)", TextEntry\(')

# A Chinese character: the unified ideographs, their extension A, the CJK punctuation and
# the full-width forms (a full-width colon alone is a text a player reads).
CHINESE = re.compile("[\u3000-\u303f\u3400-\u4dbf\u4e00-\u9fff\uff00-\uffef]")

# The start of a literal: an optional encoding prefix, then a raw or an ordinary string.
LITERAL = re.compile(r'(?:u8|u|U|L)?(R"([^()\\\s]{0,16})\(|")')


def literals(text):
    """Yields (line, offset, literal body) for every string literal of a C++ source text."""
    i, n, line = 0, len(text), 1
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
        elif c == "'":
            # A character literal, or a digit separator (1'000) when a digit comes before.
            if i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_") and text[i - 1].isdigit():
                i += 1
                continue
            j = i + 1
            while j < n and text[j] not in "'\n":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        elif c == '"' or ((c in "uUL8R") and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_"))):
            m = LITERAL.match(text, i)
            if not m:
                i += 1
                continue
            start_line, start = line, i
            if m.group(1).startswith("R"):
                close = ")" + m.group(2) + '"'
                end = text.find(close, m.end())
                end = n if end < 0 else end
                body = text[m.end():end]
                i = min(n, end + len(close))
            else:
                j = m.end()
                while j < n and text[j] not in '"\n':
                    j += 2 if text[j] == "\\" else 1
                body = text[m.end():j]
                i = j + 1
            line += body.count("\n")
            yield start_line, start, body
        else:
            i += 1


def extent(text, at):
    """The span of the statement or braced block that starts at `at`."""
    semi, brace = text.find(";", at), text.find("{", at)
    if brace < 0 or (0 <= semi < brace):
        return at, (len(text) if semi < 0 else semi)
    depth = 0
    for i in range(brace, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return at, i
    return at, len(text)


def excused_spans(rel, text, exceptions):
    spans = []
    for path, anchor, _ in exceptions:
        if path != rel:
            continue
        at = text.find(anchor)
        if at >= 0:
            spans.append(extent(text, at))
    return spans


def sources(root):
    for folder in FOLDERS:
        for dirpath, dirnames, files in os.walk(os.path.join(root, folder)):
            dirnames.sort()
            for name in sorted(files):
                if name.endswith(SOURCES):
                    path = os.path.join(dirpath, name)
                    with open(path, encoding="utf-8", errors="replace") as f:
                        yield os.path.relpath(path, root).replace(os.sep, "/"), f.read()


def scan(root, exceptions=EXCEPTIONS):
    """(every Chinese literal as (path, line, body, allowed)), (every key read as (path, line, key))."""
    found, reads = [], []
    for rel, text in sources(root):
        spans = excused_spans(rel, text, exceptions)
        for line, at, body in literals(text):
            if CHINESE.search(body):
                allowed = rel in TABLES or any(a <= at < b for a, b in spans)
                found.append((rel, line, body, allowed))
        for m in KEY_READ.finditer(text):
            reads.append((rel, text.count("\n", 0, m.start()) + 1, m.group(1)))
    return found, reads


def table_keys(root):
    with open(os.path.join(root, STRINGS_TABLE), encoding="utf-8") as f:
        return set(TABLE_KEY.findall(f.read()))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    ap.add_argument("--list", action="store_true")
    args = ap.parse_args()
    root = os.path.normpath(args.root)
    found, reads = scan(root)
    if args.list:
        for rel, line, body, _ in found:
            print('%s:%d: "%s"' % (rel, line, body))
        return 0
    failed = False
    for rel, line, body, allowed in found:
        if not allowed:
            print('%s:%d: Chinese text outside the text tables: "%s"' % (rel, line, body))
            failed = True
    keys = table_keys(root)
    for rel, line, key in reads:
        if key not in keys:
            print("%s:%d: the text table has no key %s" % (rel, line, key))
            failed = True
    if failed:
        print("chinese_texts: move every text into the text table (%s) and read it by a key the "
              "table holds" % STRINGS_TABLE, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
