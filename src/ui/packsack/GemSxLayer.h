// The gem detail popup and what the three gem popups share. The detail shows one gem
// stack of the bag (or of the forge's goods tab) and leads to its upgrade and its
// decomposition, closing itself as it opens them; it also sells one gem of the stack,
// lowering the count only when the server confirms the sale. After a change the goods
// grids are redrawn ("showgoodss", then "showgoodsss": only the open one answers).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "commonData/Records.h"
#include "engine/Scene.h"
#include "manager/ScreenContext.h"
#include "ui/packsack/PackTools.h"

namespace gempopup {

// Gems come in blocks of 15 levels per type; both ends are known by the id.
bool topLevel(int64_t gemId);
bool levelOne(int64_t gemId);
// Sets the mirror's stack under `key` to `count`, dropping it at 0. Only the popup's own
// key is ever changed: a reply naming another key, or a count that is no whole number of
// 0 or more, changes nothing and returns false.
bool applyCount(const ScreenContext& context, int64_t key, const engine::Value::List& values);
void redrawGoods(const ScreenContext& context);
// The frame every gem popup wears and its gem's box at (x, y); returns the window top.
float addFrame(const std::shared_ptr<engine::Layer>& popup, float height, const std::string& title);
engine::NodePtr addBox(const engine::NodePtr& popup, const ItemRecord& gem, float x, float y);
engine::NodePtr named(const engine::Node& popup, const std::string& name);

}  // namespace gempopup

class GemSxLayer : public engine::Layer {
public:
    static std::shared_ptr<GemSxLayer> create(int64_t index, std::shared_ptr<ItemRecord> data,
                                              const ScreenContext& context = ScreenContext::game());
    bool init(int64_t index, std::shared_ptr<ItemRecord> data);

    int64_t index() const { return index_; }
    const std::shared_ptr<ItemRecord>& data() const { return data_; }
    // Buttons by name: "upgrade", "decompose", "sell", "close".
    engine::NodePtr named(const std::string& name) const { return gempopup::named(*this, name); }

private:
    ScreenContext context_;
    void followOn(const char* key);
    void sell();

    int64_t index_ = 0;
    std::shared_ptr<ItemRecord> data_;
};
