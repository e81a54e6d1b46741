/*
 * Builds a full screen with its own frame and menu, a window and one board per tier, and sends the
 * chosen tier to the server. A press passes three gates in donate(): a valid tier with a player
 * record, no gift stored for today, and no request still waiting. The reply works on a copied
 * context and a shared flag, so it needs nothing from the panel itself. An accepted gift stores
 * the date and then refreshes the guild home.
 */
#include "ui/union/JuanxianLayer.h"

#include "arenaprotocol.h"
#include "commonData/ComTag.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "dialog/DialogTool.h"
#include "dialog/KillMessageDialog.h"
#include "engine/Log.h"
#include "manager/ScreenClass.h"
#include "menu/ComMenuLayer.h"
#include "tools/LuaTool.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "ui/union/UnionWidgets.h"
#include "tools/Texts.h"

namespace {

// Text keys of a tier's caption and reward.
struct Tier {
    const char* label;
    const char* reward;
};
// Tier n reads entry n - 1 here and in kBoardY, and n itself goes to the server, so the order of
// the entries matters. Raising kTiers needs an entry in both arrays; those left out would become
// null keys and a board at y 0.
constexpr Tier kTierTable[JuanxianLayer::kTiers] = {
    {"guild_donate_gold", "guild_donate_gold_reward"},
    {"guild_donate_diamonds", "guild_donate_diamonds_reward"},
    {"guild_donate_many_diamonds", "guild_donate_many_diamonds_reward"},
};

constexpr float kFrameWidth = 680;
constexpr float kFrameHeight = 740;
constexpr float kFrameY = 610;
constexpr float kBoardWidth = 620;
constexpr float kBoardHeight = 170;
// Boards are 170 high and 190 apart, which leaves gaps of 20. They span y 355 to 905, inside a
// window that reaches from 240 to 980.
constexpr float kBoardY[JuanxianLayer::kTiers] = {820, 630, 440};

// A missing player record and a player without a stored date give the same empty result, so
// callers need no separate case.
std::string storedDate(const GameData& data) {
    return data.USER_MSG ? data.USER_MSG->mUnionContributeDate.value_or("") : "";
}

}  // namespace

std::shared_ptr<JuanxianLayer> JuanxianLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<JuanxianLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

bool JuanxianLayer::init() {
    setName("JuanxianLayer");
    auto self = shared_from_this();
    auto weak = weakSelf<JuanxianLayer>();
    addChild(KillMessageDialog::create(0x88));
    kit::addScreenFrame(context_, self, texts::get("guild_donate_title"));
    // The menu is looked up by tag among this layer's children, so the frame has to be added
    // first. It gets a weak pointer to the panel it is to close.
    if (auto menu = std::dynamic_pointer_cast<ComMenuLayer>(getChildByTag(COM_TAG.COM_MENU_TAG)))
        menu->closesOnTab(weak);

    // The guard went under the backdrop, so the window has none of its own.
    kit::addWindow(self, {.width = kFrameWidth, .height = kFrameHeight, .centre = {384, kFrameY}, .guard = false,
                          .onClose = kit::removeWhenAlive(weak), .closeInset = guild::kCloseInset, .closeZ = 2});
    addChild(kit::label(texts::get("guild_donate_once"), 26, 384, kFrameY + kFrameHeight / 2 - 60));

    for (int tier = 1; tier <= kTiers; ++tier) {
        float y = kBoardY[tier - 1];
        auto board = UITool::create9Sprite(guild::kPlate, kBoardWidth, kBoardHeight);
        board->setPosition(384, y);
        addChild(board);
        // The board's left edge is 384 - 310 = 74, so the texts start at x 104; the button is
        // placed from the right edge, at 694 - 110 = 584.
        float left = 384 - kBoardWidth / 2 + 30;
        auto label = kit::label(texts::get(kTierTable[tier - 1].label), 28, left, y + 45, 0);
        label->setTextColor(engine::Color4B(255, 220, 120, 255));
        addChild(label);
        addChild(kit::label(texts::get(kTierTable[tier - 1].reward), 22, left, y - 20, 0));
        auto give = kit::imageButton("res/image/gonghui/gonghui_juanxiananniu.png", "donate" + std::to_string(tier),
                                  [weak, tier] {
                                      if (auto s = weak.lock()) s->donate(tier);
                                  });
        give->setPosition(384 + kBoardWidth / 2 - 110, y);
        addChild(give, 2);
    }
    return true;
}

void JuanxianLayer::donate(int tier) {
    // The method is public, so the tier is checked here as well as being fixed by the buttons; 0
    // or 4 does nothing.
    if (tier < 1 || tier > kTiers || !context_.data->USER_MSG) return;
    // The day is read once, and the same text serves the comparison now and the stored date later.
    const std::string today = LuaTool::getYMD();
    if (today == storedDate(*context_.data)) {
        DialogTool::hint(509);
        return;
    }
    // One gift in flight at a time: a second press would only be refused by the server.
    if (*pending_) return;
    *pending_ = true;
    // The reply shares ownership of the flag rather than of the panel. It clears the flag before
    // looking at the result, so a refusal also frees the button for another try.
    std::shared_ptr<bool> pending = pending_;
    kit::request(context_, MSG_ID::protoContribute,
                 {engine::Value(context_.data->GET_UNION_INDEX), engine::Value(tier)},
                   [pending, today, context = context_](const engine::Value::List& values) {
                       *pending = false;
                       if (guild::isRefusal(values)) {
                           DialogTool::hint(Errors::kGenericFailure);
                           return;
                       }
                       // The day of the press, not of the reply: a gift made just before
                       // midnight is that day's gift.
                       if (context.data->USER_MSG) context.data->USER_MSG->mUnionContributeDate = today;
                       // The date is stored before the home is refreshed. Both happen even when
                       // the panel has been closed in the meantime.
                       guild::refreshHome(context);
                   });
}

engine::ButtonPtr JuanxianLayer::button(const std::string& name) const {
    // The panel's own children are searched first, then the menu's, because the tabs are children
    // of the menu node and not of the panel.
    auto found = std::dynamic_pointer_cast<engine::Button>(getChildByName(name));
    if (found) return found;
    if (auto menu = std::dynamic_pointer_cast<ComMenuLayer>(getChildByTag(COM_TAG.COM_MENU_TAG)))
        return std::dynamic_pointer_cast<engine::Button>(menu->getChildByName(name));
    return nullptr;
}

void registerJuanxianLayer() {
    registerScreenClass("src.ui.union.JuanxianLayer", createScreen<JuanxianLayer>);
}
