// The bag: a full screen in the main screen slot with two tabs. The equipment tab shows
// the unworn equipment that the stored filter lets through, with the count of every
// unworn piece against the capacity and the filter, bulk-sale and smelt buttons; the goods
// tab shows every prop and gem stack. Both grids walk the mirror in ascending bag key and
// hold at least the capacity in cells, growing a row whenever more pieces lie in the bag
// than the capacity holds, so no piece is ever out of reach. A cell opens the item's
// detail popup with the mirror's own record. The bag sends nothing and changes the mirror
// only by dropping empty stacks; while on the scene it answers "updataPack" (rebuild
// everything) and "showgoodss" (redraw the goods tab).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "manager/ScreenContext.h"

class PacksackLayer : public engine::Layer {
public:
    static constexpr int kMenuTab = 4;
    static constexpr int kColumns = 5;

    static std::shared_ptr<PacksackLayer> create(const ScreenContext& context = ScreenContext::game());
    // Removes every widget, then builds the screen on its equipment tab.
    bool init();
    void showEquip();
    void showGoods();

    void onEnter() override;
    void onExit() override;

    // Rows a grid of `items` pieces needs at that capacity: room for the capacity, and a
    // row more for every five pieces beyond it.
    static int64_t rowsFor(int64_t capacity, int64_t items);

    // For tests and the scripted runner.
    bool onGoodsTab() const { return goodsTab_; }
    const engine::ButtonPtr& equipTab() const { return equipTab_; }
    const engine::ButtonPtr& goodsTab() const { return goodsTabButton_; }
    const engine::ListViewPtr& grid() const { return list_; }
    // The bag keys in the grid's cells, in order.
    const std::vector<int64_t>& shownKeys() const { return shownKeys_; }
    // The cell button of a bag key; null when not shown.
    engine::ButtonPtr cell(int64_t key) const;
    // Named nodes of the content: "filter", "sale", "smelt", "addCapacity", "capacity".
    engine::NodePtr content(const std::string& name) const;

private:
    ScreenContext context_;
    void equipList(const std::vector<int64_t>& keys);
    void wupinList(const std::vector<int64_t>& keys);
    void buildGrid(const std::vector<int64_t>& keys, bool goods);
    engine::NodePtr newContent();
    // Lights the tab button of the tab shown.
    void highlight(bool goods);

    bool goodsTab_ = false;
    engine::ButtonPtr equipTab_;
    engine::ButtonPtr goodsTabButton_;
    engine::NodePtr content_;
    engine::ListViewPtr list_;
    std::vector<int64_t> shownKeys_;
};
