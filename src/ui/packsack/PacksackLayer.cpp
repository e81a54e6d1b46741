/*
 * Draws the bag as a lasting frame with two tabs and one content node that is replaced whenever a
 * tab is drawn. showEquip and showGoods call newContent first, then gather bag keys from the
 * mirror and pass them to buildGrid, which turns them into cells. Keys are passed on, not records,
 * so each cell looks its record up when it is built and again when it is tapped. onEnter registers
 * the two redraw events and onExit removes them, so the bag answers them only between those calls.
 */
#include "ui/packsack/PacksackLayer.h"

#include <algorithm>
#include <string>

#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "manager/CallManger.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "ui/packsack/BagFilterStore.h"
#include "ui/packsack/PackTools.h"
#include "tools/Texts.h"

namespace {

constexpr const char* kRebuildEvent = "updataPack";
constexpr const char* kGoodsEvent = "showgoodss";

// The grid: a list of 536 by 600 inside a panel of 560 by 630; five cells 103 apart at
// 0.9 scale; rows of 100 (equipment) and 125 (goods, whose cells carry a name).
constexpr float kPanelWidth = 560;
constexpr float kPanelHeight = 630;
constexpr float kPanelY = 545;
constexpr float kListWidth = 536;
constexpr float kListHeight = 600;
constexpr float kCellStep = 103;
constexpr float kCellScale = 0.9f;
constexpr float kEquipRowHeight = 100;
constexpr float kGoodsRowHeight = 125;
constexpr float kGoodsCellRaise = 10;
// Top: under the title bar, the two tabs, the strip of 640 by 68 with the three buttons.
constexpr float kTabY = 1010;
constexpr float kEquipTabX = 270;
constexpr float kGoodsTabX = 498;
constexpr float kStripWidth = 640;
constexpr float kStripHeight = 68;
constexpr float kStripY = 935;
constexpr float kStripButtonX[3] = {200, 384, 568};
// Bottom: the capacity display and its add button, above the bottom menu.
constexpr float kCapacityX = 344;
constexpr float kCapacityY = 180;
constexpr float kAddCapacityX = 470;

// An unset capacity counts as 0, and the grid then has just the rows its pieces need.
int64_t capacity(const ScreenContext& context) { return context.data->EQUIPS_MAX_SIZE.value_or(0); }

// The slot of a piece, or nothing (one log line) when its row is missing.
std::optional<int64_t> slotOf(const ScreenContext& context, const ItemRecord& item) {
    if (const EquipInfoRow* row = context.tables->EquipInfo.find(item.mItemID)) return row->TYPE;
    engine::logOnce("pack.equip." + std::to_string(item.mItemID),
                    "bag: no equipment row for item " + std::to_string(item.mItemID) + "; not shown");
    return std::nullopt;
}

// Type 2 is looked up among the props and type 3 among the gems; other types have no table here
// and are left out. The log key joins type and id, so a prop and a gem with the same id each get
// their own line.
bool hasGoodsRow(const ScreenContext& context, const ItemRecord& item) {
    bool has = item.mType == 2 ? context.tables->PropInfo.find(item.mItemID) != nullptr
                               : item.mType == 3 && context.tables->GemInfo.find(item.mItemID) != nullptr;
    if (!has)
        engine::logOnce("pack.goods." + std::to_string(item.mType) + "." + std::to_string(item.mItemID),
                        "bag: no design row for goods " + std::to_string(item.mItemID) + "; not shown");
    return has;
}

}  // namespace

std::shared_ptr<PacksackLayer> PacksackLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<PacksackLayer>();
    // init reads the mirror through the context, so the context has to be set first.
    layer->context_ = context;
    layer->init();
    return layer;
}

// Rounds up to whole rows. Capacity 50 with 52 pieces gives (52 + 4) / 5 = 11 rows, with 40 pieces
// it gives 54 / 5 = 10, and with both at 0 it gives none. The 0 in the maximum keeps a negative
// capacity from producing negative rows.
int64_t PacksackLayer::rowsFor(int64_t cap, int64_t items) {
    int64_t cells = std::max<int64_t>({cap, items, 0});
    return (cells + kColumns - 1) / kColumns;
}

bool PacksackLayer::init() {
    setName("PacksackLayer");
    // init also runs on a live bag when the rebuild event comes. The old widgets and the pointers
    // to them must go first, or a second set would be stacked on the first.
    removeAllChildren();
    content_.reset();
    list_.reset();
    shownKeys_.clear();

    auto title = UITool::createLabel(texts::get("pack_title"), 30);
    kit::addScreenFrame(context_, shared_from_this(), title,
                        {.tab = kMenuTab, .panel = {kPanelWidth, kPanelHeight}, .panelY = kPanelY});

    // The tab buttons are held by the layer, so their handlers keep only a weak pointer to it and
    // form no cycle.
    auto weak = weakSelf<PacksackLayer>();
    equipTab_ = kit::imageButton("res/image/backpack/beibao_zhuangbeibiaoqiananniu.png", "equipTab", [weak] {
        if (auto self = weak.lock()) {
            self->highlight(false);
            self->showEquip();
        }
    });
    equipTab_->setPosition(kit::fitTop(kEquipTabX, kTabY));
    addChild(equipTab_, 2);
    goodsTabButton_ = kit::imageButton("res/image/backpack/beibao_wupinbiaoqiananniu.png", "goodsTab", [weak] {
        if (auto self = weak.lock()) {
            self->highlight(true);
            self->showGoods();
        }
    });
    goodsTabButton_->setPosition(kit::fitTop(kGoodsTabX, kTabY));
    addChild(goodsTabButton_, 2);

    // The strip belongs to the layer and not to the content, so it stays through tab changes and
    // lies at depth 1, beneath the content at 3.
    auto strip = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban1.png", kStripWidth, kStripHeight);
    strip->setPosition(kit::fitTop(384, kStripY));
    addChild(strip, 1);

    // A rebuild ends on the equipment tab even if the goods tab was open before it.
    highlight(false);
    showEquip();
    return true;
}

void PacksackLayer::highlight(bool goods) {
    if (equipTab_) equipTab_->setHighlighted(!goods);
    if (goodsTabButton_) goodsTabButton_->setHighlighted(goods);
}

// Removes the old content with its children and forgets the grid and its keys together. Otherwise
// grid, cell and shownKeys would go on answering for widgets that have left the screen. Both tabs
// must call this before they add anything.
engine::NodePtr PacksackLayer::newContent() {
    if (content_) content_->removeFromParent();
    list_.reset();
    shownKeys_.clear();
    content_ = engine::Node::create();
    addChild(content_, 3);
    return content_;
}

void PacksackLayer::showEquip() {
    goodsTab_ = false;
    auto content = newContent();
    content->setName("equipContent");

    std::vector<int64_t> unworn;
    // Null records are skipped here, which the loop over these keys further down relies on.
    for (const auto& [key, item] : context_.data->EQUIPS_MSG)
        if (item && item->mType == 1 && item->mID == 0) unworn.push_back(key);

    auto volume = engine::Sprite::create("res/image/pack_volume_bg.png");
    volume->setName("capacity");
    volume->setPosition(kit::fitBottom(kCapacityX, kCapacityY));
    content->addChild(volume);
    auto count = UITool::createLabel(std::to_string(unworn.size()) + "/" + std::to_string(capacity(context_)), 24);
    count->setName("capacityText");
    count->setPosition(kit::fitBottom(kCapacityX, kCapacityY));
    content->addChild(count, 1);
    // The handler holds a copy of the context and no pointer to the bag, so it does not depend on
    // the bag's lifetime.
    auto add = kit::imageButton("res/image/conmmon_goumaianniu.png", "addCapacity",
                                [context = context_] { kit::open(context, "retiainbp"); });
    add->setPosition(kit::fitBottom(kAddCapacityX, kCapacityY));
    content->addChild(add);

    // The count above takes every unworn piece; the filter narrows only the grid.
    BagFilter filter = bagfilter::read();
    std::vector<int64_t> kept;
    for (int64_t key : unworn) {
        // The key was taken from this map earlier in the same call with a non-null record, so the
        // lookup and the dereference both hold.
        const ItemRecord& item = *context_.data->EQUIPS_MSG.at(key);
        auto slot = slotOf(context_, item);
        // A piece without an equipment row has no slot to filter by. It is missing from the grid
        // but still counted in the capacity text.
        if (slot && filter.shows(*slot, item.mColor)) kept.push_back(key);
    }

    auto weak = weakSelf<PacksackLayer>();
    auto filterButton = kit::imageButton("res/image/backpack/beibao_zhuangbeishaixuanbiaoqiananniu.png", "filter",
                                          [context = context_] { kit::open(context, "selectbp"); });
    auto sale = kit::imageButton("res/image/backpack/beibao_maichuanniu.png", "sale",
                                 [context = context_] { kit::open(context, "salebp"); });
    auto smelt = kit::imageButton("res/image/backpack/dazao_rongliananniu.png", "smelt", [context = context_, weak] {
        // The bag leaves first, taking its events with it, before the smelting screen is
        // built; the context is copied first, as this button goes with the bag.
        const ScreenContext opener = context;
        if (auto self = weak.lock()) self->removeFromParent();
        kit::open(opener, "smelt");
    });
    // The order matches kStripButtonX: filter at 200, sale at 384, smelt at 568.
    engine::ButtonPtr buttons[3] = {filterButton, sale, smelt};
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setPosition(kit::fitTop(kStripButtonX[i], kStripY));
        content->addChild(buttons[i]);
    }

    equipList(kept);
}

void PacksackLayer::showGoods() {
    // The tab buttons are the tap's: the goods event redraws the content alone.
    goodsTab_ = true;
    auto content = newContent();
    content->setName("goodsContent");

    // Used-up stacks leave the mirror under their own keys; every other entry stays as it is.
    auto& goods = context_.data->PACKS_MSG;
    for (auto it = goods.begin(); it != goods.end();) {
        // erase returns the next entry, so the iterator advances only in the other branch;
        // stepping an erased iterator would be undefined. After this loop each entry has a record,
        // so the next loop dereferences without a check.
        if (!it->second || it->second->mItemNum <= 0) it = goods.erase(it);
        else ++it;
    }
    std::vector<int64_t> keys;
    for (const auto& [key, item] : goods)
        if (hasGoodsRow(context_, *item)) keys.push_back(key);
    wupinList(keys);
}

void PacksackLayer::equipList(const std::vector<int64_t>& keys) { buildGrid(keys, false); }
void PacksackLayer::wupinList(const std::vector<int64_t>& keys) { buildGrid(keys, true); }

// Builds the grid for both tabs; the flag picks the map, the row height and the cell offset. It
// needs a fresh content node and an empty shownKeys_, both left by newContent.
void PacksackLayer::buildGrid(const std::vector<int64_t>& keys, bool goods) {
    // The equipment capacity sets the least number of rows for goods too. With capacity 50 and 3
    // keys there are 10 rows and 50 cells, of which the last 47 get no widget.
    const int64_t rows = rowsFor(capacity(context_), int64_t(keys.size()));
    kit::Grid grid{.size = {kListWidth, kListHeight}, .columns = kColumns, .step = kCellStep,
                   .rowHeight = goods ? kGoodsRowHeight : kEquipRowHeight, .raise = goods ? kGoodsCellRaise : 0,
                   .scale = kCellScale};
    // The callback borrows keys and goods by reference, so it may be called only while buildGrid
    // is running.
    list_ = kit::gridList(grid, size_t(rows * kColumns), [&](size_t i) -> engine::NodePtr {
        if (i >= keys.size()) return nullptr;
        int64_t key = keys[i];
        const auto& map = goods ? context_.data->PACKS_MSG : context_.data->EQUIPS_MSG;
        // The callers have just collected these keys from the same map with non-null records, so
        // the result is dereferenced without a check.
        auto record = pack::live(map, key);
        // The tap captures the key and not the record, because a push may replace or remove the
        // record after the grid is drawn. The popup then gets the current record, and a key that
        // is gone makes the tap do nothing.
        auto cell = UITool::createGoods(*context_.tables, *record, kit::onTap([context = context_, key, goods] {
            const auto& m = goods ? context.data->PACKS_MSG : context.data->EQUIPS_MSG;
            auto item = pack::live(m, key);
            if (!item) return;
            // Type 1 opens the equipment popup and type 3 the gem popup; the rest fall through to
            // the prop popup.
            const char* popup = item->mType == 1 ? "equipsx" : item->mType == 3 ? "gemshuxing" : "wupinsxlayer";
            kit::open(context, popup, {key, item});
        }));
        if (cell) {
            cell->setName("cell" + std::to_string(key));
            // Added only once the cell exists, so this list can be shorter than the keys passed
            // in.
            shownKeys_.push_back(key);
        }
        return cell;
    });
    list_->setName("grid");
    // Half the list's size is taken off to centre it on the panel: x is 384 - 268 = 116 and y is
    // 545 - 300 = 245.
    list_->setPosition(384 - kListWidth / 2, kPanelY - kListHeight / 2);
    content_->addChild(list_);
}

// Searches the rows by the name buildGrid gave each cell. Names are compared whole, so key 1 does
// not match cell12. A match that is not a button also comes back as null.
engine::ButtonPtr PacksackLayer::cell(int64_t key) const {
    if (!list_) return nullptr;
    const std::string name = "cell" + std::to_string(key);
    for (const auto& row : list_->getItems())
        for (const auto& c : row->getChildren())
            if (c->getName() == name) return std::dynamic_pointer_cast<engine::Button>(c);
    return nullptr;
}

// Looks only at direct children of the content, so the cells inside the grid are not found here;
// cell serves for those.
engine::NodePtr PacksackLayer::content(const std::string& name) const {
    if (!content_) return nullptr;
    for (const auto& c : content_->getChildren())
        if (c->getName() == name) return c;
    return nullptr;
}

void PacksackLayer::onEnter() {
    engine::Layer::onEnter();
    auto calls = context_.events.lock();
    // Without an event registry the bag is still shown and usable, but it does not redraw on
    // events.
    if (!calls) return;
    auto self = std::static_pointer_cast<PacksackLayer>(shared_from_this());
    // The registry keeps these handlers, so they hold the bag weakly; a strong pointer would keep
    // it alive for as long as it stayed registered.
    std::weak_ptr<PacksackLayer> weak = self;
    calls->registerFn(kRebuildEvent, std::weak_ptr<void>(self), [weak](const CallManger::Args&) {
        if (auto s = weak.lock()) s->init();
    });
    calls->registerFn(kGoodsEvent, std::weak_ptr<void>(self), [weak](const CallManger::Args&) {
        if (auto s = weak.lock()) s->showGoods();
    });
}

void PacksackLayer::onExit() {
    // The registry is held weakly and may be gone before the bag leaves, in which case there is
    // nothing to remove. The names must match the two registered in onEnter.
    if (auto calls = context_.events.lock()) {
        calls->unRegisterFn(kRebuildEvent);
        calls->unRegisterFn(kGoodsEvent);
    }
    engine::Layer::onExit();
}

void registerPacksackLayer() {
    registerScreenClass("src.ui.packsack.PacksackLayer", createScreen<PacksackLayer>);
}
