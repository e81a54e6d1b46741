// The smelting screen: the bag's smelting page, a full screen in the main screen slot
// wearing the bag's header and tabs. One frame shows one view at a time: the smelting
// view (six slots about the furnace, filled by hand through the equipment choice or by
// auto-select, and smelted with one request), the forging view (three offers bought with
// smelting value, each refreshable), or the goods grid. Smelted pieces leave the mirror
// only when the server confirms; forge and refresh replies count only when they say they
// succeeded. While on the scene it answers "sendRLequip" (a picked bag key) and
// "showgoodsss" (redraw the goods grid).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "manager/ScreenContext.h"
#include "rules/SmeltRules.h"

class SmeltLayer : public engine::Layer {
public:
    static constexpr int kMenuTab = 4;
    static constexpr int kGoodsColumns = 5;
    enum class View { Smelting, Forging, Goods };

    static std::shared_ptr<SmeltLayer> create(const ScreenContext& context = ScreenContext::game());
    // Removes every widget, then builds the frame with the smelting view and empty slots.
    bool init();

    void showRonglian();
    void showDazao(const smelt::ForgeTable& table, int type);
    void showGoods();
    // Puts a picked bag key into the slot whose pick is pending.
    void sendRLequip(int64_t key);

    void onEnter() override;
    void onExit() override;

    // Rows of the goods grid for a capacity: whole rows of five only.
    static int64_t goodsRows(int64_t capacity);

    // For tests and the scripted runner.
    View view() const { return view_; }
    const smelt::Slots& slots() const { return selcet_equips; }
    int pendingSlot() const { return equip_index; }
    int forgeType() const { return forgeType_; }
    const std::optional<smelt::ForgeTable>& forgeTable() const { return table_; }
    const std::vector<ItemRecord>& yields() const { return yields_; }
    const engine::ListViewPtr& goodsGrid() const { return grid_; }
    const std::vector<int64_t>& goodsKeys() const { return goodsKeys_; }
    // A named node of the frame or of the view shown: "equipTab", "goodsTab",
    // "smeltTab", "forgeTab", "slot1".."slot6", "auto", "smelt", "value", "forge",
    // "refresh", "type1".."type3", "cost", "refreshes", "offerText", "strip".
    engine::NodePtr control(const std::string& name) const;

private:
    void buildFrame();
    engine::NodePtr newView(View view);
    void addViewTabs(bool forging);
    void tapSlot(int slot);
    void autoPressed();
    void smeltPressed();
    void onSmelted(const std::vector<int64_t>& keys, const engine::Value::List& values);
    void zhuangbeilist(const std::vector<ItemRecord>& items);
    void wupinList();
    void loadForge();
    void refreshPressed();
    void forgePressed();
    void addOfferTexts(const smelt::ForgeOffer& offer, int type);
    void highlightTabs(bool goods);

    ScreenContext context_;
    // The state the screen names as its own.
    smelt::Slots selcet_equips{};
    int equip_index = 0;
    int shaixuan = 0;

    View view_ = View::Smelting;
    std::optional<smelt::ForgeTable> table_;
    int forgeType_ = 0;
    std::vector<ItemRecord> yields_;
    engine::ButtonPtr equipTab_;
    engine::ButtonPtr goodsTab_;
    engine::NodePtr view_node_;
    engine::ListViewPtr strip_;
    engine::ListViewPtr grid_;
    std::vector<int64_t> goodsKeys_;
};
