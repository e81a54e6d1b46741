/*
 * Shows a scrolling list of equipment from which the player picks one piece, either for a hero's
 * slot or for smelting. The screen arguments are first turned into a Mode; init collects the
 * matching entries from the bag mirror and builds one row for each. Rows and buttons share the
 * entries' index, and a press hands that index to choose. For a hero the piece is put on and the
 * hero display is called; for smelting its bag key is passed on through an event. After either the
 * layer removes itself.
 */
#include "ui/combatArray/SelectEquipLayer.h"

#include <algorithm>
#include <array>
#include <string>

#include "Global.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "manager/CallManger.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "ui/combatArray/LineupActions.h"
#include "tools/Texts.h"

namespace {

constexpr engine::Vec2 kCentre{384, 568};
constexpr float kPanelWidth = 534;
constexpr float kPanelHeight = 704;
// The title's centre lies 21 above the panel's top edge, which is at 568 + 704 / 2 = 920.
constexpr engine::Vec2 kTitle{384, 941};
// The close button stands at (638, 918), in from the panel's upper-right corner.
constexpr engine::Vec2 kCloseInset{13, 2};
constexpr float kListWidth = 536;
constexpr float kListHeight = 650;
constexpr float kRowHeight = 150;
constexpr float kPlateWidth = 478;
// Four less than the row height, which leaves a narrow gap between neighbouring plates.
constexpr float kPlateHeight = 146;
constexpr float kIconX = 104;
constexpr float kIconScale = 0.8f;
constexpr float kTextX = 170;
constexpr float kButtonX = 452;
constexpr float kStarStep = 16;

engine::Color4B rarityColour(int64_t rarity) {
    switch (rarity) {
        case 2: return engine::Color4B(0, 109, 10, 255);
        case 3: return engine::Color4B(1, 193, 219, 255);
        case 4: return engine::Color4B(145, 1, 181, 255);
        case 5: return engine::Color4B(255, 211, 141, 255);
        default: return engine::Color4B(255, 255, 255, 255);
    }
}

// Text keys of the slot words.
const char* const kSlotWords[lineup::kSlots] = {"equip_slot_main_hand", "equip_slot_off_hand", "equip_slot_clothes",
                                                "equip_slot_trousers",  "equip_slot_ring",     "equip_slot_necklace"};

// Each equipment type has its main value in a different column; type 1 has a range, for example
// "10 ~ 15". A type outside 1 to 6 gives an empty text.
std::string mainAttribute(const EquipInfoRow& row) {
    switch (row.TYPE) {
        case 1: return std::to_string(row.MIN_ATK) + " ~ " + std::to_string(row.MAX_ATK);
        case 2: return std::to_string(row.B_HIT);
        case 3: return std::to_string(row.B_HP);
        case 4: return std::to_string(row.B_PD);
        case 5: return std::to_string(row.B_MP);
        case 6: return std::to_string(row.B_MD);
        default: return "";
    }
}

// A row's left-aligned text. The rarity colours are dark and the row plate is a mid brown:
// a light rim keeps them readable; the light texts need none.
kit::Text rowText(engine::Color4B colour) {
    kit::Text look{.size = 18, .anchor = {0, 0.5f}, .colour = colour};
    // The limit is an average of 160 per channel, a sum of 480. Rarity 3 gives 1 + 193 + 219 = 413
    // and gets the rim; rarity 5 gives 255 + 211 + 141 = 607 and does not.
    if (colour.r + colour.g + colour.b < 3 * 160) look.outline = engine::Color4B(255, 240, 210, 255);
    return look;
}

// Accepts a plain vector, an array of six or a script list. A list element that is not a number
// becomes 0, so the length is kept. Nullopt means the argument is no list at all, while an empty
// list is still a list, and readArgs relies on that difference.
std::optional<std::vector<int64_t>> keyList(const ScreenArgs& args, size_t index) {
    if (auto v = argAs<std::vector<int64_t>>(args, index)) return *v;
    if (auto a = argAs<std::array<int64_t, 6>>(args, index)) return std::vector<int64_t>(a->begin(), a->end());
    if (auto value = argAs<engine::Value>(args, index); value && value->isList()) {
        std::vector<int64_t> keys;
        for (const auto& k : value->asList()) keys.push_back(k.toInt().value_or(0));
        return keys;
    }
    return std::nullopt;
}

// An argument counts as absent when it is past the end, holds nothing or holds a nil value.
bool absent(const ScreenArgs& args, size_t index) {
    if (index >= args.size() || !args[index].has_value()) return true;
    auto v = argAs<engine::Value>(args, index);
    return v && v->isNil();
}

}  // namespace

// Takes either an ignored first argument and a key list, or hero, slot, worn key and worn record,
// the last two optional. Nullopt means that neither form fits.
std::optional<SelectEquipLayer::Mode> SelectEquipLayer::readArgs(const ScreenArgs& args,
                                                                const ScreenContext& context) {
    Mode mode;
    // The second argument tells the modes apart: a slot number or the smelting list.
    if (auto chosen = keyList(args, 1)) {
        if (!absent(args, 0) && argInt(args, 0).value_or(0) != 0)
            engine::log("selectEquip: a hero id given with the smelting list is ignored");
        mode.chosen = std::move(*chosen);
        return mode;
    }
    auto hero = argInt(args, 0);
    auto slot = argInt(args, 1);
    if (absent(args, 0) || !hero || !slot || *slot < 1 || *slot > lineup::kSlots) {
        engine::log("selectEquip: neither a hero and a slot nor a smelting list; nothing shown");
        return std::nullopt;
    }
    mode.heroId = *hero;
    mode.slot = int(*slot);
    // A missing or zero key means the slot is empty. The record passed along is preferred and the
    // bag mirror is the fallback. If both fail, oldKey stays set without oldItem: no current row
    // is shown, but choose still passes the key to wear.
    if (auto old = argInt(args, 2); old && *old != 0) {
        auto record = argAs<std::shared_ptr<ItemRecord>>(args, 3);
        mode.oldKey = *old;
        mode.oldItem = record && *record ? *record : nullptr;
        if (!mode.oldItem) {
            auto it = context.data->EQUIPS_MSG.find(*old);
            if (it != context.data->EQUIPS_MSG.end()) mode.oldItem = it->second;
        }
    }
    return mode;
}

std::shared_ptr<SelectEquipLayer> SelectEquipLayer::create(Mode mode, const ScreenContext& context) {
    auto layer = std::make_shared<SelectEquipLayer>();
    // The context must be set before init, which reads the bag through it. The layer must also
    // already be owned by a shared pointer, since init calls shared_from_this.
    layer->context_ = context;
    layer->init(std::move(mode));
    return layer;
}

bool SelectEquipLayer::init(Mode mode) {
    setName("SelectEquipLayer");
    // Children, entries and buttons are cleared together, because the row indices must match
    // across them if init runs again.
    removeAllChildren();
    mode_ = std::move(mode);
    entries_.clear();
    buttons_.clear();
    // The worn piece goes first, marked as current. The candidate list holds free items alone, so
    // it has to be added separately.
    if (mode_.heroId && mode_.oldKey && mode_.oldItem) entries_.push_back({*mode_.oldKey, mode_.oldItem, true});
    const lineup::Sources from = lineup::sourcesOf(context_);
    auto keys = mode_.heroId ? lineup::slotCandidates(*mode_.heroId, mode_.slot, from)
                             : lineup::smeltCandidates(mode_.chosen, from);
    // These keys were just read from the same map, so the index operator finds existing items and
    // inserts nothing.
    for (int64_t key : keys) entries_.push_back({key, context_.data->EQUIPS_MSG[key], false});

    auto weak = weakSelf<SelectEquipLayer>();
    close_ = kit::addWindow(shared_from_this(), {.width = kPanelWidth, .height = kPanelHeight, .centre = kCentre,
                                                 .onClose = kit::removeWhenAlive(weak), .closeInset = kCloseInset,
                                                 .closeZ = 3})
                 .close;
    auto plate = engine::Sprite::create("res/image/conmmon_biaotibantoudiban.png");
    plate->setPosition(kTitle);
    addChild(plate, 1);
    auto title = UITool::createLabel(texts::get("select_equip_title"), 22);
    title->setTextColor(engine::Color4B(255, 234, 165, 255));
    title->setPosition(kTitle);
    addChild(title, 2);

    auto list = engine::ListView::create(engine::Size(kListWidth, kListHeight));
    list->setName("list");
    list->setBounceEnabled(false);
    // Half the size is taken off the centre on each axis: x is 384 - 268 = 116 and y is 568 - 325
    // = 243.
    list->setPosition(kCentre.x - kListWidth / 2, kCentre.y - kListHeight / 2);
    addChild(list, 1);
    // Sized before the rows are built, because makeRow stores its button by index. The current
    // row's place stays null.
    buttons_.resize(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) list->pushBackCustomItem(makeRow(i));
    return true;
}

// Builds the row for one entry. Its five text lines are 26 apart around the middle, from mid + 52
// down to mid - 52, which is 127 to 23 in a row 150 high.
engine::NodePtr SelectEquipLayer::makeRow(size_t index) {
    const Entry& e = entries_[index];
    auto row = engine::Node::create();
    row->setContentSize(engine::Size(kListWidth, kRowHeight));
    const float mid = kRowHeight / 2;
    auto plate = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban1.png", kPlateWidth, kPlateHeight);
    plate->setPosition(kListWidth / 2, mid);
    row->addChild(plate);
    const ItemRecord& item = *e.item;
    const EquipInfoRow* info = lineup::equipRow(item, lineup::sourcesOf(context_));
    // The stars are drawn over the icon, so they are left out when no icon could be made.
    if (auto goods = UITool::createGoods(*context_.tables, item)) {
        goods->setScale(kIconScale);
        goods->setPosition(kIconX, mid + 8);
        row->addChild(goods, 1);
        int64_t stars = std::clamp<int64_t>(item.mStar, 0, 5);
        for (int64_t s = 0; s < stars; ++s) {
            auto star = engine::Sprite::create("res/image/backpack/zhuangbei_suoluexing.png");
            // Centres the stars under the icon. Three stars have offsets of -16, 0 and 16 and
            // stand at 88, 104 and 120; two stand at 96 and 112.
            star->setPosition(kIconX + (float(s) - float(stars - 1) / 2) * kStarStep, mid - 38);
            row->addChild(star, 2);
        }
    }
    engine::Color4B colour = rarityColour(item.mColor);
    const engine::Color4B light(255, 240, 210, 255);
    row->addChild(kit::label(info ? info->NAME : "?", rowText(colour), kTextX, mid + 52), 1);
    // The range check protects the array index; the slot words start at 0 while types start at 1.
    if (info && info->TYPE >= 1 && info->TYPE <= lineup::kSlots)
        row->addChild(kit::label(texts::get(kSlotWords[info->TYPE - 1]), rowText(light), kTextX + 150, mid + 52), 1);
    int64_t score = UITool::EquipMainCount(item);
    // How far the score is below the item's maximum: a score of 80 with a maximum of 100 shows
    // "(+20)".
    int64_t gain = UITool::EquipMaxMainCount(item) - score;
    auto scoreText = kit::label(texts::get("equip_score") + std::to_string(score), rowText(light), kTextX, mid + 26);
    row->addChild(scoreText, 1);
    row->addChild(kit::label("(+" + std::to_string(gain) + ")", rowText(engine::Color4B(145, 1, 181, 255)),
                             kTextX + scoreText->getContentSize().width + 4, mid + 26),
                  1);
    row->addChild(kit::label(texts::get("equip_main_attribute") + (info ? mainAttribute(*info) : std::string()),
                             rowText(light), kTextX, mid),
                  1);
    // The value starts where the name ends, measured from the label's width, so names of different
    // lengths in the texts do not overlap it.
    auto pair = [&](const char* name, int64_t value, float x, float y) {
        auto n = kit::label(name, rowText(light), x, y);
        row->addChild(n, 1);
        row->addChild(kit::label(std::to_string(value), rowText(colour), x + n->getContentSize().width, y), 1);
    };
    pair(texts::get("attr_strength").c_str(), item.mLiliang, kTextX, mid - 26);
    pair(texts::get("attr_agility").c_str(), item.mMinjie, kTextX + 120, mid - 26);
    pair(texts::get("attr_intellect").c_str(), item.mZhili, kTextX, mid - 52);
    pair(texts::get("attr_stamina").c_str(), item.mNaili, kTextX + 120, mid - 52);

    // The worn piece gets a badge in place of a button and cannot be picked; choose refuses it as
    // well.
    if (e.current) {
        auto badge = engine::Sprite::create("res/image/backpack/beibao_dangqianzhuangbei.png");
        badge->setPosition(kButtonX, mid);
        row->addChild(badge, 1);
        return row;
    }
    auto weak = weakSelf<SelectEquipLayer>();
    // The button belongs to the layer's own tree, so it holds the layer weakly. The lock keeps the
    // layer alive until choose returns, even though choose removes it from its parent.
    auto action = [weak, index] {
        if (auto self = weak.lock()) self->choose(index);
    };
    auto button = smelting() ? kit::imageButton("res/image/conmmon_quedinganniu.png", "pick", action)
                             : kit::imageButton("res/image/backpack/beibao_zhuangbeianniu.png", "equip", action);
    // The common confirm plate is wider than the equip one; drawn at the equip one's
    // width it stays inside the row.
    if (smelting()) button->setScale(0.8f);
    button->setPosition(kButtonX, mid);
    row->addChild(button, 1);
    buttons_[index] = button;
    return row;
}

// Null for the current row and for an index past the end.
engine::ButtonPtr SelectEquipLayer::entryButton(size_t index) const {
    return index < buttons_.size() ? buttons_[index] : nullptr;
}

void SelectEquipLayer::choose(size_t index) {
    if (index >= entries_.size() || entries_[index].current) return;
    const Entry& e = entries_[index];
    // The event manager may be gone; the item is still put on then and the layer still closes,
    // without the call to other screens.
    auto calls = context_.events.lock();
    if (smelting()) {
        if (calls) calls->applyFn("sendRLequip", {engine::Value(e.bagKey)});
    } else {
        // The mirror is changed before "showHero" is called, so a handler that reads it finds the
        // new piece. The old key goes along so that wear can free the replaced piece.
        lineup::wear(*mode_.heroId, e.bagKey, mode_.oldKey, context_);
        if (calls) calls->applyFn("showHero");
    }
    // Comes last because the code above still uses the entry, which belongs to this layer.
    removeFromParent();
}

// Makes the layer available under its screen name. Arguments that readArgs rejects give a null
// node, and no layer is created.
void registerSelectEquipLayer() {
    registerScreenClass("src.ui.combatArray.SelectEquipLayer", [](const ScreenContext& context,
                                                                  const ScreenArgs& args) -> engine::NodePtr {
        auto mode = SelectEquipLayer::readArgs(args, context);
        if (!mode) return nullptr;
        return SelectEquipLayer::create(std::move(*mode), context);
    });
}
