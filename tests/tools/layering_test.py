"""The layering check: the rules library stays off screens and SDL, and the server takes
the rules it shares with the client from that library alone."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "layering.py")

# A project of a few files that keeps to every layer; each case adds one file to it.
SOUND = {
    "engine/Value.h": "#pragma once\n",
    "engine/Node.h": "#pragma once\n",
    "src/commonData/combatInfo/HeroInfo.h": '#include "engine/Value.h"\n',
    "src/battle/Combatant.h": '#include "src/commonData/combatInfo/HeroInfo.h"\n#include "rules/GameRandom.h"\n',
    "src/rules/GameRandom.h": '#include "engine/Value.h"\n',
    "src/rules/Campaign.h": "inline constexpr long kMaxLevel = 60;\ninline long stageGold(long i) { return i; }\n",
    "src/rules/Derivation.cpp": '#include "battle/Combatant.h"\n#include "commonData/GameData.h"\n',
    "src/commonData/GameData.h": '#include "engine/Value.h"\n',
    "src/ui/home/HomeLayer.h": '#include "engine/Node.h"\n#include "rules/Campaign.h"\n',
    "server/Rules.h": "inline constexpr long kStartGold = 200000;\n",
    "server/Handlers.cpp": '#include "server/Rules.h"\n#include "rules/Campaign.h"\n#include "battle/Combatant.h"\n',
}


class Layering(unittest.TestCase):
    def run_on(self, extra):
        root = tempfile.mkdtemp(prefix="herogrid-layering-%d-" % os.getpid())
        try:
            for rel, text in {**SOUND, **extra}.items():
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            run = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
            return run.returncode, run.stdout
        finally:
            shutil.rmtree(root)

    def test_a_project_that_keeps_to_its_layers_passes(self):
        code, out = self.run_on({})
        self.assertEqual(code, 0, out)

    def test_each_crossing_is_named(self):
        cases = [
            ("a rule draws a node", {"src/rules/Shop.cpp": '#include "engine/Node.h"\n'},
             'src/rules/Shop.cpp: "engine/Node.h"'),
            ("a rule opens a screen", {"src/rules/Shop.cpp": '#include "ui/home/HomeLayer.h"\n'},
             'src/rules/Shop.cpp: "ui/home/HomeLayer.h"'),
            ("a rule reaches SDL", {"src/rules/Shop.cpp": "#include <SDL2/SDL.h>\n"},
             "src/rules/Shop.cpp: <SDL2/SDL.h>"),
            ("the battle model reads the mirror", {"src/battle/Buffs.cpp": '#include "commonData/GameData.h"\n'},
             'src/battle/Buffs.cpp: "commonData/GameData.h"'),
            ("the server takes a rule from a screen", {"server/Shop.cpp": '#include "ui/home/HomeLayer.h"\n'},
             'server/Shop.cpp: "ui/home/HomeLayer.h"'),
            ("the server writes a library figure again",
             {"server/Rules.h": "inline constexpr long kStartGold = 1;\ninline constexpr long kMaxLevel = 60;\n"},
             "server/Rules.h: kMaxLevel is the rules library's"),
            ("the server writes a library rule again",
             {"server/Rules.h": "inline long stageGold(long stageIndex) { return 100 + 20 * stageIndex; }\n"},
             "server/Rules.h: stageGold is the rules library's"),
        ]
        for name, extra, line in cases:
            with self.subTest(name):
                code, out = self.run_on(extra)
                self.assertEqual(code, 1, out)
                self.assertIn(line, out)


if __name__ == "__main__":
    unittest.main()
