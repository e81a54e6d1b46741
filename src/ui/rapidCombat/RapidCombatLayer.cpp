/*
 * Shows what a sweep of one stage costs and sends the request when the player confirms. build
 * reads the day's count and limit from the player record, fixes the price and hands it to the
 * button; saodang checks the diamonds and the limit before it uses the link. The reply's count
 * goes into the shared player record, and the dialog then closes. After a refusal it stays open,
 * so the player can try again.
 */
#include "ui/rapidCombat/RapidCombatLayer.h"

#include <algorithm>

#include "dialog/DialogTool.h"
#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/Strings.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "menu/EntryWidgets.h"
#include "net/ServerLink.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "tools/Texts.h"

namespace {

constexpr float kFrameWidth = 520;
constexpr float kFrameHeight = 400;
constexpr float kFrameTop = UITool::windowTop(kFrameHeight);

// Fills the %d places in order.
std::string fill(std::string format, std::initializer_list<int64_t> numbers) {
    for (int64_t n : numbers) {
        // Each search starts at the front again, which works because the inserted digits never
        // contain "%d". With 5 and 2, "%d of %d" becomes "5 of %d" and then "5 of 2".
        auto at = format.find("%d");
        // Surplus numbers are ignored, and places left without a number stay in the text.
        if (at == std::string::npos) break;
        format.replace(at, 2, std::to_string(n));
    }
    return format;
}

std::string sweepText() { return texts::get("conbat_saodang_str"); }

}  // namespace

std::shared_ptr<RapidCombatLayer> RapidCombatLayer::create(int64_t chapter, int64_t stage,
                                                           const ScreenContext& context) {
    auto layer = std::make_shared<RapidCombatLayer>();
    layer->context_ = context;
    layer->setName("RapidCombatLayer");
    layer->chapter_ = chapter;
    layer->stage_ = stage;
    layer->build();
    return layer;
}

int64_t RapidCombatLayer::price(int64_t sweepsToday) { return campaign::sweepPrice(sweepsToday); }

void RapidCombatLayer::build() {
    using namespace engine;
    const PlayerRecord* p = context_.data->USER_MSG ? &*context_.data->USER_MSG : nullptr;
    // Without a player record the dialog still opens with zero counts, and saodang then returns
    // before sending anything.
    int64_t made = p ? p->mSaoDang : 0;
    int64_t limit = p ? p->mMaxSaoDang : 0;

    auto weak = weakSelf<RapidCombatLayer>();
    kit::addWindow(shared_from_this(), {.width = kFrameWidth, .height = kFrameHeight, .image = "res/image/map/ui_bg_9.png",
                                        .onClose = kit::removeWhenAlive(weak), .closeInset = {24, 10}, .closeZ = 2});
    auto head = Sprite::create("res/image/map/combat_saodang_head.png");
    head->setPosition(384, kFrameTop);
    addChild(head, 1);

    // The price depends on the sweeps already made today, so it is worked out from the count
    // before this one.
    price_ = price(made);
    auto text = UITool::createLabel(fill(sweepText(), {price_, made, limit}), 24);
    text->setDimensions(440, 0);
    text->setAnchorPoint(Vec2(0.5f, 0.5f));
    text->setPosition(384, 600);
    text->setName("text");
    addChild(text, 1);

    // The callback keeps its own copy, so the diamond check uses the same price the text shows.
    int64_t cost = price_;
    auto ok = kit::imageButton("res/image/conmmon_quedinganniu.png", "ok", [weak, cost] {
        if (auto self = weak.lock()) self->saodang(cost);
    });
    ok->setPosition(384, 450);
    addChild(ok, 2);
}

void RapidCombatLayer::saodang(int64_t cost) {
    if (!context_.data->USER_MSG) return;
    const PlayerRecord& p = *context_.data->USER_MSG;
    // A refusal the player cannot see reads as a dead button: each says why.
    if (p.mDiamond < cost) {
        DialogTool::hint(kNoDiamondsHint);
        return;
    }
    // The limit itself is refused: with a limit of 10, a count of 9 passes and 10 does not.
    if (p.mSaoDang >= p.mMaxSaoDang) {
        DialogTool::hint(kNoSweepsHint);
        return;
    }
    auto net = context_.link.lock();
    if (!net) return;
    auto weak = weakSelf<RapidCombatLayer>();
    // Stages are numbered through all chapters, ten to each: chapter 3, stage 7 gives 2 * 10 + 7 =
    // 27. The ranges checked at registration keep this within 1 to 50.
    int64_t index = (chapter_ - 1) * 10 + stage_;
    net->send(
        [data = context_.data, weak](int, const engine::Value::List& values) {
            // The one value is the day's sweep count; anything else is a refusal.
            std::optional<int64_t> count;
            // Booleans are excluded before the conversion, so a plain true or false cannot pass as
            // a count.
            if (values.size() == 1 && !values[0].isBool()) count = values[0].toInt();
            if (!count || *count < 0) {
                DialogTool::hint(Errors::kGenericFailure);
                return;
            }
            // The reply replaces the count instead of adding one, and it does so through the
            // captured data even if the dialog has been closed meanwhile.
            if (data->USER_MSG) data->USER_MSG->mSaoDang = *count;
            auto self = weak.lock();
            // The player may have closed the dialog before the reply came, so it is removed only
            // if it still exists and has a parent.
            if (self && self->getParent()) self->removeFromParent();
        },
        MSG_ID::protoSaoDang, {engine::Value(index), engine::Value(chapter_), engine::Value(stage_)});
}

engine::ButtonPtr RapidCombatLayer::okButton() const {
    return std::dynamic_pointer_cast<engine::Button>(getChildByName("ok"));
}

void registerRapidCombatLayer() {
    registerScreenClass("src.ui.rapidCombat.RapidCombatLayer", [](const ScreenContext& context,
                                                                  const ScreenArgs& args) -> engine::NodePtr {
        auto chapter = argInt(args, 0);
        auto stage = argInt(args, 1);
        // Both numbers must be present and in range, chapter 1 to 5 and stage 1 to 10, because the
        // stage number sent to the server is computed from them unchecked.
        if (!chapter || !stage || *chapter < 1 || *chapter > 5 || *stage < 1 || *stage > 10) {
            engine::log("sweep dialog: no chapter and stage given; nothing opens");
            return nullptr;
        }
        return RapidCombatLayer::create(*chapter, *stage, context);
    });
}
