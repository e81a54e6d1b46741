/*
 * Runs one screen whose panel holds one of three views: smelting chosen equipment, the goods grid,
 * or forging from a table of offers. newView swaps the view node, while buildFrame resets the
 * choice and the table and always ends in the smelting view, so code that wants another view calls
 * it first and draws afterwards. Picks for the furnace slots come back as an event, not as a
 * return value. Server replies first update the shared game data, then touch the screen only if a
 * weak pointer still finds it.
 */
#include "ui/smelt/SmeltLayer.h"

#include <algorithm>

#include "Global.h"
#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/Strings.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/DialogTool.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "manager/CallManger.h"
#include "tools/ScreenKit.h"
#include "net/ServerLink.h"
#include "net/Refusal.h"
#include "tools/Texts.h"
#include "tools/UITool.h"
#include "ui/packsack/PackTools.h"

namespace {

// onEnter registers both names and onExit removes them, so each must be the same in the two
// places.
constexpr const char* kPickEvent = "sendRLequip";
constexpr const char* kGoodsEvent = "showgoodsss";

// kGainText is looked up through errorText and has the gained amount appended; the other codes go
// straight to DialogTool::hint.
constexpr int kAutoSelectNote = 600;
constexpr int kGainText = 601;
constexpr int kNothingChosen = 602;
constexpr int kForged = 610;
constexpr int kForgeFailed = 611;
constexpr int kForgeTooDear = 612;
constexpr int kRefreshed = 613;

// The frame: the bag's two tabs under the title bar, and one panel that every view draws in.
constexpr float kTabY = 1010;
constexpr float kEquipTabX = 270;
constexpr float kGoodsTabX = 498;
constexpr float kPanelWidth = 640;
constexpr float kPanelHeight = 820;
constexpr float kPanelY = 545;
// The top of both forge views: the smelting and forging tabs, then the yield strip or the
// offer panel.
constexpr float kViewTabY = 912;
constexpr float kSmeltTabX = 280;
constexpr float kForgeTabX = 488;
constexpr float kStripY = 822;
constexpr float kStripWidth = 560;
constexpr float kStripHeight = 100;
constexpr float kStripStep = 92;
// The furnace and its slots, three rows of two, slot 1 bottom left.
constexpr float kFurnaceY = 530;
constexpr float kSlotX[2] = {204, 564};
constexpr float kSlotY[3] = {390, 530, 670};
// The bottom row of both views.
constexpr float kBottomY = 215;
constexpr float kResidueX = 120;
constexpr float kAutoX = 420;
constexpr float kSmeltX = 590;
// The forging view: the offer panel, the anvil and the three type buttons.
constexpr float kOfferY = 760;
constexpr float kOfferHeight = 190;
constexpr float kOfferIconX = 150;
constexpr float kOfferLeftX = 220;
constexpr float kOfferRightX = 470;
constexpr float kOfferLineStep = 34;
constexpr float kAnvilY = 500;
constexpr float kTypeY = 330;
constexpr float kTypeX[3] = {194, 384, 574};
constexpr float kCostX = 160;
constexpr float kRefreshX = 470;
constexpr float kForgeX = 620;
// The goods grid: five cells 103 apart in rows of 125, as in the bag.
constexpr float kGridWidth = 536;
constexpr float kGridHeight = 700;
constexpr float kGridY = 545;
constexpr float kCellStep = 103;
constexpr float kCellScale = 0.9f;
constexpr float kGoodsRowHeight = 125;

const char* const kTypeImages[3] = {"res/image/backpack/dazao_putonganniu.png",
                                    "res/image/backpack/dazao_gaojianniu.png",
                                    "res/image/backpack/dazao_teshuanniu.png"};

// Points at the live record, so a write through it changes the shared data. Null when USER_MSG is
// unset, so callers test it, and smeltingValue reads that case as 0.
PlayerRecord* player(GameData& data) { return data.USER_MSG ? &*data.USER_MSG : nullptr; }
int64_t smeltingValue(GameData& data) { return player(data) ? player(data)->mRonglian : 0; }

// Callers stop on null before they build a message, so a tap without a link leaves only this log
// entry.
std::shared_ptr<ServerLink> net(const ScreenContext& context) {
    auto n = context.link.lock();
    if (!n) engine::log("smelt: no server link; nothing sent");
    return n;
}

// An absent string table and an unknown code both give an empty string, so the gain hint then
// shows just its number.
std::string errorText(int code) {
    const auto& strings = Global::instance().STRINGS;
    const std::string* text = strings && strings->errors ? strings->errors->text(code) : nullptr;
    return text ? *text : std::string();
}

}  // namespace

// The layer must already belong to a shared_ptr when init runs, because buildFrame calls
// shared_from_this and weakSelf. The context is set first since the frame and the views read from
// it.
std::shared_ptr<SmeltLayer> SmeltLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<SmeltLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

// The division drops an incomplete row: with five columns a capacity of 52 gives 10 rows, or 50
// cells. A negative capacity counts as 0.
int64_t SmeltLayer::goodsRows(int64_t capacity) { return std::max<int64_t>(capacity, 0) / kGoodsColumns; }

bool SmeltLayer::init() {
    setName("SmeltLayer");
    buildFrame();
    return true;
}

// Clears the chosen slots, the pending slot, the yields and the forge table, then draws the
// smelting view. Anything to be kept across the call, such as the table behind a forging view, has
// to be copied out beforehand.
void SmeltLayer::buildFrame() {
    removeAllChildren();
    view_node_.reset();
    strip_.reset();
    grid_.reset();
    table_.reset();
    forgeType_ = 0;
    yields_.clear();

    selcet_equips.fill(0);
    equip_index = 0;

    auto title = UITool::createLabel(texts::get("pack_title"), 30);
    kit::addScreenFrame(context_, shared_from_this(), title,
                        {.tab = kMenuTab, .panel = {kPanelWidth, kPanelHeight}, .panelY = kPanelY});

    auto weak = weakSelf<SmeltLayer>();
    // This handler captures a copy of the context and not the layer, so it needs no weak pointer
    // and works without reading the screen's state.
    equipTab_ = kit::imageButton("res/image/backpack/beibao_zhuangbeibiaoqiananniu.png", "equipTab",
                                 [context = context_] {
                                     // The bag takes the main slot; this screen and its events go with it.
                                     kit::open(context, "pack");
                                 });
    equipTab_->setPosition(kit::fitTop(kEquipTabX, kTabY));
    addChild(equipTab_, 2);
    goodsTab_ = kit::imageButton("res/image/backpack/beibao_wupinbiaoqiananniu.png", "goodsTab", [weak] {
        if (auto self = weak.lock()) self->showGoods();
    });
    goodsTab_->setPosition(kit::fitTop(kGoodsTabX, kTabY));
    addChild(goodsTab_, 2);

    showRonglian();
}

// The smelting and forging views both belong to the equipment tab, so only the goods view moves
// the highlight.
void SmeltLayer::highlightTabs(bool goods) {
    if (equipTab_) equipTab_->setHighlighted(!goods);
    if (goodsTab_) goodsTab_->setHighlighted(goods);
}

// Leaves strip_ and grid_ null until a view makes its own, so a non-null strip_ means that the
// smelting view is up. The choice and the forge table are not touched here; only buildFrame drops
// those. The node goes in at depth 3, above the two bag tabs at depth 2.
engine::NodePtr SmeltLayer::newView(View view) {
    if (view_node_) view_node_->removeFromParent();
    strip_.reset();
    grid_.reset();
    goodsKeys_.clear();
    view_ = view;
    view_node_ = engine::Node::create();
    addChild(view_node_, 3);
    highlightTabs(view == View::Goods);
    return view_node_;
}

void SmeltLayer::addViewTabs(bool forging) {
    auto weak = weakSelf<SmeltLayer>();
    auto smeltTab =
        kit::imageButton("res/image/backpack/dazao_ronglianbiaoqiananniu.png", "smeltTab", [weak, forging] {
            // From the forging view the smelting tab starts over; in the smelting view it rests.
            if (auto self = weak.lock(); self && forging) self->buildFrame();
        });
    smeltTab->setPosition(kSmeltTabX, kViewTabY);
    smeltTab->setHighlighted(!forging);
    view_node_->addChild(smeltTab);
    // Unlike the smelting tab this one has no test for the current view, so a tap while forging
    // asks the server for the table again.
    auto forgeTab = kit::imageButton("res/image/backpack/dazao_duanzaobiaoqiananniu.png", "forgeTab", [weak] {
        if (auto self = weak.lock()) self->loadForge();
    });
    forgeTab->setPosition(kForgeTabX, kViewTabY);
    forgeTab->setHighlighted(forging);
    view_node_->addChild(forgeTab);
}

// --- the smelting view -----------------------------------------------------------------------

void SmeltLayer::showRonglian() {
    // Draws whatever selcet_equips holds and does not change it. That is why a pick, an automatic
    // choice and a failed smelt can each set the slots first and then call this to show them.
    auto view = newView(View::Smelting);
    yields_.clear();
    addViewTabs(false);

    auto stripPlate =
        UITool::create9Sprite("res/image/conmmon_dian9bantoudiban1.png", kStripWidth + 40, kStripHeight + 16);
    stripPlate->setPosition(384, kStripY);
    view->addChild(stripPlate);
    strip_ = engine::ListView::create(engine::Size(kStripWidth, kStripHeight), engine::ScrollDirection::Horizontal);
    strip_->setName("strip");
    strip_->setBounceEnabled(false);
    // The list is placed by its lower-left corner, here (104, 772), while the plate behind it is
    // placed by its centre.
    strip_->setPosition(384 - kStripWidth / 2, kStripY - kStripHeight / 2);
    view->addChild(strip_);

    auto furnace = engine::Sprite::create("res/image/backpack/dazao_ronglianlu.png");
    furnace->setPosition(384, kFurnaceY);
    view->addChild(furnace);

    auto weak = weakSelf<SmeltLayer>();
    for (int slot = 1; slot <= smelt::kSlots; ++slot) {
        auto onTap = kit::onTap([weak, slot] {
            if (auto self = weak.lock()) self->tapSlot(slot);
        });
        engine::NodePtr button;
        // Slots count from 1 and the array from 0; a key of 0 marks an empty slot.
        const int64_t key = selcet_equips[size_t(slot - 1)];
        if (key != 0) {
            if (auto record = pack::live(context_.data->EQUIPS_MSG, key)) button = UITool::createGoods(*context_.tables, *record, onTap);
        }
        // Reached for an empty slot, for a key whose piece is gone from the bag and when no icon
        // could be made. The box takes the same tap handler, so the slot can be filled in each
        // case.
        if (!button) button = kit::touchButton(kit::sameImage("res/image/equip_box.png"), "", onTap);
        button->setName("slot" + std::to_string(slot));
        // Column and row come from the remainder and the quotient of slot - 1 by 2: slot 4 gives
        // column 1 and row 1, which is (564, 530).
        button->setPosition(kSlotX[(slot - 1) % 2], kSlotY[(slot - 1) / 2]);
        view->addChild(button);
    }

    auto residue = engine::Sprite::create("res/image/backpack/dazao_feizha.png");
    residue->setPosition(kResidueX, kBottomY + 14);
    view->addChild(residue);
    auto value = UITool::createLabel(smeltingValue(*context_.data), 22);
    value->setName("value");
    value->setPosition(kResidueX, kBottomY - 36);
    view->addChild(value);
    auto autoButton = kit::imageButton("res/image/backpack/dazao_zidongxuanzeanniu.png", "auto", [weak] {
        if (auto self = weak.lock()) self->autoPressed();
    });
    autoButton->setPosition(kAutoX, kBottomY);
    view->addChild(autoButton);
    auto smeltButton = kit::imageButton("res/image/backpack/dazao_rongliananniu.png", "smelt", [weak] {
        if (auto self = weak.lock()) self->smeltPressed();
    });
    smeltButton->setPosition(kSmeltX, kBottomY);
    view->addChild(smeltButton);
}

// The slot is stored before the picker opens because the event that brings the pick back carries
// only a bag key. The picker also receives the slots' present keys.
void SmeltLayer::tapSlot(int slot) {
    equip_index = slot;
    kit::open(context_, "selectEquip", {std::any(), smelt::slotList(selcet_equips)});
}

// Takes the picked key for the slot last tapped. equip_index keeps its value afterwards, so
// another pick without a new tap replaces the same slot; buildFrame sets it to 0, and a pick
// arriving then is refused here.
void SmeltLayer::sendRLequip(int64_t key) {
    if (equip_index < 1 || equip_index > smelt::kSlots) {
        engine::log("smelt: a pick arrived with no slot pending; ignored");
        return;
    }
    // The picker never offers a chosen key; a key already in another slot would be sent twice.
    for (int i = 0; i < smelt::kSlots; ++i)
        if (i != equip_index - 1 && selcet_equips[size_t(i)] == key) {
            engine::log("smelt: bag key ", key, " already fills a slot; ignored");
            return;
        }
    // The bag is asked again because the piece may have gone or been put on since the picker
    // listed it; an mID other than 0 marks a worn piece.
    auto record = pack::live(context_.data->EQUIPS_MSG, key);
    if (!record || record->mID != 0) {
        engine::log("smelt: bag key ", key, " is no unworn piece; ignored");
        return;
    }
    selcet_equips[size_t(equip_index - 1)] = key;
    // In another view the key is only stored, since a redraw would pull the player out of that
    // view.
    if (view_ == View::Smelting) showRonglian();
}

// The explanatory note appears only while shaixuan is 0, and buildFrame does not reset that flag.
// The selection works from the bag alone and replaces all slots, including those filled by hand.
void SmeltLayer::autoPressed() {
    if (shaixuan == 0) {
        DialogTool::hint(kAutoSelectNote);
        shaixuan = 1;
    }
    selcet_equips = smelt::autoSelect(context_.data->EQUIPS_MSG);
    showRonglian();
}

void SmeltLayer::smeltPressed() {
    // Copied before collect is handed the slots, so that a failed reply can put back exactly what
    // the player had chosen.
    const smelt::Slots chosen = selcet_equips;
    std::vector<int64_t> keys = smelt::collect(selcet_equips);
    if (keys.empty()) {
        DialogTool::hint(kNothingChosen);
        return;
    }
    auto link = net(context_);
    if (!link) return;
    engine::Value::List list;
    for (int64_t key : keys) list.emplace_back(key);
    auto weak = weakSelf<SmeltLayer>();
    // The request carries the list of keys and then their number, so keys 7 and 12 go out as that
    // list and 2. The handler holds its own copies of the keys and the slots, as the screen's may
    // have changed by the time it runs.
    link->send(
        [data = context_.data, weak, keys, chosen](int, const engine::Value::List& values) {
            auto result = smelt::smelted(values);
            if (!result) {
                DialogTool::hint(Errors::kGenericFailure);
                // The pieces never left the bag; the player finds the same choice again.
                if (auto self = weak.lock()) {
                    self->selcet_equips = chosen;
                    if (self->view_ == View::Smelting) self->showRonglian();
                }
                return;
            }
            // The mirror follows the confirmation even when the screen has gone meanwhile.
            for (int64_t key : keys) data->EQUIPS_MSG.erase(key);
            // The reply brings the new total and not the gain, so the difference must be taken
            // before the total is stored: 350 over an old 300 shows 50.
            int64_t gain = result->value - smeltingValue(*data);
            if (gain != 0) DialogTool::hintByStr(errorText(kGainText) + std::to_string(gain));
            if (auto p = player(*data)) p->mRonglian = result->value;
            if (auto self = weak.lock()) {
                // The order matters: buildFrame clears the smelted keys from the slots and creates
                // an empty strip, which zhuangbeilist then fills. The other way round the yields
                // would be wiped at once.
                self->buildFrame();
                self->zhuangbeilist(result->yields);
            }
        },
        MSG_ID::protoRongLian, {engine::Value(std::move(list)), engine::Value(int64_t(keys.size()))});
}

// Replaces the strip's content; without a strip, in any view but smelting, the call does nothing.
// yields_ takes every item, including one for which no icon can be made and which therefore gets
// no cell.
void SmeltLayer::zhuangbeilist(const std::vector<ItemRecord>& items) {
    if (!strip_) return;
    strip_->removeAllItems();
    yields_ = items;
    for (const ItemRecord& item : items) {
        auto cell = engine::Node::create();
        cell->setContentSize(engine::Size(kStripStep, kStripHeight));
        // A tap only clicks: the button hook plays the sound.
        auto icon = UITool::createGoods(*context_.tables, item, kit::onTap([] {}));
        if (!icon) continue;
        icon->setScale(0.85f);
        icon->setPosition(kStripStep / 2, kStripHeight / 2);
        cell->addChild(icon);
        strip_->pushBackCustomItem(cell);
    }
}

// --- the goods grid --------------------------------------------------------------------------

void SmeltLayer::showGoods() {
    // newView has to come first, since it resets grid_ and goodsKeys_, which wupinList then fills.
    // Calling this again in the goods view rebuilds the grid from the current bag.
    auto view = newView(View::Goods);
    wupinList();
    grid_->setName("grid");
    grid_->setPosition(384 - kGridWidth / 2, kGridY - kGridHeight / 2);
    view->addChild(grid_);
}

// Null entries are left out before cells are numbered, so they leave no gaps. The cell builder
// reads keys and data by reference and so must run before this method returns.
void SmeltLayer::wupinList() {
    std::vector<int64_t> keys;
    GameData& data = *context_.data;
    for (const auto& [key, item] : data.PACKS_MSG)
        if (item) keys.push_back(key);
    const int64_t rows = goodsRows(data.EQUIPS_MAX_SIZE.value_or(0));
    kit::Grid grid{.size = {kGridWidth, kGridHeight}, .columns = kGoodsColumns, .step = kCellStep,
                   .rowHeight = kGoodsRowHeight, .raise = 10, .scale = kCellScale};
    grid_ = kit::gridList(grid, size_t(rows * kGoodsColumns), [&](size_t i) -> engine::NodePtr {
        // The grid is sized by capacity and not by content, so indexes past the last item give no
        // goods cell.
        if (i >= keys.size()) return nullptr;
        const int64_t key = keys[i];
        auto record = data.PACKS_MSG.at(key);
        // The tap handler outlives this method, so it takes the context and key by value. It looks
        // the item up again at the tap, because it may have been used up since the grid was drawn;
        // type 3 opens its own detail screen.
        auto cell = UITool::createGoods(*context_.tables, *record, kit::onTap([context = context_, key] {
            auto item = pack::live(context.data->PACKS_MSG, key);
            if (!item) return;
            kit::open(context, item->mType == 3 ? "gemshuxing" : "wupinsxlayer", {key, item});
        }));
        // goodsKeys_ lists just the keys whose cell was really made, in the order the cells were
        // built.
        if (cell) {
            cell->setName("cell" + std::to_string(key));
            goodsKeys_.push_back(key);
        }
        return cell;
    });
}

// --- the forging view ------------------------------------------------------------------------

void SmeltLayer::loadForge() {
    // The present view stays up until the table arrives, and stays for good if the request fails.
    // A usable reply opens the forging view on type 1.
    auto link = net(context_);
    if (!link) return;
    auto weak = weakSelf<SmeltLayer>();
    link->send(
        [weak](int, const engine::Value::List& values) {
            auto self = weak.lock();
            if (!self) return;
            // Refusal and emptiness are tested before values[0] is read, so an empty reply becomes
            // a missing table and not an access past the end.
            auto table = isRefusal(values) || values.empty() ? std::nullopt : smelt::decodeTable(values[0]);
            if (!table) {
                DialogTool::hint(Errors::kGenericFailure);
                return;
            }
            self->showDazao(*table, 1);
        },
        MSG_ID::protoEquipForgeGet, {});
}

// Types count from 1, and one out of range leaves the screen as it is. The table is stored in
// table_, from which the type, refresh and forge buttons later work. Callers pass a copy, never
// table_ itself, because the buildFrame they run beforehand empties it.
void SmeltLayer::showDazao(const smelt::ForgeTable& table, int type) {
    if (type < 1 || type > smelt::kForgeTypes) return;
    auto view = newView(View::Forging);
    table_ = table;
    forgeType_ = type;
    addViewTabs(true);
    const smelt::ForgeOffer& offer = table[size_t(type - 1)];

    auto plate = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban1.png", kStripWidth + 40, kOfferHeight);
    plate->setPosition(384, kOfferY);
    view->addChild(plate);
    if (auto icon = UITool::createGoods(*context_.tables, offer.item)) {
        icon->setPosition(kOfferIconX, kOfferY);
        view->addChild(icon);
    }
    addOfferTexts(offer, type);

    auto anvil = engine::Sprite::create("res/image/backpack/dazao_duanzaotai.png");
    anvil->setPosition(384, kAnvilY);
    view->addChild(anvil);
    auto weak = weakSelf<SmeltLayer>();
    for (int t = 1; t <= smelt::kForgeTypes; ++t) {
        auto button = kit::imageButton(kTypeImages[t - 1], "type" + std::to_string(t), [weak, t] {
            auto self = weak.lock();
            if (!self || !self->table_) return;
            // Switching type needs no request. The table is copied out, buildFrame clears the
            // member, and the copy is drawn with type t.
            smelt::ForgeTable kept = *self->table_;
            self->buildFrame();
            self->showDazao(kept, t);
        });
        button->setHighlighted(t == type);
        button->setPosition(kTypeX[t - 1], kTypeY);
        view->addChild(button);
    }

    auto residue = engine::Sprite::create("res/image/backpack/dazao_feizha.png");
    residue->setPosition(kResidueX - 36, kBottomY);
    view->addChild(residue);
    // The whole price of this offer, the figure the forge button checks and the server
    // charges, over what the player has.
    const std::string price =
        std::to_string(smelt::forgeCost(type, offer)) + "/" + std::to_string(smeltingValue(*context_.data));
    auto cost = kit::label(price, 22, kCostX - 30, kBottomY + 20, 0);
    cost->setName("cost");
    view->addChild(cost);
    // Missing player data shows as 0 refreshes, the case in which refreshPressed does nothing.
    int64_t left = player(*context_.data) ? player(*context_.data)->mEquipRefresh : 0;
    auto refreshes = kit::label(texts::format("smelt_free_refreshes", {engine::Value(int64_t(left))}), 18, kCostX - 30,
                                kBottomY - 20, 0);
    refreshes->setName("refreshes");
    view->addChild(refreshes);
    auto refresh = kit::imageButton("res/image/backpack/dazao_shuaxinanniu.png", "refresh", [weak] {
        if (auto self = weak.lock()) self->refreshPressed();
    });
    refresh->setPosition(kRefreshX, kBottomY);
    view->addChild(refresh);
    auto forge = kit::imageButton("res/image/backpack/dazao_duanzaoanniu.png", "forge", [weak] {
        if (auto self = weak.lock()) self->forgePressed();
    });
    forge->setPosition(kForgeX, kBottomY);
    view->addChild(forge);
}

// Writes the texts beside the offer's icon: name and description for type 3, which is a prop, and
// name, kind, score, main attribute and rolled attributes for the other types, which are
// equipment.
void SmeltLayer::addOfferTexts(const smelt::ForgeOffer& offer, int type) {
    // This local does not get in the way of texts::get below, because a name before :: is matched
    // only against namespaces and types.
    auto texts = engine::Node::create();
    texts->setName("offerText");
    view_node_->addChild(texts);
    const float top = kOfferY + kOfferHeight / 2 - 30;
    auto line = [&](const std::string& s, float x, int n, float size = 20) {
        texts->addChild(kit::label(s, size, x, top - float(n) * kOfferLineStep, 0));
    };
    if (type == 3) {
        const PropInfoRow* row = context_.tables->PropInfo.find(offer.item.mItemID);
        // A missing prop row leaves the texts blank but keeps the view usable. The item number is
        // part of the log key, so each such item is reported separately.
        if (!row)
            engine::logOnce("forge.prop." + std::to_string(offer.item.mItemID), "forge: no prop row for the offer");
        line(row ? row->NAME : "", kOfferLeftX, 0, 22);
        texts->addChild(kit::label(row ? row->DESCRIBE : "", {.size = 18, .anchor = {0, 0.5f}, .box = {360, 90}},
                                   kOfferLeftX, top - kOfferLineStep - 30));
        return;
    }
    const EquipInfoRow* row = context_.tables->EquipInfo.find(offer.item.mItemID);
    if (!row) {
        engine::logOnce("forge.equip." + std::to_string(offer.item.mItemID), "forge: no equipment row for the offer");
        return;
    }
    line(row->NAME, kOfferLeftX, 0, 22);
    line(UITool::EquipType(offer.item) + UITool::EquipAttributeType(offer.item), kOfferLeftX, 1);
    line(texts::get("smelt_offer_score") + smelt::offerScore(offer.item), kOfferLeftX, 2);
    // The row's TYPE picks the column that counts as main attribute. Type 1 has a range, so 12 and
    // 20 print as 12/20; the others print one number.
    std::string main;
    switch (row->TYPE) {
        case 1:
            main = std::to_string(row->MIN_ATK) + "/" + std::to_string(row->MAX_ATK);
            break;
        case 2:
            main = std::to_string(row->B_HIT);
            break;
        case 3:
            main = std::to_string(row->B_HP);
            break;
        case 4:
            main = std::to_string(row->B_PD);
            break;
        case 5:
            main = std::to_string(row->B_MP);
            break;
        default:
            main = std::to_string(row->B_MD);
            break;
    }
    line(texts::get("equip_main_attribute") + main, kOfferLeftX, 3);

    line(texts::get("equip_bound_attributes"), kOfferRightX, 0);
    int n = 1;
    const std::pair<const char*, int64_t> rolls[] = {{texts::get("attr_strength").c_str(), offer.item.mLiliang},
                                                     {texts::get("attr_agility").c_str(), offer.item.mMinjie},
                                                     {texts::get("attr_intellect").c_str(), offer.item.mZhili},
                                                     {texts::get("attr_stamina").c_str(), offer.item.mNaili}};
    for (const auto& [name, value] : rolls)
        if (value != 0) line(name + std::to_string(value), kOfferRightX, n++);
}

// Does nothing, without a hint, when there is no player, no refresh left or no table.
void SmeltLayer::refreshPressed() {
    PlayerRecord* p = player(*context_.data);
    if (!p || p->mEquipRefresh <= 0 || !table_) return;
    auto link = net(context_);
    if (!link) return;
    // Taken now because forgeType_ may change before the reply, which must replace the offer of
    // the type that was asked for.
    const int type = forgeType_;
    auto weak = weakSelf<SmeltLayer>();
    link->send(
        [data = context_.data, weak, type](int, const engine::Value::List& values) {
            auto offer = smelt::refreshed(values);
            if (!offer) {
                DialogTool::hint(Errors::kGenericFailure);
                return;
            }
            // Only a refresh that happened spends one.
            if (auto pl = player(*data)) pl->mEquipRefresh = std::max<int64_t>(pl->mEquipRefresh - 1, 0);
            DialogTool::hint(kRefreshed);
            // The count above is lowered even if the screen has gone; from here on only the
            // display is concerned. Just the one offer is replaced in the copied table, and the
            // view comes back on type 1.
            auto self = weak.lock();
            if (!self || !self->table_) return;
            smelt::ForgeTable kept = *self->table_;
            kept[size_t(type - 1)] = *offer;
            self->buildFrame();
            self->showDazao(kept, 1);
        },
        MSG_ID::protoEquipRefresh, {engine::Value(int64_t(type))});
}

// The price is checked here against the same value the view shows, which spares a request that
// cannot be paid. Only the type is sent, not the offer.
void SmeltLayer::forgePressed() {
    if (!table_) return;
    const int type = forgeType_;
    if (!smelt::canForge(type, (*table_)[size_t(type - 1)], smeltingValue(*context_.data))) {
        DialogTool::hint(kForgeTooDear);
        return;
    }
    auto link = net(context_);
    if (!link) return;
    auto weak = weakSelf<SmeltLayer>();
    link->send(
        [data = context_.data, weak](int, const engine::Value::List& values) {
            auto result = smelt::forgeSucceeded(values);
            if (!result) {
                DialogTool::hint(kForgeFailed);
                return;
            }
            // The reply's total is stored as it stands, with nothing subtracted here. The reply
            // also names the type it belongs to, and its next offer takes that type's place in the
            // table.
            if (auto p = player(*data)) p->mRonglian = result->smeltingValue;
            if (auto self = weak.lock(); self && self->table_) {
                smelt::ForgeTable kept = *self->table_;
                kept[size_t(result->type - 1)] = result->next;
                self->buildFrame();
                self->showDazao(kept, result->type);
            }
            DialogTool::hint(kForged);
        },
        MSG_ID::protoEquipForge, {engine::Value(int64_t(type))});
}

// --- lookups and lifecycle -------------------------------------------------------------------

engine::NodePtr SmeltLayer::control(const std::string& name) const {
    if (name == "equipTab") return equipTab_;
    if (name == "goodsTab") return goodsTab_;
    if (!view_node_) return nullptr;
    for (const auto& c : view_node_->getChildren())
        if (c->getName() == name) return c;
    return nullptr;
}

void SmeltLayer::onEnter() {
    engine::Layer::onEnter();
    auto calls = context_.events.lock();
    if (!calls) return;
    // The shared pointer lives only for this call. The handlers capture the weak one, so the
    // registration does not keep the screen alive.
    auto self = std::static_pointer_cast<SmeltLayer>(shared_from_this());
    std::weak_ptr<SmeltLayer> weak = self;
    calls->registerFn(kPickEvent, std::weak_ptr<void>(self), [weak](const CallManger::Args& args) {
        auto s = weak.lock();
        if (!s) return;
        // A key of 0 is refused because it means an empty slot in selcet_equips.
        auto key = args.empty() ? std::nullopt : args[0].toInt();
        if (!key || *key == 0) {
            engine::log("smelt: a pick without a bag key; ignored");
            return;
        }
        s->sendRLequip(*key);
    });
    calls->registerFn(kGoodsEvent, std::weak_ptr<void>(self), [weak](const CallManger::Args&) {
        // Bag changes redraw only the goods view; in the other two, showGoods would take the
        // player away from what they are doing.
        if (auto s = weak.lock(); s && s->view_ == View::Goods) s->showGoods();
    });
}

// Mirrors onEnter in reverse: the events are dropped while the layer is still entered, and the
// base class leaves last. The owner passed here is the same object that was registered.
void SmeltLayer::onExit() {
    if (auto calls = context_.events.lock()) {
        std::weak_ptr<void> self = shared_from_this();
        calls->unRegisterFn(kPickEvent, self);
        calls->unRegisterFn(kGoodsEvent, self);
    }
    engine::Layer::onExit();
}

void registerSmeltLayer() {
    registerScreenClass("src.ui.smelt.SmeltLayer", createScreen<SmeltLayer>);
}
