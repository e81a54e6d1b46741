/*
 * Provides the helpers the gem popups are built with, and the gem detail popup itself. The helpers
 * classify gem ids, apply a count reply to the bag and build the common frame and box. The detail
 * popup hands its key and shared record to a follow-on screen, or sells one gem and adjusts the
 * stack once the reply confirms. Both paths that change a count update the bag map first and
 * redraw the grids afterwards.
 */
#include "ui/packsack/GemSxLayer.h"

#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/DialogTool.h"
#include "engine/Log.h"
#include "tools/ScreenKit.h"
#include "net/ServerLink.h"
#include "net/Refusal.h"
#include "tools/Texts.h"
#include "tools/UITool.h"
#include "ui/packsack/EquipPanel.h"

namespace {

constexpr float kHeight = 520;
constexpr float kBoxX = 190;
constexpr float kBoxY = 690;
constexpr float kButtonY = 420;
// Same order as the button table in init: upgrade, decompose, sell.
constexpr float kButtonX[3] = {200, 384, 568};

}  // namespace

namespace gempopup {

// Ids 15 and 30 are top levels, 16 is not. The lower bound matters because 0 is also divisible by
// 15.
bool topLevel(int64_t gemId) { return gemId >= 1 && gemId % 15 == 0; }
// The first id of a block, such as 1, 16 or 31.
bool levelOne(int64_t gemId) { return gemId >= 1 && gemId % 15 == 1; }

// Expects the bag key first and the new count second; further values are left to the caller. The
// refusal and length tests must precede the reads by index.
bool applyCount(const ScreenContext& context, int64_t key, const engine::Value::List& values) {
    if (isRefusal(values) || values.size() < 2) return false;
    auto repliedKey = values[0].toInt();
    auto count = values[1].toInt();
    // A key that is not a number yields an empty optional, which never equals the popup's key, so
    // it is rejected too. The count is tested for presence before it is read.
    if (repliedKey != key || !count || *count < 0) {
        engine::log("gem: reply (", engine::peerText(values[0].toText().value_or("?")), ", ",
                    engine::peerText(values[1].toText().value_or("?")),
                    ") does not fit the stack under bag key ", key, "; nothing changed");
        return false;
    }
    // A stack that has already left the bag is no error: the reply still fits and the result is
    // true.
    if (auto stack = pack::live(context.data->PACKS_MSG, key)) {
        // The record is set before the entry is erased, so a popup still holding that record sees
        // 0 too.
        stack->mItemNum = *count;
        if (*count == 0) context.data->PACKS_MSG.erase(key);
    }
    return true;
}

void redrawGoods(const ScreenContext& context) {
    context.applyEvent("showgoodss");
    context.applyEvent("showgoodsss");
}

float addFrame(const std::shared_ptr<engine::Layer>& popup, float height, const std::string& title) {
    // The close callback is kept by the popup's own window, so it must not hold the popup
    // strongly.
    std::weak_ptr<engine::Node> weak = popup;
    return kit::addWindow(popup, {.width = 600, .height = height, .title = title,
                                  .onClose = kit::removeWhenAlive(weak), .innerPanel = true})
        .top;
}

// Returns null, adding nothing, when no goods box could be made.
engine::NodePtr addBox(const engine::NodePtr& popup, const ItemRecord& gem, float x, float y) {
    auto box = UITool::createGoods(gem);
    if (!box) return nullptr;
    box->setPosition(x, y);
    popup->addChild(box, 2);
    return box;
}

// Looks at direct children and returns the first match, or null.
engine::NodePtr named(const engine::Node& popup, const std::string& name) {
    for (const auto& c : popup.getChildren())
        if (c->getName() == name) return c;
    return nullptr;
}

}  // namespace gempopup

std::shared_ptr<GemSxLayer> GemSxLayer::create(int64_t index, std::shared_ptr<ItemRecord> data,
                                               const ScreenContext& context) {
    // A null record is refused here, but a missing gem row is not: init then logs it and shows an
    // empty name.
    if (!data) return nullptr;
    auto layer = std::make_shared<GemSxLayer>();
    layer->context_ = context;
    layer->init(index, std::move(data));
    return layer;
}

bool GemSxLayer::init(int64_t index, std::shared_ptr<ItemRecord> data) {
    setName("GemSxLayer");
    index_ = index;
    data_ = std::move(data);
    const GemInfoRow* row = context_.tables->GemInfo.find(data_->mItemID);
    if (!row)
        engine::logOnce("gemsx.row." + std::to_string(data_->mItemID),
                        "gem detail: no gem row for " + std::to_string(data_->mItemID));
    auto self = std::static_pointer_cast<GemSxLayer>(shared_from_this());
    gempopup::addFrame(self, kHeight, texts::get("gem_detail_title"));
    gempopup::addBox(self, *data_, kBoxX, kBoxY);

    auto namePanel = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban2.png", 300, 50);
    namePanel->setPosition(440, 715);
    addChild(namePanel, 1);
    auto name = kit::addLabel(self, row ? row->NAME : "", equippanel::kText.sized(24), 440, 715, equippanel::kTextZ);
    name->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    auto notePanel = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban2.png", 300, 50);
    notePanel->setPosition(440, 650);
    addChild(notePanel, 1);
    auto note =
        kit::addLabel(self, texts::get("gem_split_note"), equippanel::kText.sized(20), 440, 650, equippanel::kTextZ);
    note->setAnchorPoint(engine::Vec2(0.5f, 0.5f));

    std::weak_ptr<GemSxLayer> weak = self;
    const std::pair<const char*, const char*> buttons[] = {
        {"res/image/backpack/beibao_shengjianniu.png", "upgrade"},
        {"res/image/backpack/beibao_fenjieanniu.png", "decompose"},
        {"res/image/backpack/beibao_maichuanniu.png", "sell"},
    };
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value, since the loop variable is gone by the time of a press.
        // It picks the action by position, so reordering the button table means changing these
        // branches as well.
        auto button = kit::imageButton(buttons[i].first, buttons[i].second, [weak, i] {
            auto s = weak.lock();
            if (!s) return;
            if (i == 0) s->followOn("gemgrow");
            else if (i == 1) s->followOn("genfenjie");
            else s->sell();
        });
        button->setPosition(kButtonX[i], kButtonY);
        addChild(button, 3);
    }
    return true;
}

// The next popup shares this record. The button callback's locked pointer keeps this object alive
// through its own removal.
void GemSxLayer::followOn(const char* key) {
    kit::open(context_, key, {EquipFollowOn{index_, data_}});
    removeFromParent();
}

void GemSxLayer::sell() {
    auto net = context_.link.lock();
    // The reply handler takes one gem off per confirmed sale, so a press during a pending sale is
    // ignored rather than queued.
    if (!net || net->hasPendingCallback(MSG_ID::protoSellItem)) return;
    auto weak = weakSelf<GemSxLayer>();
    const int64_t key = index_;
    net->send(
        [context = context_, weak, key](int, const engine::Value::List& values) {
            // On any other status the count stays and the popup remains open.
            if (pack::status(values, 0) != 1) {
                DialogTool::hint(Errors::kGenericFailure);
                return;
            }
            // One gem of the popup's own stack is gone; the stack goes with its last one.
            if (auto stack = pack::live(context.data->PACKS_MSG, key)) {
                // With three gems two remain and the entry stays; with one the count reaches 0 and
                // the entry is erased. The test also catches a count that was already 0.
                stack->mItemNum -= 1;
                if (stack->mItemNum <= 0) context.data->PACKS_MSG.erase(key);
            }
            // Runs even if the popup was closed meanwhile, because the bag behind the grids has
            // changed.
            gempopup::redrawGoods(context);
            if (auto s = weak.lock()) s->removeFromParent();
        },
        MSG_ID::protoSellItem, {engine::Value(engine::Value::List{engine::Value(key)})});
}

// Opens from PACKS_MSG, the same map that sell and applyCount change.
void registerGemSxLayer() {
    registerScreenClass("src.ui.packsack.GemSxLayer",
                        pack::openedWithItem<GemSxLayer>("gem detail", &GameData::PACKS_MSG));
}
