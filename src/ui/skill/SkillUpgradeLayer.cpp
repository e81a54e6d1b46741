/*
 * Shows one skill beside its next level and spends a potion on it through a server request. init
 * builds the popup from the skill's record and the design tables, onPotion runs the checks and
 * sends, and applyReply writes the answer into the record before running init again on a popup
 * still in the scene. The record is looked up afresh at each of these steps, because it can be
 * replaced while a reply is awaited and its key changes when the skill levels.
 */
#include "ui/skill/SkillUpgradeLayer.h"

#include <algorithm>

#include "Global.h"
#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/DialogTool.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "manager/ScreenClass.h"
#include "tools/ScreenKit.h"
#include "net/ServerLink.h"
#include "tools/Texts.h"
#include "tools/UITool.h"

namespace {

// The panel and what stands on it.
constexpr float kPanelWidth = 476;
constexpr float kPanelHeight = 324;
constexpr float kPlateWidth = 438;
constexpr float kPlateHeight = 288;
constexpr float kPanelX = 384;
constexpr float kPanelY = 578;
// The close button stands at (612, 730), in from the panel's upper-right corner.
constexpr engine::Vec2 kCloseInset{10, 10};
constexpr float kTitleY = 740;
constexpr float kFrameY = 660;
constexpr float kNameY = 605;
constexpr float kCurrentX = 250;
constexpr float kNextX = 518;
constexpr float kBarY = 555;
constexpr float kPotionX = 260;
constexpr float kPotionY = 500;
constexpr float kCountY = 442;
constexpr float kGoldX = 460;

// The design row is found through the record's key, so a new key in the record is enough for the
// next build to show the new level. Null when the row has no record or the table lacks the key.
const SkillInfoRow* currentRow(const ScreenContext& context, const SkillRow& row) {
    const SkillRecord* record = row.record(context);
    return record ? context.tables->SkillInfo.find(record->key) : nullptr;
}

// Never null: at level 5 or above, or when NEXT_ID leads nowhere, the given row itself comes back.
// Callers that must tell the top from a real step ask atTop first.
const SkillInfoRow* nextRow(const ScreenContext& context, const SkillInfoRow& row) {
    if (row.LEVEL >= 5) return &row;
    const SkillInfoRow* next = context.tables->SkillInfo.find(row.NEXT_ID);
    return next ? next : &row;
}

int64_t gold(const ScreenContext& context) { return context.data->USER_MSG ? context.data->USER_MSG->mGold : 0; }

using kit::label;

}  // namespace

// init calls shared_from_this, which needs a shared_ptr that already owns the layer, so it cannot
// run in a constructor. The context goes in first because init reads the tables and the bag
// through it.
std::shared_ptr<SkillUpgradeLayer> SkillUpgradeLayer::create(std::shared_ptr<SkillRow> row,
                                                             const ScreenContext& context) {
    auto layer = std::make_shared<SkillUpgradeLayer>();
    layer->context_ = context;
    layer->init(std::move(row));
    return layer;
}

// The first match is returned even if its count is zero. The price, the number on screen and the
// deduction after a reply all go through this lookup, so they speak of the same stack.
std::shared_ptr<ItemRecord> SkillUpgradeLayer::potionStack(const ScreenContext& context) {
    for (const auto& [key, item] : context.data->PACKS_MSG)
        if (item && item->mType == 2 && item->mItemID == kSkillPotion) return item;
    return nullptr;
}

// Five times the NUMBER of the potion's prop row, so a NUMBER of 200 costs 1000 gold. Zero means
// no stack or no prop row, and onPotion answers it with the potion hint.
int64_t SkillUpgradeLayer::goldPrice(const ScreenContext& context) {
    if (!potionStack(context)) return 0;
    const PropInfoRow* potion = context.tables->PropInfo.find(kSkillPotion);
    return potion ? int64_t(potion->NUMBER) * 5 : 0;
}

bool SkillUpgradeLayer::atTop(const SkillInfoRow& row, const ScreenContext& context) {
    return row.LEVEL >= 5 || !context.tables->SkillInfo.find(row.NEXT_ID);
}

// The need is filed under the level to be reached: a level 2 row whose NEXT_ID leads to level 3
// reads LEVEL_3. Zero also comes back when that key is missing.
int64_t SkillUpgradeLayer::barMaximum(const SkillInfoRow& row, const ScreenContext& context) {
    if (atTop(row, context)) return 0;
    const SkillUpInfoRow* need =
        context.tables->SkillUpInfo.find("LEVEL_" + std::to_string(nextRow(context, row)->LEVEL));
    return need ? need->EXP : 0;
}

// Runs again on a live popup, so old children and button pointers go first. A build that stops
// early then leaves potionButton null.
bool SkillUpgradeLayer::init(std::shared_ptr<SkillRow> row) {
    setName("SkillUpgradeLayer");
    removeAllChildren();
    row_ = std::move(row);
    potion_.reset();
    close_.reset();

    // The layer owns the buttons that hold these handlers, so a strong pointer in them would form
    // a cycle and keep the popup alive.
    auto weak = weakSelf<SkillUpgradeLayer>();
    close_ = kit::addWindow(shared_from_this(), {.width = kPanelWidth, .height = kPanelHeight,
                                                 .centre = {kPanelX, kPanelY}, .onClose = kit::removeWhenAlive(weak),
                                                 .closeInset = kCloseInset, .closeZ = 2})
                 .close;
    auto plate = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban1.png", kPlateWidth, kPlateHeight);
    plate->setPosition(kPanelX, kPanelY);
    addChild(plate);
    auto titlePlate = engine::Sprite::create("res/image/conmmon_biaotibantoudiban.png");
    titlePlate->setPosition(kPanelX, kTitleY);
    addChild(titlePlate);
    addChild(label(texts::get("skill_upgrade_title"), 26, kPanelX, kTitleY));

    const SkillRecord* record = row_ ? row_->record(context_) : nullptr;
    const SkillInfoRow* current = currentRow(context_, *row_);
    if (!record || !current) {
        engine::log("skill upgrade: the row's skill has no design row; only the frame shows");
        return true;
    }
    const SkillInfoRow* next = atTop(*current, context_) ? current : nextRow(context_, *current);
    auto left = makeSkillFrame(current);
    left->setPosition(kCurrentX, kFrameY);
    addChild(left);
    addChild(label(current->NAME, 20, kCurrentX, kNameY));
    auto arrow = engine::Sprite::create("res/image/skill/jineng_jiantoutubiao.png");
    arrow->setPosition(kPanelX, kFrameY);
    addChild(arrow);
    auto right = makeSkillFrame(next);
    right->setPosition(kNextX, kFrameY);
    addChild(right);
    addChild(label(next->NAME, 20, kNextX, kNameY));

    int64_t maximum = barMaximum(*current, context_);
    auto bar = engine::Sprite::create("res/image/jingneng_jingyancao.png");
    bar->setPosition(kPanelX, kBarY);
    addChild(bar);
    // A maximum of zero counts as full, which also avoids dividing by it. Otherwise 150 of 600
    // gives 25, and any excess stops at 100 while the label still prints the raw figures.
    barPercent_ = maximum <= 0 ? 100.0f : std::clamp(float(record->exp) * 100.0f / float(maximum), 0.0f, 100.0f);
    auto fill = engine::LoadingBar::create("res/image/jingneng_jingyantiao.png", barPercent_);
    fill->setName("fill");
    fill->setPosition(kPanelX, kBarY);
    addChild(fill);
    addChild(label(std::to_string(record->exp) + "/" + std::to_string(maximum), 20, kPanelX, kBarY));

    potion_ = kit::imageButton(kit::sameImage("res/image/skill/jineng_jinengkuang.png"), "potion", [weak] {
        if (auto self = weak.lock()) self->onPotion();
    });
    potion_->setPosition(kPotionX, kPotionY);
    addChild(potion_);
    auto drop = engine::Sprite::create("res/image/daojutubiao.png");
    engine::Size box = potion_->getContentSize();
    drop->setPosition(box.width / 2, box.height / 2);
    potion_->addChild(drop);
    auto stack = potionStack(context_);
    addChild(label(std::to_string(stack ? stack->mItemNum : 0), 20, kPotionX, kCountY));
    addChild(label(texts::get("skill_upgrade_gold_cost") + std::to_string(goldPrice(context_)) + "/" +
                       std::to_string(gold(context_)),
                   20, kGoldX, kPotionY));
    return true;
}

void SkillUpgradeLayer::onPotion() {
    auto net = context_.link.lock();
    // One request at a time: the server link keeps one reply slot for this message, so a
    // second request would take the first one's reply and lose its own.
    double now = engine::Director::instance().totalTime();
    // A request sent at 100 blocks a tap at 104 while its reply is pending, but no longer one at
    // 110.
    if (net && net->hasPendingCallback(MSG_ID::protoSkillLevelUp) && now - lastSentAt_ < kRequestTimeout) return;
    int64_t price = goldPrice(context_);
    auto stack = potionStack(context_);
    int64_t count = stack ? stack->mItemNum : 0;
    // Without a stack the price is 0, which normally passes this test and ends in the potion hint.
    // A price of 1000 against 800 gold gives the gold hint, even when the stack's count is 0.
    if (price > gold(context_)) {
        DialogTool::hint(kNoGoldHint);
        return;
    }
    if (price == 0 || count <= 0) {
        DialogTool::hint(kNoPotionHint);
        return;
    }
    const SkillRecord* record = row_ ? row_->record(context_) : nullptr;
    const SkillInfoRow* current = row_ ? currentRow(context_, *row_) : nullptr;
    if (!record || !current || atTop(*current, context_)) {
        DialogTool::hint(kTopLevelHint);
        return;
    }
    // Tested this late so that the hints above also appear without a link, and so that only a
    // request that goes out moves lastSentAt_.
    if (!net) return;
    lastSentAt_ = now;
    // The key is copied so that applyReply can compare it with whatever the record holds by then.
    // The row is captured as a shared pointer and outlives a closed popup.
    std::string key = record->key;
    auto weak = weakSelf<SkillUpgradeLayer>();
    auto row = row_;
    net->send([context = context_, row, key, weak](int, const engine::Value::List& values) {
                  applyReply(context, row, key, weak, values);
              },
              MSG_ID::protoSkillLevelUp,
              {engine::Value(row_->heroReference()), engine::Value(key), engine::Value(int64_t(kSkillPotion))});
}

// In a full reply, position 1 says whether the skill levelled, 2 is the new experience and 3 the
// key, which is stored only on a level gain. Position 0 is not read.
void SkillUpgradeLayer::applyReply(const ScreenContext& context, const std::shared_ptr<SkillRow>& row,
                                   const std::string& sentKey, const std::weak_ptr<SkillUpgradeLayer>& popup,
                                   const engine::Value::List& values) {
    // A refusal (a lone false) and a reply of the wrong shape change nothing.
    if (values.size() < 4 || !values[1].isBool() || !values[2].toInt() || !values[3].isText()) {
        if (values.size() == 1 && values[0].isBool() && !values[0].asBool()) DialogTool::hint(Errors::kGenericFailure);
        else engine::log("skill upgrade: reply of an unusable shape dropped");
        return;
    }
    SkillRecord* record = row ? row->record(context) : nullptr;
    // The list may have been replaced meanwhile (a new login): write only into the record
    // the request was about.
    if (!record || record->key != sentKey) {
        engine::log("skill upgrade: the upgraded skill is no longer in its row; reply dropped");
        return;
    }
    if (auto stack = potionStack(context); stack && stack->mItemNum > 0) --stack->mItemNum;
    record->exp = *values[2].toInt();
    if (values[1].asBool()) {
        record->key = values[3].asText();
        DialogTool::hint(kLevelledHint);
    }
    if (row->redraw) row->redraw();
    // A closed popup can still be referenced somewhere, hence the parent test. The rebuild comes
    // last so that it reads the new experience, key and potion count.
    auto self = popup.lock();
    if (self && self->getParent()) self->init(row);
}

void registerSkillUpgradeLayer() {
    registerScreenClass("src.ui.skill.SkillUpgradeLayer", [](const ScreenContext& context,
                                                             const ScreenArgs& args) -> engine::NodePtr {
        auto row = argAs<std::shared_ptr<SkillRow>>(args, 0);
        if (!row || !*row || !(*row)->record(context)) {
            engine::log("skill upgrade: opened without a skill row; nothing shown");
            return nullptr;
        }
        return SkillUpgradeLayer::create(*row, context);
    });
}
