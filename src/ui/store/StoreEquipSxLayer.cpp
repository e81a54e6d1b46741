/*
 * Builds a preview window for one shop offer. The shop key leads to a ShopInfo row, whose EQUIP_ID
 * leads to the EquipInfo row that supplies the item box, name and main attribute. The window only
 * displays: it sends no request and does not look at the player's own items. The registered
 * creator takes the shop key as its first argument.
 */
#include "ui/store/StoreEquipSxLayer.h"

#include "commonData/Records.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"
#include "tools/ScreenKit.h"
#include "tools/Texts.h"
#include "tools/UITool.h"

namespace {

constexpr float kWidth = 544;
constexpr float kHeight = 482;
constexpr float kLineStep = 40;

}  // namespace

// init runs after make_shared because it calls shared_from_this and weak_from_this, and after
// context_ is set because it reads the tables through it.
std::shared_ptr<StoreEquipSxLayer> StoreEquipSxLayer::create(const std::string& shopKey, const ScreenContext& context) {
    auto layer = std::make_shared<StoreEquipSxLayer>();
    layer->context_ = context;
    layer->init(shopKey);
    return layer;
}

bool StoreEquipSxLayer::init(const std::string& shopKey) {
    setName("StoreEquipSxLayer");
    removeAllChildren();
    const float top = kit::addWindow(shared_from_this(), {.width = kWidth, .height = kHeight,
                                                          .title = texts::get("equip_detail_title"),
                                                          .onClose = kit::removeWhenAlive(weak_from_this()),
                                                          .innerPanel = true})
                          .top;
    const ShopInfoRow* pool = context_.tables->ShopInfo.find(shopKey);
    const EquipInfoRow* row = pool ? context_.tables->EquipInfo.find(pool->EQUIP_ID) : nullptr;
    // An unknown shop key and an EQUIP_ID without a row both end here, leaving an empty window
    // that can still be closed.
    if (!row) {
        engine::logOnce("preview." + shopKey, "shop preview: " + engine::peerText(shopKey) + " names no equipment; nothing shown");
        return true;
    }
    // A temporary record that lets createGoods and EquipType treat the table row like an owned
    // item.
    ItemRecord item;
    item.mType = 1, item.mItemID = row->ID, item.mColor = row->COLOR, item.mItemNum = 1;
    // With 384 as the horizontal centre, left is 384 - 272 + 60 = 172.
    const float left = 384 - kWidth / 2 + 60;
    if (auto box = UITool::createGoods(*context_.tables, item)) {
        box->setName("box");
        box->setPosition(left + 50, top - 110);
        addChild(box, 2);
    }
    auto name = UITool::createLabel(row->NAME, 24);
    name->setName("name");
    name->setAnchorPoint(engine::Vec2(0, 0.5f));
    name->setPosition(left + 120, top - 110);
    addChild(name, 2);

    const engine::Value main = UITool::EquipMainAttribute(rowKey(row->ID));
    const std::pair<std::string, std::string> lines[] = {
        {UITool::EquipType(item), ""},
        {texts::get("equip_score"), "???"},
        {texts::get("equip_main_attribute"), main.toText().value_or("")},
        {texts::get("attr_strength"), "???"},
        {texts::get("attr_agility"), "???"},
        {texts::get("attr_intellect"), "???"},
        {texts::get("attr_stamina"), "???"}};
    // Seven lines, 40 apart, run from top - 190 down to top - 430, which stays within the window
    // height of 482.
    float y = top - 190;
    int n = 0;
    for (const auto& [label, value] : lines) {
        auto l = UITool::createLabel(label + value, 22);
        l->setName("line" + std::to_string(++n));
        l->setAnchorPoint(engine::Vec2(0, 0.5f));
        l->setPosition(left + 20, y);
        addChild(l, 2);
        y -= kLineStep;
    }
    return true;
}

void registerStoreEquipSxLayer() {
    registerScreenClass("src.ui.store.StoreEquipSxLayer", [](const ScreenContext& context,
                                                             const ScreenArgs& args) -> engine::NodePtr {
        auto key = argValue(args, 0);
        return StoreEquipSxLayer::create(key ? key->toText().value_or("") : "", context);
    });
}
