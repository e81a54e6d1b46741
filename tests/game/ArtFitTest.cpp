// The generated art fits the places the client draws it in, judged on the pictures the
// build stages: every frame of a travelling effect is a picture longer than wide whose
// long axis stands upright (the effect code turns a frame so that its top leads), and no
// two frames of one effect are the same picture; the pictures of the floating numbers
// end before their digits begin; the level-up badge of the result panels stays clear of
// the count beside it; no plate of the battle menu lies over or under its leave button;
// the marks of a chosen tab or head read apart from the plain ones; the battle backdrops
// are quiet behind the grid; and no picture is made from a map with names written on it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/AppTestSupport.h"
#include "combatFinish/FinishFrame.h"
#include "combatFinish/OnHookFinishLayer.h"
#include "combat/CombatMenuLayer.h"
#include "commonData/CombatData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"
#include "tools/EffectTool.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path& staged() {
    static const fs::path root = fs::path(HEROGRID_BUILD_DIR);
    return root;
}

json readJson(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return json::parse(out.str());
}

// A design table's rows as column -> value maps, by row key.
std::map<std::string, json> rowsOf(const std::string& table) {
    json t = readJson(staged() / "res" / "data" / (table + ".json"));
    std::map<std::string, json> out;
    for (const auto& row : t["rows"]) {
        json r;
        for (size_t i = 0; i < t["columns"].size(); ++i) r[t["columns"][i].get<std::string>()] = row[i];
        out[row[0].get<std::string>()] = r;
    }
    return out;
}

// An RGBA picture, top row first.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
};

std::shared_ptr<Picture> loadPicture(const fs::path& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return nullptr;
    auto p = std::make_shared<Picture>();
    p->w = s->w, p->h = s->h;
    p->rgba.resize(size_t(s->w) * size_t(s->h) * 4);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&p->rgba[size_t(y) * size_t(s->w) * 4], static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                    size_t(s->w) * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return p;
}

Picture cut(const Picture& sheet, int x, int y, int w, int h) {
    Picture out;
    out.w = w, out.h = h;
    out.rgba.resize(size_t(w) * size_t(h) * 4);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            std::memcpy(&out.rgba[(size_t(j) * size_t(w) + size_t(i)) * 4], sheet.at(x + i, y + j), 4);
    return out;
}

// The shape of what a frame draws (its pixels at least a quarter opaque): how much longer
// than wide it is along its principal axes, and how far its long axis leans from the
// vertical, in degrees.
struct Shape {
    int pixels = 0;
    double elongation = 0;
    double lean = 90;
};

Shape shapeOf(const Picture& p) {
    constexpr int kSolid = 64;
    double n = 0, sx = 0, sy = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (p.at(x, y)[3] >= kSolid) n += 1, sx += x, sy += y;
    Shape s;
    s.pixels = int(n);
    if (n < 4) return s;
    double mx = sx / n, my = sy / n, cxx = 0, cyy = 0, cxy = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (p.at(x, y)[3] >= kSolid) {
                cxx += (x - mx) * (x - mx), cyy += (y - my) * (y - my), cxy += (x - mx) * (y - my);
            }
    cxx /= n, cyy /= n, cxy /= n;
    double half = (cxx + cyy) / 2, root = std::sqrt(std::max(0.0, half * half - (cxx * cyy - cxy * cxy)));
    double major = half + root, minor = std::max(half - root, 1e-9);
    s.elongation = std::sqrt(major / minor);
    double axis = 0.5 * std::atan2(2 * cxy, cxx - cyy) * 180 / M_PI;  // from the x axis
    s.lean = 90 - std::abs(axis);
    return s;
}

// The share of the pixels either frame draws that look different in the other: opacity
// or colour apart by more than a sixth of the range.
double difference(const Picture& a, const Picture& b) {
    int drawn = 0, apart = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const uint8_t *p = a.at(x, y), *q = b.at(x, y);
            if (p[3] < 16 && q[3] < 16) continue;
            ++drawn;
            int most = 0;
            for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(int(p[c]) - int(q[c])));
            if (most > 42) ++apart;
        }
    return drawn ? double(apart) / drawn : 0;
}

}  // namespace

// Every effect a skill sends from the caster to its targets (the skill's second effect of
// process kind 1 or 4) flies with its top leading: each frame is clearly longer than wide
// and stands within 15 degrees of upright, so a frame pointing sideways or a round burst
// mixed into a flight fails; and the frames of one effect are pictures apart.
TEST(ArtFit, TravellingEffectFramesStandUprightAndDifferFromEachOther) {
    ASSERT_TRUE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG);
    std::set<std::string> travelling;
    for (const auto& [key, skill] : rowsOf("SkillInfo")) {
        int kind = skill["T_EFF2"].get<int>();
        if ((kind == 1 || kind == 4) && skill["EFF2"] != "0" && skill["EFF2"] != "ID_0")
            travelling.insert(skill["EFF2"].get<std::string>());
    }
    ASSERT_GE(travelling.size(), 3u) << "the skill table sends too few effects to mean anything";
    auto effects = rowsOf("EffectInfo");
    std::map<std::string, std::shared_ptr<Picture>> sheets;
    for (const std::string& key : travelling) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(effects.count(key));
        const json& row = effects[key];
        std::string plist = row["PLIST"].get<std::string>();
        json atlas = readJson(staged() / plist);
        std::vector<Picture> frames;
        for (const auto& name : row["SELF_F_NAMES"]) {
            SCOPED_TRACE(name.get<std::string>());
            const json& frame = atlas["frames"][name.get<std::string>()];
            // The sheet the frame names, or else the atlas's.
            fs::path texture = (staged() / plist).parent_path() /
                               (frame.contains("texture") ? frame["texture"] : atlas["texture"]).get<std::string>();
            auto& sheet = sheets[texture.string()];
            if (!sheet) sheet = loadPicture(texture);
            ASSERT_NE(sheet, nullptr) << texture;
            const json& rect = frame["rect"];
            ASSERT_TRUE(rect.is_array());
            frames.push_back(cut(*sheet, rect[0], rect[1], rect[2], rect[3]));
            Shape shape = shapeOf(frames.back());
            EXPECT_GE(shape.pixels, 40) << "the frame draws next to nothing";
            EXPECT_GE(shape.elongation, 1.3) << "not a shape that shows which way it flies";
            EXPECT_LE(shape.lean, 15.0) << "its long axis does not stand upright";
        }
        ASSERT_GE(frames.size(), 2u);
        for (size_t i = 0; i < frames.size(); ++i)
            for (size_t j = i + 1; j < frames.size(); ++j)
                EXPECT_GE(difference(frames[i], frames[j]), 0.03) << "frames " << i + 1 << " and " << j + 1 << " are one picture";
    }
}

namespace {

// The staged resources (the build's generated art) in place of the source tree's for the
// test's life, with the registry started.
class StagedArt : public ::testing::Test {
protected:
    void SetUp() override {
        apptest::bootRegistry();
        previous_ = engine::Resources::instance().root();
        engine::Resources::instance().setRoot(staged());
        h_.run(engine::Scene::create());
    }
    void TearDown() override { engine::Resources::instance().setRoot(previous_); }

    fs::path previous_;
    engine::Harness h_;
};

}  // namespace

// The critical, heal and MP numbers stand their digits 73 points into the item: the
// picture before them ends there, so no digit is drawn over it.
TEST_F(StagedArt, FloatingNumberPicturesEndWhereTheirDigitsBegin) {
    auto stage = engine::Node::create();
    h_.scene()->addChild(stage);
    EffectTool::shared().setStage(stage);
    using Add = void (EffectTool::*)(float, float, int64_t, float) const;
    const std::pair<const char*, Add> kinds[] = {
        {"critical", &EffectTool::addCritEff}, {"heal", &EffectTool::addAddHpEff}, {"MP", &EffectTool::addAddMpEff}};
    for (const auto& [name, add] : kinds) {
        SCOPED_TRACE(name);
        stage->removeAllChildren();
        (EffectTool::shared().*add)(300, 400, 1234, 1);
        ASSERT_EQ(stage->getChildrenCount(), 1u);
        const auto& parts = stage->getChildren().front()->getChildren();
        ASSERT_EQ(parts.size(), 2u);
        engine::Rect picture = parts[0]->getBoundingBox(), digits = parts[1]->getBoundingBox();
        EXPECT_GT(picture.size.width, 40) << "the picture is the generated one, not a stand-in";
        EXPECT_LE(picture.maxX(), digits.minX());
    }
    EffectTool::shared().setStage({});
}

// On the victory panel (badge at 1.3 times its size) and on the idle panel (the head at
// 0.8 times), the level-up badge sits on its head's lower right and ends before the count
// of levels beside it begins.
TEST_F(StagedArt, TheLevelUpBadgeStaysClearOfItsCount) {
    const HeroInfoRow* hero = COMBAT_INFO.HeroInfo.find("ID_1");
    ASSERT_NE(hero, nullptr);
    auto check = [](engine::Node& panel) {
        auto frames = panel.getChildByName("head");
        ASSERT_NE(frames, nullptr);
        auto badge = frames->getChildByName("badge"), count = frames->getChildByName("levels");
        ASSERT_NE(badge, nullptr);
        ASSERT_NE(count, nullptr);
        engine::Rect b = badge->getWorldBoundingBox(), c = count->getWorldBoundingBox(),
                     head = frames->getWorldBoundingBox();
        EXPECT_GT(b.size.width, 8) << "the badge is the generated picture, not a stand-in";
        EXPECT_LT(b.maxX(), c.minX()) << "the badge runs into the count";
        EXPECT_GE(b.minX(), head.midX()) << "the badge leaves its head's lower right";
        EXPECT_LE(b.minY(), head.midY());
    };
    {
        SCOPED_TRACE("victory panel");
        auto panel = engine::Layer::create();
        h_.scene()->addChild(panel);
        engine::Value::List entry{engine::Value(int64_t(1)), engine::Value(int64_t(hero->ID)), engine::Value(int64_t(1)),
                                  engine::Value(int64_t(2))};
        finishframe::addLevelUps(*panel, ScreenContext::game(),
                                 engine::Value(engine::Value::List{engine::Value(entry)}));
        check(*panel);
        panel->removeFromParent();
    }
    {
        SCOPED_TRACE("idle panel");
        IdleResult result;
        result.time = "2小时";
        result.upgrade = {HeroLevelUp{hero->ID, 3}};
        auto panel = OnHookFinishLayer::create(1, 1, result);
        ASSERT_NE(panel, nullptr);
        h_.scene()->addChild(panel);
        check(*panel);
    }
}

// In both battles that offer the leave button (the special challenge and the arena), at
// the design size, nothing else the menu draws covers it or lies under it.
TEST_F(StagedArt, NothingOfTheBattleMenuLiesOverOrUnderTheLeaveButton) {
    for (int type : {2, 3}) {
        SCOPED_TRACE("combat type " + std::to_string(type));
        COMBAT_DATA = CombatData{};
        COMBAT_DATA.combat_type = type;
        if (type == 3) COMBAT_DATA.pvpMsg = ArenaFightRecord{};
        auto menu = CombatMenuLayer::create();
        h_.scene()->addChild(menu);
        ASSERT_NE(menu->leaveButton(), nullptr);
        engine::Rect button = menu->leaveButton()->getBoundingBox();
        EXPECT_GT(button.size.width, 40) << "the button is the generated picture, not a stand-in";
        for (const auto& child : menu->getChildren()) {
            if (child == menu->leaveButton()) continue;
            engine::Rect box = child->getBoundingBox();
            EXPECT_TRUE(box.intersection(button).empty())
                << child->kindName() << " " << child->getName() << " at " << child->getPositionX() << ", "
                << child->getPositionY();
        }
        menu->removeFromParent();
    }
    COMBAT_DATA = CombatData{};
}

namespace {

// Mean light (0 to 255) of what a picture draws, its pixels weighted by their opacity.
double meanLight(const Picture& p) {
    double sum = 0, weight = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const uint8_t* c = p.at(x, y);
            double a = c[3] / 255.0;
            sum += a * (0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]);
            weight += a;
        }
    return weight > 0 ? sum / weight : 0;
}

// How much a picture draws: the sum of its opacity, in whole pixels.
double coverage(const Picture& p) {
    double sum = 0;
    for (size_t i = 3; i < p.rgba.size(); i += 4) sum += p.rgba[i] / 255.0;
    return sum;
}

std::shared_ptr<Picture> stagedPicture(const std::string& name) { return loadPicture(staged() / name); }

}  // namespace

// Marks that tell a state: a tab in use (drawn with its pressed picture) is clearly
// lighter than the tabs beside it; a selected head frame draws much more than the plain
// one; and the reserve frame, drawn over its head, leaves the head's middle uncovered.
TEST(ArtFit, MarksOfStateReadApart) {
    ASSERT_TRUE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG);
    const char* const tabs[] = {
        "res/image/backpack/beibao_zhuangbeibiaoqiananniu", "res/image/backpack/beibao_wupinbiaoqiananniu",
        "res/image/skill/jineng_yingxionganniu",           "res/image/skill/jineng_yongbinganniu",
        "res/image/renwu/renwu_richangrenwubiaoqiananniu", "res/image/renwu/renwu_chengzhangrenwubiaoqiananniu",
        "res/image/backpack/dazao_ronglianbiaoqiananniu",  "res/image/backpack/dazao_duanzaobiaoqiananniu",
        "res/image/gonghui/gonghui_gonghuichengyuanbiaoqiananniu",
        "res/image/gonghui/gonghui_gonghuishenqingbiaoqiananniu",
        // The bottom menu shows the screen it is on as its chosen tab.
        "res/image/conmmon_zhuyeanniu", "res/image/conmmon_zhandouanniu", "res/image/conmmon_zhenronganniu",
        "res/image/conmmon_beibaoanniu", "res/image/conmmon_jinenganniu", "res/image/conmmon_shangchenganniu",
    };
    for (const std::string tab : tabs) {
        SCOPED_TRACE(tab);
        auto idle = stagedPicture(tab + ".png"), chosen = stagedPicture(tab + "_2.png");
        ASSERT_NE(idle, nullptr);
        ASSERT_NE(chosen, nullptr);
        EXPECT_GE(meanLight(*chosen), 1.3 * meanLight(*idle)) << "the tab in use does not stand out";
    }
    const std::pair<const char*, const char*> frames[] = {
        {"res/image/hero/hero_head_box_1.png", "res/image/hero/hero_head_box_2.png"},
        {"res/image/zhenrong/zhenrong_touxiangkuang.png", "res/image/zhenrong/zhenrong_select_blck.png"},
    };
    for (const auto& [plain, selected] : frames) {
        SCOPED_TRACE(selected);
        auto a = stagedPicture(plain), b = stagedPicture(selected);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_GE(coverage(*b), 1.8 * coverage(*a)) << "the selected frame looks like the plain one";
    }
    auto reserve = stagedPicture("res/image/zhenrong/zhenrong_touxiangkuang.png");
    ASSERT_NE(reserve, nullptr);
    int most = 0;
    for (int y = reserve->h / 4; y < reserve->h * 3 / 4; ++y)
        for (int x = reserve->w / 4; x < reserve->w * 3 / 4; ++x) most = std::max(most, int(reserve->at(x, y)[3]));
    EXPECT_LE(most, 16) << "the reserve frame darkens the head under it";
}

// Behind the two grids (the cells and the figures standing on them) every battle backdrop
// is quiet: the light of neighbouring pixels differs by little on average, so no painted
// crowd or sharp detail competes with the figures and their bars.
TEST(ArtFit, BattleBackdropsAreQuietBehindTheGrid) {
    ASSERT_TRUE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG);
    // The grids' box on the 768 x 1136 canvas, in picture rows (top first).
    constexpr int kLeft = 130, kRight = 638, kTop = 1136 - 1070, kBottom = 1136 - 130;
    size_t checked = 0;
    for (const auto& e : fs::directory_iterator(staged() / "res" / "image" / "map")) {
        std::string name = e.path().filename().string();
        if (name.rfind("map_bg_", 0) != 0) continue;
        SCOPED_TRACE(name);
        auto p = loadPicture(e.path());
        ASSERT_NE(p, nullptr);
        ASSERT_GE(p->w, kRight + 1);
        ASSERT_GE(p->h, kBottom + 1);
        auto light = [&](int x, int y) {
            const uint8_t* c = p->at(x, y);
            return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
        };
        double sum = 0;
        int n = 0;
        for (int y = kTop; y < kBottom; ++y)
            for (int x = kLeft; x < kRight; ++x, ++n)
                sum += std::abs(light(x + 1, y) - light(x, y)) + std::abs(light(x, y + 1) - light(x, y));
        EXPECT_LE(sum / n, 3.0) << "the backdrop is busy behind the grid";
        ++checked;
    }
    EXPECT_GE(checked, 10u);
}

// The world map is drawn without words: no picture of the art package's map folder (its
// maps carry English place names) is a source of any image.
TEST(ArtFit, NoImageIsMadeFromTheArtPackagesNamedMaps) {
    std::vector<fs::path> manifests{fs::path(HEROGRID_SOURCE_DIR) / "tools" / "art" / "manifest.json"};
    for (const auto& e : fs::directory_iterator(fs::path(HEROGRID_SOURCE_DIR) / "tools" / "art" / "screens"))
        if (e.path().extension() == ".json") manifests.push_back(e.path());
    for (const fs::path& file : manifests) {
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.find("\"w:maps/"), std::string::npos);
    }
}
