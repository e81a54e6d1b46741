/*
 * Shows a talent's current and next level with the rune cost of a raise, sends the raise and
 * applies the answer. The popup holds a TalentRef and resolves it against the player data whenever
 * it needs the record, so no pointer is kept while the server answers. onRaise only checks that
 * data; applyReply changes it, taking the runes and writing the new key, then rebuilds an open
 * popup and fires updataTalent. The cost is fixed on sending, because the reply replaces the key
 * it is derived from.
 */
#include "ui/talent/UpTalentLayer.h"

#include <algorithm>
#include <vector>

#include "Global.h"
#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/DialogTool.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "manager/ScreenClass.h"
#include "tools/ScreenKit.h"
#include "net/NetManager.h"
#include "tools/Texts.h"
#include "menu/EntryWidgets.h"
#include "net/ServerLink.h"
#include "tools/UITool.h"
#include "ui/talent/TalentLayer.h"

namespace {

constexpr float kFrameWidth = 556;
constexpr float kFrameHeight = 615;
constexpr float kRaiseX = 384;
constexpr float kRaiseY = 313;
// The three plates, top to bottom.
constexpr float kPlateWidth = 500;
constexpr float kPlateHeight = 120;
constexpr float kCurrentY = 760;
constexpr float kNextY = 620;
// The cost plate holds the cost line and, under it, the dark description plate.
constexpr float kCostY = 460;
constexpr float kCostPlateHeight = 200;
constexpr float kCostLineY = 528;
constexpr float kHeadRise = 40;
constexpr float kLevelRise = 8;
constexpr float kDescribeDrop = 30;
constexpr float kCostTextX = 330;
constexpr float kRuneIconX = 520;
constexpr float kRuneIconScale = 0.62f;
constexpr float kDarkPlateY = 415;
constexpr float kDescribeWidth = 450;
constexpr float kDescribeHeight = 80;

// Text keys of the rune each class spends.
constexpr const char* kRuneNames[] = {"talent_rune_strength", "talent_rune_agility", "talent_rune_intellect"};
// Indexed by class - 1 like the names above, so the class must be checked for 1 to 3 first. These
// GemInfo ids only pick the icon; the prop that is counted and spent comes from runeProp.
constexpr int kRuneGems[] = {1, 16, 31};

using kit::label;

std::string levelText(int level) { return texts::format("talent_level", {engine::Value(level)}); }

}  // namespace

// Null means the reference is stale: the hero has no list, the list is too short, or another key
// now stands at that place. A raise that changes the key therefore stops older references from
// resolving.
TalentRecord* TalentRef::resolve(const ScreenContext& context) const {
    std::vector<TalentRecord>* list = TalentLayer::talentList(heroId, context);
    if (!list || index >= list->size() || (*list)[index].key != key) return nullptr;
    return &(*list)[index];
}

std::shared_ptr<UpTalentLayer> UpTalentLayer::create(TalentRef talent, int rowClass, int64_t positionId, int64_t heroId,
                                                     const ScreenContext& context) {
    auto layer = std::make_shared<UpTalentLayer>();
    layer->context_ = context;
    layer->init(std::move(talent), rowClass, positionId, heroId);
    return layer;
}

// Classes 1, 2 and 3 give props 5, 6 and 7; any other class gives 0, which the rune functions
// below treat as no rune.
int UpTalentLayer::runeProp(int rowClass) { return rowClass >= 1 && rowClass <= 3 ? 4 + rowClass : 0; }

namespace {
// Rune stones are props; the gems share the bag and their ids (5 to 7 are strength gems).
bool isRuneStack(const std::shared_ptr<ItemRecord>& item, int prop) {
    return item && item->mType == 2 && item->mItemID == prop && item->mItemNum > 0;
}
}  // namespace

// Adds up all matching stacks, since the same rune may lie in several.
int64_t UpTalentLayer::runesOwned(int rowClass, const GameData& data) {
    int prop = runeProp(rowClass);
    int64_t n = 0;
    if (prop == 0) return 0;
    for (const auto& [key, item] : data.PACKS_MSG)
        if (isRuneStack(item, prop)) n += item->mItemNum;
    return n;
}

// Empties one stack after another until count is met: stacks of 3 and 5 with a count of 4 end at 0
// and 4. An emptied stack stays in the bag at 0, and a count above what is owned takes everything
// without an error.
void UpTalentLayer::takeRunes(int rowClass, int64_t count, GameData& data) {
    int prop = runeProp(rowClass);
    if (prop == 0) return;
    for (const auto& [key, item] : data.PACKS_MSG) {
        if (count <= 0) return;
        if (!isRuneStack(item, prop)) continue;
        int64_t taken = std::min(count, item->mItemNum);
        item->mItemNum -= taken;
        count -= taken;
    }
}

bool UpTalentLayer::init(TalentRef talent, int rowClass, int64_t positionId, int64_t heroId) {
    setName("UpTalentLayer");
    removeAllChildren();
    raise_.reset();
    talent_ = std::move(talent);
    rowClass_ = rowClass;
    positionId_ = positionId;
    heroId_ = heroId;

    auto weak = weakSelf<UpTalentLayer>();
    // The talent window has never had a title plate: its cells fill it.
    DialogTool::addWindow(shared_from_this(), kFrameWidth, kFrameHeight, "", kit::removeWhenAlive(weak));

    raise_ = kit::imageButton("res/image/zhenrongxinxi_peiyanganniu.png", "raise", [weak] {
        if (auto self = weak.lock()) self->onRaise();
    });
    raise_->setPosition(kRaiseX, kRaiseY);
    addChild(raise_, 2);

    // Resolved after the window and button are up, so a stale talent still leaves a frame that can
    // be closed. Its raise button does nothing, because onRaise repeats this lookup.
    const TalentRecord* record = talent_.resolve(context_);
    const TalentInfoRow* current = record ? context_.tables->TalentInfo.find(record->key) : nullptr;
    if (!current) {
        engine::log("talent raise: the talent has no design row; only the frame shows");
        return true;
    }
    const TalentInfoRow* next = context_.tables->TalentInfo.find(current->NEXT_ID);

    auto plate = [this](float y, float height = kPlateHeight) {
        auto p = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban1.png", kPlateWidth, height);
        p->setPosition(384, y);
        addChild(p);
    };
    plate(kCurrentY);
    addChild(label(texts::get("talent_current_level"), 22, 384, kCurrentY + kHeadRise));
    addChild(label(levelText(current->LEVEL), 22, 384, kCurrentY + kLevelRise));
    addChild(label(current->DESCRIBE, 18, 384, kCurrentY - kDescribeDrop));

    plate(kNextY);
    addChild(label(texts::get("talent_next_level"), 22, 384, kNextY + kHeadRise));
    // A missing next row is shown like the top level, so next is read only when it exists.
    if (next && current->LEVEL < kTopLevel) {
        addChild(label(levelText(next->LEVEL), 22, 384, kNextY + kLevelRise));
        addChild(label(next->DESCRIBE, 18, 384, kNextY - kDescribeDrop));
    } else {
        // The top level: no row to show, the plate says so.
        addChild(label(texts::get("talent_top_level"), 22, 384, kNextY));
    }

    plate(kCostY, kCostPlateHeight);
    std::string runeName =
        rowClass_ >= 1 && rowClass_ <= 3 ? texts::get(kRuneNames[rowClass_ - 1]) : texts::get("talent_rune");
    // The cost equals the current level: raising from level 4 takes 4 runes. onRaise uses the same
    // figure, so the two must change together.
    addChild(
        label(texts::get("talent_rune_cost") + runeName + std::to_string(current->LEVEL), 22, kCostTextX, kCostLineY));
    auto runeFrame = engine::Sprite::create("res/image/conmmon_wupinkuang4.png");
    runeFrame->setScale(kRuneIconScale);
    runeFrame->setPosition(kRuneIconX, kCostLineY);
    addChild(runeFrame);
    if (rowClass_ >= 1 && rowClass_ <= 3) {
        if (const GemInfoRow* gem = context_.tables->GemInfo.find(kRuneGems[rowClass_ - 1])) {
            auto icon = engine::Sprite::create("res/image/item/" + Global::instance().getImg(gem->ICON));
            engine::Size box = runeFrame->getContentSize();
            icon->setPosition(box.width / 2, box.height / 2);
            runeFrame->addChild(icon);
        }
    }
    auto dark = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban2.png", kDescribeWidth + 20, kDescribeHeight + 10);
    dark->setPosition(384, kDarkPlateY);
    addChild(dark);
    auto describe = UITool::createLabel(texts::get("talent_describe") + current->DESCRIBE, 20);
    describe->setDimensions(kDescribeWidth, kDescribeHeight);
    describe->setPosition(384, kDarkPlateY);
    addChild(describe);
    return true;
}

void UpTalentLayer::onRaise() {
    auto net = context_.link.lock();
    // One raise at a time: while an answer is pending, further taps are ignored, so the same runes
    // are not offered for two raises.
    if (net && net->hasPendingCallback(MSG_ID::protoTalentLevelUp)) return;
    const TalentRecord* record = talent_.resolve(context_);
    const TalentInfoRow* current = record ? context_.tables->TalentInfo.find(record->key) : nullptr;
    if (!current) return;
    // Tested before the top level, so a player at the top level with too few runes gets the rune
    // hint.
    if (current->LEVEL > runesOwned(rowClass_, *context_.data)) {
        DialogTool::hint(kNoRunesHint);
        return;
    }
    if (current->LEVEL >= kTopLevel) {
        DialogTool::hint(kTopLevelHint);
        return;
    }
    // Tested this late so that the hints above appear even without a connection.
    if (!net) return;
    auto weak = weakSelf<UpTalentLayer>();
    // The answer may come after the popup has closed, so the callback carries copies of what it
    // needs and only a weak pointer to the popup.
    TalentRef ref = talent_;
    int rowClass = rowClass_;
    int64_t place = positionId_, heroId = heroId_, cost = current->LEVEL;
    net->send(
        [context = context_, ref, rowClass, place, heroId, cost, weak](int, const engine::Value::List& values) {
            applyReply(context, ref, rowClass, place, heroId, cost, weak, values);
        },
        MSG_ID::protoTalentLevelUp,
        {engine::Value(positionId_), engine::Value("ID_" + std::to_string(current->ID)),
         engine::Value(int64_t(runeProp(rowClass_)))});
}

void UpTalentLayer::applyReply(const ScreenContext& context, TalentRef talent, int rowClass, int64_t positionId,
                               int64_t heroId, int64_t cost, const std::weak_ptr<UpTalentLayer>& popup,
                               const engine::Value::List& values) {
    // Success needs at least three values, with true in the second and the new talent key as text
    // in the third. Anything else is reported as a failure and changes nothing.
    bool raised = values.size() >= 3 && values[1].isBool() && values[1].asBool() && values[2].isText();
    if (!raised) {
        DialogTool::hint(Errors::kGenericFailure);
        return;
    }
    // Resolved again because the list may have changed while the request was out; on a mismatch
    // neither the runes nor the key are touched.
    TalentRecord* record = talent.resolve(context);
    if (!record) {
        engine::log("talent raise: the raised talent is no longer in its list; reply dropped");
        return;
    }
    DialogTool::hint(kRaisedHint);
    takeRunes(rowClass, cost, *context.data);
    record->key = values[2].asText();
    // The reference must take the new key before init, which otherwise could not resolve it and
    // would show the bare frame.
    talent.key = record->key;
    // A popup that has left its parent but is still held somewhere is not rebuilt.
    if (auto self = popup.lock(); self && self->getParent()) self->init(talent, rowClass, positionId, heroId);
    // Fired last, once the data is up to date, and also when the popup has closed, so that a
    // listening talent screen rebuilds with the new key.
    context.applyEvent("updataTalent", {engine::Value(heroId)});
}

void registerUpTalentLayer() {
    registerScreenClass("src.ui.talent.UpTalentLayer", [](const ScreenContext& context,
                                                         const ScreenArgs& args) -> engine::NodePtr {
        const TalentRef* ref = argAs<TalentRef>(args, 0);
        // A reference that went stale before the popup opened yields no screen. The arguments come
        // in the order TalentLayer passes them: reference, class, position id, hero id.
        if (!ref || !ref->resolve(context)) {
            engine::log("talent raise: opened without a talent entry; nothing shown");
            return nullptr;
        }
        return UpTalentLayer::create(*ref, int(argInt(args, 1).value_or(0)), argInt(args, 2).value_or(0),
                                     argInt(args, 3).value_or(0), context);
    });
}
