"""The scripted runs' check for refusals that reached only the log."""
import os
import subprocess
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "unshown-refusals.sh")


class UnshownRefusals(unittest.TestCase):
    def check(self, *lines):
        with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt",
                                         prefix="herogrid-log-%d-" % os.getpid()) as log:
            log.write("\n".join(lines) + "\n")
            log.flush()
            run = subprocess.run(["bash", CHECK, log.name], capture_output=True, text=True)
        return run.returncode, run.stdout.splitlines()

    def test_a_shown_refusal_and_the_players_words_in_hints_pass(self):
        code, found = self.check(
            "net: role creation of 勇者 with hero 1",
            "net: message protoSaoDang (5002)",
            "net: refused: protoSaoDang (5002)",
            "hint 900: 操作失败",
            "hint: 宝石已卸下",
            "net: message protoObtainItem (1101)")
        self.assertEqual((code, found), (0, []))

    def test_each_unshown_refusal_is_named(self):
        cases = [
            ("the player's words only in the log",
             ["net: message protoSaoDang (5002)", "扫荡次数不足"], ["扫荡次数不足"]),
            ("a server refusal before the next message",
             ["net: message protoA (1)", "net: refused: protoA (1)", "net: message protoB (2)"],
             ["net: refused: protoA (1)"]),
            ("a server refusal at the end of the run",
             ["net: refused: protoA (1)"], ["net: refused: protoA (1)"]),
            ("two refusals in a row, the second shown",
             ["net: refused: protoA (1)", "net: refused: protoB (2)", "hint: 不行"],
             ["net: refused: protoA (1)"]),
        ]
        for what, lines, want in cases:
            with self.subTest(what):
                code, found = self.check(*lines)
                self.assertEqual(code, 1)
                self.assertEqual(found, want)


if __name__ == "__main__":
    unittest.main()
