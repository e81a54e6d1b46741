/*
 * Shows the price of a larger bag with the player's diamonds and sends the purchase on
 * confirmation. init() reads the balance once into diamonds_, and confirm() tests the shared
 * capacity and that stored balance before it sends. The reply goes through replyCapacity() into
 * the shared data, and only then are the bag's event raised and the popup removed.
 */
#include "ui/packsack/AddbpLayer.h"

#include <string>

#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "net/ServerLink.h"
#include "dialog/DialogTool.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "ui/packsack/PackTools.h"
#include "tools/Texts.h"

namespace {

constexpr float kFrameWidth = 560;
constexpr float kFrameHeight = 440;
// The first two heights belong to the cost and question lines, the third to the diamond balance.
constexpr float kLineY[3] = {690, 640, 580};
constexpr float kConfirmY = 450;

}  // namespace

// The layer must be owned by a shared_ptr before init(), which uses shared_from_this() for the
// window and a weak self for the buttons.
std::shared_ptr<AddbpLayer> AddbpLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<AddbpLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

bool AddbpLayer::init() {
    setName("AddbpLayer");
    diamonds_ = context_.data->USER_MSG ? context_.data->USER_MSG->mDiamond : 0;
    auto weak = weakSelf<AddbpLayer>();
    kit::addWindow(shared_from_this(), {.width = kFrameWidth, .height = kFrameHeight,
                                        .title = texts::get("pack_expand_title"),
                                        .onClose = kit::removeWhenAlive(weak), .innerPanel = true});
    const std::string lines[] = {texts::get("pack_expand_cost"), texts::get("pack_expand_confirm")};
    for (int i = 0; i < 2; ++i) {
        auto label = UITool::createLabel(lines[i], 24);
        label->setPosition(384, kLineY[i]);
        addChild(label);
    }
    auto have = UITool::createLabel(texts::get("pack_expand_diamonds") + std::to_string(diamonds_), 24);
    have->setTextColor(engine::Color4B(255, 0, 0, 255));
    // Red alone is too faint on the tan plate.
    have->enableOutline(engine::Color4B(40, 0, 0, 255), 2);
    have->setPosition(384, kLineY[2]);
    addChild(have);
    auto confirm = kit::imageButton("res/image/conmmon_quedinganniu.png", "confirm", [weak] {
        if (auto self = weak.lock()) self->confirm();
    });
    confirm->setPosition(384, kConfirmY);
    addChild(confirm);
    return true;
}

// Both bounds are inclusive: with a largest capacity of 200, a reply of 200 passes while 0 and 201
// give none.
std::optional<int64_t> AddbpLayer::replyCapacity(const engine::Value::List& values) {
    auto capacity = pack::status(values, 0);
    if (!capacity || *capacity < 1 || *capacity > kMaxCapacity) return std::nullopt;
    return capacity;
}

// Capacity is tested before diamonds, so a player with a full-size bag and too few diamonds sees
// the capacity hint. Exactly kPrice diamonds are enough.
void AddbpLayer::confirm() {
    const int64_t capacity = context_.data->EQUIPS_MAX_SIZE.value_or(0);
    if (capacity >= kMaxCapacity) {
        DialogTool::hint(kFullHint);
        return;
    }
    if (diamonds_ < kPrice) {
        DialogTool::hint(kFewDiamondsHint);
        return;
    }
    auto net = context_.link.lock();
    if (!net) return;
    auto weak = weakSelf<AddbpLayer>();
    net->send(
        [context = context_, weak](int, const engine::Value::List& values) {
            auto capacity = replyCapacity(values);
            if (!capacity) {
                DialogTool::hint(Errors::kGenericFailure);
                return;
            }
            // Stored before the event is raised, so that its listeners find the new capacity. The
            // callback holds its own context, so this also works when the popup was closed before
            // the reply.
            context.data->EQUIPS_MAX_SIZE = *capacity;
            context.applyEvent("updataPack");
            if (auto self = weak.lock()) self->removeFromParent();
        },
        MSG_ID::protoExpandBaggage, {engine::Value(capacity)});
}

engine::NodePtr AddbpLayer::named(const std::string& name) const {
    for (const auto& c : getChildren())
        if (c->getName() == name) return c;
    return nullptr;
}

void registerAddbpLayer() {
    registerScreenClass("src.ui.packsack.AddbpLayer", createScreen<AddbpLayer>);
}
