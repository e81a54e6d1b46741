// The guild dungeon list: one row per dungeon of the design table, every one open, each
// opening its detail; and the mercenary preview of the guild's members.
#pragma once

#include <memory>
#include <string>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "manager/ScreenContext.h"

class PveGonghuiLayer : public engine::Layer {
public:
    static constexpr int kChildZ = 10;
    static constexpr size_t kMaxRows = 1000;

    static std::shared_ptr<PveGonghuiLayer> create(const ScreenContext& context = ScreenContext::game());
    bool init();

    void openDungeon(int64_t id);
    void openMercenaries();

    // For tests and the scripted runner.
    const engine::ListViewPtr& list() const { return list_; }
    engine::ButtonPtr row(int64_t id) const;
    engine::ButtonPtr button(const std::string& name) const;

private:
    ScreenContext context_;
    engine::ListViewPtr list_;
};
