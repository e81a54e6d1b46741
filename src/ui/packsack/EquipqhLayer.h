// The enhancement popup: one piece of equipment at its level and the next, the main
// attribute the next level gives, the piece's numbers, and the gold the next step costs
// against the player's gold. It asks the server for one step at a time and takes the new
// level from the reply alone; the gold is lowered by the server's money push. It rebuilds
// itself after every reply, from the same follow-on table, so a worn piece keeps showing
// its mirror record (changed in place) wherever else it is drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "commonData/Records.h"
#include "engine/Scene.h"
#include "manager/ScreenContext.h"
#include "ui/packsack/PackTools.h"

// The gold to enhance the piece one level from where it stands, from its own colour and
// stars and its row's slot; 0 for a piece without an equipment row.
int64_t EquipQiangHuaXiaoHao(const ItemRecord& data, const ScreenContext& context = ScreenContext::game());

class EquipqhLayer : public engine::Layer {
public:
    static constexpr int kNoGoldHint = 236;
    static constexpr int kTopLevelHint = 237;

    // Null for a follow-on table without a record or whose piece has no equipment row.
    static std::shared_ptr<EquipqhLayer> create(const EquipFollowOn& table,
                                                const ScreenContext& context = ScreenContext::game());
    bool init(const EquipFollowOn& table);

    const EquipFollowOn& table() const { return table_; }
    // Widgets by name: "enhance", "close", "left", "right" (the two boxes).
    engine::NodePtr named(const std::string& name) const;

private:
    ScreenContext context_;
    void enhance();
    void rebuild();
    // Applies a reply to the mirror's record; true when the level changed.
    static bool applyReply(const ScreenContext& context, int64_t key, const std::shared_ptr<ItemRecord>& data,
                           const engine::Value::List& values);

    EquipFollowOn table_;
};
