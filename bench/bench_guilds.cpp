// One guild message handled by the stand-in server, with 10 and with 2,000 guilds in
// its shared guild list: the guild detail (a read) and a notice edit (a change, with its
// commit into an in-memory database, as a turn of the server's loop makes it). Each
// guild has a leader and four members; the player leads the guild in the middle of the
// list. A read should cost the same with either list; a change pays for writing the list
// row, and nothing more for the other guilds. Reported as time per message.

#include <benchmark/benchmark.h>

#include "arenaprotocol.h"
#include "engine/Log.h"
#include "native/LinkProtocol.h"
#include "server/DesignTables.h"
#include "server/Handlers.h"
#include "server/Player.h"
#include "server/Store.h"
#include "server/World.h"

#include <filesystem>
#include <map>
#include <memory>

namespace {

using engine::Value;

class GuildServer {
public:
    explicit GuildServer(int guilds) : world(store, design(), [] { return int64_t(1717243200); }) {
        engine::setConsoleLogging(false);
        auto id = store.createAccount("leader", "$argon2id$v=19$m=65536,t=2,p=1$bench");
        if (!id) std::abort();
        userId = *id;
        herogrid::server::Player& p = *store.player(userId);
        p = herogrid::server::newRole(userId, "会长", 1, "20240601", 1717243200, design());
        p.record.mLevel = 20;
        const int mine = guilds / 2 + 1;
        Value list = Value(Value::List{});
        for (int i = 1; i <= guilds; ++i) {
            int64_t leader = i == mine ? userId : 100000 + 10 * i;
            Value g = Value(Value::Map{});
            g.set("mUnionID", Value(int64_t(i)));
            g.set("mUnionName", Value("公会" + std::to_string(i)));
            g.set("mExp", Value(int64_t(40 * i)));
            g.set("mMaxMemberCount", Value(int64_t(30)));
            g.set("mAutoJoin", Value(i % 2 == 0));
            g.set("mAnnounce", Value(std::string("欢迎加入")));
            g.set("mMasterID", Value(leader));
            Value members = Value(Value::Map{});
            members.set(leader, Value(int64_t(100)));
            for (int m = 1; m <= 4; ++m) members.set(100000 + 10 * i + m, Value(int64_t(m)));
            g.set("members", std::move(members));
            list.push(std::move(g));
        }
        store.shared("unions") = std::move(list);
        store.shared("nextUnionId") = Value(int64_t(guilds + 1));
        p.record.mUnionID = mine;
        p.record.mUnionName = "公会" + std::to_string(mine);
        index = mine;
        if (!store.saveIfDirty()) std::abort();
        engine::setConsoleLogging(true);
        session.userId = userId;
        session.stage = herogrid::server::Session::Stage::Entered;
    }

    // One message as a turn handles it: the handler, then the turn's commit.
    void handle(int messageId, const std::vector<Value>& args) {
        const herogrid::server::Handler* h = world.handlers().find(messageId);
        world.beginTurn();
        herogrid::server::Context c(world, session, *store.sessionPlayer(userId), kz::link::kCenterLink, messageId, args);
        (*h)(c);
        world.endTurn();
    }

    static const herogrid::server::DesignTables& design() {
        static const herogrid::server::DesignTables tables = [] {
            herogrid::server::DesignTables t;
            t.load(std::filesystem::path(HEROGRID_SOURCE_DIR) / "res" / "data");
            return t;
        }();
        return tables;
    }

    herogrid::server::Store store;
    herogrid::server::World world;
    herogrid::server::Session session;
    int64_t userId = 0;
    int64_t index = 0;
};

GuildServer& server(int guilds) {
    static std::map<int, std::unique_ptr<GuildServer>> made;
    auto& s = made[guilds];
    if (!s) s = std::make_unique<GuildServer>(guilds);
    return *s;
}

void BM_GuildDetail(benchmark::State& state) {
    GuildServer& s = server(int(state.range(0)));
    const std::vector<Value> args{Value(s.index)};
    for (auto _ : state) s.handle(MSG_ID::protoGetUnionInfo, args);
    state.counters["guilds"] = double(state.range(0));
}
BENCHMARK(BM_GuildDetail)->Arg(10)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_GuildNoticeChanged(benchmark::State& state) {
    GuildServer& s = server(int(state.range(0)));
    // Every notice differs from the one before, also across the runs of one server.
    static int64_t n = 0;
    const uint64_t commits = s.store.counts().commits;
    for (auto _ : state) s.handle(MSG_ID::protoModifyAnnounce, {Value("公告" + std::to_string(++n)), Value(s.index)});
    if (s.store.counts().commits - commits != uint64_t(state.iterations())) state.SkipWithError("a notice was not committed");
    state.counters["guilds"] = double(state.range(0));
}
BENCHMARK(BM_GuildNoticeChanged)->Arg(10)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
