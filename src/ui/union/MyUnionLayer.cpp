/*
 * Keeps a position and a guild summary and draws the whole home from them under one node, build_.
 * Each redraw throws that node away and makes a new one, while screens opened from here are
 * children of the layer itself and so survive it. Between onEnter() and onExit() the layer listens
 * for the update event, whose handler replaces both values and redraws. The functions and exchange
 * buttons first fetch the guild's detail and open their screen from the reply; the others act at
 * once.
 */
#include "ui/union/MyUnionLayer.h"

#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "manager/CallManger.h"
#include "manager/ScreenClass.h"
#include "tools/ScreenKit.h"
#include "dialog/DialogTool.h"
#include "tools/Texts.h"
#include "tools/UITool.h"
#include "ui/union/DuihuanLayer.h"
#include "ui/union/GonghuiGongnnegLayer.h"
#include "ui/union/PveGonghuiLayer.h"
#include "ui/union/UnionRecords.h"
#include "ui/union/UnionWidgets.h"

namespace {

constexpr const char* kEvent = "updataMyunion";
constexpr float kBarWidth = 460;

}  // namespace

std::shared_ptr<MyUnionLayer> MyUnionLayer::create(int64_t position, const UnionSummary& guild,
                                                   const ScreenContext& context) {
    auto layer = std::make_shared<MyUnionLayer>();
    layer->context_ = context;
    layer->init(position, guild);
    return layer;
}

bool MyUnionLayer::init(int64_t position, const UnionSummary& guild) {
    setName("MyUnionLayer");
    position_ = position;
    guild_ = guild;
    build();
    return true;
}

void MyUnionLayer::build() {
    // On the first call there is no old node. Later the old one is detached before its successor
    // is added, so two copies are never shown together.
    if (build_) build_->removeFromParent();
    build_ = engine::Node::create();
    build_->setName("build");
    addChild(build_, 1);
    // The frame goes under build_ too, so a redraw replaces it instead of stacking a second one.
    // Anything added to the layer directly would stay behind.
    kit::addScreenFrame(context_, build_, texts::get("my_guild_title"));

    kit::addWindow(build_, {.width = 700, .height = 560, .centre = {384, 760}, .guard = false});
    build_->addChild(
        kit::label(texts::format("my_guild_position", {engine::Value(int64_t(position_))}), 34, 120, 990));
    build_->addChild(kit::label(guild_.mUnionName, 34, 384, 990));
    int level = UITool::GetUnionLevel(guild_.mExp);
    build_->addChild(kit::label(texts::get("common_level") + std::to_string(level), 26, 90, 920, 0));
    build_->addChild(kit::label(texts::get("my_guild_members") + std::to_string(guild_.mCurMemberCount) + "/" +
                                     std::to_string(guild_.mMaxMemberCount),
                                 26, 310, 920, 0));
    build_->addChild(kit::label(texts::get("my_guild_exp") + std::to_string(guild_.mExp), 26, 530, 920, 0));

    auto groove = engine::Sprite::create("res/image/gonghui/gonghui_gonghuijingcao.png");
    groove->setPosition(384, 860);
    build_->addChild(groove);
    fill_ = float(guild::barFill(guild_.mExp));
    auto bar = engine::Sprite::create("res/image/gonghui/gonghui_gonghuijingyantiao.png");
    bar->setName("expBar");
    // The anchor is on the left edge, so scaling shortens the bar from the right: its left end
    // stays at x 384 - 230 = 154 for every fill.
    bar->setAnchorPoint(engine::Vec2(0, 0.5f));
    bar->setPosition(384 - kBarWidth / 2, 860);
    bar->setScaleX(fill_);
    build_->addChild(bar);

    auto plate = UITool::create9Sprite(guild::kPlate, 640, 300);
    plate->setPosition(384, 660);
    build_->addChild(plate);
    if (!guild_.mAnnounce.empty()) {
        // Wrapped inside the plate, from its top down.
        auto notice = kit::label(guild_.mAnnounce, 24, 384, 660 + 300 / 2 - 24);
        // The plate is 640 wide, so a text width of 580 leaves 30 free on either side. With the
        // anchor at its top, a longer notice grows downwards from y 786.
        notice->setDimensions(640 - 60, 0);
        notice->setHorizontalAlignment(engine::TextHAlignment::Center);
        notice->setAnchorPoint(engine::Vec2(0.5f, 1));
        notice->setName("notice");
        build_->addChild(notice);
    }

    auto weak = weakSelf<MyUnionLayer>();
    struct Entry {
        const char* name;
        const char* image;
        float x, y;
        std::function<void()> action;
    };
    // Actions that add a child to the home hold the layer weakly and do nothing once it is gone.
    // Donation and ranking only open another screen by name, so a copied context is enough for
    // them.
    const Entry buttons[] = {
        {"pve", "res/image/gonghui/gonghui_pveanniu.png", 164, 400,
         [weak] {
             if (auto self = weak.lock()) self->addChild(PveGonghuiLayer::create(self->context_), kChildZ);
         }},
        {"pvp", "res/image/gonghui/gonghui_pvpanniu.png", 384, 400, [] { DialogTool::hint(514); }},
        {"donation", "res/image/gonghui/gonghui_juanxiananniu.png", 604, 400,
         [context = context_] { kit::open(context, "juanxian"); }},
        {"functions", "res/image/gonghui/gonghui_gongnenganniu.png", 164, 260,
         [weak] {
             if (auto self = weak.lock()) self->openDetail(false);
         }},
        {"exchange", "res/image/gonghui/gonghui_duihuananniu.png", 384, 260,
         [weak] {
             if (auto self = weak.lock()) self->openDetail(true);
         }},
        {"ranking", "res/image/gonghui/gonghui_paihanganniu.png", 604, 260,
         [context = context_] { kit::open(context, "rank_union"); }},
    };
    for (const Entry& e : buttons) {
        auto b = kit::imageButton(e.image, e.name, e.action);
        // The positions in the table are design positions; each goes through fitBottom before it
        // is used.
        b->setPosition(kit::fitBottom(e.x, e.y));
        build_->addChild(b);
    }
}

void MyUnionLayer::openDetail(bool exchange) {
    auto weak = weakSelf<MyUnionLayer>();
    // The home may close while the detail is on its way. A failed request still shows its hint
    // then, but a screen is added only if the layer exists and still has a parent.
    guild::requestDetail(context_, [weak, exchange](std::optional<UnionDetail> detail) {
        if (!detail) {
            DialogTool::hint(Errors::kGenericFailure);
            return;
        }
        auto self = weak.lock();
        if (!self || !self->getParent()) return;
        if (exchange) {
            // The detail is moved into the one screen that is built. The return keeps the
            // functions screen below from being built from the same, already emptied object.
            self->addChild(DuihuanLayer::create(std::move(*detail), self->context_), kChildZ);
            return;
        }
        self->addChild(GonghuiGongnnegLayer::create(std::move(*detail), self->context_), kChildZ);
    });
}

void MyUnionLayer::updataMyunion(const engine::Value::List& args) {
    // Both arguments are decoded before either field is touched, so position and guild change
    // together or not at all. A list with only a position, for example, yields no entry and is
    // ignored, as is an entry with guild id 0.
    auto position = args.size() >= 1 ? args[0].toInt() : std::nullopt;
    auto entry = args.size() >= 2 ? UnionSummary::decode(args[1]) : std::nullopt;
    if (!position || !entry || entry->mUnionID == 0) return;
    position_ = *position;
    guild_ = *entry;
    build();
}

void MyUnionLayer::onEnter() {
    engine::Layer::onEnter();
    // The event source is held weakly; if it is gone, the home is shown all the same but receives
    // no updates.
    if (auto calls = context_.events.lock())
        calls->registerFn(kEvent, std::static_pointer_cast<MyUnionLayer>(shared_from_this()), &MyUnionLayer::updataMyunion);
}

void MyUnionLayer::onExit() {
    // The handler is taken off before the base class leaves the scene, so an update cannot redraw
    // a home that is no longer shown.
    if (auto calls = context_.events.lock()) calls->unRegisterFn(kEvent);
    engine::Layer::onExit();
}

engine::ButtonPtr MyUnionLayer::button(const std::string& name) const {
    // The buttons are children of build_, not of the layer, so a redraw replaces them and a
    // pointer obtained earlier then refers to a detached button.
    return build_ ? std::dynamic_pointer_cast<engine::Button>(build_->getChildByName(name)) : nullptr;
}

void registerMyUnionLayer() {
    // The guild may arrive as a ready UnionSummary or as a raw value to decode, and decoding is
    // tried only when the typed form is absent. The decoded copy is declared outside that branch
    // so that it lives until create() has copied it. Without a position or a guild in either form,
    // no screen is made.
    registerScreenClass("src.ui.union.MyUnionLayer", [](const ScreenContext& context,
                                                        const ScreenArgs& args) -> engine::NodePtr {
        auto position = argInt(args, 0);
        const UnionSummary* entry = argAs<UnionSummary>(args, 1);
        std::optional<UnionSummary> decoded;
        if (!entry)
            if (auto v = argValue(args, 1)) decoded = UnionSummary::decode(*v);
        if (!position || (!entry && !decoded)) {
            engine::log("guild: the my-guild home needs a position and a guild");
            return nullptr;
        }
        return MyUnionLayer::create(*position, entry ? *entry : *decoded, context);
    });
}
