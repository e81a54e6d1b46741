// The my-guild home, the leader's management popups above the functions screen (join
// condition, notice, dissolution) and the ranking popup.
#include "game/ui/union/UnionTestData.h"
#include "engine/Label.h"
#include "manager/LocalDataManager.h"
#include "ui/union/GonggaoLayer.h"
#include "ui/union/GonghuiPaihangLayer.h"
#include "ui/union/GuanliLayer.h"
#include "ui/union/JiesanLayer.h"
#include "ui/union/ShezhiLayer.h"

namespace uniontest {
namespace {

// Adds the way from the main scene to the leader's popups. Both helpers return null as soon as a
// tap or a cast fails, so a test must assert on the result before it uses it.
class MyGuildTest : public UnionTest {
protected:
    // The leader 7001 of guild 21, which the list holds at position 2.
    std::shared_ptr<GuanliLayer> openManagement(bool autoJoin = false, const std::string& notice = "旧公告") {
        // The id given here must also be in the list below, or the player would have no guild to
        // show. Guild 21 stands second on purpose: its position 2 differs from its id, so a
        // message that carries 2 is seen to name the guild by position.
        enter(21);
        openGuild({guildEntry(20, "甲", 100), guildEntry(21, "乙", 15000, 2, 30, autoJoin, notice)});
        // The detail names player 7001 as master, which is what makes the player of this fixture
        // the leader. Member 8 is an ordinary second member.
        auto screen = openFunctions(detail(7001, {member(7001, "勇者"), member(8, "丙")}));
        if (!screen || !tap(screen->button("manage"))) return nullptr;
        return std::dynamic_pointer_cast<GuanliLayer>(screen->getChildByName("GuanliLayer"));
    }
    // Taps the named button of the menu and looks for the popup among the menu's own children. The
    // result is null when the tap fails, when no child has that name, or when the child is of
    // another type than T.
    template <class T>
    std::shared_ptr<T> popup(GuanliLayer& menu, const char* button, const char* name) {
        if (!tap(menu.button(button))) return nullptr;
        return std::dynamic_pointer_cast<T>(menu.getChildByName(name));
    }
};

TEST_F(MyGuildTest, TheHomeShowsTheGuildItWasGiven) {
    enter(21);
    openGuild({guildEntry(20, "甲", 100), guildEntry(21, "乙", 15000, 2, 30, false, "欢迎")});
    auto home = myGuild();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->position(), 2);
    // 15000 experience is halfway through level 3, so the fill must agree with the level text
    // checked below.
    EXPECT_FLOAT_EQ(home->barFill(), 0.5f);
    for (const char* text : {"2名", "乙", "等级：3", "成员：2/30", "经验：15000", "欢迎"})
        EXPECT_TRUE(boot.harness().hasTextContaining(text)) << text;
    // The button is expected to answer with a hint, the text of error 514.
    tap(home->button("pvp"));
    EXPECT_TRUE(hinted(errorText(514)));
}

TEST_F(MyGuildTest, TheConditionStartsFromTheGuildNotTheDevice) {
    struct Case {
        bool guildAutoJoin;
        const char* stored;
    };
    // The first case passes no stored text. The other two give opposite flag pairs with opposite
    // guild settings, and in all three the popup must follow the guild's own flag.
    for (const Case& c : {Case{true, nullptr}, Case{false, "{\n    shenqing_t = {true,false},\n}"},
                          Case{true, "{\n    shenqing_t = {false,true},\n}"}}) {
        // The stored text has to be in place before the popup opens, since the test is about what
        // the popup shows at its start.
        auto store = Global::instance().LocalDataManager;
        store->setStringForKey(LocalDataManager::kShenqingType,
                               c.stored ? std::optional<std::string>(c.stored) : std::nullopt);
        auto menu = openManagement(c.guildAutoJoin);
        ASSERT_NE(menu, nullptr);
        auto condition = popup<ShezhiLayer>(*menu, "condition", "ShezhiLayer");
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(condition->autoJoin(), c.guildAutoJoin);
        // Exactly one box is ticked: the auto box shows the flag itself and the apply box its
        // opposite.
        EXPECT_EQ(condition->autoBox()->isSelected(), c.guildAutoJoin);
        EXPECT_EQ(condition->applyBox()->isSelected(), !c.guildAutoJoin);
        tap(condition->button("save"));
        const Value::List* sent = lastSent(MSG_ID::protoSetAutoJoin);
        ASSERT_NE(sent, nullptr);
        // The first value is the guild's position in the list, 2, and not its id 21. The flag
        // follows it.
        EXPECT_EQ((*sent)[0].asInt(), 2);
        EXPECT_EQ((*sent)[1].asBool(), c.guildAutoJoin) << "saving at once keeps the guild's condition";
        // Saving also writes the choice to the device, so whatever was stored at the start of the
        // round now matches the guild.
        EXPECT_EQ(ShezhiLayer::storedAutoJoin(), c.guildAutoJoin);
        EXPECT_EQ(menu->getChildByName("ShezhiLayer"), nullptr);
        EXPECT_NE(menu->getParent(), nullptr) << "the menu stays";
        // Without this, lastSent in the next round could find this round's message and pass
        // although nothing was sent.
        native().calls.clear();
    }
}

// The choice saved is the one the popup shows when it opens again before any new guild
// list, both ways; saving again unchanged keeps it.
TEST_F(MyGuildTest, TheConditionReopensWithTheSavedChoice) {
    for (bool start : {false, true}) {
        SCOPED_TRACE(start ? "from auto-join" : "from apply");
        auto menu = openManagement(start);
        ASSERT_NE(menu, nullptr);
        auto condition = popup<ShezhiLayer>(*menu, "condition", "ShezhiLayer");
        ASSERT_NE(condition, nullptr);
        // Touches the box that is not ticked, so the choice turns over: from auto-join to apply
        // when start is true, and the other way round when it is false.
        tap(start ? condition->applyBox() : condition->autoBox());
        ASSERT_EQ(condition->autoJoin(), !start);
        tap(condition->button("save"));
        // No guild list is delivered inside this loop, so the popup can only show the new choice
        // if the save itself kept it. The first round checks the saved choice and saves it
        // untouched; the second checks that this untouched save did not flip it.
        for (int reopening = 1; reopening <= 2; ++reopening) {
            SCOPED_TRACE(reopening);
            condition = popup<ShezhiLayer>(*menu, "condition", "ShezhiLayer");
            ASSERT_NE(condition, nullptr);
            EXPECT_EQ(condition->autoBox()->isSelected(), !start);
            EXPECT_EQ(condition->applyBox()->isSelected(), start);
            tap(condition->button("save"));
            const Value::List* sent = lastSent(MSG_ID::protoSetAutoJoin);
            ASSERT_NE(sent, nullptr);
            EXPECT_EQ((*sent)[1].asBool(), !start) << "a second save does not turn it back";
        }
        native().calls.clear();
    }
}

TEST_F(MyGuildTest, TheBoxesActAsOneSwitch) {
    auto menu = openManagement(false);
    ASSERT_NE(menu, nullptr);
    auto condition = popup<ShezhiLayer>(*menu, "condition", "ShezhiLayer");
    ASSERT_NE(condition, nullptr);
    // The menu was opened with auto-join off, so the apply box holds the tick. Touching it hands
    // the tick to the other box; the same touch again, now on an unticked box, brings it back.
    tap(condition->applyBox());
    EXPECT_TRUE(condition->autoJoin()) << "a touch on the ticked box moves the tick";
    EXPECT_TRUE(condition->autoBox()->isSelected());
    EXPECT_FALSE(condition->applyBox()->isSelected());
    tap(condition->applyBox());
    EXPECT_FALSE(condition->autoJoin());
    EXPECT_FALSE(condition->autoBox()->isSelected());
    EXPECT_TRUE(condition->applyBox()->isSelected());
}

TEST_F(MyGuildTest, TheNoticeEditorStartsWithTheNoticeAndTheHomeRedrawsOnce) {
    auto menu = openManagement(false, "旧公告");
    ASSERT_NE(menu, nullptr);
    auto editor = popup<GonggaoLayer>(*menu, "notice", "GonggaoLayer");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->field()->getString(), "旧公告");
    // The field cuts text at 30 characters, so 40 letters leave 30. The next setString replaces
    // them, and the save below sends only the short notice.
    editor->field()->setString(std::string(40, 'a'));
    EXPECT_EQ(editor->field()->getStringLength(), 30u);
    editor->field()->setString("新公告");
    tap(editor->button("save"));
    const Value::List* sent = lastSent(MSG_ID::protoModifyAnnounce);
    ASSERT_NE(sent, nullptr);
    // The text comes first here and the position second, the reverse of the auto-join message,
    // where the position leads.
    EXPECT_EQ((*sent)[0].asText(), "新公告");
    EXPECT_EQ((*sent)[1].asInt(), 2);
    ASSERT_NE(lastSent(MSG_ID::protoGetUnionList), nullptr);
    EXPECT_EQ(menu->getChildByName("GonggaoLayer"), nullptr);

    // The fresh list has another order: the home takes its guild by id, not by the old place.
    deliver(MSG_ID::protoGetUnionList,
            {list({guildEntry(21, "乙", 16000, 3, 30, false, "新公告"), guildEntry(20, "甲", 100)})});
    // The home is looked up again only after a step, so that the redraw caused by the new list has
    // run.
    boot.step(1);
    auto home = myGuild();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->guild().mAnnounce, "新公告");
    // Guild 21 now stands first, so reading the old place 2 would have given guild 20.
    EXPECT_EQ(home->guild().mUnionID, 21);
    // countText matches whole texts only, and the editor has already closed, so the single hit is
    // the notice on the home itself.
    EXPECT_EQ(countText("新公告"), 1u) << "no second copy of the notice";
    EXPECT_EQ(countText("旧公告"), 0u);
    EXPECT_NE(functions(), nullptr) << "the functions screen stays open above the home";
    EXPECT_NE(menu->getParent(), nullptr);
    EXPECT_EQ(gameData.GET_UNION_INDEX, 2);

    // Opens from the same menu that was there before the redraw, so a menu holding on to the guild
    // as it was at its opening would show the old notice here.
    auto again = popup<GonggaoLayer>(*menu, "notice", "GonggaoLayer");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->field()->getString(), "新公告") << "a second save never puts the old notice back";
}

TEST_F(MyGuildTest, DissolutionLeavesAHoleAndShowsHome) {
    // One waiting applicant is put in first, so that the empty list checked after the reply proves
    // the dissolution cleared it.
    gameData.JOIN_PERSON_VALUE.push_back(UnionApplicant{9, "候", 1, 0, 1, 1});
    auto menu = openManagement();
    ASSERT_NE(menu, nullptr);
    auto confirm = popup<JiesanLayer>(*menu, "dissolve", "JiesanLayer");
    ASSERT_NE(confirm, nullptr);
    tap(confirm->button("confirm"));
    ASSERT_NE(lastSent(MSG_ID::protoDissolveUnion), nullptr);
    // The request names the guild by position, and the reply delivered below does the same.
    EXPECT_EQ((*lastSent(MSG_ID::protoDissolveUnion))[0].asInt(), 2);
    deliver(MSG_ID::protoDissolveUnion, {2});
    boot.step(1);
    EXPECT_EQ(gameData.USER_MSG->mUnionID, 0);
    EXPECT_EQ(gameData.USER_MSG->mUnionName, "");
    EXPECT_TRUE(gameData.JOIN_PERSON_VALUE.empty());
    // The dissolved entry is emptied in place and not erased, so the size stays 2. Messages
    // address guilds by position, and an erased entry would shift every guild behind it.
    ASSERT_EQ(gameData.UNION_SHUXING.size(), 2u);
    EXPECT_EQ(gameData.UNION_SHUXING[0].mUnionID, 20) << "the other guild keeps its place";
    EXPECT_TRUE(guild::isHole(gameData.UNION_SHUXING[1]));
    EXPECT_NE(home(), nullptr);

    // Scans over the hole: an experience push for it changes nothing.
    deliver(MSG_ID::protoUnionExp, {2, 50});
    // The values are position and amount. The hole lost its 15000 experience and gains nothing
    // from the 50, while the guild at position 1 goes from 100 to 150.
    EXPECT_EQ(gameData.UNION_SHUXING[1].mExp, 0);
    deliver(MSG_ID::protoUnionExp, {1, 50});
    EXPECT_EQ(gameData.UNION_SHUXING[0].mExp, 150);
}

TEST_F(MyGuildTest, ADissolveReplyOutsideTheListOrAfterThePopupIsHandledSafely) {
    auto menu = openManagement();
    ASSERT_NE(menu, nullptr);
    auto confirm = popup<JiesanLayer>(*menu, "dissolve", "JiesanLayer");
    ASSERT_NE(confirm, nullptr);
    tap(confirm->button("confirm"));
    // The popup is gone before its reply comes, so the reply has to be handled without it.
    confirm->removeFromParent();
    // Position 7 lies outside the list of two. The player still leaves the guild, but neither
    // entry may turn into a hole.
    deliver(MSG_ID::protoDissolveUnion, {7});
    boot.step(1);
    EXPECT_EQ(gameData.USER_MSG->mUnionID, 0) << "the mirror follows the reply";
    EXPECT_EQ(gameData.UNION_SHUXING.size(), 2u);
    EXPECT_FALSE(guild::isHole(gameData.UNION_SHUXING[0]));
    EXPECT_FALSE(guild::isHole(gameData.UNION_SHUXING[1]));
    // With the popup present the reply leads to the home screen, as the test before this one
    // shows; here the my-guild screen has to stay.
    EXPECT_NE(myGuild(), nullptr) << "a late reply opens nothing";
}

TEST_F(MyGuildTest, TheRankingSortsByExperienceWithMedalsOnTheFirstThree) {
    enter(21);
    Value::List rows;
    // The rows come in rising order, 100000 up to 1200000, so the panel has to reverse them: 会12
    // must end up first. The field mLevel carries experience here, not a level.
    for (int i = 1; i <= 12; ++i)
        rows.push_back(record({{"mUnionName", "会" + std::to_string(i)}, {"mLevel", i * 100000},
                               {"mCurMemberCount", 3}, {"mMaxMemberCount", 30}, {"mMasterName", "长"}}));
    Global::instance().UIManager->openui("rank_union");
    deliver(MSG_ID::protoLoadRankingList, {true, 3, Value(rows), 0});
    auto panel = std::dynamic_pointer_cast<GonghuiPaihangLayer>(sceneChild("GonghuiPaihangLayer"));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->rows().size(), 12u);
    EXPECT_EQ(panel->rows()[0].mUnionName, "会12");
    for (size_t i = 0; i < 12; ++i) {
        auto item = panel->list()->getItem(i);
        // A row has either a medal or a rank label, never both: the medal for indexes 0 to 2, the
        // label from index 3 on.
        EXPECT_EQ(item->getChildByName("medal") != nullptr, i < 3) << i;
        EXPECT_EQ(item->getChildByName("rank") != nullptr, i >= 3) << i;
        // The rank stands last, right of every other column of its row.
        auto rank = item->getChildByName(i < 3 ? "medal" : "rank");
        ASSERT_NE(rank, nullptr);
        for (const auto& c : item->getChildren()) {
            auto label = std::dynamic_pointer_cast<engine::Label>(c);
            // Leaves out the rank itself and nodes that have no name and are not labels, since
            // those are not columns.
            if (c == rank || (c->getName().empty() && !label)) continue;
            EXPECT_LT(c->getPositionX(), rank->getPositionX()) << c->getName() << (label ? label->getString() : "");
        }
    }
    // The heads name the columns in the same order: the rank's head last.
    std::vector<std::pair<float, std::string>> heads;
    // The heads are found by their text among the panel's direct children and gathered in the
    // order expected from left to right. A missing or doubled head changes the count of 5, and a
    // misplaced one breaks the rising x positions.
    for (const char* head : {"公会名", "等级", "成员", "会长", "排行"})
        for (const auto& c : panel->getChildren())
            if (auto label = std::dynamic_pointer_cast<engine::Label>(c); label && label->getString() == head)
                heads.emplace_back(label->getPositionX(), head);
    ASSERT_EQ(heads.size(), 5u);
    for (size_t i = 1; i < heads.size(); ++i) EXPECT_LT(heads[i - 1].first, heads[i].first) << heads[i].second;
    // Index 5 is the sixth row, 会7 with 700000 experience. Level 9 starts at 640000 and lasts up
    // to 999999, so the atlas label must read 9.
    auto level = std::dynamic_pointer_cast<engine::LabelAtlas>(panel->list()->getItem(5)->getChildByName("level"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getString(), "9") << "640000 experience";
}

}  // namespace
}  // namespace uniontest
