/*
 * Shows a piece of equipment at its present and next enhancement level with the gold cost, and
 * asks the server for one step at a time. create() refuses a piece that cannot be looked up, and
 * init() draws everything from the record in table_. enhance() checks the level, the gold and any
 * request under way before sending. The reply goes through applyReply(), which changes the shared
 * record, and rebuild() then draws the popup again from it, whether or not the step was accepted.
 */
#include "ui/packsack/EquipqhLayer.h"

#include <algorithm>

#include "arenaprotocol.h"
#include "rules/EquipPrices.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/DialogTool.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "net/ServerLink.h"
#include "net/Refusal.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "ui/packsack/EquipPanel.h"
#include "tools/Texts.h"

namespace {

constexpr float kWidth = 620;
constexpr float kHeight = 860;
// The two boxes with the arrow between them, the level under each, the note beside them.
constexpr float kBoxY = 895;
constexpr float kLeftBoxX = 180;
constexpr float kArrowX = 280;
constexpr float kRightBoxX = 380;
constexpr float kLevelY = 832;
constexpr float kNoteX = 450;
// The growth lines, the summary, the set line, the cost line and the button.
constexpr float kTextX = 120;
constexpr float kGrowthY = 780;
constexpr float kSummaryTop = 660;
constexpr float kSetY = 372;
constexpr float kCostY = 300;
constexpr float kButtonY = 222;

const engine::Color4B kGreen(120, 230, 120, 255);

// Without a user record the player counts as having no gold, so a piece with a cost above 0 is
// refused.
int64_t gold(const ScreenContext& context) { return context.data->USER_MSG ? context.data->USER_MSG->mGold : 0; }

}  // namespace

// The cost depends on the level the piece has now, so it has to be asked for again after each
// step. The type comes from the table row; without a row the result is 0, a case create() keeps
// out of the popup.
int64_t EquipQiangHuaXiaoHao(const ItemRecord& data, const ScreenContext& context) {
    const EquipInfoRow* row = context.tables->EquipInfo.find(data.mItemID);
    if (!row) return 0;
    return equipprices::enhanceCost(data.mColor, data.mStar, row->TYPE, data.mQiangHua);
}

// Later code dereferences table_.data without a check, so a missing record must be turned away
// here. The log key contains the item id, which gives each unknown item its own entry.
std::shared_ptr<EquipqhLayer> EquipqhLayer::create(const EquipFollowOn& table, const ScreenContext& context) {
    if (!table.data || !context.tables->EquipInfo.find(table.data->mItemID)) {
        engine::logOnce("equipqh.row." + std::to_string(table.data ? table.data->mItemID : 0),
                        "enhancement: no equipment row; nothing opened");
        return nullptr;
    }
    auto layer = std::make_shared<EquipqhLayer>();
    layer->context_ = context;
    layer->init(table);
    return layer;
}

// Runs for the first drawing and again from rebuild(), so whatever it adds must be removable as a
// child. It needs a shared_ptr owner because it calls shared_from_this().
bool EquipqhLayer::init(const EquipFollowOn& table) {
    setName("EquipqhLayer");
    table_ = table;
    const ItemRecord& item = *table_.data;
    auto weak = weakSelf<EquipqhLayer>();
    equippanel::addWindow(shared_from_this(), kWidth, kHeight, texts::get("enhance_title"),
                          [weak] {
                              if (auto s = weak.lock()) s->removeFromParent();
                          },
                          {{384, 885, 580, 140}, {384, 745, 580, 120}, {384, 540, 580, 280}, {384, kSetY, 580, 44},
                           {384, kCostY, 580, 44}});

    const int64_t level = item.mQiangHua;
    // At level 4 the boxes read +4 and +5; at the cap of 10 both read +10, since there is no
    // further level to show.
    const int64_t next = std::min(level + 1, equipprices::kMaxQiangHua);
    auto left = UITool::createGoods(*context_.tables, item);
    left->setName("left");
    left->setPosition(kLeftBoxX, kBoxY);
    addChild(left, 2);
    auto arrow = engine::Sprite::create("res/image/backpack/beibao_chengzhangjiantou.png");
    arrow->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    arrow->setPosition(kArrowX, kBoxY);
    addChild(arrow, 2);
    auto right = UITool::createGoods(*context_.tables, item);
    right->setName("right");
    right->setPosition(kRightBoxX, kBoxY);
    addChild(right, 2);
    for (auto [x, shown] : {std::pair{kLeftBoxX, level}, std::pair{kRightBoxX, next}}) {
        auto label = kit::addLabel(shared_from_this(), "+" + std::to_string(shown), equippanel::kText.sized(24), x,
                                   kLevelY, equippanel::kTextZ);
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        label->setTextColor(kGreen);
    }
    kit::addLabel(shared_from_this(), texts::get("enhance_note_1"), equippanel::kText.sized(20), kNoteX, kBoxY + 18,
                  equippanel::kTextZ);
    kit::addLabel(shared_from_this(), texts::get("enhance_note_2"), equippanel::kText.sized(20), kNoteX, kBoxY - 14,
                  equippanel::kTextZ);

    kit::addLabel(shared_from_this(), texts::get("equip_growth_heading"), equippanel::kText, kTextX, kGrowthY,
                  equippanel::kTextZ);
    kit::addLabel(shared_from_this(), texts::get("enhance_main_attribute"), equippanel::kText, kTextX, kGrowthY - 64,
                  equippanel::kTextZ);
    auto up = engine::Sprite::create("res/image/backpack/beibao_shuxingshangshengbiaoshi.png");
    up->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    up->setPosition(kTextX + 100, kGrowthY - 64);
    addChild(up, 2);
    // This is the main attribute at the next level; the summary below shows it at the present
    // level, so the two can be compared.
    kit::addLabel(shared_from_this(), equippanel::valueText(UITool::EquipMainAttributeQiangHua(item, next)),
                  equippanel::kText, kTextX + 124, kGrowthY - 64, equippanel::kTextZ)
        ->setTextColor(kGreen);

    const int64_t score = UITool::EquipMainCount(item);
    // setLines stays empty because this popup writes its set line into a panel of its own at
    // kSetY.
    equippanel::Summary summary;
    summary.slotLabel = UITool::EquipType(item) + UITool::EquipAttributeType(item);
    summary.score = score;
    // The gain is what is left up to the largest score: a score of 300 with a maximum of 450 is
    // shown as 300(+150).
    summary.gain = UITool::EquipMaxMainCount(item) - score;
    summary.mainAttribute = equippanel::valueText(UITool::EquipMainAttributeQiangHua(item, level));
    equippanel::addSummary(shared_from_this(), context_, item, summary, kTextX, kSummaryTop);
    kit::addLabel(shared_from_this(), texts::get("equip_set_attributes"), equippanel::kText, kTextX, kSetY,
                  equippanel::kTextZ);
    kit::addLabel(shared_from_this(), texts::get("enhance_set_line"), equippanel::kText, kTextX + 130, kSetY,
                  equippanel::kTextZ);

    kit::addLabel(shared_from_this(), texts::get("equip_gold_cost"), equippanel::kText, kTextX, kCostY,
                  equippanel::kTextZ);
    // The cost stands before the slash and the gold held after it, both as they were at this
    // drawing.
    kit::addLabel(shared_from_this(),
                  std::to_string(EquipQiangHuaXiaoHao(item, context_)) + "/" + std::to_string(gold(context_)),
                  equippanel::kText, kTextX + 130, kCostY, equippanel::kTextZ);

    auto button = kit::imageButton("res/image/backpack/beibao_qianghuaanniu.png", "enhance", [weak] {
        if (auto s = weak.lock()) s->enhance();
    });
    button->setPosition(384, kButtonY);
    addChild(button, 3);
    return true;
}

engine::NodePtr EquipqhLayer::named(const std::string& name) const {
    for (const auto& c : getChildren())
        if (c->getName() == name) return c;
    return nullptr;
}

// init() is handed table_ itself, so its assignment changes nothing and the same record is drawn
// with its current level. The old children go first, or the new ones would pile up on them.
void EquipqhLayer::rebuild() {
    removeAllChildren();
    init(table_);
}

// The cap is tested before the gold, so a finished piece gives the top-level hint even to a player
// without gold. Both values are read afresh on each tap and not taken from the labels.
void EquipqhLayer::enhance() {
    const ItemRecord& item = *table_.data;
    const bool atCap = item.mQiangHua >= equipprices::kMaxQiangHua;
    if (atCap) {
        DialogTool::hint(kTopLevelHint);
        return;
    }
    // Gold equal to the cost is enough: a cost of 500 passes with 500 and is refused with 499.
    if (EquipQiangHuaXiaoHao(item, context_) > gold(context_)) {
        DialogTool::hint(kNoGoldHint);
        return;
    }
    auto net = context_.link.lock();
    // One step at a time: a second request would take the first one's reply slot.
    if (!net || net->hasPendingCallback(MSG_ID::protoEquipStar)) return;
    auto weak = weakSelf<EquipqhLayer>();
    const int64_t key = table_.index;
    // The shared pointer keeps the record alive until the reply, even if the popup and its table_
    // are gone by then.
    std::shared_ptr<ItemRecord> data = table_.data;
    net->send(
        [context = context_, weak, key, data](int, const engine::Value::List& values) {
            // The record is updated before the redraw, which reads it. Only the redraw needs the
            // popup, so a step the server granted is still recorded after closing.
            if (!applyReply(context, key, data, values)) DialogTool::hint(Errors::kGenericFailure);
            if (auto self = weak.lock()) self->rebuild();
        },
        MSG_ID::protoEquipStar, {engine::Value(key)});
}

// Static, with all it needs passed in, because the popup may no longer exist. False means that no
// record was touched.
bool EquipqhLayer::applyReply(const ScreenContext& context, int64_t key, const std::shared_ptr<ItemRecord>& data,
                              const engine::Value::List& values) {
    if (isRefusal(values) || values.size() < 3) return false;
    auto repliedKey = values[0].toInt();
    const bool ok = values[1].isBool() && values[1].asBool();
    // The reply must name the piece that was asked for and carry a real boolean true; a number 1
    // in that place does not count. A key that is no number compares unequal and is turned away
    // too.
    if (!ok || repliedKey != key) return false;
    // The new level is the server's and is not counted up here, so any value from 0 to the cap is
    // accepted, not just the next one.
    auto level = values[2].toInt();
    if (!level || *level < 0 || *level > equipprices::kMaxQiangHua) {
        engine::log("enhancement: reply level ", engine::peerText(values[2].toText().value_or("?")),
                    " is no enhancement level 0 to 10; the record is left as it was");
        return false;
    }
    // The mirror's own object under the key (an item push keeps it in place), so every
    // screen drawing this piece, the line-up's included, sees the new level.
    std::shared_ptr<ItemRecord> record = pack::live(context.data->EQUIPS_MSG, key);
    // If the mirror has no piece under the key, the level goes to the record the popup was opened
    // with, so that the redraw still shows it.
    if (!record) record = data;
    record->mQiangHua = *level;
    return true;
}

void registerEquipqhLayer() {
    registerScreenClass("src.ui.packsack.EquipqhLayer", pack::openedWithTable<EquipqhLayer>("enhancement"));
}
