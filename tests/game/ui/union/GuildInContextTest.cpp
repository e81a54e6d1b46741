// Guild screens built over a context of the test's own, with no start-up of the game:
// the mirror, the tables, a recording link and an event bus are the test's, and what the
// screens send, show and change is found in them and nowhere else.
#include <filesystem>

#include <gtest/gtest.h>

#include "Global.h"
#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/Strings.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/HintLabelDialog.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/testing/Harness.h"
#include "game/ui/ContextFixture.h"
#include "game/ui/FakeLink.h"
#include "manager/CallManger.h"
#include "tools/Texts.h"
#include "ui/union/JuanxianLayer.h"
#include "ui/union/UnionMainLayer.h"

namespace {

using engine::Value;

UnionSummary guild(int64_t id, const std::string& name, int64_t exp, bool autoJoin = false) {
    UnionSummary u;
    u.mUnionID = id;
    u.mUnionName = name;
    u.mExp = exp;
    u.mCurMemberCount = 3;
    u.mMaxMemberCount = 30;
    u.mAutoJoin = autoJoin;
    return u;
}

// The list entry as the center server sends it.
Value wireEntry(const UnionSummary& u) { return records::encode(u); }

class GuildInContext : public screentest::InContext {
protected:
    void SetUp() override {
        InContext::SetUp();
        PlayerRecord p;
        p.mEntityID = 7001;
        p.mRoleName = "勇者";
        p.mLevel = 20;
        p.mVIPLevel = 3;
        p.mFraction = 2;
        p.mDiamond = 600;
        data.USER_MSG = p;
        data.UNION_SHUXING = {guild(20, "甲", 100), guild(21, "乙", 15000, true)};
        events->registerFn("updataMyunion", [this](const CallManger::Args& args) { guildUpdates.push_back(args); });
        engine::Clock::setFixedLocalDate(engine::LocalDate{2024, 6, 2});
        gamePlayer = gameData.USER_MSG;
        gameGuilds = gameData.UNION_SHUXING.size();
        HintLabelDialog::forgetShown();
    }
    void TearDown() override {
        engine::Clock::clearFixed();
        // Nothing the screens did reached the game's own mirror.
        EXPECT_EQ(gameData.USER_MSG.has_value(), gamePlayer.has_value());
        if (gamePlayer && gameData.USER_MSG) {
            EXPECT_EQ(gameData.USER_MSG->mUnionContributeDate, gamePlayer->mUnionContributeDate);
        }
        EXPECT_EQ(gameData.UNION_SHUXING.size(), gameGuilds);
    }

    // The text the hint layer shows for a code, as it reads its table.
    static std::string hintText(int code) {
        auto strings = Global::instance().STRINGS;
        const std::string* known = strings && strings->errors ? strings->errors->text(code) : nullptr;
        return known ? *known : texts::format("hint_unknown_code", {Value(int64_t(code))});
    }
    static bool hinted(const std::string& text) {
        for (const std::string& shown : HintLabelDialog::shown().items())
            if (shown == text) return true;
        return false;
    }
    const screentest::FakeLink::Sent* lastSent() const { return link->sent.empty() ? nullptr : &link->sent.back(); }

    std::vector<CallManger::Args> guildUpdates;
    std::optional<PlayerRecord> gamePlayer;
    size_t gameGuilds = 0;
};

// A member of guild 21 (second in the list) gives: the tier and the guild's index go to
// the center server; a refusal leaves the day open and the panel free for another try;
// an accepted gift takes the day, and the fresh list it asks for reaches the mirror's
// entry and the home through the context's bus.
TEST_F(GuildInContext, ADonationIsSentAndTheDayIsTakenOnlyOnceAccepted) {
    data.USER_MSG->mUnionID = 21;
    data.GET_UNION_INDEX = 2;
    auto panel = show(JuanxianLayer::create(context));

    ASSERT_TRUE(harness.tap(*panel->button("donate2")));
    ASSERT_EQ(link->sent.size(), 1u);
    EXPECT_EQ(link->sent[0].messageId, MSG_ID::protoContribute);
    EXPECT_TRUE(link->sent[0].center);
    ASSERT_EQ(link->sent[0].values.size(), 2u);
    EXPECT_EQ(link->sent[0].values[0].asInt(), 2) << "the guild's index in the list";
    EXPECT_EQ(link->sent[0].values[1].asInt(), 2) << "the tier";
    EXPECT_TRUE(panel->pending());
    ASSERT_TRUE(harness.tap(*panel->button("donate3")));
    EXPECT_EQ(link->sent.size(), 1u) << "one gift in flight at a time";

    ASSERT_TRUE(link->answer(MSG_ID::protoContribute, {Value(false)}));
    EXPECT_TRUE(hinted(hintText(Errors::kGenericFailure)));
    EXPECT_FALSE(data.USER_MSG->mUnionContributeDate.has_value()) << "a refused gift leaves the day open";
    EXPECT_FALSE(panel->pending());
    EXPECT_EQ(link->sent.size(), 1u) << "no fresh list after a refusal";

    ASSERT_TRUE(harness.tap(*panel->button("donate1")));
    ASSERT_EQ(link->sent.size(), 2u);
    EXPECT_EQ(link->sent[1].values[1].asInt(), 1);
    ASSERT_TRUE(link->answer(MSG_ID::protoContribute, {Value(true)}));
    EXPECT_EQ(data.USER_MSG->mUnionContributeDate, std::optional<std::string>("20240602"));
    ASSERT_NE(lastSent(), nullptr);
    EXPECT_EQ(lastSent()->messageId, MSG_ID::protoGetUnionList);

    UnionSummary fresh = guild(21, "乙", 15300, true);
    ASSERT_TRUE(link->answer(MSG_ID::protoGetUnionList,
                             {Value(Value::List{wireEntry(guild(20, "甲", 100)), wireEntry(fresh)})}));
    EXPECT_EQ(data.UNION_SHUXING[1].mExp, 15300) << "the stored entry takes the fresh values";
    ASSERT_EQ(guildUpdates.size(), 1u);
    EXPECT_EQ(guildUpdates[0][0].asInt(), 2);
    EXPECT_EQ(guildUpdates[0][1]["mExp"].asInt(), 15300);

    // Given today: the next press is refused here and nothing is sent.
    size_t sends = link->sent.size();
    ASSERT_TRUE(harness.tap(*panel->button("donate1")));
    EXPECT_EQ(link->sent.size(), sends);
    EXPECT_TRUE(hinted(hintText(509)));
}

// A player in no guild applies from the ranking view, and joins at once where the guild
// takes members without asking: what each sends, the refusal that keeps the join button,
// and the accepted application marked in the mirror and on the row.
TEST_F(GuildInContext, ApplyingToAGuildIsSentAndMarkedOnceAccepted) {
    auto screen = show(UnionMainLayer::create(context));
    ASSERT_EQ(screen->view(), UnionMainLayer::View::Ranking);
    ASSERT_EQ(screen->shownIndexes(), (std::vector<int64_t>{2, 1})) << "by experience";
    auto joinButton = [&](int64_t index) -> engine::NodePtr {
        for (const auto& row : screen->list()->getItems())
            if (row->getName() == "row" + std::to_string(index)) return row->getChildByName("join");
        return nullptr;
    };

    ASSERT_NE(joinButton(1), nullptr);
    ASSERT_TRUE(harness.tap(*joinButton(1)));
    ASSERT_EQ(link->sent.size(), 1u);
    EXPECT_EQ(link->sent[0].messageId, MSG_ID::protoApplyUnion);
    EXPECT_TRUE(link->sent[0].center);
    const Value::List& applied = link->sent[0].values;
    ASSERT_EQ(applied.size(), 5u);
    EXPECT_EQ(applied[0].asInt(), 1);
    EXPECT_EQ(applied[1].asText(), "勇者");
    EXPECT_EQ(applied[2].asInt(), 20);
    EXPECT_EQ(applied[4].asInt(), 2) << "the leader's fraction";

    ASSERT_TRUE(link->answer(MSG_ID::protoApplyUnion, {Value(false)}));
    EXPECT_TRUE(hinted(hintText(Errors::kGenericFailure)));
    EXPECT_FALSE(data.IS_SHENQING_UNIONPH[1]);
    EXPECT_NE(joinButton(1), nullptr) << "a refused application can be sent again";

    ASSERT_TRUE(harness.tap(*joinButton(1)));
    ASSERT_TRUE(link->answer(MSG_ID::protoApplyUnion, {Value(1)}));
    EXPECT_TRUE(data.IS_SHENQING_UNIONPH[1]);
    EXPECT_EQ(screen->shenqingbiao(), (std::vector<int64_t>{1}));
    EXPECT_EQ(joinButton(1), nullptr);
    harness.step();
    EXPECT_TRUE(harness.hasTextContaining(texts::get("guild_applied")));

    ASSERT_TRUE(harness.tap(*joinButton(2)));
    ASSERT_NE(lastSent(), nullptr);
    EXPECT_EQ(lastSent()->messageId, MSG_ID::protoAutoJoin) << "guild 21 takes members at once";
    ASSERT_EQ(lastSent()->values.size(), 6u);
    EXPECT_EQ(lastSent()->values[0].asInt(), 2);
    EXPECT_EQ(lastSent()->values[3].asInt(), 3) << "the VIP level goes with a join at once";
}

}  // namespace
