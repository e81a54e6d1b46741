// The mail box end to end against the local server: a new role's mails in display order,
// an attachment taken through the detail reaching bag and purse only by the server's
// pushes, taking all, a deletion the server refuses, and the revenge fight of an arena
// report the server holds, with and without an opponent to fight.
#include "PlayerServerFixture.h"

#include "commonData/CombatData.h"
#include "commonData/Errors.h"
#include "commonData/Strings.h"
#include "server/Rules.h"
#include "ui/mail/MailLayer.h"
#include "ui/mail/MailMsgLayer.h"

namespace scenario {
namespace {

namespace rules = herogrid::server::rules;

class MailBox : public LocalServerGame {
protected:
    void SetUp() override {
        COMBAT_DATA.resetBattleSettings();
        enterNewRole();
    }
    void TearDown() override { COMBAT_DATA.resetBattleSettings(); }

    std::shared_ptr<MailLayer> openBox() {
        openui("mail");
        return std::dynamic_pointer_cast<MailLayer>(sceneChild("MailLayer"));
    }
    std::shared_ptr<MailMsgLayer> detail() { return std::dynamic_pointer_cast<MailMsgLayer>(sceneChild("MailMsgLayer")); }
    // The mail of the server's box titled `title`.
    int64_t indexOf(const std::string& title) {
        for (const auto& m : serverPlayer().mails)
            if (m.mTitle == title) return m.mIndex;
        ADD_FAILURE() << "no mail titled " << title;
        return 0;
    }
    static std::vector<std::string> titles(const MailLayer& box) {
        std::vector<std::string> out;
        for (const auto& m : box.mails()) out.push_back(m.mTitle);
        return out;
    }
    static int64_t propCount(int64_t kind, int64_t itemId) {
        int64_t n = 0;
        for (const auto& [key, item] : gameData.PACKS_MSG)
            if (item->mType == kind && item->mItemID == itemId) n += item->mItemNum;
        return n;
    }
    static size_t equipmentCount(int64_t itemId) {
        size_t n = 0;
        for (const auto& [key, item] : gameData.EQUIPS_MSG) n += item->mItemID == itemId;
        return n;
    }
    static std::string errorText(int code) { return *Global::instance().STRINGS->errors->text(code); }

    // Puts a mail into the server's box as its own rules would have sent it later on: a
    // notice with nothing attached (nothing given), or an arena report from `attacker`
    // (type 1, the attacker's user id as its data). Returns its index.
    int64_t serverMail(const std::string& title, std::optional<int64_t> attacker = std::nullopt) {
        auto& box = serverPlayer();
        int64_t index = box.nextMailIndex++;
        StoredMail mail;
        mail.mIndex = index;
        mail.mMailID = index;
        mail.mTitle = title;
        mail.mSenderName = attacker ? "竞技场" : "系统";
        mail.mDate = serverPlayer().lastSeen - 3600;
        mail.mContent = attacker ? "挑战者在竞技场中向你发起挑战并获得了胜利，快去复仇吧！" : "记得每天上线看看。";
        mail.mContentHead = attacker ? "尊敬的" : "亲爱的";
        mail.mType = attacker ? 1 : 0;
        if (attacker) mail.mOtherData = StoredMailGift{.mUserID = *attacker};
        box.mails.push_back(std::move(mail));
        return index;
    }
    static constexpr int64_t kAttackerBot = rules::kArenaBots;
};

TEST_F(MailBox, ANewRoleFindsItsWelcomeAndSuppliesInDisplayOrder) {
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(11), 1) << "the login's mail notice";
    serverMail("系统公告");
    auto box = openBox();
    ASSERT_NE(box, nullptr);
    // Unread with attachment, newest first (the two of the same second by index, highest
    // first), then unread without attachment.
    EXPECT_EQ(titles(*box), (std::vector<std::string>{"新手补给", "欢迎", "系统公告"}));
    EXPECT_TRUE(boot->harness().hasTextContaining("您有3封未读邮件"));
    EXPECT_NE(box->rowButton(indexOf("欢迎"), "take"), nullptr);
    EXPECT_NE(box->rowButton(indexOf("系统公告"), "delete"), nullptr);
}

TEST_F(MailBox, TakingAnAttachmentFillsBagAndPurseThroughThePushes) {
    const PlayerRecord& me = *gameData.USER_MSG;
    int64_t diamonds = me.mDiamond, potions = propCount(2, 1), gems = propCount(3, 1);
    size_t quivers = equipmentCount(4);
    int64_t supplies = indexOf("新手补给");

    auto box = openBox();
    ASSERT_TRUE(tap(box->row(supplies)));
    auto mail = detail();
    ASSERT_NE(mail, nullptr);
    EXPECT_TRUE(boot->harness().hasTextContaining("x50"));
    EXPECT_EQ(mail->itemStrip()->getItemCount(), 3u);
    EXPECT_EQ(me.mDiamond, diamonds) << "opening gives nothing";

    ASSERT_TRUE(tap(mail->button("take")));
    EXPECT_EQ(detail(), nullptr);
    EXPECT_EQ(me.mDiamond, diamonds + 50);
    EXPECT_EQ(propCount(2, 1), potions + 3);
    EXPECT_EQ(propCount(3, 1), gems + 2);
    EXPECT_EQ(equipmentCount(4), quivers + 1);
    EXPECT_TRUE(hinted("恭喜获得钻石：50"));
    EXPECT_EQ(box->row(supplies), nullptr) << "the list dropped the mail";
    EXPECT_TRUE(boot->harness().hasTextContaining("您有1封未读邮件"));
    // The server agrees: the attachment is gone.
    for (const auto& m : serverPlayer().mails) {
        if (m.mIndex != supplies) continue;
        EXPECT_EQ(m.mGetItem, 1);
    }
}

TEST_F(MailBox, TakingAllTakesEveryAttachmentLeft) {
    const PlayerRecord& me = *gameData.USER_MSG;
    int64_t gold = me.mGold, diamonds = me.mDiamond, prestige = me.mPrestige;
    serverMail("系统公告");
    auto box = openBox();
    ASSERT_TRUE(tap(box->button("takeAll")));
    EXPECT_TRUE(hinted(errorText(142)));
    EXPECT_EQ(titles(*box), (std::vector<std::string>{"系统公告"}));
    EXPECT_EQ(me.mGold, gold + 5000);
    EXPECT_EQ(me.mDiamond, diamonds + 100 + 50);
    EXPECT_EQ(me.mPrestige, prestige) << "no arena reward waits for a new role";
    // Nothing attached is left: a second take-all has nothing to send.
    boot->forget();
    ASSERT_TRUE(tap(box->button("takeAll")));
    EXPECT_TRUE(hinted(errorText(144)));
}

TEST_F(MailBox, ADeletionTheServerRefusesKeepsTheMail) {
    int64_t notice = serverMail("系统公告");
    auto box = openBox();
    int64_t welcome = indexOf("欢迎");
    // Its attachment was never taken, so the server keeps the mail.
    box->delmail(welcome);
    pump();
    EXPECT_TRUE(hinted(errorText(Errors::kGenericFailure)));
    EXPECT_FALSE(hinted(errorText(143)));
    EXPECT_NE(box->row(welcome), nullptr);
    EXPECT_EQ(serverPlayer().mails.size(), 3u);

    ASSERT_TRUE(tap(inView(*box->list(), box->rowButton(notice, "delete"))));
    EXPECT_TRUE(hinted(errorText(143)));
    EXPECT_EQ(box->row(notice), nullptr);
    EXPECT_EQ(serverPlayer().mails.size(), 2u);
    // Opened again, the box shows what the server now holds.
    box->removeFromParent();
    box = openBox();
    EXPECT_EQ(titles(*box), (std::vector<std::string>{"新手补给", "欢迎"}));
}

TEST_F(MailBox, TheArenaReportOffersARevengeOnItsAttacker) {
    int64_t report = serverMail("竞技场战报", rules::arenaBotUserId(kAttackerBot));
    auto box = openBox();
    ASSERT_TRUE(tap(inView(*box->list(), box->row(report))));
    auto mail = detail();
    ASSERT_NE(mail, nullptr);
    EXPECT_NE(mail->button("delete"), nullptr);
    ASSERT_NE(mail->button("revenge"), nullptr);
    EXPECT_EQ(mail->button("close"), nullptr);
    EXPECT_TRUE(boot->harness().hasTextContaining("尊敬的勇者："));

    ASSERT_TRUE(tap(mail->button("revenge")));
    boot->step();
    EXPECT_EQ(engine::Director::instance().sceneStackSize(), 2u) << "the battle is pushed";
    EXPECT_EQ(COMBAT_DATA.combat_type, 3);
    ASSERT_TRUE(COMBAT_DATA.pvpMsg);
    EXPECT_EQ(COMBAT_DATA.pvpMsg->mHeroData.mName, "挑战者" + std::to_string(kAttackerBot));
    EXPECT_EQ(COMBAT_DATA.pvp_rank, kAttackerBot) << "the bot's rank on a fresh board";
    EXPECT_FALSE(COMBAT_DATA.pvpMsg->mGeneralData.empty());
}

TEST_F(MailBox, ARevengeOnAnAttackerWhoIsGoneStartsNothing) {
    // An arena report whose attacker the server no longer knows.
    int64_t report = serverMail("竞技场战报", 424242);

    auto box = openBox();
    ASSERT_TRUE(tap(inView(*box->list(), box->row(report))));
    ASSERT_NE(detail(), nullptr);
    ASSERT_TRUE(tap(detail()->button("revenge")));
    boot->step();
    EXPECT_TRUE(hinted("对手阵容获取失败，无法复仇"));
    EXPECT_EQ(engine::Director::instance().sceneStackSize(), 1u);
    EXPECT_EQ(COMBAT_DATA.combat_type, 1);
    EXPECT_NE(detail(), nullptr) << "the mail stays open";
}

}  // namespace
}  // namespace scenario
