// The guild ranking: every guild by experience, highest first, with its level, members
// and leader; the first three places carry medals and their own tint.
#pragma once

#include <memory>
#include <vector>

#include "engine/Scene.h"
#include "engine/ui/ListView.h"
#include "ui/union/UnionRecords.h"

class GonghuiPaihangLayer : public engine::Layer {
public:
    static std::shared_ptr<GonghuiPaihangLayer> create(std::vector<UnionRankEntry> rows);
    bool init(std::vector<UnionRankEntry> rows);

    const std::vector<UnionRankEntry>& rows() const { return rows_; }
    const engine::ListViewPtr& list() const { return list_; }

private:
    engine::NodePtr makeRow(const UnionRankEntry& row, int place);

    std::vector<UnionRankEntry> rows_;
    engine::ListViewPtr list_;
};
