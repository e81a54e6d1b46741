// Finding resources: the root above the executable, the search folders, image
// decoding (PNG and JPEG), the texture cache and the fallback font.
#include "engine/Resources.h"
#include "support/RenderHelpers.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;
using namespace testsupport;
namespace fs = std::filesystem;

TEST(RenderResources, TheRootIsTheNearestFolderAboveThatHoldsRes) {
    TempResourceRoot root;
    fs::create_directories(root.dir() / "build" / "tests" / "deep");
    fs::create_directories(root.dir() / "build" / "res_not");
    EXPECT_EQ(Resources::findRoot(root.dir() / "build" / "tests" / "deep"), root.dir());
    EXPECT_EQ(Resources::findRoot(root.dir()), root.dir());
    EXPECT_EQ(Resources::findRoot("/proc/self"), std::nullopt);
}

TEST(RenderResources, AnInstalledProgramFindsTheDataOfItsPrefix) {
    TempResourceRoot root;
    fs::path prefix = root.dir() / "usr";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "herogrid" / "res" / "data");
    EXPECT_EQ(Resources::findRoot(prefix / "bin"), prefix / "share" / "herogrid");
    // A build folder's own res/ beside the program wins over an installed prefix above.
    fs::create_directories(prefix / "bin" / "res");
    EXPECT_EQ(Resources::findRoot(prefix / "bin"), prefix / "bin");
}

TEST(RenderResources, TheBuildFolderOfTheTestExecutableHoldsTheStagedResources) {
    // The build stages res/ beside its programs, wherever the build folder is, so the
    // root found from a test binary is the build folder, not the source tree.
    auto found = Resources::findRoot(fs::read_symlink("/proc/self/exe").parent_path());
    ASSERT_TRUE(found);
    EXPECT_TRUE(fs::is_regular_file(*found / "res" / "data" / "ImageInfo.json"));
    EXPECT_EQ(fs::weakly_canonical(*found), fs::weakly_canonical(HEROGRID_BUILD_DIR));
}

TEST(RenderResources, ASoundIsFoundUnderItsNameOrTheSameNameInAnotherFormat) {
    TempResourceRoot root;
    root.writeText("res/sound/click.wav", "x");
    root.writeText("res/sound/bgm.ogg", "x");
    root.writeText("res/sound/hit.mp3", "x");
    root.writeText("res/sound/hit.ogg", "x");
    auto& res = Resources::instance();
    struct Case {
        const char* name;
        const char* file;  // relative to the root, "" when not found
    } cases[] = {
        {"res/sound/click.mp3", "res/sound/click.wav"},
        {"res/sound/bgm.mp3", "res/sound/bgm.ogg"},
        {"res/sound/bgm.wav", "res/sound/bgm.ogg"},
        {"res/sound/hit.mp3", "res/sound/hit.mp3"},  // the exact name first
        {"res/sound/none.mp3", ""},
        {"res/sound/click", ""},  // no extension, no guess
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto found = res.resolveSound(c.name);
        if (*c.file) {
            ASSERT_TRUE(found);
            EXPECT_EQ(*found, root.dir() / c.file);
        } else {
            EXPECT_FALSE(found);
        }
    }
}

TEST(RenderResources, NamesResolveAgainstTheRootThenSrcThenRes) {
    TempResourceRoot root;
    root.writeText("res/image/a.png", "x");
    root.writeText("src/data.json", "{}");
    root.writeText("res/fonts/f.ttf", "x");
    auto& res = Resources::instance();
    struct Case {
        const char* name;
        const char* file;  // relative to the root, "" when not found
    } cases[] = {
        {"res/image/a.png", "res/image/a.png"},
        {"image/a.png", "res/image/a.png"},
        {"data.json", "src/data.json"},
        {"fonts/f.ttf", "res/fonts/f.ttf"},
        {"res/image/none.png", ""},
        {"", ""},
        {"res/image", ""},  // a folder is not a file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto found = res.resolve(c.name);
        if (*c.file) {
            ASSERT_TRUE(found);
            EXPECT_EQ(*found, root.dir() / c.file);
        } else {
            EXPECT_FALSE(found);
        }
    }
    EXPECT_TRUE(res.resolve((root.dir() / "src/data.json").string()));
}

TEST(RenderResources, PngAndJpegDecodeOnceAndUnreadableFilesBecomePlaceholders) {
    TempResourceRoot root;
    ASSERT_TRUE(writeImage(root.path("res/image/p.png"), 7, 5, [](int, int) { return Color4B(1, 2, 3, 255); }));
    ASSERT_TRUE(writeImage(root.path("res/image/j.jpg"), 16, 8, [](int, int) { return Color4B(200, 100, 50, 255); }));
    root.writeText("res/image/bad.png", "not an image");
    LogCapture log;
    auto& res = Resources::instance();
    auto p = res.texture("res/image/p.png");
    EXPECT_EQ(p, res.texture("res/image/p.png"));
    EXPECT_FALSE(p->isPlaceholder());
    EXPECT_EQ(p->size(), Size(7, 5));
    auto j = res.texture("res/image/j.jpg");
    EXPECT_FALSE(j->isPlaceholder());
    EXPECT_EQ(j->size(), Size(16, 8));
    const auto* px = static_cast<const uint8_t*>(j->surface()->pixels);
    EXPECT_NEAR(px[0], 200, 6);
    EXPECT_EQ(px[3], 255);
    EXPECT_TRUE(log.lines().empty());

    auto bad = res.texture("res/image/bad.png");
    res.texture("res/image/bad.png");
    EXPECT_TRUE(bad->isPlaceholder());
    EXPECT_EQ(log.count("res/image/bad.png"), 1u);
}

TEST(RenderResources, AMissingFontFallsBackToTheSystemFontWithOneLogLine) {
    TempResourceRoot root;
    LogCapture log;
    auto& res = Resources::instance();
    TTF_Font* a = res.font("res/fonts/yuanti.ttf", 20);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(res.font("res/fonts/yuanti.ttf", 20), a);
    EXPECT_NE(res.font("res/fonts/yuanti.ttf", 24), a);
    TTF_Font* outlined = res.font("res/fonts/yuanti.ttf", 20, 2);
    EXPECT_NE(outlined, a);
    EXPECT_EQ(TTF_GetFontOutline(outlined), 2);
    EXPECT_EQ(TTF_GetFontOutline(a), 0);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("res/fonts/yuanti.ttf"), 1u);
    // Chinese glyphs are in the stand-in font.
    EXPECT_TRUE(TTF_GlyphIsProvided32(a, 0x4E2D));
}
