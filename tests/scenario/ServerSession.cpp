// The session behind the server-records contract test (see ServerSession.h): the local
// server on the shipped design tables, a raw native client recording what it receives,
// and the messages the game's screens send for everything a role can do.

#include "ServerSession.h"

#include <string>

#include "../server/Harness.h"
#include "arenaprotocol.h"
#include "server/Player.h"
#include "server/Store.h"

namespace {

using engine::Value;
using herogrid::server::at;
using herogrid::test::Event;
using herogrid::test::Harness;

// Drives the server through the session and keeps every message the clients received.
class Session {
public:
    explicit Session(Harness& h) : h_(h) {}

    void keep(const std::vector<Event>& events, int requestId = 0) {
        for (const Event& e : events)
            if (e.name == "OnProtocol")
                got.push_back({e.messageId(), e.values(), e.messageId() == requestId, int(e.args[0].asInt())});
    }
    std::vector<Event> send(int id, kz::Args values, bool center = false) {
        auto events = h_.request(id, std::move(values), center);
        keep(events, id);
        return events;
    }
    void enter(const std::string& account, const std::string& role, int64_t hero) {
        keep(h_.enterNewRole(account, "pw-" + account, role, hero));
    }
    void loginAgain(const std::string& account) {
        h_.take();
        h_.net->Login(account, "pw-" + account);
        h_.pump();
        h_.net->EnterConfirm();
        h_.pump();
        keep(h_.take());
    }

    herogrid::server::Player& player(const std::string& roleName) {
        for (auto& [id, p] : h_.server.store().players())
            if (p.record.mRoleName == roleName) return *h_.server.store().player(id);
        ADD_FAILURE() << "no role " << roleName;
        return *h_.server.store().player(h_.server.store().players().begin()->first);
    }

    std::vector<scenario::ReceivedMessage> got;

private:
    Harness& h_;
};

// Everything a role can do, as the game's screens send it; a refusal on the way is fine,
// what matters is that every answer and push is one the client reads.
scenario::PlayedSession play() {
    scenario::PlayedSession out;
    int64_t clock = 1717243200;  // 2024-06-01 12:00 UTC
    auto options = Harness::ephemeral(&clock);
    options.designFolder = Harness::shippedDesignFolder();
    Harness h(options);
    out.tablesLoaded = Harness::shippedDesign().combat().UnionStoreInfo.find(12) != nullptr;
    if (!out.tablesLoaded) return out;
    Session s(h);
    s.enter("mira", "米拉", 1);
    herogrid::server::Player& mira = s.player("米拉");
    mira.record.mLevel = 20;  // old enough to found a guild
    mira.record.mGold = 5000000;
    mira.record.mDiamond = 50000;
    mira.record.mPrestige = 5000;

    s.send(MSG_ID::protoSign, {});
    for (int64_t stage = 1; stage <= 3; ++stage)
        s.send(MSG_ID::protoCombatFinish, {Value(stage), Value(1), Value(stage), Value(3)});
    s.send(MSG_ID::protoCombatFinish, {Value(4), Value(1), Value(4), Value(1)});
    s.send(MSG_ID::protoSaoDang, {Value(1), Value(1), Value(1)});
    s.send(MSG_ID::protoOpenBox, {Value(1), Value(1)});
    s.send(MSG_ID::protoTiaoZhan, {Value(1)});
    for (int64_t type : {1, 2, 3}) {
        auto shop = Harness::value(s.send(MSG_ID::protoLoadShopInfo, {Value(type)}), MSG_ID::protoLoadShopInfo, 0);
        for (int64_t position = 1; position <= 2; ++position) {
            const Value& offer = shop[position];
            int64_t currency = type == 3 ? offer["MoneyType"].asInt() : type == 2 ? 2 : 1;
            s.send(MSG_ID::protoShopBuy,
                   {Value(type), Value(position), Value(type == 2 ? 2 : 1), offer["ItemId"], Value(currency)});
        }
    }
    s.send(MSG_ID::protoDuihuanShengWang, {Value("ID_13"), Value(2)});
    s.send(MSG_ID::protoDuihuanShengWang, {Value("ID_1"), Value(1)});
    s.send(MSG_ID::protoRecruitOne, {Value(1)});

    // Equipment work on the first piece in the bag.
    int64_t piece = 0;
    for (const auto& [key, item] : mira.bag)
        if (item.mType == 1 && !piece) piece = key;
    if (piece) {
        s.send(MSG_ID::protoChangeItemPos, {Value(piece), Value(1)});
        s.send(MSG_ID::protoEquipStar, {Value(piece)});
        s.send(MSG_ID::protoEquipgEquipHole, {Value(piece)});
        s.send(MSG_ID::protoEquipXiLian, {Value(piece), Value(1), Value(1)});
    }
    s.send(MSG_ID::protoExpandBaggage, {Value(60)});

    // Heroes, skills and talents.
    for (int64_t hero = 5; hero <= 7; ++hero) s.send(MSG_ID::protoAddGeneral, {Value(hero)});
    s.send(MSG_ID::protoGeneralTrain, {Value(1), Value(2)});
    s.send(MSG_ID::protoChangeGeneral, {Value(2), Value(5)});
    s.send(MSG_ID::protoGeneralDown, {Value(5)});
    s.send(MSG_ID::protoSkillLevelUp, {Value(1), Value("ID_1"), Value(4)});
    s.send(MSG_ID::protoChangeSkillState, {Value(1)});
    s.send(MSG_ID::protoTalentLevelUp, {Value(4), Value("ID_1"), Value(5)});
    s.send(MSG_ID::protoRongLian, {Value(1), Value(1)});
    s.send(MSG_ID::protoEquipForgeGet, {});

    // Tasks, chests and mail.
    for (int64_t task : {1, 2, 3, 7, 101}) s.send(MSG_ID::protoUserEndTask, {Value(task)});
    s.send(MSG_ID::protoGetDayTaskReward, {Value(1)});
    auto box = Harness::value(s.send(MSG_ID::protoLoadMail, {}, true), MSG_ID::protoLoadMail, 0);
    for (const auto& mail : box.asList()) s.send(MSG_ID::protoOpenMail, {mail["mIndex"]}, true);
    if (box.size() > 0) s.send(MSG_ID::protoGetItem, {box[1]["mIndex"]}, true);

    // The arena.
    auto arena = Harness::value(s.send(MSG_ID::protoLoadArena, {Value(0)}, true), MSG_ID::protoLoadArena, 0);
    int64_t rank = arena["rank"].asInt();
    s.send(MSG_ID::protoFight, {Value(rank - 1), Value(1)}, true);
    s.send(MSG_ID::protoResult, {Value(rank - 1), Value(true)}, true);
    for (int64_t type = 1; type <= 4; ++type) s.send(MSG_ID::protoLoadRankingList, {Value(type)}, true);

    // A guild: founded, donated to, shopped in, a dungeon fought; a second player joins.
    s.send(MSG_ID::protoCreateUnion, {Value("晨星"), Value(1), Value(100), Value(1)}, true);
    s.send(MSG_ID::protoGetUnionList, {}, true);
    s.send(MSG_ID::protoContribute, {Value(1), Value(3)}, true);
    Value& guild = h.server.store().shared("unions").list()[0];
    // Enough points for both purchases, kept where the server keeps them: the member entry
    // and the record.
    herogrid::server::atKey(at(guild, "members"), mira.userId) = Value(100000);
    mira.record.mUnionContribution = 100000;
    s.send(MSG_ID::protoUnionBuyItem, {Value(1), Value(12), Value(1), Value(181)}, true);
    s.send(MSG_ID::protoUnionBuyItem, {Value(1), Value(1), Value(2), Value(1)}, true);
    s.send(MSG_ID::protoGetUnionInfo, {Value(1)}, true);
    s.send(MSG_ID::protoUnionFight, {Value(1), Value(3)});
    s.send(MSG_ID::protoUnionFight, {Value(2), Value(0)});

    // The harness pumps one client; the other one's messages wait on its link meanwhile.
    auto other = h.makeClient();
    std::swap(h.net, other);
    s.enter("nico", "尼可", 2);
    s.send(MSG_ID::protoApplyUnion, {Value(1)}, true);
    std::swap(h.net, other);
    h.pump();
    s.keep(h.take());
    s.send(MSG_ID::protoJoinUnion, {Value(1), Value(s.player("尼可").userId)}, true);
    s.send(MSG_ID::protoGetUnionList, {}, true);
    // The guild of two: each member lends a hero to the other's dungeon team.
    s.send(MSG_ID::protoGetUnionInfo, {Value(1)}, true);
    std::swap(h.net, other);
    h.pump();
    s.keep(h.take());
    std::swap(h.net, other);

    // The next login carries what the session changed.
    s.loginAgain("mira");
    out.finalRecord = records::encode(s.player("米拉").record);
    out.got = std::move(s.got);
    return out;
}

}  // namespace

scenario::PlayedSession scenario::playAWholeSession() { return play(); }
