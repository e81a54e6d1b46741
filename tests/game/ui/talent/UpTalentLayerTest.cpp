// The talent raise popup: the cost by level and the check order (too few stones before
// the top level), the rune prop by RowClass, stones summed over stacks and taken across
// them without any going below 0, gems of the rune ids neither counted nor taken, the raise reply into the mirror, the popup and the
// screen beneath, a refusal, and a level-10 talent whose next row is missing.
#include "game/ui/skill/SkillTestData.h"
#include "ui/talent/TalentLayer.h"
#include "ui/talent/UpTalentLayer.h"

namespace skilltest {
namespace {

class UpTalentLayerTest : public SkillScreens {
protected:
    // The leader (hero `leaderHero`) with one talent, then its talent screen and popup.
    std::shared_ptr<UpTalentLayer> open(const char* talent, Value items, int64_t leaderHero = 1) {
        enter(skills({{"ID_1", 0, true}}), 10, 100000, Value(), std::move(items), talents({talent}), leaderHero);
        Global::instance().UIManager->openui("talent_ui", {leaderHero});
        screen_ = onScene<TalentLayer>("TalentLayer");
        EXPECT_NE(screen_, nullptr);
        EXPECT_TRUE(screen_ && tap(screen_->cellButton(0)));
        return popup();
    }
    std::shared_ptr<UpTalentLayer> popup() { return onScene<UpTalentLayer>("UpTalentLayer"); }
    std::vector<int64_t> stacks(std::initializer_list<int64_t> keys) {
        std::vector<int64_t> n;
        for (int64_t k : keys) n.push_back(gameData.PACKS_MSG.at(k)->mItemNum);
        return n;
    }
    std::shared_ptr<TalentLayer> screen_;
};

TEST_F(UpTalentLayerTest, TheRaiseButtonChecksStonesBeforeTheTopLevel) {
    struct Case {
        const char* name;
        const char* talent;
        std::initializer_list<Stack> stones;
        int hint;  // 0: sent
    } cases[] = {
        {"NoStones", "ID_1", {}, UpTalentLayer::kNoRunesHint},
        {"ExactlyTheLevel", "ID_1", {{600, 2, 5, 1}}, 0},
        {"LevelFourOverTwoStacks", "ID_1003", {{600, 2, 5, 2}, {601, 2, 5, 2}}, 0},
        {"LevelFourOneShort", "ID_1003", {{600, 2, 5, 2}, {601, 2, 5, 1}}, UpTalentLayer::kNoRunesHint},
        {"OtherRunesDoNotCount", "ID_1003", {{600, 2, 6, 9}, {601, 2, 7, 9}}, UpTalentLayer::kNoRunesHint},
        {"StrengthGemsOfTheRuneIdsAreNoRunes", "ID_1003", {{600, 3, 5, 9}, {601, 3, 6, 9}, {602, 3, 7, 9}},
         UpTalentLayer::kNoRunesHint},
        {"GemsDoNotMakeUpForMissingRunes", "ID_1003", {{600, 2, 5, 3}, {601, 3, 5, 9}}, UpTalentLayer::kNoRunesHint},
        {"TopLevelShortOfStones", "ID_1009", {{600, 2, 5, 9}}, UpTalentLayer::kNoRunesHint},
        {"TopLevelWithTheStones", "ID_1009", {{600, 2, 5, 6}, {601, 2, 5, 4}}, UpTalentLayer::kTopLevelHint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = open(c.talent, bag(c.stones));
        ASSERT_NE(p, nullptr);
        native().calls.clear();
        boot.forget();
        ASSERT_TRUE(tap(p->raiseButton()));
        auto requests = sent(MSG_ID::protoTalentLevelUp);
        if (c.hint == 0) {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].values, (kz::Args{Value(4), Value(c.talent), Value(5)}));
            deliver(MSG_ID::protoTalentLevelUp, {c.talent, false, c.talent});
        } else {
            EXPECT_TRUE(requests.empty());
            EXPECT_TRUE(hintedCode(c.hint));
        }
        p->removeFromParent();
        screen_->removeFromParent();
    }
}

TEST_F(UpTalentLayerTest, TheRuneFollowsTheHerosRowClass) {
    struct Case {
        int64_t leaderHero;
        int64_t rune;
        const char* cost;
    } cases[] = {{1, 5, "力量符石X1"}, {2, 6, "敏捷符石X1"}, {3, 7, "智力符石X1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaderHero);
        auto p = open("ID_1", bag({{600, 2, c.rune, 1}}), c.leaderHero);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(showsText(p, std::string("符石消耗：") + c.cost));
        native().calls.clear();
        ASSERT_TRUE(tap(p->raiseButton()));
        auto requests = sent(MSG_ID::protoTalentLevelUp);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].values[2], Value(c.rune));
        deliver(MSG_ID::protoTalentLevelUp, {"ID_1", false, "ID_1"});
        p->removeFromParent();
        screen_->removeFromParent();
    }
}

TEST_F(UpTalentLayerTest, ARaiseTakesTheStonesAcrossStacksAndShowsTheNewLevelOnBothScreens) {
    // A gem stack of the rune's id (key 599, met first) is no rune stone and is never taken.
    auto p = open("ID_1003", bag({{599, 3, 5, 9}, {600, 2, 5, 1}, {601, 2, 6, 7}, {602, 2, 5, 2}, {603, 2, 5, 5}}));
    EXPECT_TRUE(showsText(p, "4级天赋"));
    EXPECT_TRUE(showsText(p, "5级天赋"));
    ASSERT_TRUE(tap(p->raiseButton()));
    deliver(MSG_ID::protoTalentLevelUp, {"ID_1003", true, "ID_1004"});
    EXPECT_TRUE(hintedCode(UpTalentLayer::kRaisedHint));
    EXPECT_EQ(gameData.USER_TALENT_MSG[0].key, "ID_1004");
    // Four stones: the first stack's one, the next one's two, one of the last; the other
    // rune's stack is untouched.
    EXPECT_EQ(stacks({599, 600, 601, 602, 603}), (std::vector<int64_t>{9, 0, 7, 0, 4}));
    auto again = popup();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(showsText(again, "符石消耗：力量符石X5"));
    EXPECT_TRUE(showsText(again, "6级天赋"));
    EXPECT_TRUE(showsText(screen_->cell(0), "5/10"));
    // The next check counts what is left: 4 stones for a level-5 talent.
    native().calls.clear();
    ASSERT_TRUE(tap(again->raiseButton()));
    EXPECT_TRUE(sent(MSG_ID::protoTalentLevelUp).empty());
    EXPECT_TRUE(hintedCode(UpTalentLayer::kNoRunesHint));
}

TEST_F(UpTalentLayerTest, ARefusalChangesNothing) {
    auto p = open("ID_1", bag({{600, 2, 5, 3}}));
    ASSERT_TRUE(tap(p->raiseButton()));
    deliver(MSG_ID::protoTalentLevelUp, {"ID_1", false, "ID_1"});
    EXPECT_EQ(gameData.USER_TALENT_MSG[0].key, "ID_1");
    EXPECT_EQ(stacks({600}), (std::vector<int64_t>{3}));
    EXPECT_FALSE(hintedCode(UpTalentLayer::kRaisedHint));
    EXPECT_TRUE(hintedCode(Errors::kGenericFailure));
}

TEST_F(UpTalentLayerTest, ALevelTenTalentWithoutANextRowOpensWithItsTopPlate) {
    auto p = open("ID_1009", bag({{600, 2, 5, 20}}));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(showsText(p, "10级天赋"));
    EXPECT_TRUE(showsText(p, "天赋已达最高等级"));
    ASSERT_TRUE(tap(p->raiseButton()));
    EXPECT_TRUE(hintedCode(UpTalentLayer::kTopLevelHint));
}

}  // namespace
}  // namespace skilltest
