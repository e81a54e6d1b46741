/*
 * Shows one prop stack and turns its buttons into server requests or jumps to other screens. init
 * chooses the buttons by the prop row's type, and each tap goes through a weak pointer to sell,
 * use, open or combine. All but use send a message and wait: a status of 1 leads to spend, which
 * lowers the mirror's stack, closes the popup and fires the redraw events, while another answer
 * only shows a hint. The reply handlers carry their own context and key, so the mirror is updated
 * even if the popup was closed meanwhile.
 */
#include "ui/packsack/ItemSxLayer.h"

#include <functional>
#include <string>

#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"
#include "net/ServerLink.h"
#include "dialog/DialogTool.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "ui/packsack/PackTools.h"
#include "tools/Texts.h"

namespace {

// These are values of TYPE in the prop table. A missing row is read as 0, which matches none of
// them, so only the sell button appears.
enum PropKind { Consumable = 1, Opened = 2, Fragment = 3 };
constexpr int64_t kSkillPotion = 4;

constexpr float kFrameWidth = 600;
constexpr float kFrameHeight = 520;
constexpr float kBoxX = 180;
constexpr float kBoxY = 690;
// The description, black at 22 in a box of 300 by 200 right of the item box.
constexpr float kDescribeX = 262;
constexpr float kDescribeY = 640;
constexpr float kDescribeWidth = 300;
constexpr float kDescribeHeight = 200;
// The strip of buttons along the bottom: action, open all, sell.
constexpr float kStripWidth = 560;
constexpr float kStripHeight = 100;
constexpr float kStripY = 410;
constexpr float kButtonX[3] = {200, 384, 568};

void bothGoodsEvents(const ScreenContext& context) {
    context.applyEvent("showgoodss");
    context.applyEvent("showgoodsss");
}

}  // namespace

// A result of 0 stands for no message, and open stops on it before sending.
int ItemSxLayer::openMessage(int64_t propId) {
    switch (propId) {
    case 8:
    case 9: return MSG_ID::protoOpenGemBag;
    case 10: return MSG_ID::protoOpenHuangBox;
    case 11: return MSG_ID::protoOpenShenMiBox;
    default: return 0;
    }
}

std::shared_ptr<ItemSxLayer> ItemSxLayer::create(int64_t index, std::shared_ptr<ItemRecord> data,
                                                 const ScreenContext& context) {
    // init dereferences the record at once, so a null one is refused here.
    if (!data) return nullptr;
    auto layer = std::make_shared<ItemSxLayer>();
    // The context must be in place before init, which reads the design tables through it.
    layer->context_ = context;
    layer->init(index, std::move(data));
    return layer;
}

bool ItemSxLayer::init(int64_t index, std::shared_ptr<ItemRecord> data) {
    setName("ItemSxLayer");
    index_ = index;
    data_ = std::move(data);
    const PropInfoRow* row = context_.tables->PropInfo.find(data_->mItemID);
    if (!row)
        engine::logOnce("itemsx.row." + std::to_string(data_->mItemID),
                        "prop detail: no prop row for " + std::to_string(data_->mItemID) + "; only selling offered");

    auto weak = weakSelf<ItemSxLayer>();
    // Wraps an action on the popup as a tap callback. The locked pointer lives until f returns, so
    // an action may remove the popup from its parent while it is still running.
    auto act = [weak](std::function<void(ItemSxLayer&)> f) {
        return [weak, f] {
            if (auto self = weak.lock()) f(*self);
        };
    };
    kit::addWindow(shared_from_this(), {.width = kFrameWidth, .height = kFrameHeight,
                                        .title = texts::get("item_detail_title"),
                                        .onClose = act([](ItemSxLayer& s) { s.close(); }), .innerPanel = true});

    auto box = UITool::createGoods(*context_.tables, *data_);
    // Without an item box the rest of the popup is still built.
    if (box) {
        box->setPosition(kBoxX, kBoxY);
        addChild(box);
    }
    auto describe = UITool::createLabel(row ? row->DESCRIBE : "", 22);
    describe->setTextColor(engine::Color4B(0, 0, 0, 255));
    describe->setDimensions(kDescribeWidth, kDescribeHeight);
    // With the anchor at the middle of the left edge, x is where the text box starts and y is its
    // vertical centre: it spans 262 to 562 across and 540 to 740 in height.
    describe->setAnchorPoint(engine::Vec2(0, 0.5f));
    describe->setPosition(kDescribeX, kDescribeY);
    addChild(describe);

    auto strip = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban2.png", kStripWidth, kStripHeight);
    strip->setPosition(384, kStripY);
    addChild(strip);

    // Slots index kButtonX. The action takes slot 0 at x 200 and sell takes slot 2 at x 568; slot
    // 1 is filled only for props that can be opened all at once.
    auto place = [this](engine::ButtonPtr button, int slot) {
        button->setPosition(kButtonX[slot], kStripY);
        addChild(button, 1);
    };
    switch (row ? row->TYPE : 0) {
    case Consumable:
        place(kit::imageButton("res/image/backpack/beibao_shiyonganniu.png", "use", act([](ItemSxLayer& s) { s.use(); })), 0);
        break;
    case Opened:
        place(kit::imageButton("res/image/backpack/beibao_dakaianniu.png", "open",
                                act([](ItemSxLayer& s) { s.open(false); })),
              0);
        place(kit::imageButton("res/image/backpack/beibao_quanbudakaianniu.png", "openAll",
                                act([](ItemSxLayer& s) { s.open(true); })),
              1);
        break;
    case Fragment:
        place(kit::imageButton("res/image/backpack/beibao_hechenganniu.png", "combine",
                                act([](ItemSxLayer& s) { s.combine(); })),
              0);
        break;
    default: break;
    }
    place(kit::imageButton("res/image/backpack/beibao_maichuanniu.png", "sell", act([](ItemSxLayer& s) { s.sell(); })), 2);
    return true;
}

engine::NodePtr ItemSxLayer::named(const std::string& name) const {
    for (const auto& c : getChildren())
        if (c->getName() == name) return c;
    return nullptr;
}

void ItemSxLayer::close() { removeFromParent(); }

// Static, because a reply can arrive when the popup no longer exists; everything but the closing
// works from the context and key alone.
void ItemSxLayer::spend(const ScreenContext& context, const std::weak_ptr<ItemSxLayer>& popup, int64_t key,
                        int64_t count) {
    // The mirror's record under the popup's own key, whatever a push put there meanwhile.
    if (auto stack = pack::live(context.data->PACKS_MSG, key)) {
        // A stack of 25 less 10 keeps 15, while a stack of 10 less 10 reaches 0 and its key is
        // erased. A negative count sets 0 directly and so also ends in the erase.
        stack->mItemNum = count < 0 ? 0 : stack->mItemNum - count;
        // The local pointer shares ownership of the record, so erasing the map entry does not
        // destroy it under this code.
        if (stack->mItemNum <= 0) context.data->PACKS_MSG.erase(key);
    }
    if (auto self = popup.lock()) self->close();
    bothGoodsEvents(context);
}

void ItemSxLayer::sell() {
    auto net = context_.link.lock();
    if (!net) return;
    auto weak = weakSelf<ItemSxLayer>();
    const int64_t key = index_;
    net->send(
        [context = context_, weak, key](int, const engine::Value::List& values) {
            // The sell reply has its status at index 0, whereas open and combine read index 1. An
            // absent status compares unequal to 1 and so counts as a failure.
            if (pack::status(values, 0) != 1) {
                DialogTool::hint(Errors::kGenericFailure);
                return;
            }
            // One tap sells one unit, whatever the size of the stack.
            spend(context, weak, key, 1);
        },
        MSG_ID::protoSellItem, {engine::Value(engine::Value::List{engine::Value(key)})});
}

// Sends nothing and leaves the count alone. Ids 1 to 3 and 5 to 7 lead to the combat array, 4
// leads to the skill screen, and another id just closes the popup.
void ItemSxLayer::use() {
    const int64_t id = data_->mItemID;
    if ((id >= 1 && id <= 3) || (id >= 5 && id <= 7)) kit::open(context_, "combatArray");
    else if (id == kSkillPotion) kit::open(context_, "skill");
    close();
}

void ItemSxLayer::open(bool all) {
    const int message = openMessage(data_->mItemID);
    auto net = context_.link.lock();
    // A prop without an open message, or a lost link, leaves the popup open with nothing sent.
    if (!message || !net) return;
    auto weak = weakSelf<ItemSxLayer>();
    const int64_t key = index_;
    // The amount is read from the popup's record at the moment of the tap: a stack of 12 asks for
    // 12 with open all and for 1 with open.
    const int64_t count = all ? data_->mItemNum : 1;
    net->send(
        [context = context_, weak, key, all](int, const engine::Value::List& values) {
            if (pack::status(values, 1) != 1) {
                DialogTool::hint(Errors::kGenericFailure);
                return;
            }
            // The -1 tells spend to empty the stack instead of subtracting a number.
            spend(context, weak, key, all ? -1 : 1);
        },
        message, {engine::Value(data_->mItemID), engine::Value(count)});
}

void ItemSxLayer::combine() {
    // Nine fragments give the hint and no request; ten are enough.
    if (data_->mItemNum < kFragmentsPerCombine) {
        DialogTool::hint(kFewFragmentsHint);
        return;
    }
    auto net = context_.link.lock();
    if (!net) return;
    auto weak = weakSelf<ItemSxLayer>();
    // The message names the prop by its item id, so the bag key is kept here for spend to find the
    // stack.
    const int64_t key = index_;
    net->send(
        [context = context_, weak, key](int, const engine::Value::List& values) {
            if (pack::status(values, 1) != 1) {
                DialogTool::hint(Errors::kGenericFailure);
                return;
            }
            spend(context, weak, key, kFragmentsPerCombine);
        },
        MSG_ID::protoSuiPianHeCheng, {engine::Value(data_->mItemID)});
}

void registerItemSxLayer() {
    registerScreenClass("src.ui.packsack.ItemSxLayer",
                        pack::openedWithItem<ItemSxLayer>("prop detail", &GameData::PACKS_MSG));
}
