"""The art generator's handling of optional packages (the music): the record the build
compares to decide whether the art is made again, and the list of tracks left out."""
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "art"))
import generate  # noqa: E402


class OptionalMusic(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="herogrid-art-%d-" % os.getpid())
        self.dir = self.tmp.name
        for folder in ("fonts", "sounds", "src_res", "out"):
            os.makedirs(os.path.join(self.dir, folder))
        self.touch("fonts/f.ttc")
        self.touch("sounds/click.wav")
        with open(os.path.join(self.dir, "src_res", "nine_slice.json"), "w") as f:
            f.write("{}")
        self.music = os.path.join(self.dir, "music")  # the optional package's folder
        self.manifest = {
            "roots": {"font": os.path.join(self.dir, "fonts"), "s": os.path.join(self.dir, "sounds"),
                      "m": self.music},
            "font": "font:f.ttc",
            "optional_roots": {"m": "some-music"},
            "music": {"res/sound/bgm_home.mp3": "m:home.ogg", "res/sound/pvp.mp3": "m:pvp.ogg"},
            "files": {"res/sound/UI_click.mp3": "s:click.wav"},
        }

    def tearDown(self):
        self.tmp.cleanup()

    def touch(self, rel, text="x"):
        path = os.path.join(self.dir, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    def install_music(self):
        self.touch("music/home.ogg")
        self.touch("music/pvp.ogg")

    def run_files(self):
        gen = generate.Generator(self.manifest, os.path.join(self.dir, "src_res"), os.path.join(self.dir, "out"))
        gen.run_files()
        return gen

    def out(self, rel):
        return os.path.join(self.dir, "out", rel)

    def not_installed(self):
        with open(self.out("not_installed.txt")) as f:
            return [line.split() for line in f if not line.startswith("#")]

    def test_the_record_changes_exactly_when_the_package_comes_or_goes(self):
        record = os.path.join(self.dir, "build", "art-sources.txt")
        self.assertTrue(generate.write_if_changed(record, generate.sources_record(self.manifest)))
        with open(record) as f:
            self.assertEqual(f.read(), "m some-music absent\n")
        # Nothing changed: the file is left alone, so the art step does not rerun.
        self.assertFalse(generate.write_if_changed(record, generate.sources_record(self.manifest)))
        self.install_music()
        self.assertTrue(generate.write_if_changed(record, generate.sources_record(self.manifest)))
        with open(record) as f:
            self.assertEqual(f.read(), "m some-music installed\n")
        self.assertFalse(generate.write_if_changed(record, generate.sources_record(self.manifest)))

    def test_the_sources_command_writes_the_record(self):
        manifest = os.path.join(self.dir, "manifest.json")
        with open(manifest, "w") as f:
            json.dump(self.manifest, f)
        record = os.path.join(self.dir, "build", "art-sources.txt")
        self.assertEqual(generate.main(["generate.py", manifest, "--sources", record]), 0)
        with open(record) as f:
            self.assertEqual(f.read(), "m some-music absent\n")

    def test_music_without_its_package_is_listed_and_earlier_tracks_go(self):
        self.install_music()
        self.run_files()
        self.assertTrue(os.path.isfile(self.out("sound/bgm_home.ogg")))
        self.assertEqual(self.not_installed(), [])

        for name in ("home.ogg", "pvp.ogg"):
            os.remove(os.path.join(self.music, name))
        os.rmdir(self.music)
        gen = self.run_files()
        self.assertEqual(self.not_installed(), [["res/sound/bgm_home.mp3", "some-music"],
                                                ["res/sound/pvp.mp3", "some-music"]])
        self.assertFalse(os.path.exists(self.out("sound/bgm_home.ogg")))
        self.assertFalse(os.path.exists(self.out("sound/pvp.ogg")))
        self.assertTrue(os.path.isfile(self.out("sound/UI_click.wav")))
        self.assertIn("res/not_installed.txt", gen.written)

    def test_a_track_missing_from_an_installed_package_stops_the_run(self):
        self.touch("music/home.ogg")
        with self.assertRaises(SystemExit) as stop:
            self.run_files()
        self.assertIn("m:pvp.ogg", str(stop.exception))


if __name__ == "__main__":
    unittest.main()
