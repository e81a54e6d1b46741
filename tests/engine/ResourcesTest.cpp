// Finding resources: the root above the executable, the search folders, image
// decoding (PNG and JPEG), the texture cache and the fallback font.
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/Texture.h"
#include "support/RenderHelpers.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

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

// The cache keeps textures nothing else holds up to its budget, the most recently used
// first: the rest go, a held one never does, and one that went decodes again when asked.
TEST(RenderResources, TexturesNothingHoldsAreKeptUpToTheBudgetMostRecentFirst) {
    TempResourceRoot root;
    const char* names[] = {"res/image/a.png", "res/image/b.png", "res/image/c.png", "res/image/d.png"};
    for (const char* n : names) ASSERT_TRUE(writeImage(root.path(n), 50, 50, [](int, int) { return Color4B(9, 9, 9, 255); }));
    auto& res = Resources::instance();
    const size_t one = 50 * 50 * 4;
    uint64_t aSerial = res.texture(names[0])->serial();
    TexturePtr held = res.texture(names[1]);
    res.texture(names[2]);
    res.texture(names[3]);
    res.texture(names[2]);  // c used after d: the most recent
    EXPECT_EQ(res.textureBytes(), 4 * one);
    EXPECT_EQ(res.idleTextureBytes(), 3 * one);

    res.trimTextures(2 * one);  // room for two idle ones: c and d stay, a goes
    EXPECT_EQ(res.textureCount(), 3u);
    EXPECT_EQ(res.idleTextureBytes(), 2 * one);
    res.trimTextures(0);
    EXPECT_EQ(res.textureCount(), 1u);
    EXPECT_EQ(res.texture(names[1]), held);
    TexturePtr again = res.texture(names[0]);
    EXPECT_NE(again->serial(), aSerial);
    EXPECT_EQ(again->size(), Size(50, 50));
}

// A large picture read from a file is held once, by the backend that draws it: its own
// pixels go once the backend has its copy and come back from the file when asked for,
// the same as before. Pictures made in memory keep theirs.
TEST(RenderResources, ALargePictureDrawnOnABackendLetsItsOwnPixelsGoUntilAskedFor) {
    TempResourceRoot root;
    ASSERT_TRUE(writeImage(root.path("res/image/sheet.png"), 1024, 600,
                           [](int x, int y) { return Color4B(uint8_t(x), uint8_t(y), 7, (x + y) % 3 ? 255 : 128); }));
    auto& res = Resources::instance();
    TexturePtr sheet = res.texture("res/image/sheet.png");
    std::vector<uint8_t> before(static_cast<const uint8_t*>(sheet->surface()->pixels),
                                static_cast<const uint8_t*>(sheet->surface()->pixels) + 1024 * 600 * 4);
    std::vector<uint8_t> px(1024 * 600 * 4, 200);
    TexturePtr made = Texture::fromRgba(1024, 600, px.data(), "made");
    auto r = Renderer::createOffscreen(64, 64);
    r->setViewport(identityViewport(64, 64));
    r->beginFrame(Color4B(0, 0, 0, 255));
    const Vec2 corners[4] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    for (const TexturePtr& t : {sheet, made}) r->drawQuad(t.get(), corners, Color4B(255, 255, 255, 255), 0, 0, 1, 1);
    r->endFrame();
    EXPECT_TRUE(sheet->pixelsReleased());
    EXPECT_FALSE(made->pixelsReleased());
    EXPECT_FALSE(sheet->isOpaque());
    EXPECT_EQ(sheet->size(), Size(1024, 600));
    ASSERT_NE(sheet->surface(), nullptr);
    EXPECT_FALSE(sheet->pixelsReleased());
    EXPECT_EQ(std::vector<uint8_t>(static_cast<const uint8_t*>(sheet->surface()->pixels),
                                   static_cast<const uint8_t*>(sheet->surface()->pixels) + 1024 * 600 * 4),
              before);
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
