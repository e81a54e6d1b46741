// The two full ranking boards, combat power and arena: a panel over the hub listing every
// row the server sent, in its order, each with its place (medals on the first three).
// The two differ only in their title and caption.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/ui/ListView.h"
#include "manager/ScreenContext.h"
#include "ui/rank/RankRows.h"

class RankBoardLayer : public engine::Layer {
public:
    const std::vector<RankEntry>& rows() const { return rows_; }
    const engine::ListViewPtr& list() const { return list_; }
    void initList();

protected:
    void build(const char* title, const char* caption, std::vector<RankEntry> rows);

    ScreenContext context_;

private:
    engine::NodePtr makeCell(const RankEntry& row);

    std::vector<RankEntry> rows_;
    engine::ListViewPtr list_;
};

class AtkRankLayer : public RankBoardLayer {
public:
    static std::shared_ptr<AtkRankLayer> create(std::vector<RankEntry> rows,
                                                const ScreenContext& context = ScreenContext::game());
    const char* kindName() const override { return "AtkRankLayer"; }
};

class PvpRankLayer : public RankBoardLayer {
public:
    static std::shared_ptr<PvpRankLayer> create(std::vector<RankEntry> rows,
                                                const ScreenContext& context = ScreenContext::game());
    const char* kindName() const override { return "PvpRankLayer"; }
};
