// The mail detail: its texts, the attachment band and item strip, the buttons of each
// kind of mail, taking and deleting through the list, and the revenge fight with its
// checks and the replies that must not start a battle.
#include "game/ui/mail/MailTestData.h"
#include "commonData/CombatData.h"
#include "commonData/Errors.h"
#include "commonData/Strings.h"
#include "engine/Time.h"
#include "game/menu/EntryFixture.h"
#include "manager/CallManger.h"
#include "ui/mail/MailLayer.h"
#include "ui/mail/MailMsgLayer.h"

namespace mailtest {
namespace {

using entrytest::EntryTest;
using entrytest::playerRecord;

// Opens the mail detail by key and by the center server's reply, then checks what it shows and how
// its buttons act on the mail list and on the battle settings. The detail and the list are
// separate panels on the same scene: taking waits for a reply before the detail closes, while
// deleting closes it at once and leaves the rest to the list. A revenge fight writes into the
// global battle data before the battle scene is pushed, so that data is reset around the tests.
// Replies that bring no usable opponent, or that come after closing, must leave it as it was.
class MailMsgLayerTest : public EntryTest {
protected:
    // The battle data is global and outlives a test. The checks that no battle began rely on the
    // reset values: combat_type 1, pvp_rank 1 and an empty pvpMsg.
    void SetUp() override { COMBAT_DATA.resetBattleSettings(); }
    void TearDown() override { COMBAT_DATA.resetBattleSettings(); }

    std::shared_ptr<MailMsgLayer> open(const Value& mail, int64_t challenges = 5) {
        // The challenge count goes in with the login record, so it counts only when this call
        // enters the main scene. A test that is already there keeps the count it started with.
        if (!scene() || !gameData.BMAIN_SCENE) enterMainScene(playerRecord({{"mPvpDekaronNum", challenges}}));
        Global::instance().UIManager->openui("mail_msg", {mail["mIndex"]});
        deliver(MSG_ID::protoOpenMail, {mail});
        return detail();
    }
    // Searches the running scene by name, so the result is null after closing and also once
    // another scene runs on top.
    std::shared_ptr<MailMsgLayer> detail() { return std::dynamic_pointer_cast<MailMsgLayer>(sceneChild("MailMsgLayer")); }
    std::shared_ptr<MailLayer> list() { return std::dynamic_pointer_cast<MailLayer>(sceneChild("MailLayer")); }
    static std::string errorText(int code) { return *Global::instance().STRINGS->errors->text(code); }
    // Gives the values of the newest request with this id, or an empty list if none was sent.
    Value::List lastSent(int messageId) {
        for (auto it = native().calls.rbegin(); it != native().calls.rend(); ++it)
            if (it->messageId == messageId) return it->values;
        return {};
    }
    // 1 means the main scene alone, 2 that a battle scene has been pushed over it.
    size_t scenes() { return engine::Director::instance().sceneStackSize(); }
};

TEST_F(MailMsgLayerTest, TheKeyOpensTheMailTheCenterServerSends) {
    enterMainScene();
    Global::instance().UIManager->openui("mail_msg", {Value(4)});
    EXPECT_EQ(native().calls.back().op, "Send2Center");
    EXPECT_EQ(lastSent(MSG_ID::protoOpenMail), (Value::List{Value(4)}));
    deliver(MSG_ID::protoOpenMail, {openedMail(4)});
    ASSERT_NE(detail(), nullptr);
    EXPECT_EQ(detail()->mail().mIndex, 4);
}

TEST_F(MailMsgLayerTest, ItShowsTheMailsTexts) {
    auto mail = open(openedMail(3, {{"mTitle", "战报"}, {"mSenderName", "竞技场"}, {"mContentHead", "尊敬的"},
                                    {"mContent", "你被击败了"}}));
    ASSERT_NE(mail, nullptr);
    auto& h = boot.harness();
    EXPECT_TRUE(h.findText("战报"));
    // The salutation on screen is longer than the mail's mContentHead: 尊敬的 is shown with 勇者：
    // behind it.
    EXPECT_TRUE(h.findText("尊敬的勇者："));
    EXPECT_TRUE(h.findText("        你被击败了")) << "the body opens with eight spaces";
    EXPECT_TRUE(h.findText("竞技场"));
    EXPECT_TRUE(h.findText(mailDateText(1425686400)));
    EXPECT_FALSE(h.hasTextContaining("附件内容：")) << "no attachment, no band";
    // Without an attachment the strip does not exist at all, unlike the empty strip of a mail that
    // brings only money.
    EXPECT_EQ(mail->itemStrip(), nullptr);
}

// The buttons a kind of mail must have; the test expects any other button from its full list to be
// missing. The corner button is left out because it is checked for every case.
struct ButtonCase {
    const char* name;
    Value mail;
    std::vector<std::string> shown;
};

TEST_F(MailMsgLayerTest, EachKindOfMailHasItsButtons) {
    const std::vector<std::string> all{"take", "revenge", "delete", "close"};
    // An attachment brings the take button even when it was taken before, and replaces delete.
    // Revenge stands beside take or delete and replaces close. The last two rows show that mType 1
    // with another salutation, or the salutation 尊敬的 with mType 2, is not enough for revenge.
    const ButtonCase cases[] = {
        {"attachment", openedMail(1, {{"mIsHaveItem", 1}, {"mOtherData", attachment(1, 2, 3)}}), {"take"}},
        {"attachment already taken", openedMail(2, {{"mIsHaveItem", 1}, {"mGetItem", 1}, {"mOtherData", attachment(1, 0, 0)}}),
         {"take"}},
        {"revenge with attachment", revengeMail(3, 10002, true), {"take", "revenge"}},
        {"revenge", revengeMail(4, 10002), {"delete", "revenge"}},
        {"plain", openedMail(5), {"delete", "close"}},
        {"arena mail with another salutation", openedMail(6, {{"mType", 1}}), {"delete", "close"}},
        {"another kind saying 尊敬的", openedMail(7, {{"mType", 2}, {"mContentHead", "尊敬的"}}), {"delete", "close"}},
    };
    for (const ButtonCase& c : cases) {
        auto mail = open(c.mail);
        ASSERT_NE(mail, nullptr) << c.name;
        for (const std::string& name : all) {
            bool expected = std::find(c.shown.begin(), c.shown.end(), name) != c.shown.end();
            EXPECT_EQ(mail->button(name) != nullptr, expected) << c.name << ": " << name;
        }
        EXPECT_NE(mail->button("corner"), nullptr) << c.name;
        // Closes the detail before the next round, because the lookup by name must find the new
        // one and not this one.
        mail->close();
    }
}

TEST_F(MailMsgLayerTest, TheAttachmentBandShowsEveryAmountAndTheItems) {
    auto mail = open(openedMail(1, {{"mIsHaveItem", 1}, {"mOtherData", attachment(0, 50, 0, {item(1, 2, 3), item(1, 3, 2)})}}));
    ASSERT_NE(mail, nullptr);
    EXPECT_TRUE(boot.harness().findText("附件内容："));
    EXPECT_TRUE(boot.harness().findText("x50"));
    size_t zeros = 0;
    // Adds 1 for each text that is exactly x0, so x50 is not counted although it ends in a zero.
    for (const auto& t : boot.harness().visibleTexts()) zeros += t.text == "x0";
    EXPECT_EQ(zeros, 2u) << "gold and prestige of 0 show as x0";
    ASSERT_NE(mail->itemStrip(), nullptr);
    EXPECT_EQ(mail->itemStrip()->getDirection(), engine::ScrollDirection::Horizontal);
    ASSERT_EQ(mail->itemStrip()->getItemCount(), 2u);
    // The list item is only the cell; the scaled goods node is its first child.
    auto goods = mail->itemStrip()->getItem(0)->getChildren().front();
    EXPECT_FLOAT_EQ(goods->getScale(), MailMsgLayer::kCellScale);
    EXPECT_TRUE(boot.harness().hasTextContaining("小经验药水"));
}

TEST_F(MailMsgLayerTest, MoneyAloneLeavesTheStripEmpty) {
    auto mail = open(openedMail(1, {{"mIsHaveItem", 1}, {"mOtherData", attachment(300, 0, 0)}}));
    ASSERT_NE(mail->itemStrip(), nullptr);
    // The strip is there because the mail has an attachment, but amounts of money never become
    // cells in it.
    EXPECT_EQ(mail->itemStrip()->getItemCount(), 0u);
    EXPECT_TRUE(boot.harness().findText("x300"));
}

TEST_F(MailMsgLayerTest, SixItemCellsFillTheStripAndASeventhScrolls) {
    Value::List items;
    for (int i = 1; i <= 7; ++i) items.push_back(item(i, 1, 1));
    auto mail = open(openedMail(1, {{"mIsHaveItem", 1}, {"mOtherData", attachment(0, 0, 0, items)}}));
    auto strip = mail->itemStrip();
    ASSERT_EQ(strip->getItemCount(), 7u);
    float cell = MailMsgLayer::kStripWidth / MailMsgLayer::kCellsInView;
    EXPECT_FLOAT_EQ(strip->getItem(0)->getContentSize().width, cell);
    EXPECT_FLOAT_EQ(strip->getInnerContainerSize().width, 7 * cell);
    // The range is the content less the view: seven cells less the six that fit leaves one. The
    // small tolerance allows for float rounding.
    EXPECT_NEAR(strip->scrollRange(), cell, 0.01) << "one cell beyond the view";
    strip->jumpToRight();
    EXPECT_FLOAT_EQ(strip->getScrolledPercentHorizontal(), 100);
}

TEST_F(MailMsgLayerTest, TakingClosesTheMailAndTheListDropsIt) {
    enterMainScene();
    Global::instance().UIManager->openui("mail");
    deliver(MSG_ID::protoLoadMail, {Value(Value::List{listedMail(1, 100, {{"mIsHaveItem", 1}}), listedMail(2, 200)})});
    ASSERT_NE(list(), nullptr);
    // Opens the detail while the list is on the scene, so both panels hold mail 1 and the effect
    // of one on the other can be seen.
    auto mail = open(openedMail(1, {{"mIsHaveItem", 1}, {"mOtherData", attachment(10, 0, 0)}}));
    ASSERT_TRUE(tap(mail->button("take")));
    EXPECT_EQ(native().calls.back().op, "Send2Center");
    EXPECT_EQ(lastSent(MSG_ID::protoGetItem), (Value::List{Value(1)}));
    EXPECT_NE(detail(), nullptr) << "open until the reply";
    // Clears earlier hints, so that the check for no hint covers the reply alone.
    boot.forget();
    deliver(MSG_ID::protoGetItem, {1});
    EXPECT_EQ(detail(), nullptr);
    ASSERT_EQ(list()->mails().size(), 1u);
    EXPECT_EQ(list()->mails().front().mIndex, 2);
    EXPECT_FALSE(boot.anyHintShown()) << "no hint";
}

TEST_F(MailMsgLayerTest, ARefusedTakeKeepsMailAndList) {
    enterMainScene();
    Global::instance().UIManager->openui("mail");
    deliver(MSG_ID::protoLoadMail, {Value(Value::List{listedMail(1, 100, {{"mIsHaveItem", 1}})})});
    auto mail = open(openedMail(1, {{"mIsHaveItem", 1}, {"mOtherData", attachment(10, 0, 0)}}));
    mail->lingqufujian();
    // After a refusal the mail can still be taken, so neither the detail nor the list entry may
    // go.
    deliver(MSG_ID::protoGetItem, {false});
    EXPECT_NE(detail(), nullptr);
    EXPECT_EQ(list()->mails().size(), 1u);
    EXPECT_TRUE(hinted(errorText(Errors::kGenericFailure)));
}

TEST_F(MailMsgLayerTest, DeletingHandsTheMailToTheListAndClosesAtOnce) {
    enterMainScene();
    Global::instance().UIManager->openui("mail");
    deliver(MSG_ID::protoLoadMail, {Value(Value::List{listedMail(5, 100)})});
    auto mail = open(openedMail(5));
    ASSERT_TRUE(tap(mail->button("delete")));
    // No reply has come yet: the detail is gone at once, but the list keeps its entry until the
    // server confirms the deletion, and the hint comes only then.
    EXPECT_EQ(detail(), nullptr);
    EXPECT_EQ(lastSent(MSG_ID::protoDeleteMail), (Value::List{Value(5)}));
    deliver(MSG_ID::protoDeleteMail, {5});
    EXPECT_TRUE(hinted(errorText(143)));
    EXPECT_TRUE(list()->mails().empty());
}

TEST_F(MailMsgLayerTest, ClosingLeavesTheListAsItWas) {
    enterMainScene();
    Global::instance().UIManager->openui("mail");
    deliver(MSG_ID::protoLoadMail, {Value(Value::List{listedMail(5, 100)})});
    // The list is loaded once and the detail reopened for each button, so a mail lost by the first
    // close would show up in the second round too.
    for (const char* name : {"close", "corner"}) {
        auto mail = open(openedMail(5));
        ASSERT_TRUE(tap(mail->button(name))) << name;
        EXPECT_EQ(detail(), nullptr) << name;
        EXPECT_EQ(list()->mails().size(), 1u);
    }
    EXPECT_EQ(sends(MSG_ID::protoDeleteMail), 0u);
}

TEST_F(MailMsgLayerTest, NoChallengesLeftMeansNoRevenge) {
    // Enters with no challenges left. The count is checked before sending, so the hint must come
    // without any fight request.
    auto mail = open(revengeMail(4, 10002), 0);
    ASSERT_TRUE(tap(mail->button("revenge")));
    EXPECT_TRUE(hinted("挑战次数不足"));
    EXPECT_EQ(sends(MSG_ID::protoFight), 0u);
}

TEST_F(MailMsgLayerTest, TheRevengeSetsUpAnArenaBattle) {
    auto mail = open(revengeMail(4, 10002), 3);
    ASSERT_TRUE(tap(mail->button("revenge")));
    EXPECT_EQ(native().calls.back().op, "Send2Center");
    EXPECT_EQ(lastSent(MSG_ID::protoFight), (Value::List{Value(10002), Value(2)}));
    // Still one scene after the tap: the battle is started by the reply, not by the button.
    ASSERT_EQ(scenes(), 1u);
    deliver(MSG_ID::protoFight, {arenaFightRecord(37)});
    EXPECT_EQ(COMBAT_DATA.combat_type, 3);
    EXPECT_EQ(COMBAT_DATA.pvp_rank, 37);
    ASSERT_TRUE(COMBAT_DATA.pvpMsg);
    EXPECT_EQ(COMBAT_DATA.pvpMsg->mHeroData.mName, "挑战者50");
    EXPECT_EQ(COMBAT_DATA.pvpMsg->mGeneralData.size(), 1u);
    // The new scene is counted only after a step, which gives the director a frame to carry out
    // the push.
    boot.step();
    EXPECT_EQ(scenes(), 2u) << "the battle scene is pushed over the main scene";
    EXPECT_EQ(gameData.USER_MSG->mPvpDekaronNum, 3) << "the mail screens lower no count";
    EXPECT_EQ(detail(), nullptr) << "the running scene is the battle now";
}

TEST_F(MailMsgLayerTest, ARevengeReplyWithoutAnOpponentStartsNothing) {
    // Starts from a record that would be accepted and takes out a single field, so the refusal can
    // only be due to the missing line-up or, below, the missing rank.
    Value noLineUp = arenaFightRecord(37);
    noLineUp.map().erase(Value::Key(std::string("mHeroData")));
    Value noRank = arenaFightRecord(37);
    noRank.map().erase(Value::Key(std::string("mArenaID")));
    for (const Value& reply : {Value(false), noLineUp, noRank, Value(Value::Map{})}) {
        auto mail = open(revengeMail(4, 10002), 3);
        // The rounds expect the same hint, so the one from the round before must be forgotten
        // first.
        boot.forget();
        mail->fuchou();
        deliver(MSG_ID::protoFight, {reply});
        boot.step();
        EXPECT_TRUE(hinted("对手阵容获取失败，无法复仇")) << reply.toString();
        // A plain false brings the general failure hint in other requests; here the revenge hint
        // must stand in its place, not beside it.
        EXPECT_FALSE(hinted(errorText(Errors::kGenericFailure))) << "one hint: " << reply.toString();
        EXPECT_EQ(scenes(), 1u) << reply.toString();
        EXPECT_EQ(COMBAT_DATA.combat_type, 1);
        EXPECT_FALSE(COMBAT_DATA.pvpMsg);
        mail->close();
    }
}

TEST_F(MailMsgLayerTest, ARevengeReplyAfterTheMailClosedStartsNothing) {
    auto mail = open(revengeMail(4, 10002), 3);
    mail->fuchou();
    mail->close();
    mail.reset();
    // The record is a good one that would start a battle with an open mail, so only the closed
    // detail can be what stops it. Rank 37 must not reach pvp_rank, which stays 1.
    deliver(MSG_ID::protoFight, {arenaFightRecord(37)});
    boot.step();
    EXPECT_EQ(scenes(), 1u);
    EXPECT_EQ(COMBAT_DATA.combat_type, 1);
    EXPECT_FALSE(COMBAT_DATA.pvpMsg);
    EXPECT_EQ(COMBAT_DATA.pvp_rank, 1);
}

TEST_F(MailMsgLayerTest, AnUnusableMailOpensNoDetail) {
    enterMainScene();
    // The first record claims an attachment but has no mOtherData to describe it, so it is as
    // unusable as a text or a refusal.
    for (const Value& record : {openedMail(1, {{"mIsHaveItem", 1}}), Value("mail"), Value(false)}) {
        Global::instance().UIManager->openui("mail_msg", {Value(1)});
        deliver(MSG_ID::protoOpenMail, {record});
        EXPECT_EQ(detail(), nullptr) << record.toString();
    }
}

}  // namespace
}  // namespace mailtest
