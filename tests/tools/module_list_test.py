"""The check that every module's registration function is on start-up's list."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "module_list.py")

HOME = '''#include "ui/home/HomeLayer.h"

std::shared_ptr<HomeLayer> HomeLayer::create() { return nullptr; }

void registerHomeLayer() { registerScreenClass("src.ui.home.HomeLayer", createScreen<HomeLayer>); }
'''
TOOL = '''void registerUITool() {
    registerModule<UITool>("src.tools.UITool");
}
'''


def listing(declarations, entries):
    return '''#include "GameModules.h"

%s
namespace {

constexpr void (*kRegistrations[])() = {
    registerRegistryModules,
%s};

}  // namespace
''' % ("".join(line + "\n" for line in declarations), "".join("    %s,\n" % e for e in entries))


FULL = (["// tools/", "void registerUITool();", "// ui/home/", "void registerHomeLayer();"],
        ["registerUITool", "registerHomeLayer"])


class ModuleList(unittest.TestCase):
    def run_check(self, modules_cpp, files=None):
        files = dict(files or {"src/ui/home/HomeLayer.cpp": HOME, "src/tools/UITool.cpp": TOOL})
        files["src/GameModules.cpp"] = modules_cpp
        # A helper whose name only starts like a registration is no module's.
        files["src/GameInit.cpp"] = "void registerApplicationModules() {\n}\n"
        with tempfile.TemporaryDirectory(prefix="herogrid-modules-%d-" % os.getpid()) as root:
            for rel, text in files.items():
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            run = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
        return run.returncode, run.stdout

    def test_a_list_naming_every_registration_passes(self):
        code, out = self.run_check(listing(*FULL))
        self.assertEqual(code, 0, out)

    def test_each_way_of_losing_a_registration_fails(self):
        declarations, entries = FULL
        cases = [
            ("a screen file whose function is not declared",
             listing(declarations[:2], ["registerUITool"]), "src/ui/home/HomeLayer.cpp: registerHomeLayer is not on"),
            ("declared, never called",
             listing(declarations, ["registerUITool"]), "registerHomeLayer is declared but the table never calls it"),
            ("declared under another folder",
             listing(["// ui/", "void registerHomeLayer();", "// tools/", "void registerUITool();"], entries),
             "registerHomeLayer is listed under ui/, but src/ui/home/HomeLayer.cpp defines it"),
            ("called twice", listing(declarations, entries + ["registerUITool"]), "calls registerUITool twice"),
            ("a function no file defines",
             listing(declarations + ["void registerGoneLayer();"], entries + ["registerGoneLayer"]),
             "registerGoneLayer is declared, but no file of its name defines it"),
        ]
        for what, modules_cpp, expected in cases:
            with self.subTest(what):
                code, out = self.run_check(modules_cpp)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)


if __name__ == "__main__":
    unittest.main()
