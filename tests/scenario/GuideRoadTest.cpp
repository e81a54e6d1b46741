// The novice guide's whole road for a brand-new role of each of the four leaders, played
// through the screens against the local server in this process: the guided first battle
// (fought in the window's own loop, with the guide's swap) ends in a win, the one-click
// step puts the starting weapons on the created leader and raises its personal power, the
// line after it names that leader, and the formation editor's purchases leave the three
// bought partners on the grid when the battle tab ends the guide.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "commonData/CombatData.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Director.h"
#include "engine/UserDefault.h"
#include "manager/LocalDataManager.h"
#include "guide/GuideInfo.h"
#include "guide/GuideManager.h"
#include "net/WaitDialog.h"
#include "server/Player.h"
#include "server/Server.h"
#include "tools/GameTool.h"

#include "LocalServerFixture.h"

namespace {

constexpr const char* kPassword = "pw-guide-road";
constexpr float kTick = 0.1f;

class GuideRoad : public scenario::LocalServerFixture, public testing::WithParamInterface<int64_t> {
protected:
    GuideRoad() : LocalServerFixture({.asStarted = true}) {}
    ~GuideRoad() override {
        GuideManager& g = GuideManager::instance();
        g.IS_OPEN = false;
        g.bGuide = false;
        g.GUIDE_INFO = nullptr;
        g.guiPlan = 0;
        g.bPause = 0;
        g.GUIDE_LAYER.reset();
    }

    GuideManager& guide() { return GuideManager::instance(); }
    // The step whose overlay is up, or 0.
    int shownStep() { return guide().shownLayer() ? guide().guiPlan : 0; }

    // Lets the game run on tick-sized frames, the server answering as it goes, until
    // `done` holds or `seconds` have passed.
    bool runUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0; t < seconds; t += kTick) {
            if (done()) return true;
            harness().advance(kTick, kTick);
            server.poll();
        }
        return done();
    }
    bool stepShows(int step, float seconds = 3) {
        return runUntil([&] { return shownStep() == step; }, seconds);
    }
    // Taps a dialogue step's lines to their end.
    void read(int step, float within = 3) {
        ASSERT_TRUE(stepShows(step, within)) << "step " << step << " never showed; step " << shownStep() << " is up";
        for (int guard = 0; guard < 20 && shownStep() == step; ++guard) {
            harness().tap(engine::Vec2(600, 1000));
            pump();
        }
        ASSERT_NE(shownStep(), step) << "step " << step << " never closed";
    }
    // Taps a click step's target.
    void press(int step, float x, float y) {
        ASSERT_TRUE(stepShows(step)) << "step " << step << " never showed; step " << shownStep() << " is up";
        harness().tap(engine::Vec2(x, y));
        pump();
    }

    std::optional<int64_t> personalPower() {
        const std::string label = "个人战力：";
        for (const auto& t : harness().visibleTexts())
            if (t.text.rfind(label, 0) == 0) return std::stoll(t.text.substr(label.size()));
        return std::nullopt;
    }

    void newRole(int64_t leader, const std::string& roleName) {
        net().register_(
            [this](int64_t, int64_t status) {
                if (status == 1)
                    net().login([](int64_t, int64_t ok) { if (ok == 1) add_wait_dialog(); }, "pupil", kPassword);
            },
            "pupil", kPassword);
        pump();
        net().createRole([](int64_t, int64_t) {}, roleName, leader);
        pump();
    }
};

TEST_P(GuideRoad, TheRoadWinsTheBattleAndTheOneClickStepArmsTheCreatedLeader) {
    const int64_t leader = GetParam();
    const HeroInfoRow* row = COMBAT_INFO.HeroInfo.find(leader);
    ASSERT_NE(row, nullptr);
    auto& director = engine::Director::instance();
    newRole(leader, "学徒");
    ASSERT_TRUE(gameData.USER_MSG);
    ASSERT_EQ(gameData.USER_MSG->heroid, leader);

    // Steps 1 to 3 in the guided first battle, five seconds into it; it then closes by
    // itself.
    ASSERT_TRUE(runUntil([&] { return director.sceneStackSize() == 2; }, 1)) << "no guided battle";
    read(1, 10);
    press(2, 383, 538);
    press(3, 383, 202);
    ASSERT_TRUE(runUntil([&] { return director.sceneStackSize() == 1; }, 200)) << "the battle never ended";
    EXPECT_GT(COMBAT_DATA.hero_sum, 0) << "the guide goes on to tell of a win";
    EXPECT_EQ(COMBAT_DATA.enemy_sum, 0) << "the guide goes on to tell of a win";

    // Home, then the line-up screen with the leader's page.
    read(4);
    press(5, 331, 53);
    read(6);
    read(7);
    ASSERT_TRUE(stepShows(8));
    auto before = personalPower();
    ASSERT_TRUE(before);
    press(8, 610, 286);
    auto after = personalPower();
    ASSERT_TRUE(after);
    EXPECT_GT(*after, *before) << "the one-click step equips the created leader";
    auto worn = GameTool::shared().getEquipByHero(leader);
    EXPECT_NE(worn[0], 0) << "main hand";
    EXPECT_NE(worn[1], 0) << "off hand";
    int64_t wornOnServer = 0;
    for (const auto& [key, item] : server.store().player(*gameData.USER_UID)->bag)
        if (item.mType == 1 && item.mID == leader) ++wornOnServer;
    EXPECT_EQ(wornOnServer, 2) << "the server heard of both";

    ASSERT_TRUE(stepShows(9));
    EXPECT_TRUE(harness().hasTextContaining("武器已经装备上了，" + row->NAME + "变得更强大了！"))
        << "the line names the created leader";
    read(9);
    read(10);

    // The formation editor: three purchases, each placed on the grid.
    press(11, 640, 1075);
    read(12);
    press(13, 382, 290);
    read(14);
    press(15, 484, 508);
    press(16, 382, 290);
    read(17);
    press(18, 280, 776);
    press(19, 492, 290);
    press(20, 484, 508);
    press(21, 492, 290);
    press(22, 490, 570);
    press(23, 602, 290);
    press(24, 484, 508);
    press(25, 602, 290);
    press(26, 490, 778);
    press(27, 690, 910);
    press(28, 225, 53);
    EXPECT_FALSE(guide().bGuide) << "the battle tab ends the guide";
    EXPECT_EQ(engine::UserDefault::instance().getIntegerForKey(LocalDataManager::guideProgressKey("学徒"), 0), 29);

    int64_t fielded = 0;
    for (const auto& hero : server.store().player(*gameData.USER_UID)->heroes) {
        int64_t place = hero.id;
        if (place >= 1 && place <= 9) ++fielded;
    }
    EXPECT_EQ(fielded, 4) << "the starting partner and the three the guide bought";
}

INSTANTIATE_TEST_SUITE_P(EachLeader, GuideRoad, testing::Values(1, 2, 3, 4),
                         [](const auto& info) { return "Leader" + std::to_string(info.param); });

}  // namespace
