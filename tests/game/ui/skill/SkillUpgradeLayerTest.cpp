// The skill upgrade popup: the bar against the next level's experience, the checks in
// their order, one request at a time, the reply into the record and the row (levelled,
// not levelled, to the top, into a row without a next level), a refusal, a reply after
// the popup closed, and which hero the request names.
#include "game/ui/skill/SkillTestData.h"
#include "ui/skill/SkillLayer.h"
#include "ui/skill/SkillUpgradeLayer.h"

namespace skilltest {
namespace {

// The test player's leader stands on slot 4 (mPos); the request names it 1 all the same.
constexpr int64_t kLeaderReference = 1;

// openLeader plays the login pushes, opens the skill screen and taps the upgrade button in leader
// row 1; a tap on the potion button then sends the request, and reply delivers the server's answer
// into the records. The screen and the popup are looked up afresh on each call, because an answer
// can put a newly built popup in the old one's place. Tests that look at the popup after an answer
// call popup() again for that reason.
class SkillUpgradeLayerTest : public SkillScreens {
protected:
    std::shared_ptr<SkillLayer> screen() { return std::dynamic_pointer_cast<SkillLayer>(mainSlot()); }
    std::shared_ptr<SkillUpgradeLayer> popup() { return onScene<SkillUpgradeLayer>("SkillUpgradeLayer"); }
    // Opens the skill screen and the popup of the equipped leader skill.
    std::shared_ptr<SkillUpgradeLayer> openLeader(Skill skill, Value items, int64_t gold = 100000) {
        // Set whatever the caller passed, so {"ID_1", 3000} with its default of false logs in as
        // an equipped skill of 3000 experience.
        skill.equipped = true;
        enter(skills({skill}), 10, gold, Value(), std::move(items));
        Global::instance().UIManager->openui("skill");
        // EXPECT and not ASSERT, since a fatal assertion needs a function returning void. After a
        // failed tap the helper still returns popup(), so callers check for null.
        EXPECT_TRUE(tap(SkillLayer::rowButton(screen()->leaderRow(1), "upgrade")));
        return popup();
    }
    // The message starts with the old key, although it is the last parameter here. A reply for a
    // skill other than ID_1 must pass it, or it would name the wrong skill.
    void reply(Value levelled, int64_t exp, const char* newKey, const char* oldKey = "ID_1") {
        deliver(MSG_ID::protoSkillLevelUp, {oldKey, levelled, exp, newKey});
    }
    // One stack under bag key 500 of kind 2 and item id 4. The requests carry the item id 4, while
    // the tests read the remaining count under the key 500.
    static Value potions(int64_t n) { return bag({{500, 2, 4, n}}); }
};

TEST_F(SkillUpgradeLayerTest, TheBarMeasuresTheExperienceAgainstTheNextLevel) {
    auto p = openLeader({"ID_1", 3000}, potions(2));
    ASSERT_NE(p, nullptr);
    // 3000 of 10000 gives 30 percent.
    EXPECT_FLOAT_EQ(p->barPercent(), 30.0f);
    EXPECT_TRUE(showsText(p, "3000/10000"));
    EXPECT_TRUE(showsText(p, "金币消耗： 50000/100000"));
    EXPECT_TRUE(showsText(p, "技能强化"));
}

// An empty stack with 1000 gold gets the gold hint and the same stack with 50000 gets the potion
// hint, so the gold is checked before the count. The price is 50000: 49999 is refused, and exactly
// 50000 goes through.
TEST_F(SkillUpgradeLayerTest, ThePotionButtonChecksInOrder) {
    struct Case {
        const char* name;
        const char* key;
        Value items;
        int64_t gold;
        int hint;  // 0: the request goes out
    } cases[] = {
        {"NoPotionAnyGold", "ID_1", bag({}), 1000000, SkillUpgradeLayer::kNoPotionHint},
        {"AGemOfId4IsNoPotion", "ID_1", bag({{500, 3, 4, 5}}), 1000000, SkillUpgradeLayer::kNoPotionHint},
        {"EmptyStackStillPricedAboveTheGold", "ID_1", potions(0), 1000, SkillUpgradeLayer::kNoGoldHint},
        {"EmptyStackWithTheGold", "ID_1", potions(0), 50000, SkillUpgradeLayer::kNoPotionHint},
        {"PotionButTooLittleGold", "ID_1", potions(3), 49999, SkillUpgradeLayer::kNoGoldHint},
        {"TheTopLevel", "ID_104", potions(3), 50000, SkillUpgradeLayer::kTopLevelHint},
        {"NoNextLevelCountsAsTheTop", "ID_23", potions(3), 50000, SkillUpgradeLayer::kTopLevelHint},
        {"Sent", "ID_1", potions(1), 50000, 0},
    };
    // Each case logs in again with its own skill, bag and gold, so the order of the rows in the
    // table does not matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enter(skills({{c.key, 0, true}}), 10, c.gold, Value(), c.items);
        // Opened as the screen's row would open it, also for rows that show no button.
        auto row = std::make_shared<SkillRow>();
        row->position = 1;
        row->equipped = true;
        Global::instance().UIManager->openui("skillUpgrade", {row});
        auto p = popup();
        ASSERT_NE(p, nullptr);
        // Hints and calls from opening the popup or from an earlier case are dropped here, so what
        // is checked below comes from this one tap.
        boot.forget();
        native().calls.clear();
        ASSERT_TRUE(tap(p->potionButton()));
        auto requests = sent(MSG_ID::protoSkillLevelUp);
        if (c.hint == 0) {
            ASSERT_EQ(requests.size(), 1u);
            // Hero reference, current key, then the item id of the potion; the bag key 500 is not
            // sent.
            EXPECT_EQ(requests[0].values, (kz::Args{Value(kLeaderReference), Value(c.key), Value(4)}));
        } else {
            EXPECT_TRUE(requests.empty());
            EXPECT_TRUE(hintedCode(c.hint)) << c.hint;
        }
        deliver(MSG_ID::protoSkillLevelUp, {false});  // clears a pending request
        // Popups are found by name, so this one must leave before the next case looks up its own.
        p->removeFromParent();
    }
}

TEST_F(SkillUpgradeLayerTest, TapsWhileARequestIsPendingSendNothing) {
    auto p = openLeader({"ID_1", 0}, potions(5));
    ASSERT_TRUE(tap(p->potionButton()));
    ASSERT_TRUE(tap(p->potionButton()));
    ASSERT_TRUE(tap(p->potionButton()));
    EXPECT_EQ(sent(MSG_ID::protoSkillLevelUp).size(), 1u);
    // 9999 is one short of the 10000 that the next level needs, so the row keeps its key and can
    // be upgraded again.
    reply(false, 10000 - 1, "ID_1");
    EXPECT_EQ(gameData.USER_SKILL_MSG[0].exp, 9999);
    // From 5 to 4 after three taps: the potion is spent by the reply and not by the tap.
    EXPECT_EQ(gameData.PACKS_MSG.at(500)->mItemNum, 4) << "one reply, one potion";
    ASSERT_TRUE(tap(popup()->potionButton()));
    EXPECT_EQ(sent(MSG_ID::protoSkillLevelUp).size(), 2u) << "free again after the reply";
}

TEST_F(SkillUpgradeLayerTest, AnUnansweredRequestHoldsTheButtonBackUntilItsTimeOut) {
    auto p = openLeader({"ID_1", 0}, potions(5));
    ASSERT_TRUE(tap(p->potionButton()));
    // One unit before the limit the second tap is still held back; the advance by 2 below then
    // lands one unit past it.
    boot.advance(float(SkillUpgradeLayer::kRequestTimeout) - 1);
    ASSERT_TRUE(tap(p->potionButton()));
    EXPECT_EQ(sent(MSG_ID::protoSkillLevelUp).size(), 1u);
    boot.advance(2);
    ASSERT_TRUE(tap(p->potionButton()));
    EXPECT_EQ(sent(MSG_ID::protoSkillLevelUp).size(), 2u) << "the button works again after the time-out";
}

TEST_F(SkillUpgradeLayerTest, ALevellingReplyMovesTheRecordTheRowAndThePopupOn) {
    auto p = openLeader({"ID_1", 5000}, potions(2));
    ASSERT_TRUE(tap(p->potionButton()));
    reply(true, 15000, "ID_101");
    // The experience is a running total: 15000 stays 15000 after passing the 10000 of level 1. The
    // equipped flag survives the change of key.
    EXPECT_EQ(gameData.USER_SKILL_MSG[0], (SkillRecord{"ID_101", 15000, true}));
    EXPECT_EQ(gameData.PACKS_MSG.at(500)->mItemNum, 1);
    EXPECT_TRUE(hintedCode(SkillUpgradeLayer::kLevelledHint));
    // The popup built again: level 2 against level 3's 50000.
    auto again = popup();
    ASSERT_NE(again, nullptr);
    // 15000 of 50000 is 30 percent again, now measured against the new level's threshold.
    EXPECT_FLOAT_EQ(again->barPercent(), 30.0f);
    EXPECT_TRUE(showsText(again, "15000/50000"));
    // The row on the screen shows the new level's frame.
    EXPECT_NE(SkillLayer::rowButton(screen()->leaderRow(1), "upgrade"), nullptr);
}

TEST_F(SkillUpgradeLayerTest, AReplyWithoutALevelChangesOnlyTheExperience) {
    auto p = openLeader({"ID_1", 0}, potions(2));
    ASSERT_TRUE(tap(p->potionButton()));
    // Clears the hints first, so the check for a missing level-up hint sees only those that this
    // reply raises.
    boot.forget();
    reply(false, 5000, "ID_1");
    EXPECT_EQ(gameData.USER_SKILL_MSG[0], (SkillRecord{"ID_1", 5000, true}));
    EXPECT_FALSE(hintedCode(SkillUpgradeLayer::kLevelledHint));
}

TEST_F(SkillUpgradeLayerTest, RisingToTheTopShowsTheTopLevelAndTheRowLosesItsButton) {
    struct Case {
        const char* name;
        const char* from;
        const char* to;
    } cases[] = {
        {"LevelFive", "ID_103", "ID_104"},
        // A row below level 5 without a next row, which an upgrade can lead into.
        {"NoNextRow", "ID_1", "ID_23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = openLeader({c.from, 150000}, potions(3));
        ASSERT_TRUE(tap(p->potionButton()));
        // The old key is passed here because the first case starts from ID_103 and not from the
        // default ID_1.
        reply(true, 160000, c.to, c.from);
        auto top = popup();
        ASSERT_NE(top, nullptr);
        // At the top the next level's experience reads 0, so the bar cannot come from a division
        // and stands at full instead.
        EXPECT_FLOAT_EQ(top->barPercent(), 100.0f);
        EXPECT_TRUE(showsText(top, "160000/0"));
        EXPECT_EQ(SkillLayer::rowButton(screen()->leaderRow(1), "upgrade"), nullptr);
        native().calls.clear();
        boot.forget();
        ASSERT_TRUE(tap(top->potionButton()));
        EXPECT_TRUE(sent(MSG_ID::protoSkillLevelUp).empty());
        EXPECT_TRUE(hintedCode(SkillUpgradeLayer::kTopLevelHint));
        top->removeFromParent();
    }
}

TEST_F(SkillUpgradeLayerTest, ARefusalChangesNothing) {
    auto p = openLeader({"ID_1", 100}, potions(2));
    ASSERT_TRUE(tap(p->potionButton()));
    deliver(MSG_ID::protoSkillLevelUp, {false});
    EXPECT_EQ(gameData.USER_SKILL_MSG[0], (SkillRecord{"ID_1", 100, true}));
    // Still 2: a refusal, which is a lone false where the old key would stand, spends no potion.
    EXPECT_EQ(gameData.PACKS_MSG.at(500)->mItemNum, 2);
    EXPECT_TRUE(hintedCode(Errors::kGenericFailure));
    EXPECT_FALSE(hintedCode(SkillUpgradeLayer::kLevelledHint));
}

TEST_F(SkillUpgradeLayerTest, AReplyAfterThePopupClosedStillReachesTheMirrorAndTheRow) {
    auto p = openLeader({"ID_103", 140000}, potions(2));
    ASSERT_TRUE(tap(p->potionButton()));
    ASSERT_TRUE(tap(p->closeButton()));
    // The close is checked after a step of the running scene, so that the reply below arrives with
    // no popup there.
    boot.step(1);
    ASSERT_EQ(popup(), nullptr);
    reply(true, 150000, "ID_104", "ID_103");
    EXPECT_EQ(gameData.USER_SKILL_MSG[0], (SkillRecord{"ID_104", 150000, true}));
    EXPECT_EQ(gameData.PACKS_MSG.at(500)->mItemNum, 1);
    EXPECT_TRUE(hintedCode(SkillUpgradeLayer::kLevelledHint));
    EXPECT_EQ(popup(), nullptr) << "the closed popup does not come back";
    EXPECT_EQ(SkillLayer::rowButton(screen()->leaderRow(1), "upgrade"), nullptr);
}

TEST_F(SkillUpgradeLayerTest, TheLeaderIsNamedOneAndAPartnerByItsPlace) {
    // Place 1 and hero id 5 differ on purpose: the request further down must carry the 1.
    Value roster = list({partner(1, 5, "ID_17")});
    enter(skills({{"ID_1", 0, true}}), 10, 100000, roster, potions(5));
    Global::instance().UIManager->openui("skill");
    ASSERT_TRUE(tap(SkillLayer::rowButton(screen()->leaderRow(1), "upgrade")));
    ASSERT_TRUE(tap(popup()->potionButton()));
    // Answers the leader's request, since a pending one would hold back the partner's tap.
    reply(false, 10, "ID_1");
    // With the leader's popup gone, the next popup() can only find the partner's.
    popup()->removeFromParent();

    ASSERT_TRUE(tap(screen()->buddyTab()));
    ASSERT_TRUE(tap(SkillLayer::rowButton(screen()->partnerRow(1), "upgrade")));
    ASSERT_TRUE(tap(popup()->potionButton()));
    auto requests = sent(MSG_ID::protoSkillLevelUp);
    ASSERT_EQ(requests.size(), 2u);
    // Both are named 1 (the leader by its reference, the partner by its slot); the key
    // tells them apart.
    EXPECT_EQ(requests[0].values, (kz::Args{Value(kLeaderReference), Value("ID_1"), Value(4)}));
    EXPECT_EQ(requests[1].values, (kz::Args{Value(1), Value("ID_17"), Value(4)}));
    // The reply names no hero, only the keys. ID_17 leads it to the partner, whose record changes
    // while the leader keeps ID_1.
    reply(true, 10000, "ID_1701", "ID_17");
    EXPECT_EQ(gameData.HEROS_MSG[0]->skills.key, "ID_1701") << "the partner's skill, which its next battle uses";
    EXPECT_EQ(gameData.USER_SKILL_MSG[0].key, "ID_1");
}

}  // namespace
}  // namespace skilltest
