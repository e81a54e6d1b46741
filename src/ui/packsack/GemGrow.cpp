/*
 * Shows the upgrade price beside the player's gold and, on a press, runs local checks before
 * sending one request. The reply handler then writes the new count and luck value into the mirror,
 * asks the goods grids to redraw and closes the popup. The follow-on table must carry a record,
 * because both init and upgrade dereference it unchecked. Price and gold are read again at the
 * press, so the check does not depend on the text drawn earlier.
 */
#include "ui/packsack/GemGrow.h"

#include "arenaprotocol.h"
#include "rules/EquipPrices.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/DialogTool.h"
#include "engine/Log.h"
#include "net/ServerLink.h"
#include "net/Refusal.h"
#include "tools/ScreenKit.h"
#include "ui/packsack/EquipPanel.h"
#include "ui/packsack/GemSxLayer.h"
#include "tools/Texts.h"

namespace {

constexpr float kHeight = 520;
constexpr float kTextX = 270;

// Counts as 0 while there is no player record, so a priced upgrade is then refused for lack of
// gold.
int64_t gold(const ScreenContext& context) { return context.data->USER_MSG ? context.data->USER_MSG->mGold : 0; }

}  // namespace

// Serves both the label and the check in upgrade, so the two agree. The level is tested before the
// price is computed; level 3, for instance, costs 2000 + 3 × 3 × 1000 = 11000.
std::optional<int64_t> GemGrow::price(int64_t gemId, const ScreenContext& context) {
    const GemInfoRow* row = context.tables->GemInfo.find(gemId);
    if (!row || !equipprices::usableGemLevel(row->LEVEL)) return std::nullopt;
    return equipprices::gemUpgradePrice(row->LEVEL);
}

std::shared_ptr<GemGrow> GemGrow::create(const EquipFollowOn& table, const ScreenContext& context) {
    auto layer = std::make_shared<GemGrow>();
    // Set before init, which looks up the price and gold through it.
    layer->context_ = context;
    layer->init(table);
    return layer;
}

bool GemGrow::init(const EquipFollowOn& table) {
    setName("GemGrow");
    table_ = table;
    auto self = std::static_pointer_cast<GemGrow>(shared_from_this());
    gempopup::addFrame(self, kHeight, texts::get("gem_upgrade_title"));
    gempopup::addBox(self, *table_.data, 190, 690);
    kit::addLabel(self, texts::get("gem_upgrade_note_1"), equippanel::kText, kTextX, 715, equippanel::kTextZ);
    kit::addLabel(self, texts::get("gem_upgrade_note_2"), equippanel::kText, kTextX, 683, equippanel::kTextZ);
    auto p = price(table_.data->mItemID, context_);
    kit::addLabel(self, texts::get("equip_gold_cost"), equippanel::kText, 150, 560, equippanel::kTextZ);
    // Reads as cost over gold held, such as "11000/500". An unknown price shows as "--", and the
    // popup still opens.
    kit::addLabel(self, (p ? std::to_string(*p) : std::string("--")) + "/" + std::to_string(gold(context_)),
                  equippanel::kText, 280, 560, equippanel::kTextZ);
    // The button belongs to this popup, so its callback must not own the popup in turn.
    std::weak_ptr<GemGrow> weak = self;
    auto button = kit::imageButton("res/image/backpack/beibao_shengjianniu.png", "upgrade", [weak] {
        if (auto s = weak.lock()) s->upgrade();
    });
    button->setPosition(384, 440);
    addChild(button, 3);
    return true;
}

engine::NodePtr GemGrow::named(const std::string& name) const { return gempopup::named(*this, name); }

// The first failing check decides the hint: gem 30 with a count of 1 gives the top-level hint, not
// the one for too few gems. Nothing local is changed here; that waits for the reply.
void GemGrow::upgrade() {
    const ItemRecord& gem = *table_.data;
    if (gempopup::topLevel(gem.mItemID)) {
        DialogTool::hint(kTopLevelHint);
        return;
    }
    if (gem.mItemNum < 2) {
        DialogTool::hint(kTooFewHint);
        return;
    }
    auto p = price(gem.mItemID, context_);
    if (!p) {
        // The price comes from the row's level; without a usable one nothing can be asked.
        engine::logOnce("gemgrow.level." + std::to_string(gem.mItemID),
                        "gem upgrade: gem " + std::to_string(gem.mItemID) + " has no usable level; nothing sent");
        DialogTool::hint(Errors::kGenericFailure);
        return;
    }
    // Gold exactly equal to the price is enough.
    if (*p > gold(context_)) {
        DialogTool::hint(kNoGoldHint);
        return;
    }
    auto net = context_.link.lock();
    // Drops a second press while a request with this message id awaits its reply, so one stack is
    // not submitted twice.
    if (!net || net->hasPendingCallback(MSG_ID::protoRecruitOne)) return;
    auto weak = weakSelf<GemGrow>();
    // Copied so that the reply handler can check and update the stack even when the popup has been
    // closed.
    const int64_t key = table_.index;
    net->send(
        [context = context_, weak, key](int, const engine::Value::List& values) {
            // Has to come first: it rejects a refusal or a reply for another key before the luck
            // value or the text is used.
            if (!gempopup::applyCount(context, key, values)) {
                DialogTool::hint(Errors::kGenericFailure);
                return;
            }
            // The reply fitted, so the server took the try; its words tell how it went.
            // Without words the redrawn stack and luck tell it: no failure to show.
            const std::string said = values.size() >= 4 ? values[3].toText().value_or("") : "";
            if (!said.empty()) DialogTool::hintByStr(said);
            // The luck value is optional. A reply of 7, 3, 20 sets stack 7 to 3 gems and luck to
            // 20; a reply of 7, 3 sets the count and leaves luck alone.
            if (context.data->USER_MSG && values.size() >= 3)
                if (auto luck = values[2].toInt()) context.data->USER_MSG->mLuckyValue = *luck;
            // Comes after the count is stored, so the grids draw the new number, and runs whether
            // or not the popup is still open.
            gempopup::redrawGoods(context);
            if (auto s = weak.lock()) s->removeFromParent();
        },
        MSG_ID::protoRecruitOne, {engine::Value(key)});
}

void registerGemGrow() {
    registerScreenClass("src.ui.packsack.GemGrow", pack::openedWithTable<GemGrow>("gem upgrade", true));
}
