// The guild's exchange store: the stock the login gave the player (props and equipment),
// each for a price in guild contribution, which the store reads from the player's own
// entry of the guild detail it was given (or last received). The server keeps the stock
// and the contribution; a purchase is sent, tallied, and the store asks for a fresh
// detail to show what the contribution has become.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "manager/ScreenContext.h"
#include "ui/union/UnionRecords.h"

class DuihuanLayer : public engine::Layer {
public:
    static constexpr int kColumns = 4;

    // One cell of the store: a stock entry whose entry row and item row both exist.
    struct Cell {
        std::string key;   // the stock key, a UnionStoreInfo row key
        int64_t id = 0;    // the entry's ID
        int64_t kind = 0;  // 2 prop, 1 equipment
        int64_t itemId = 0;
        int64_t color = 1;
        int64_t number = 0;
        int64_t price = 0;
    };

    static std::shared_ptr<DuihuanLayer> create(UnionDetail detail,
                                                const ScreenContext& context = ScreenContext::game());
    bool init(UnionDetail detail);

    // The cells the stock gives, by entry ID; entries or items without a design row are
    // left out (one log line each).
    std::vector<Cell> cellsOfStock() const;
    // The player's contribution in a detail; a detail without the player's own entry
    // gives 0 (and the store says so).
    int64_t contributionIn(const UnionDetail& detail) const;

    void buy(size_t cell);

    // For tests and the scripted runner.
    int64_t contribution() const { return contributionIn(detail_); }
    const std::vector<Cell>& cells() const { return cells_; }
    const engine::ListViewPtr& list() const { return list_; }
    engine::ButtonPtr buyButton(size_t cell) const;
    engine::NodePtr cellNode(size_t cell) const;

private:
    void redraw();

    ScreenContext context_;
    UnionDetail detail_;
    std::vector<Cell> cells_;
    engine::NodePtr build_;
    engine::ListViewPtr list_;
    std::vector<engine::NodePtr> cellNodes_;
};
