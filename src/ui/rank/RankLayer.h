// The ranking hub: the first place of the combat-power, arena and guild boards, in the
// order the server sent them, each with a button that opens its full board. It fills the
// main slot with the bottom menu and is left through that menu.
#pragma once

#include <memory>
#include <vector>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "manager/ScreenContext.h"
#include "ui/rank/RankRows.h"

class RankLayer : public engine::Layer {
public:
    static std::shared_ptr<RankLayer> create(std::vector<RankSummaryEntry> rows,
                                             const ScreenContext& context = ScreenContext::game());
    const char* kindName() const override { return "RankLayer"; }

    // The key the button of a board type opens; null for an unknown type.
    static const char* boardKey(int64_t type);
    void clickButton(int64_t type);

    const std::vector<RankSummaryEntry>& rows() const { return rows_; }
    const engine::ListViewPtr& list() const { return list_; }
    // The "more" button of the cell at `index` (0-based), or null.
    engine::ButtonPtr moreButton(size_t index) const;

private:
    void build();
    void initList();
    engine::NodePtr makeCell(const RankSummaryEntry& row, size_t index);

    ScreenContext context_;
    std::vector<RankSummaryEntry> rows_;
    engine::ListViewPtr list_;
};
