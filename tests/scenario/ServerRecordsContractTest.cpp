// The contract between the local server and the client: every message the server sends
// is one the catalogue says it sends, on the link and in the shape declared there, and
// every record and push it sends, over a role that has done a bit of everything (stages won and swept, shopping,
// equipment work, heroes recruited and trained, skills and talents raised, tasks and
// chests claimed, mail opened, an arena fight, a guild founded, joined by a second player,
// donated to and shopped in, a guild dungeon), is decoded by the client's own decoders
// without a single drop, and so is the next login, which carries everything the session
// changed. The server side runs in this process with a raw native client recording every
// message; the client side is the booted game fed those messages in the order they came.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ServerSession.h"
#include "arenaprotocol.h"
#include "commonData/GameData.h"
#include "commonData/Records.h"
#include "native/LinkProtocol.h"
#include "support/GameBoot.h"
#include "support/MessageShapes.h"
#include "ui/mail/MailRecord.h"
#include "ui/union/UnionRecords.h"

namespace {

using engine::Value;

// The reply decoders of the screens that read a server record out of an answer. The guild
// list is kept as the client keeps it, for the guild pushes that name a list position.
bool decodeReply(const scenario::ReceivedMessage& m) {
    if (m.values.empty() || m.values[0] == Value(false)) return true;  // a refusal reads as one
    switch (m.id) {
        case MSG_ID::protoGetUnionList: {
            auto list = records::decodeUnionList(m.values[0]);
            if (list) gameData.UNION_SHUXING = *list;
            return list.has_value();
        }
        case MSG_ID::protoFight: return ArenaFightRecord::decode(m.values[0]).has_value();
        case MSG_ID::protoGetUnionInfo: {
            // Every member kept, and every member's lent hero one the dungeon team takes.
            auto detail = UnionDetail::decode(m.values[0]);
            if (!detail || detail->mMember.size() != m.values[0]["mMember"].size()) return false;
            for (const auto& [id, member] : detail->mMember)
                if (!UnionHeroEntry::decode(member.mGeneralData)) return false;
            return true;
        }
        case MSG_ID::protoContribute: return m.values[0].toInt().has_value();
        case MSG_ID::protoLoadMail: return MailRecord::decodeList(m.values[0]).has_value();
        case MSG_ID::protoOpenMail: return MailRecord::decode(m.values[0], MailRecord::Form::Opened).has_value();
        default: return true;
    }
}

TEST(ServerRecordsContract, EverythingTheServerSendsTheClientDecodesWithoutADrop) {
    const scenario::PlayedSession session = scenario::playAWholeSession();
    if (!session.tablesLoaded) GTEST_SKIP() << "no design tables in this tree";
    const Value& finalRecord = session.finalRecord;
    const auto& got = session.got;

    // The session did reach what it set out to: a guild-store purchase on record, a guild,
    // partners and a second login.
    ASSERT_GT(finalRecord["mUnionStoreItem"].size(), 0u);
    EXPECT_NE(finalRecord["mUnionID"], Value(0));
    std::set<int> ids;
    int logins = 0;
    for (const scenario::ReceivedMessage& m : got) {
        ids.insert(m.id);
        logins += m.id == MSG_ID::protoLoginProData;
    }
    EXPECT_GE(logins, 3) << "two roles entered, one of them twice";
    for (int pushed : {MSG_ID::protoObtainItem, MSG_ID::protoObtainMoney, MSG_ID::protoUpdateTaskState,
                       MSG_ID::protoSaoDangResult, MSG_ID::protoApplyUnion, MSG_ID::protoJoinUnion,
                       MSG_ID::protoUnionExp, MSG_ID::protoLoadGeneral, MSG_ID::protoLoginItemData,
                       MSG_ID::protoGetUnionInfo, MSG_ID::protoContribute})
        EXPECT_EQ(ids.count(pushed), 1u) << MSG_ID::describe(pushed) << " never came; the session missed a road";

    // Each message as the catalogue declares it: a reply to a request the server answers,
    // on the request's link, or a push of a message the server pushes, on the game link.
    for (const scenario::ReceivedMessage& m : got) {
        const MSG_ID::Entry* entry = MSG_ID::find(m.id);
        ASSERT_NE(entry, nullptr) << m.id << " is in no catalogue entry";
        const std::string values = Value(m.values).toString();
        if (m.reply) {
            EXPECT_EQ(m.link, entry->link == MSG_ID::Link::Center ? kz::link::kCenterLink : kz::link::kGameLink)
                << MSG_ID::describe(m.id) << ": the reply came on the other link";
            EXPECT_EQ(herogrid::test::replyMismatch(*entry, m.values), "") << MSG_ID::describe(m.id) << " reply " << values;
        } else {
            EXPECT_TRUE(entry->serverPushes()) << MSG_ID::describe(m.id) << " is no push of the server";
            EXPECT_EQ(m.link, kz::link::kGameLink) << MSG_ID::describe(m.id) << ": a push off the game link";
            EXPECT_EQ(herogrid::test::shapeMismatch(entry->push, m.values), "")
                << MSG_ID::describe(m.id) << " push " << values;
        }
    }

    herogrid::test::GameBoot boot;
    ASSERT_TRUE(boot.booted());
    for (const scenario::ReceivedMessage& m : got) {
        boot.forget();
        EXPECT_TRUE(decodeReply(m)) << MSG_ID::describe(m.id);
        boot.scripted()->fireMessage(m.id, m.values);
        for (const std::string& line : boot.log().lines()) {
            // An answer to a request this client never made has no one waiting; that is the
            // replay's doing, not a fault of the record.
            if (m.reply && line.find("nothing waits for") != std::string::npos) continue;
            EXPECT_EQ(line.find("dropped"), std::string::npos)
                << MSG_ID::describe(m.id) << ": " << line << "\n" << Value(m.values).toString();
        }
    }
    // The mirror holds the session's last login.
    ASSERT_TRUE(gameData.USER_MSG);
    EXPECT_EQ(gameData.USER_MSG->mRoleName, "米拉");
    // The day's donation came back in a form the panel compares with today's date.
    ASSERT_TRUE(gameData.USER_MSG->mUnionContributeDate);
    EXPECT_EQ(gameData.USER_MSG->mUnionContributeDate->size(), 8u);
    EXPECT_FALSE(gameData.USER_MSG->mUnionStoreItem.empty());
}

}  // namespace
