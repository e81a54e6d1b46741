// One change to one player, committed to the server's database the way a handled message
// commits it (the player reached, its row compared, the changed row written and synced),
// with 50 and with 5,000 players of full new-role progress in the database. The two runs
// should cost about the same: a change pays for its own row, not for everyone's.
// Reported as time per change; the ratio of the two is the figure to watch.

#include <benchmark/benchmark.h>

#include "engine/Log.h"
#include "server/DesignTables.h"
#include "server/Player.h"
#include "server/Store.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace {

using engine::Value;
using herogrid::server::at;

class Database {
public:
    explicit Database(int players) {
        std::string name = (std::filesystem::temp_directory_path() / "herogrid-bench-XXXXXX").string();
        if (!::mkdtemp(name.data())) std::abort();
        folder_ = name;
        herogrid::server::DesignTables design;
        design.load(std::filesystem::path(HEROGRID_SOURCE_DIR) / "res" / "data");
        // Built as an older server.json, which the store imports in one transaction.
        Value doc;
        Value list = Value(Value::List{});
        for (int i = 0; i < players; ++i) {
            int64_t id = 10001 + i;
            Value& a = at(at(doc, "accounts"), "player" + std::to_string(i));
            at(a, "userId") = id;
            at(a, "hash") = std::string("$argon2id$v=19$m=65536,t=2,p=1$bench");
            list.push(herogrid::server::newRole(id, "角色" + std::to_string(i), 1, "20240601", 1717243200, design)
                          .toDocument());
        }
        at(doc, "players") = std::move(list);
        std::ofstream(folder_ / "server.json") << doc.toJson(true);
        engine::setConsoleLogging(false);
        store = std::make_unique<herogrid::server::Store>(folder_ / "server.db");
        engine::setConsoleLogging(true);
    }
    ~Database() {
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    std::unique_ptr<herogrid::server::Store> store;

private:
    std::filesystem::path folder_;
};

Database& database(int players) {
    static std::map<int, std::unique_ptr<Database>> made;
    auto& d = made[players];
    if (!d) d = std::make_unique<Database>(players);
    return *d;
}

void BM_OneChangeCommitted(benchmark::State& state) {
    Database& db = database(int(state.range(0)));
    int64_t userId = 10001 + state.range(0) / 2;
    int64_t gold = 0;
    for (auto _ : state) {
        db.store->player(userId)->record.mGold = ++gold;
        if (!db.store->saveIfDirty()) state.SkipWithError("the commit failed");
    }
    state.counters["players"] = double(db.store->accountCount());
}
BENCHMARK(BM_OneChangeCommitted)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// What a changed player costs a commit before it is written: its document as saved
// (text and digest), for a new role's progress.
void BM_PlayerDocumentText(benchmark::State& state) {
    herogrid::server::DesignTables design;
    design.load(std::filesystem::path(HEROGRID_SOURCE_DIR) / "res" / "data");
    auto p = herogrid::server::newRole(10001, "角色", 1, "20240601", 1717243200, design);
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = p.documentText();
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PlayerDocumentText)->Unit(benchmark::kMicrosecond);
