"""The check for Chinese texts in code outside the text tables, and keys the table lacks."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "chinese_texts.py")

TABLE = '''Strings::Strings()
    : entries_{
        {"default", TextEntry(std::string("default"))},
        {"pack_title", TextEntry(std::string("背包"))},
      } {}
'''


class ChineseTexts(unittest.TestCase):
    def run_check(self, files):
        with tempfile.TemporaryDirectory(prefix="herogrid-texts-%d-" % os.getpid()) as root:
            files = dict(files)
            files.setdefault("src/commonData/Strings.cpp", TABLE)
            for rel, text in files.items():
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            run = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
        return run.returncode, [line.split(": ", 1)[1] for line in run.stdout.splitlines()]

    def test_code_that_reads_its_words_by_key_passes(self):
        code, found = self.run_check({
            "src/ui/packsack/PacksackLayer.cpp": '''
// The title reads "背包"; a comment is no literal.
/* nor is "背包" in a block comment */
auto title = UITool::createLabel(texts::get("pack_title"), 30);
auto fallback = Global::instance().getStr("default");
int many = 1'000'000; char quote = '"'; const char* path = "res/image/pack.png";
''',
            "server/Texts.h": 'inline constexpr const char* kGemDetached = "宝石已卸下";\n',
            "tests/game/PackTest.cpp": 'EXPECT_EQ(title->getString(), "背包");\n',
        })
        self.assertEqual((code, found), (0, []))

    def test_each_stray_text_and_lost_key_is_named(self):
        cases = [
            ("a plain literal", 'auto t = UITool::createLabel("背包", 30);\n',
             ['Chinese text outside the text tables: "背包"']),
            ("a full-width colon alone", 'return head + "：";\n',
             ['Chinese text outside the text tables: "："']),
            ("a raw string and a prefixed one", 'auto a = R"x(公会)x"; auto b = u8"任务";\n',
             ['Chinese text outside the text tables: "公会"', 'Chinese text outside the text tables: "任务"']),
            ("a literal after an escaped quote", 'auto a = "say \\"hi\\""; auto b = "邮件";\n',
             ['Chinese text outside the text tables: "邮件"']),
            ("a key the table lacks", 'auto t = texts::format("pack_titel", {engine::Value(1)});\n',
             ["the text table has no key pack_titel"]),
        ]
        for what, text, want in cases:
            with self.subTest(what):
                code, found = self.run_check({"src/ui/task/TasklLayer.cpp": text})
                self.assertEqual(code, 1)
                self.assertEqual(found, want)

    def test_an_exception_covers_only_its_own_table(self):
        code, found = self.run_check({
            "src/guide/GuideInfo.cpp": '''
std::map<std::string, std::vector<DialogueLine>> buildDialogues() {
    std::map<std::string, std::vector<DialogueLine>> d;
    d["ID_8"] = {line(485, 510, "点击确定即可解锁英雄")};
    return d;
}

std::string DialogueLine::text() const { std::string name = "英雄"; return name; }
''',
        })
        self.assertEqual(code, 1)
        self.assertEqual(found, ['Chinese text outside the text tables: "英雄"'])


if __name__ == "__main__":
    unittest.main()
