/*
 * Groups the bag's unworn equipment by quality into key lists, draws a count and a sell button for
 * each list, and sends the chosen list to the server as one request. init fills the lists and the
 * widgets together, so the counts shown come from the same keys that sell sends. The reply handler
 * erases the sold keys, fires the bag event and runs init again on the popup if it is still there.
 */
#include "ui/packsack/SalebpLayer.h"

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

constexpr float kFrameWidth = 600;
constexpr float kFrameHeight = 560;
constexpr float kLineY = 748;
// Two by two: white and green on the left, blue and purple on the right, top down.
constexpr float kBlockX[2] = {234, 534};
constexpr float kBlockY[2] = {640, 470};
constexpr float kLabelRaise = 45;
constexpr float kButtonDrop = 25;

// Text keys of the quality rows.
const char* const kLabels[] = {"bulk_sell_white", "bulk_sell_green", "bulk_sell_blue", "bulk_sell_purple"};

}  // namespace

std::shared_ptr<SalebpLayer> SalebpLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<SalebpLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

bool SalebpLayer::init() {
    setName("SalebpLayer");
    removeAllChildren();
    // init also runs on a popup already shown, after a sale, so the lists must be emptied or the
    // remaining keys would be added twice.
    for (auto& list : lists_) list.clear();
    // An mID of 0 marks a piece nobody wears. Quality 1 goes to lists_[0] and quality 4 to
    // lists_[3]; an mColor outside 1 to 4 would index past the array and is skipped.
    for (const auto& [key, item] : context_.data->EQUIPS_MSG)
        if (item && item->mID == 0 && item->mColor >= 1 && item->mColor <= kQualitiesOffered)
            lists_[size_t(item->mColor - 1)].push_back(key);

    auto weak = weakSelf<SalebpLayer>();
    kit::addWindow(shared_from_this(), {.width = kFrameWidth, .height = kFrameHeight,
                                        .title = texts::get("bulk_sell_title"),
                                        .onClose = kit::removeWhenAlive(weak), .innerPanel = true});
    auto line = UITool::createLabel(texts::get("bulk_sell_note"), 24);
    line->setPosition(384, kLineY);
    addChild(line);

    for (int q = 1; q <= kQualitiesOffered; ++q) {
        // Quality 3 gives column 1 and row 0, so 534 and 640; quality 2 gives column 0 and row 1,
        // so 234 and 470.
        const float x = kBlockX[(q - 1) / 2];
        const float y = kBlockY[(q - 1) % 2];
        auto label = UITool::createLabel(texts::get(kLabels[q - 1]) + std::to_string(lists_[size_t(q - 1)].size()), 24);
        label->setPosition(x, y + kLabelRaise);
        addChild(label);
        auto button = kit::imageButton("res/image/backpack/beibao_maichuanniu.png", "sell" + std::to_string(q),
                                        [weak, q] {
                                            if (auto self = weak.lock()) self->sell(q);
                                        });
        button->setPosition(x, y - kButtonDrop);
        addChild(button);
    }
    return true;
}

void SalebpLayer::sell(int quality) {
    if (quality < 1 || quality > kQualitiesOffered) return;
    // A copy, because the reply must erase exactly the keys that were sent, even if lists_ has
    // been refilled by then.
    std::vector<int64_t> keys = lists_[size_t(quality - 1)];
    auto net = context_.link.lock();
    if (keys.empty() || !net) return;
    engine::Value::List sent;
    for (int64_t k : keys) sent.emplace_back(k);
    auto weak = weakSelf<SalebpLayer>();
    // The handler holds the context by value, so the mirror and the bag are updated even when the
    // popup was closed before the reply.
    net->send(
        [context = context_, weak, keys](int, const engine::Value::List& values) {
            if (pack::status(values, 0) != 1) {
                DialogTool::hint(Errors::kGenericFailure);
                return;
            }
            for (int64_t k : keys) context.data->EQUIPS_MSG.erase(k);
            context.applyEvent("updataPack");
            if (auto self = weak.lock()) self->init();
        },
        MSG_ID::protoSellItem, {engine::Value(std::move(sent))});
}

engine::NodePtr SalebpLayer::named(const std::string& name) const {
    for (const auto& c : getChildren())
        if (c->getName() == name) return c;
    return nullptr;
}

void registerSalebpLayer() {
    registerScreenClass("src.ui.packsack.SalebpLayer", createScreen<SalebpLayer>);
}
