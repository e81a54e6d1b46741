// The talent screen: cells by list order (at most six), unlocked at the hero's level or
// locked with the level that unlocks them, the position id and rune kind it hands to the
// raise popup, the leader and partners (bought or not), and its rebuild event.
#include "game/ui/skill/SkillTestData.h"
#include "manager/CallManger.h"
#include "ui/talent/TalentLayer.h"
#include "ui/talent/UpTalentLayer.h"

namespace skilltest {
namespace {

class TalentLayerTest : public SkillScreens {
protected:
    std::shared_ptr<TalentLayer> open(int64_t heroId) {
        Global::instance().UIManager->openui("talent_ui", {heroId});
        return onScene<TalentLayer>("TalentLayer");
    }
};

TEST_F(TalentLayerTest, CellsFollowTheListAndTheHerosLevel) {
    // Unlock levels: ID_1 and ID_7 from 1, ID_2 from 5, ID_3 from 10, ID_4 from 20, ID_5 30, ID_6 40.
    enter(skills({{"ID_1", 0, true}}), 10, 100000, Value(), bag({}),
          talents({"ID_1001", "ID_2", "ID_3", "ID_4", "ID_5", "ID_6", "ID_7"}));
    auto s = open(1);
    ASSERT_NE(s, nullptr);
    for (size_t i = 0; i < 3; ++i) EXPECT_NE(s->cellButton(i), nullptr) << i;
    EXPECT_TRUE(showsText(s->cell(0), "2/10"));
    EXPECT_TRUE(showsText(s->cell(2), "1/10")) << "unlocked at exactly its level";
    for (size_t i = 3; i < 6; ++i) EXPECT_EQ(s->cellButton(i), nullptr) << i;
    EXPECT_TRUE(showsText(s->cell(3), "20级解锁"));
    EXPECT_FALSE(showsText(s->cell(3), "/10"));
    EXPECT_TRUE(showsText(s->cell(5), "40级解锁"));
    EXPECT_FALSE(boot.harness().hasTextContaining("鹰眼")) << "the seventh talent has no place";
}

TEST_F(TalentLayerTest, FewerTalentsLeaveThePlacesEmpty) {
    enter(skills({{"ID_1", 0, true}}), 10, 100000, Value(), bag({}), talents({"ID_1", "ID_unknown", "ID_7"}));
    auto s = open(1);
    EXPECT_NE(s->cell(0), nullptr);
    EXPECT_EQ(s->cell(1), nullptr) << "a key without a row is skipped, its place kept";
    EXPECT_NE(s->cell(2), nullptr);
    EXPECT_EQ(s->cell(3), nullptr);
}

TEST_F(TalentLayerTest, ACellOpensTheRaisePopupWithThePositionIdAndRowClass) {
    struct Case {
        const char* name;
        int64_t heroId;
        int64_t positionId;
        int rowClass;
    } cases[] = {
        {"Leader", 1, 4, 1},             // the leader stands on mPos 4
        {"PartnerInReserve", 6, 103, 2},
        {"PartnerOnSlotOne", 5, 1, 1},
        {"NotBought", 7, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value roster = list({partner(1, 5), partner(103, 6)});
        enter(skills({{"ID_1", 0, true}}), 10, 100000, roster, bag({}), talents({"ID_1"}));
        deliver(MSG_ID::protoLoadGeneral,
                {record({{"HaveGetGenral", roster}, {"NoHave", list({partner(0, 7)})}})});
        auto s = open(c.heroId);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(TalentLayer::positionId(c.heroId), c.positionId);
        EXPECT_EQ(TalentLayer::rowClass(c.heroId), c.rowClass);
        ASSERT_TRUE(tap(s->cellButton(0)));
        auto popup = onScene<UpTalentLayer>("UpTalentLayer");
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->talent().heroId, c.heroId);
        popup->removeFromParent();
        s->removeFromParent();
    }
}

TEST_F(TalentLayerTest, TheRebuildEventLastsWhileTheScreenIsOnTheScene) {
    enter(skills({{"ID_1", 0, true}}), 10, 100000, Value(), bag({}), talents({"ID_1"}));
    auto s = open(1);
    auto calls = Global::instance().CallManger;
    EXPECT_TRUE(calls->isRegister("updataTalent"));
    gameData.USER_TALENT_MSG[0].key = "ID_1001";
    calls->applyFn("updataTalent", {Value(1)});
    EXPECT_TRUE(showsText(s->cell(0), "2/10"));
    s->removeFromParent();
    EXPECT_FALSE(calls->isRegister("updataTalent"));
}

}  // namespace
}  // namespace skilltest
