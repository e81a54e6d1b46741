// The art the build generates covers what the client draws: every image path written in
// the client's code (with its numbered forms), every catalogue image under the folder
// the screens put it in, every digit sheet, every atlas sheet and its frames, every
// sound the client plays and the UI font. Everything is checked in the build's staged
// resource folder, where the programs find it.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Resources.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path& staged() {
    // HEROGRID_BUILD_DIR is a macro the build supplies. Paths are joined to this root with their
    // leading "res/" kept, exactly as the client's code writes them.
    static const fs::path root = fs::path(HEROGRID_BUILD_DIR);
    return root;
}

// Reads in binary so the bytes arrive unchanged. A file that can't be opened gives an empty
// string, not an error; for JSON the parse then throws, which fails the test that asked.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

json table(const std::string& name) { return json::parse(readText(staged() / "res" / "data" / (name + ".json"))); }

// Column `column` of every row of a design table.
std::vector<std::string> column(const std::string& name, const std::string& column) {
    json t = table(name);
    const auto& cols = t["columns"];
    // The column is looked up by its heading, so a table may reorder its columns without breaking
    // the callers.
    size_t at = 0;
    while (at < cols.size() && cols[at] != column) ++at;
    std::vector<std::string> out;
    // An unknown heading gives an empty list instead of reading past the end of each row. The
    // caller's loop then checks nothing, which is why tests built on this also count what they
    // checked.
    if (at == cols.size()) return out;
    // Cells that are not text are skipped, so the result can be shorter than the table. Repeated
    // values are kept, in row order.
    for (const auto& row : t["rows"])
        if (row[at].is_string()) out.push_back(row[at].get<std::string>());
    return out;
}

// ImageInfo key -> file name.
std::map<std::string, std::string> imageCatalogue() {
    std::map<std::string, std::string> out;
    json t = table("ImageInfo");
    // Columns are read by position here: 0 is the key and 2 the file name. If a key appears twice,
    // the later row wins.
    for (const auto& row : t["rows"]) out[row[0].get<std::string>()] = row[2].get<std::string>();
    return out;
}

// Every quoted "res/....png|jpg" of the client's sources, %d forms included.
std::set<std::string> literalImagePaths() {
    std::set<std::string> out;
    // The raw string needs its own delimiter, re, because the pattern itself contains )" and would
    // otherwise end there. Group 1 is the path without its quotes; only paths under res/image/
    // match.
    const std::regex quoted(R"re("(res/image/[^"\s]+\.(png|jpg))")re");
    for (const auto& e : fs::recursive_directory_iterator(fs::path(HEROGRID_SOURCE_DIR) / "src")) {
        auto ext = e.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::string text = readText(e.path());
        // The iterator refers into text, so text has to stay alive and unchanged for the whole
        // loop. The set keeps one entry for a path written in several places.
        for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it) out.insert((*it)[1]);
    }
    return out;
}

// Fills each %d from left to right: "hero_box_%d_%d.png" with {2, 3} becomes "hero_box_2_3.png".
// Values beyond the last %d are ignored, and a %d without a value stays in the text.
std::string numbered(std::string pattern, std::initializer_list<int> values) {
    for (int v : values) {
        auto at = pattern.find("%d");
        if (at == std::string::npos) break;
        pattern.replace(at, 2, std::to_string(v));
    }
    return pattern;
}

// Decodes the whole picture, so a file that exists but is damaged or of an unreadable format
// counts as missing. The sizes are written only on success; pass null for those not wanted.
bool isImage(const fs::path& file, int* w = nullptr, int* h = nullptr) {
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return false;
    if (w) *w = s->w;
    if (h) *h = s->h;
    SDL_FreeSurface(s);
    return true;
}

// GoogleTest builds a new fixture object for each test, so the list of faults starts empty every
// time.
class ArtCoverage : public ::testing::Test {
protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }
    // Faults collected so one run lists them all.
    std::vector<std::string> missing;
    // Only records a fault and lets the test go on. A test that calls this must end by expecting
    // the list to be empty, or its faults go unseen.
    void need(const std::string& path, const std::string& why) {
        if (!isImage(staged() / path)) missing.push_back(path + " (" + why + ")");
    }
    std::string report() const {
        std::ostringstream out;
        // At most 40 faults are printed; with 45, the list ends in "and 5 more".
        for (size_t i = 0; i < missing.size() && i < 40; ++i) out << "\n  " << missing[i];
        if (missing.size() > 40) out << "\n  ... and " << missing.size() - 40 << " more";
        return out.str();
    }
};

}  // namespace

TEST_F(ArtCoverage, EveryImagePathInTheCodeIsAGeneratedImage) {
    auto paths = literalImagePaths();
    ASSERT_GT(paths.size(), 50u) << "the source scan found too few paths to mean anything";
    const std::string pressedTabs[] = {"res/image/renwu/renwu_richangrenwubiaoqiananniu.png",
                                       "res/image/renwu/renwu_chengzhangrenwubiaoqiananniu.png"};
    for (const std::string& p : paths) {
        // A numbered form is not itself a file name. Its real files are checked below, so a new %d
        // path in the client needs its own loop there.
        if (p.find("%d") != std::string::npos) continue;
        need(p, "named in the code");
    }
    // Paths the code puts together: numbered forms over the ranges the screens use, the
    // task tabs and their pressed forms, the item frames of every rarity, the chests.
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) {
            need(numbered("res/image/combat/hero_box_%d_%d.png", {r, c}), "board cell");
            need(numbered("res/image/combat/enemy_box_%d_%d.png", {r, c}), "board cell");
        }
    for (const std::string& tab : pressedTabs) {
        need(tab, "task tab");
        // Drops the four characters of ".png" before adding the suffix, so "a.png" becomes
        // "a_2.png".
        need(tab.substr(0, tab.size() - 4) + "_2.png", "task tab pressed");
    }
    for (int color = 1; color <= 6; ++color) need(numbered("res/image/conmmon_wupinkuang%d.png", {color}), "item frame");
    for (int chest = 1; chest <= 4; ++chest)
        for (const char* state : {"kong", "keling", "bukeling"})
            need("res/image/renwu/renwu_baoxiang" + std::to_string(chest) + state + ".png", "task chest");
    for (const std::string& vip : column("SignInInfo", "VIP"))
        need("res/image/signIn/qiandao_v" + vip + ".png", "sign-in badge");
    // Heads and figures are numbered from 1 without gaps, one for each row of HeroInfo whose key
    // is text; adding a hero row therefore demands two more pictures.
    for (int hero = 1; hero <= int(column("HeroInfo", "key").size()); ++hero) {
        need(numbered("res/image/hero/hero_head_%d.png", {hero}), "leader choice head");
        need(numbered("res/image/hero/hero_feature_%d.png", {hero}), "leader choice figure");
    }
    EXPECT_TRUE(missing.empty()) << report();
}

TEST_F(ArtCoverage, EveryCatalogueImageIsGeneratedUnderTheFolderItIsDrawnFrom) {
    auto images = imageCatalogue();
    struct Use {
        const char* table;
        const char* column;
        const char* folder;
    } uses[] = {
        {"HeroInfo", "AVATAR", "res/image/heroItem/"}, {"HeroInfo", "ICON", "res/image/hero/"},
        {"HeroInfo", "IMAGE", "res/image/hero/"},      {"MapInfo", "MAP_ID", "res/image/map/"},
        {"SpPveInfo", "MAP_ID", "res/image/map/"},     {"UnionPveInfo", "MAP_ID", "res/image/map/"},
        {"PropInfo", "ICON", "res/image/item/"},       {"EquipInfo", "ICON", "res/image/item/"},
        {"GemInfo", "ICON", "res/image/item/"},
    };
    size_t checked = 0;
    for (const Use& u : uses) {
        for (const std::string& key : column(u.table, u.column)) {
            // This key is passed over before the lookup, so it is neither required nor counted.
            if (key == "ID_0") continue;
            auto it = images.find(key);
            if (it == images.end()) continue;  // the design data check reports keys without a row
            need(u.folder + it->second, std::string(u.table) + "." + u.column + " " + key);
            // Counts uses, not distinct pictures: one image named by two rows adds two.
            ++checked;
        }
    }
    // Guards against a pass over nothing, as when a renamed column makes column() return an empty
    // list.
    EXPECT_GT(checked, 200u);
    EXPECT_TRUE(missing.empty()) << report();
}

TEST_F(ArtCoverage, DigitSheetsHoldTenCellsOfTheirGlyphSize) {
    struct Sheet {
        const char* path;
        int glyphW, glyphH;
    } sheets[] = {
        {"res/fonts/conmmon_shuzi1.png", 13, 16}, {"res/fonts/conmmon_shuzi2.png", 13, 16},
        {"res/fonts/com_atk_plan.png", 26, 30},   {"res/fonts/bj_atk_plan.png", 26, 30},
        {"res/fonts/add_hp_plan.png", 26, 30},    {"res/fonts/add_mp_plan.png", 26, 30},
    };
    for (const Sheet& s : sheets) {
        SCOPED_TRACE(s.path);
        int w = 0, h = 0;
        ASSERT_TRUE(isImage(staged() / s.path, &w, &h));
        // Integer division counts whole cells only. For 13 x 16 glyphs a 130 x 16 sheet gives 10 *
        // 1 and a 65 x 32 sheet gives 5 * 2, both enough; a 129 pixel wide single row gives 9 and
        // fails.
        EXPECT_GE(w / s.glyphW * (h / s.glyphH), 10);
        EXPECT_GE(h, s.glyphH);
    }
}

TEST_F(ArtCoverage, AtlasFramesLieInsideTheirSheetAndDoNotOverlap) {
    size_t atlases = 0;
    for (const auto& e : fs::directory_iterator(staged() / "res" / "image" / "eff")) {
        // Despite the extension, these files are parsed as JSON below.
        if (e.path().extension() != ".plist") continue;
        ++atlases;
        SCOPED_TRACE(e.path().filename().string());
        json atlas = json::parse(readText(e.path()));
        struct R {
            std::string name, sheet;
            int x, y, w, h;
        };
        std::vector<R> rects;
        // A frame lies on the sheet it names, or else on the atlas's.
        std::map<std::string, std::pair<int, int>> sheets;
        for (const auto& [name, frame] : atlas["frames"].items()) {
            std::string sheet = frame.contains("texture") ? frame["texture"].get<std::string>()
                                                          : atlas.value("texture", std::string());
            // Each sheet is decoded once per atlas and its size remembered for the other frames on
            // it.
            if (!sheets.count(sheet)) {
                int w = 0, h = 0;
                ASSERT_TRUE(isImage(e.path().parent_path() / sheet, &w, &h)) << name << " on " << sheet;
                sheets[sheet] = {w, h};
            }
            auto [w, h] = sheets[sheet];
            const auto& r = frame["rect"];
            // The rect is stored as x, y, width, height in sheet pixels.
            rects.push_back({name, sheet, r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()});
            const R& f = rects.back();
            EXPECT_TRUE(f.x >= 0 && f.y >= 0 && f.x + f.w <= w && f.y + f.h <= h) << name << " outside the sheet";
        }
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const R &a = rects[i], &b = rects[j];
                // Frames that merely touch count as apart: one at x 0 with width 10 and one at x
                // 10 pass, since 0 + 10 <= 10. Frames on different sheets can't overlap.
                bool apart = a.sheet != b.sheet || a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y ||
                             b.y + b.h <= a.y;
                EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
            }
    }
    // An exact count, so adding or removing an atlas means changing this number too.
    EXPECT_EQ(atlases, 8u);
}

TEST_F(ArtCoverage, EverySoundTheClientPlaysDecodes) {
    // Must be set before the audio subsystem starts, since the driver is chosen then. The dummy
    // driver lets the test run on a machine without a sound device.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    // The mixer has to be open before any sound is loaded, because Mix_LoadWAV converts samples to
    // the opened format.
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    auto& res = engine::Resources::instance();
    res.setRoot(staged());
    // The click is added by hand; the other effects come from the EffectInfo table, where "nil"
    // and empty cells name no sound.
    std::set<std::string> effects = {"res/sound/UI_click.mp3"};
    for (const std::string& s : column("EffectInfo", "SOUND"))
        if (s != "nil" && !s.empty()) effects.insert("res/sound/" + s);
    for (const std::string& name : effects) {
        SCOPED_TRACE(name);
        auto file = res.resolveSound(name);
        ASSERT_TRUE(file);
        Mix_Chunk* chunk = Mix_LoadWAV(file->c_str());
        EXPECT_TRUE(chunk) << Mix_GetError();
        if (chunk) Mix_FreeChunk(chunk);
    }
    // Music is optional (the music package is for playing, not for the tests); what is
    // there must decode.
    for (const char* name : {"res/sound/bgm_home.mp3", "res/sound/bgm_boss.mp3", "res/sound/pvp.mp3"}) {
        auto file = res.resolveSound(name);
        if (!file) continue;
        Mix_Music* music = Mix_LoadMUS(file->c_str());
        EXPECT_TRUE(music) << name << ": " << Mix_GetError();
        if (music) Mix_FreeMusic(music);
    }
    // Shut down in the reverse order of the start, after every chunk and track has been freed.
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST_F(ArtCoverage, TheUiFontDrawsDigitsLatinAndChinese) {
    // Starts SDL_ttf only if it is not already running in this process.
    ASSERT_EQ(TTF_WasInit() || TTF_Init() == 0, true);
    TTF_Font* font = TTF_OpenFont((staged() / "res/fonts/yuanti.ttf").c_str(), 24);
    ASSERT_TRUE(font) << TTF_GetError();
    // TTF_GlyphIsProvided takes a 16-bit code, so the two Chinese characters are given by their
    // code points.
    for (Uint16 ch : {Uint16('0'), Uint16('9'), Uint16('A'), Uint16(0x786E) /* 确 */, Uint16(0x6218) /* 战 */})
        EXPECT_TRUE(TTF_GlyphIsProvided(font, ch)) << "glyph " << ch;
    TTF_CloseFont(font);
}
