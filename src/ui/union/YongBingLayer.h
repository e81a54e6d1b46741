// The mercenary preview: every guild member who lends a hero, with name, leader badge and
// combat power as the guild record gives it. It only shows; the close button leaves.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Scene.h"
#include "engine/ui/ListView.h"
#include "manager/ScreenContext.h"
#include "ui/union/UnionRecords.h"

class YongBingLayer : public engine::Layer {
public:
    static std::shared_ptr<YongBingLayer> create(UnionDetail detail,
                                                 const ScreenContext& context = ScreenContext::game());
    bool init(UnionDetail detail);

    // For tests: the members listed, in the order shown.
    const std::vector<int64_t>& shown() const { return shown_; }
    const engine::ListViewPtr& list() const { return list_; }

private:
    ScreenContext context_;
    UnionDetail detail_;
    std::vector<int64_t> shown_;
    engine::ListViewPtr list_;
};
