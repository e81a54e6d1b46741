"""The include-circle check on a tree whose includes name their own folder, as the engine's do."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "include_cycles.py")


class IncludeCycles(unittest.TestCase):
    def run_check(self, files, *extra):
        with tempfile.TemporaryDirectory(prefix="herogrid-cycles-%d-" % os.getpid()) as top:
            root = os.path.join(top, "engine")
            for rel, text in files.items():
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            run = subprocess.run([sys.executable, CHECK, "--root", root, *extra], capture_output=True, text=True)
        return run.returncode, run.stdout

    # A three-unit circle written with tree-prefixed includes, across a sub-folder.
    CIRCLE = {
        "Node.h": '#include "engine/Scene.h"\n',
        "Scene.h": '#include "engine/ui/Widget.h"\n',
        "ui/Widget.h": '#include "engine/Node.h"\n',
        "Log.h": "",
        "Log.cpp": '#include "engine/Log.h"\n',
    }

    def test_circles_are_found_through_prefixed_includes_and_allowed_only_as_named(self):
        cases = [
            ("unnamed", [], 1),
            ("named exactly", ["--allow-circle", "Node Scene ui/Widget"], 0),
            ("named without one of its units", ["--allow-circle", "Node Scene"], 1),
        ]
        for name, extra, expected in cases:
            with self.subTest(name):
                code, out = self.run_check(self.CIRCLE, *extra)
                self.assertEqual(code, expected, out)
                self.assertIn("circle of 3: Node Scene ui/Widget", out)

    def test_a_grown_circle_fails_even_when_the_old_one_is_named(self):
        grown = dict(self.CIRCLE, **{"Log.h": '#include "engine/Node.h"\n', "ui/Widget.h": '#include "engine/Log.h"\n'})
        code, out = self.run_check(grown, "--allow-circle", "Node Scene ui/Widget")
        self.assertEqual(code, 1, out)
        self.assertIn("circle of 4", out)


if __name__ == "__main__":
    unittest.main()
