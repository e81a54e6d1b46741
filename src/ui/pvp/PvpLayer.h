// The arena: three tabs over one content layer. The challenge tab lists the player's own
// row among the opponents the server offers, sorted by rank, with the award each win
// would bring and the challenges left (and their purchase); the ranking tab is the
// arena board; the exchange tab trades prestige for sixteen goods. After a fight the
// battle applies "PvpLayer_updata", which the screen keeps across the battle's cover;
// once the main scene shows it again, the screen reloads itself through "pvp_ui".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commonData/ArenaRecords.h"
#include "engine/Scene.h"
#include "engine/Value.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "manager/ScreenContext.h"
#include "rules/Arena.h"
#include "ui/rank/RankRows.h"

struct ArenaAward;

class PvpLayer : public engine::Layer {
public:
    static constexpr const char* kEvent = "PvpLayer_updata";
    // The text key of the hint when the server's answer carries no opponent to fight.
    static constexpr const char* kNoOpponent = "arena_no_opponent";
    static constexpr int64_t kChallengePrice = arena::kChallengePrice;
    static constexpr int kExchangeEntries = 16;
    static constexpr int kEquipmentEntries = 10;
    static constexpr size_t kShownRows = 6;

    enum class Tab { Challenge, Ranking, Exchange };

    // A challenge list row as the server sends it, and whether it is the player's own.
    struct Row : arena::OpponentRow {
        bool own = false;
    };

    // `record` is the ArenaRecord whose first row is the player's own (the key that opens
    // the screen puts it there).
    static std::shared_ptr<PvpLayer> create(const engine::Value& record,
                                            const ScreenContext& context = ScreenContext::game());
    const char* kindName() const override { return "PvpLayer"; }

    void init_dekaron();
    void init_rank(const std::vector<RankEntry>& rows);
    void init_exchange();
    void PvpDekaronCountBuy();
    void pvpByRank(int64_t rank);
    void updata(const engine::Value::List& args = {});
    void askRanking();
    void exchange(int entry);

    // The award shown on a row: the table's amounts for beating that rank.
    static ArenaAward awardOf(int64_t ownRank, int64_t rowRank);
    // The exchange key of entry n, "ID_1" to "ID_16"; the entry of a key, 0 when the key is
    // not one of them.
    static std::string exchangeKey(int entry);
    static int exchangeEntry(const std::string& key);

    // For tests and the scripted runner.
    Tab currentTab() const { return tab_; }
    int64_t ownRank() const { return rank_; }
    const std::vector<Row>& rows() const { return rows_; }
    int64_t challengesLeft() const { return challengesLeft_; }
    bool reloadMarked() const { return reload_; }
    const engine::NodePtr& content() const { return content_; }
    engine::ButtonPtr tabButton(Tab tab) const;
    // The plate of the challenge row at `index` (0-based, in shown order).
    engine::NodePtr rowNode(size_t index) const;
    engine::NodePtr exchangeCell(int entry) const;

    void onEnter() override;
    void cleanup() override;

private:
    void build();
    void clearContent(Tab tab);
    engine::NodePtr makeRow(const Row& row);
    engine::NodePtr makeExchangeCell(int entry);
    void scheduleReload();

    ScreenContext context_;
    int64_t rank_ = 0;
    std::vector<Row> rows_;
    Tab tab_ = Tab::Challenge;
    engine::NodePtr content_;
    engine::ListViewPtr list_;
    engine::ButtonPtr tabs_[3];
    int64_t challengesLeft_ = 0;
    bool reload_ = false;
};
