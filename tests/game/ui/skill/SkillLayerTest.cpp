// The skill screen: the leader list (equipped skill first, one equipped flag after a
// change, locked rows, the upgrade and equip buttons), a list without an equipped skill,
// the partner tab, and the tab switches that build from the mirror.
#include "game/ui/skill/SkillTestData.h"
#include "ui/skill/SkillLayer.h"

namespace skilltest {
namespace {

class SkillLayerTest : public SkillScreens {
protected:
    std::shared_ptr<SkillLayer> open() {
        Global::instance().UIManager->openui("skill");
        return std::dynamic_pointer_cast<SkillLayer>(mainSlot());
    }
    static std::vector<std::string> items(const SkillLayer& s) {
        std::vector<std::string> names;
        for (const auto& item : s.skillList()->getItems()) names.push_back(item->getName());
        return names;
    }
    static std::vector<bool> flags() {
        std::vector<bool> f;
        for (const auto& s : gameData.USER_SKILL_MSG) f.push_back(s.equipped);
        return f;
    }
};

TEST_F(SkillLayerTest, TheEquippedSkillLeadsAndLockedRowsShowTheirUnlockLevel) {
    // Unlock levels: ID_1 and ID_2 from 1, ID_3 from 10, ID_4 from 20.
    enter(skills({{"ID_1"}, {"ID_2"}, {"ID_3", 0, true}, {"ID_4"}}), 10);
    auto s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(menuOf(s)->currentTab(), SkillLayer::kMenuTab);
    EXPECT_TRUE(s->heroTab()->isHighlighted());
    EXPECT_FALSE(s->buddyTab()->isHighlighted());
    EXPECT_EQ(items(*s), (std::vector<std::string>{"band", "skill3", "band", "skill1", "skill2", "skill4"}));

    // The equipped row: its upgrade button at the right end, no equip button.
    EXPECT_NE(SkillLayer::rowButton(s->leaderRow(3), "upgrade"), nullptr);
    EXPECT_EQ(SkillLayer::rowButton(s->leaderRow(3), "equip"), nullptr);
    EXPECT_TRUE(showsText(s->leaderRow(3), "      MP 150"));
    EXPECT_TRUE(showsText(s->leaderRow(3), "技能描述："));
    // Another unlocked row: both buttons.
    EXPECT_NE(SkillLayer::rowButton(s->leaderRow(1), "upgrade"), nullptr);
    EXPECT_NE(SkillLayer::rowButton(s->leaderRow(1), "equip"), nullptr);
    // A locked row: the unlock text only, nothing to press, no cost or description.
    auto locked = s->leaderRow(4);
    EXPECT_TRUE(showsText(locked, "技能20级解锁"));
    EXPECT_FALSE(showsText(locked, "MP"));
    EXPECT_FALSE(showsText(locked, "技能描述："));
    EXPECT_EQ(SkillLayer::rowButton(locked, "upgrade"), nullptr);
    EXPECT_EQ(SkillLayer::rowButton(locked, "equip"), nullptr);
}

TEST_F(SkillLayerTest, EquippingTheThirdOfThreeSendsOneNotifyAndLeavesOneFlag) {
    enter(skills({{"ID_1", 0, true}, {"ID_2"}, {"ID_101"}}));
    auto s = open();
    ASSERT_TRUE(tap(SkillLayer::rowButton(s->leaderRow(3), "equip")));
    auto notifies = sent(MSG_ID::protoChangeSkillState);
    ASSERT_EQ(notifies.size(), 1u);
    EXPECT_EQ(notifies[0].values, (kz::Args{Value(3)}));
    EXPECT_EQ(flags(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(items(*s), (std::vector<std::string>{"band", "skill3", "band", "skill1", "skill2"}));
    // The skill equipped before is among the others now, with its equip button.
    EXPECT_NE(SkillLayer::rowButton(s->leaderRow(1), "equip"), nullptr);
    EXPECT_EQ(SkillLayer::rowButton(s->leaderRow(3), "equip"), nullptr);
}

TEST_F(SkillLayerTest, OfTwoRecordsClaimingTheFlagTheFirstLeadsAndAnEquipLeavesOne) {
    enter(skills({{"ID_1"}, {"ID_2", 0, true}, {"ID_101", 0, true}}));
    auto s = open();
    EXPECT_EQ(items(*s), (std::vector<std::string>{"band", "skill2", "band", "skill1", "skill3"}));
    EXPECT_NE(SkillLayer::rowButton(s->leaderRow(3), "equip"), nullptr) << "the second claim is an ordinary row";
    ASSERT_TRUE(tap(SkillLayer::rowButton(s->leaderRow(1), "equip")));
    EXPECT_EQ(flags(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(items(*s), (std::vector<std::string>{"band", "skill1", "band", "skill2", "skill3"}));
}

TEST_F(SkillLayerTest, ALineupWithoutAnEquippedSkillShowsAnEmptyRow) {
    enter(skills({{"ID_1"}, {"ID_2"}}));
    auto s = open();
    EXPECT_EQ(items(*s), (std::vector<std::string>{"band", "noEquippedSkill", "band", "skill1", "skill2"}));
    EXPECT_TRUE(boot.harness().hasTextContaining("未装备技能"));
    ASSERT_TRUE(tap(SkillLayer::rowButton(s->leaderRow(2), "equip")));
    EXPECT_EQ(flags(), (std::vector<bool>{false, true}));
    EXPECT_EQ(items(*s), (std::vector<std::string>{"band", "skill2", "band", "skill1"}));
}

TEST_F(SkillLayerTest, OnlySkillsWithANextLevelOfferTheUpgrade) {
    struct Case {
        const char* key;
        bool upgrade;
    } cases[] = {
        {"ID_1", true},     // level 1, next ID_101
        {"ID_103", true},   // level 4, next ID_104
        {"ID_104", false},  // level 5
        {"ID_23", false},   // level 1 without a next level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        enter(skills({{c.key, 0, true}}));
        auto s = open();
        // One leader skill: its band and its row, no second band.
        EXPECT_EQ(items(*s), (std::vector<std::string>{"band", "skill1"}));
        EXPECT_EQ(SkillLayer::rowButton(s->leaderRow(1), "upgrade") != nullptr, c.upgrade);
    }
}

TEST_F(SkillLayerTest, ThePartnerTabListsEveryOwnedPartnerAndTabsRebuildFromTheMirror) {
    Value roster = list({partner(1, 5, "ID_17"), partner(103, 6, "ID_23"), partner(0, 7)});
    enter(skills({{"ID_1", 0, true}}), 10, 100000, roster);
    auto s = open();
    ASSERT_TRUE(tap(s->buddyTab()));
    EXPECT_FALSE(s->showingLeader());
    EXPECT_TRUE(s->buddyTab()->isHighlighted());
    EXPECT_FALSE(s->heroTab()->isHighlighted());
    // Fielded and reserve partners; the one not bought is not listed.
    EXPECT_EQ(items(*s), (std::vector<std::string>{"partner1", "partner103"}));
    EXPECT_NE(SkillLayer::rowButton(s->partnerRow(1), "upgrade"), nullptr);
    EXPECT_EQ(SkillLayer::rowButton(s->partnerRow(103), "upgrade"), nullptr) << "ID_23 has no next level";
    EXPECT_EQ(SkillLayer::rowButton(s->partnerRow(1), "equip"), nullptr);

    gameData.USER_SKILL_MSG.push_back(SkillRecord{"ID_2", 0, false});
    ASSERT_TRUE(tap(s->heroTab()));
    EXPECT_EQ(items(*s), (std::vector<std::string>{"band", "skill1", "band", "skill2"}));
    ASSERT_TRUE(tap(s->heroTab())) << "the selected tab builds again as well";
    EXPECT_TRUE(s->heroTab()->isHighlighted());
}

}  // namespace
}  // namespace skilltest
