// The mail list panel over the home screen: what it shows and in which order, the mail
// dot, the row touches, taking all, deleting, the detail's events, and replies or taps
// that meet a panel in the middle of rebuilding or already closed.
#include "game/ui/mail/MailTestData.h"
#include "commonData/Errors.h"
#include "commonData/Strings.h"
#include "game/menu/EntryFixture.h"
#include "manager/CallManger.h"
#include "tools/UITool.h"
#include "ui/mail/MailLayer.h"

namespace mailtest {
namespace {

using entrytest::EntryTest;

// Opens the mail panel over the home screen as the game does, by key and then by the center
// server's reply, and compares the panel's mail order, its rows and the home's mail dot after
// taps, events and replies. Taking and deleting change the list only when a reply arrives, while
// touching an unread row changes it at once. The dot is drawn only when the home is built, so
// checks on it also prove that the panel had the home rebuilt. Requests stay recorded, so tests
// look at the newest one or at a count.
class MailLayerTest : public EntryTest {
protected:
    std::shared_ptr<MailLayer> open(Value::List mails) {
        enterMainScene();
        return openBox(std::move(mails));
    }
    std::shared_ptr<MailLayer> openBox(Value::List mails) {
        // The key only sends the request; the panel is created by the reply, which is one value
        // holding the whole list. The result is null when the reply could not be used.
        Global::instance().UIManager->openui("mail");
        deliver(MSG_ID::protoLoadMail, {Value(std::move(mails))});
        return panel();
    }
    // Looks the panel up on the scene each time, so it turns null once the panel is removed, even
    // while a test still holds a pointer to it.
    std::shared_ptr<MailLayer> panel() { return std::dynamic_pointer_cast<MailLayer>(sceneChild("MailLayer")); }
    static std::string errorText(int code) { return *Global::instance().STRINGS->errors->text(code); }
    static std::vector<int64_t> shown(const MailLayer& layer) {
        std::vector<int64_t> out;
        for (const auto& m : layer.mails()) out.push_back(m.mIndex);
        return out;
    }
    // The values of the last request with this id.
    Value::List lastSent(int messageId) {
        // Searches from the newest call back. An id that was never sent gives an empty list, the
        // same as a request without values, so it proves a request only when compared with a list
        // that is not empty.
        for (auto it = native().calls.rbegin(); it != native().calls.rend(); ++it)
            if (it->messageId == messageId) return it->values;
        return {};
    }
    bool homeMailDot() { return home()->button("mail")->getChildByTag(UITool::kRedPointTag) != nullptr; }
};

TEST_F(MailLayerTest, TheKeyLoadsTheListFromTheCenterServer) {
    enterMainScene();
    Global::instance().UIManager->openui("mail");
    ASSERT_FALSE(native().calls.empty());
    EXPECT_EQ(native().calls.back().op, "Send2Center");
    EXPECT_EQ(native().calls.back().messageId, MSG_ID::protoLoadMail);
    EXPECT_TRUE(native().calls.back().values.empty());
    EXPECT_EQ(panel(), nullptr) << "nothing shows before the reply";
    deliver(MSG_ID::protoLoadMail, {Value(Value::List{listedMail(1, 100)})});
    ASSERT_NE(panel(), nullptr);
}

TEST_F(MailLayerTest, AnEmptyBoxShowsNoRowsAndClearsTheMailDot) {
    enterMainScene();
    // Raises the dot first, so that its absence at the end is a change made by the empty box and
    // not the starting state.
    deliver(MSG_ID::protoIshaveMail);
    ASSERT_TRUE(homeMailDot());
    auto box = openBox({});
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(boot.harness().hasTextContaining("您有0封未读邮件"));
    EXPECT_EQ(box->list()->getItemCount(), 0u);
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(11), 0);
    EXPECT_FALSE(homeMailDot()) << "the home screen was rebuilt with the dot gone";
}

TEST_F(MailLayerTest, RowsComeInDisplayOrderWithTheirButton) {
    auto box = open({listedMail(1, 100, {{"mIsOpen", 1}, {"mIsHaveItem", 1}, {"mGetItem", 1}}),
                     listedMail(2, 200),
                     listedMail(3, 300, {{"mIsOpen", 1}, {"mIsHaveItem", 1}}),
                     listedMail(4, 50, {{"mIsHaveItem", 1}})});
    ASSERT_NE(box, nullptr);
    // Unread mails come first, and among them those with an attachment: mail 4, dated 50, stands
    // before mail 2, dated 200. The read ones follow, newest first: 3 with 300, then 1 with 100.
    EXPECT_EQ(shown(*box), (std::vector<int64_t>{4, 2, 3, 1}));
    EXPECT_TRUE(boot.harness().hasTextContaining("您有2封未读邮件"));
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(11), 1);
    ASSERT_EQ(box->list()->getItemCount(), 4u);
    EXPECT_EQ(box->list()->getItem(0)->getChildByName("mail4"), box->row(4));
    EXPECT_FLOAT_EQ(box->list()->getItem(0)->getContentSize().height, MailLayer::kRowHeight);

    struct Case {
        int64_t index;
        const char* button;
    };
    const Case cases[] = {
        {4, "take"},    // unread, attachment not taken
        {2, "delete"},  // unread, nothing attached
        {3, "take"},    // read, attachment not taken
        {1, "delete"},  // read, attachment taken
    };
    for (const Case& c : cases) {
        ASSERT_NE(box->row(c.index), nullptr) << c.index;
        EXPECT_NE(box->rowButton(c.index, c.button), nullptr) << c.index;
        // The button depends on an attachment still to be taken, not on whether the mail was read,
        // and a row never has both: read mail 3 can be taken, read mail 1 only deleted.
        EXPECT_EQ(box->rowButton(c.index, std::string(c.button) == "take" ? "delete" : "take"), nullptr) << c.index;
    }
    EXPECT_TRUE(boot.harness().hasTextContaining("发件人：系统"));
    EXPECT_TRUE(boot.harness().hasTextContaining("邮件4"));
}

TEST_F(MailLayerTest, TouchingAnUnreadRowOpensItAndMovesItAmongTheRead) {
    auto box = open({listedMail(1, 100), listedMail(2, 200, {{"mIsOpen", 1}})});
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(homeMailDot());
    // No reply is delivered here: the panel marks the mail as read by itself at the touch. Unread
    // mail 1 led the list before; as a read mail dated 100 it falls behind mail 2, dated 200.
    ASSERT_TRUE(tap(box->row(1)));
    EXPECT_EQ(lastSent(MSG_ID::protoOpenMail), (Value::List{Value(1)}));
    EXPECT_EQ(native().calls.back().op, "Send2Center");
    EXPECT_EQ(box->mails().front().mIsOpen, 1);
    // Both read now: newest first.
    EXPECT_EQ(shown(*box), (std::vector<int64_t>{2, 1}));
    EXPECT_TRUE(boot.harness().hasTextContaining("您有0封未读邮件"));
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(11), 0);
    EXPECT_FALSE(homeMailDot());
}

TEST_F(MailLayerTest, TheTakeButtonOnlyOpensTheMail) {
    auto box = open({listedMail(1, 100, {{"mIsHaveItem", 1}}), listedMail(2, 200)});
    // Keeping the old row alive means a rebuilt row could not reuse its address, so equal pointers
    // really mean the same row.
    auto row = box->row(1);
    ASSERT_TRUE(tap(box->rowButton(1, "take")));
    EXPECT_EQ(lastSent(MSG_ID::protoOpenMail), (Value::List{Value(1)}));
    EXPECT_EQ(box->row(1), row) << "not rebuilt";
    // Mail 1 is in front despite its older date because it is unread with an attachment. It stays
    // unread here, unlike after a touch on the row itself.
    EXPECT_EQ(box->mails().front().mIsOpen, 0);
    EXPECT_TRUE(boot.harness().hasTextContaining("您有2封未读邮件"));
}

TEST_F(MailLayerTest, TakingAllSendsEveryMailWithAnAttachment) {
    auto box = open({listedMail(1, 100, {{"mIsHaveItem", 1}}),
                     listedMail(2, 200, {{"mIsOpen", 1}, {"mIsHaveItem", 1}, {"mGetItem", 1}}),
                     listedMail(3, 300),
                     listedMail(4, 400, {{"mIsHaveItem", 1}})});
    ASSERT_TRUE(tap(box->button("takeAll")));
    // Display order, read and taken ones included.
    EXPECT_EQ(lastSent(MSG_ID::protoGetAllItem), (Value::List{Value(Value::List{4, 1, 2})}));
    EXPECT_EQ(native().calls.back().op, "Send2Center");
    // The server took two; the panel drops exactly those, and an unknown index drops nothing.
    deliver(MSG_ID::protoGetAllItem, {Value(Value::List{4, 1, 77})});
    EXPECT_TRUE(hinted(errorText(142)));
    box = panel();
    // Mail 2 was in the request but not in the reply, so it stays: the reply decides what goes,
    // not what was asked for.
    EXPECT_EQ(shown(*box), (std::vector<int64_t>{3, 2}));
    EXPECT_EQ(box->row(4), nullptr);
}

TEST_F(MailLayerTest, TakingAllWithNothingAttachedSendsNothing) {
    auto box = open({listedMail(1, 100), listedMail(2, 200, {{"mIsOpen", 1}})});
    // With nothing to ask for, the panel shows its own hint instead of sending an empty list to
    // the server.
    ASSERT_TRUE(tap(box->button("takeAll")));
    EXPECT_TRUE(hinted(errorText(144)));
    EXPECT_EQ(sends(MSG_ID::protoGetAllItem), 0u);
}

TEST_F(MailLayerTest, ARefusedTakeAllChangesNothing) {
    auto box = open({listedMail(1, 100, {{"mIsHaveItem", 1}})});
    box->GetAllMailItem();
    // A refusal is the single value false. It must lead to the general failure hint and never to
    // the success hint 142.
    deliver(MSG_ID::protoGetAllItem, {false});
    EXPECT_FALSE(hinted(errorText(142)));
    EXPECT_TRUE(hinted(errorText(Errors::kGenericFailure)));
    EXPECT_EQ(shown(*box), (std::vector<int64_t>{1}));
}

TEST_F(MailLayerTest, DeletingDropsTheMailTheReplyNames) {
    auto box = open({listedMail(1, 100), listedMail(2, 200)});
    ASSERT_TRUE(tap(box->rowButton(1, "delete")));
    EXPECT_EQ(lastSent(MSG_ID::protoDeleteMail), (Value::List{Value(1)}));
    EXPECT_EQ(native().calls.back().op, "Send2Center");
    EXPECT_EQ(shown(*box), (std::vector<int64_t>{2, 1})) << "nothing goes before the reply";
    deliver(MSG_ID::protoDeleteMail, {1});
    EXPECT_TRUE(hinted(errorText(143)));
    EXPECT_EQ(shown(*box), (std::vector<int64_t>{2}));
    EXPECT_TRUE(boot.harness().hasTextContaining("您有1封未读邮件"));
    // A reply naming no listed mail removes nothing; the hint shows all the same.
    boot.forget();
    box->delmail(9);
    deliver(MSG_ID::protoDeleteMail, {9});
    EXPECT_TRUE(hinted(errorText(143)));
    EXPECT_EQ(shown(*box), (std::vector<int64_t>{2}));
}

TEST_F(MailLayerTest, ARefusedDeletionKeepsTheMail) {
    auto box = open({listedMail(1, 100), listedMail(2, 200)});
    box->delmail(1);
    // Mail 1 was named only by the request. A refusal names no mail, so both must still be listed.
    deliver(MSG_ID::protoDeleteMail, {false});
    EXPECT_FALSE(hinted(errorText(143)));
    EXPECT_TRUE(hinted(errorText(Errors::kGenericFailure)));
    EXPECT_EQ(shown(*box), (std::vector<int64_t>{2, 1}));
}

TEST_F(MailLayerTest, TheDetailReachesTheListThroughItsEvents) {
    auto box = open({listedMail(1, 100), listedMail(2, 200, {{"mIsHaveItem", 1}})});
    auto calls = Global::instance().CallManger;
    calls->applyFn("mail_delmail", {Value(1)});
    EXPECT_EQ(lastSent(MSG_ID::protoDeleteMail), (Value::List{Value(1)}));
    // This event drops the mail at once, with no reply and no hint, even while the deletion of
    // mail 1 is still waiting for its answer.
    calls->applyFn("DelMailForMailTableUpdata", {Value(2)});
    EXPECT_EQ(shown(*box), (std::vector<int64_t>{1}));
    EXPECT_FALSE(hinted(errorText(143)));
    deliver(MSG_ID::protoDeleteMail, {1});  // takes the wait cover away
    EXPECT_EQ(shown(*box), (std::vector<int64_t>{}));

    // Closed, the panel answers neither.
    ASSERT_TRUE(tap(box->button("corner")));
    EXPECT_EQ(panel(), nullptr);
    // The test still holds the panel, so the events must end with its removal from the scene and
    // not only with its destruction.
    EXPECT_FALSE(calls->isRegister("mail_delmail"));
    EXPECT_FALSE(calls->isRegister("DelMailForMailTableUpdata"));
    size_t before = sends(MSG_ID::protoDeleteMail);
    calls->applyFn("mail_delmail", {Value(1)});
    EXPECT_EQ(sends(MSG_ID::protoDeleteMail), before);
}

TEST_F(MailLayerTest, BothCloseButtonsRemoveThePanel) {
    enterMainScene();
    for (const char* name : {"close", "corner"}) {
        // Opens a new panel for each button, since the round before closed the last one.
        auto box = openBox({listedMail(1, 100)});
        ASSERT_NE(box, nullptr) << name;
        ASSERT_TRUE(tap(box->button(name))) << name;
        EXPECT_EQ(panel(), nullptr) << name;
    }
}

TEST_F(MailLayerTest, ARowPressedWhileTheListRebuildsDoesNothing) {
    auto box = open({listedMail(1, 100), listedMail(2, 200)});
    // The deletion is sent before the press, so its reply can arrive between press and release.
    box->delmail(2);
    auto row = box->row(1);
    engine::Rect r = row->getWorldBoundingBox();
    engine::Vec2 centre(r.midX(), r.midY());
    boot.harness().press(centre);
    // The deletion's reply rebuilds the panel under the finger: the pressed row is gone.
    deliver(MSG_ID::protoDeleteMail, {2});
    // Drops the test's own reference, so that it does not keep the old row alive when the finger
    // is lifted.
    row.reset();
    boot.harness().release(centre);
    boot.step();
    EXPECT_EQ(sends(MSG_ID::protoOpenMail), 0u);
    EXPECT_EQ(shown(*box), (std::vector<int64_t>{1}));
    EXPECT_EQ(box->mails().front().mIsOpen, 0);
    // The new row still works.
    ASSERT_TRUE(tap(box->row(1)));
    EXPECT_EQ(sends(MSG_ID::protoOpenMail), 1u);
}

TEST_F(MailLayerTest, RepliesAfterThePanelClosedTouchNothingOfIt) {
    auto box = open({listedMail(1, 100), listedMail(2, 200, {{"mIsHaveItem", 1}})});
    box->delmail(1);
    box->GetAllMailItem();
    box->removeFromParent();
    // Lets go of the panel while two requests are still open. Their callbacks must cope with a
    // panel that is gone, yet both success hints still have to appear.
    box.reset();
    deliver(MSG_ID::protoDeleteMail, {1});
    deliver(MSG_ID::protoGetAllItem, {Value(Value::List{2})});
    EXPECT_TRUE(hinted(errorText(143)));
    EXPECT_TRUE(hinted(errorText(142)));
    EXPECT_EQ(panel(), nullptr);
}

TEST_F(MailLayerTest, AnUnusableListOpensNoPanel) {
    enterMainScene();
    Global::instance().UIManager->openui("mail");
    deliver(MSG_ID::protoLoadMail, {Value("mails")});
    EXPECT_EQ(panel(), nullptr);
    // The key is pressed again because every reply needs a request of its own to answer.
    Global::instance().UIManager->openui("mail");
    deliver(MSG_ID::protoLoadMail, {false});
    EXPECT_EQ(panel(), nullptr);
    EXPECT_TRUE(hinted(errorText(Errors::kGenericFailure)));
}

}  // namespace
}  // namespace mailtest
