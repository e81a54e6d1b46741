#include "ui/union/JuanxianLayer.h"

#include "Global.h"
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

namespace {

const ScreenRegistrar registrar("src.ui.union.JuanxianLayer", createScreen<JuanxianLayer>);

struct Tier {
    const char* label;
    const char* reward;
};
constexpr Tier kTierTable[JuanxianLayer::kTiers] = {
    {"捐献50000金币", "公会奖励：公会经验+10\n个人奖励：公会贡献+10"},
    {"捐献10钻石", "公会奖励：公会经验+20\n个人奖励：公会贡献+20"},
    {"捐献100钻石", "公会奖励：公会经验+200\n个人奖励：公会贡献+200"},
};

constexpr float kFrameWidth = 680;
constexpr float kFrameHeight = 740;
constexpr float kFrameY = 610;
constexpr float kBoardWidth = 620;
constexpr float kBoardHeight = 170;
constexpr float kBoardY[JuanxianLayer::kTiers] = {820, 630, 440};

std::string storedDate() {
    return gameData.USER_MSG ? gameData.USER_MSG->mUnionContributeDate.value_or("") : "";
}

}  // namespace

std::shared_ptr<JuanxianLayer> JuanxianLayer::create() {
    auto layer = std::make_shared<JuanxianLayer>();
    layer->init();
    return layer;
}

bool JuanxianLayer::init() {
    setName("JuanxianLayer");
    auto self = shared_from_this();
    auto weak = weakSelf<JuanxianLayer>();
    addChild(KillMessageDialog::create(0x88));
    guild::addBackdrop(self, "公会捐献");
    if (auto menu = std::dynamic_pointer_cast<ComMenuLayer>(getChildByTag(COM_TAG.COM_MENU_TAG)))
        menu->closesOnTab(weak);

    // The guard went under the backdrop, so the window has none of its own.
    kit::addWindow(self, {.width = kFrameWidth, .height = kFrameHeight, .centre = {384, kFrameY}, .guard = false,
                          .onClose = kit::removeWhenAlive(weak), .closeInset = guild::kCloseInset, .closeZ = 2});
    addChild(guild::text("每人每天可捐献一次", 26, 384, kFrameY + kFrameHeight / 2 - 60));

    for (int tier = 1; tier <= kTiers; ++tier) {
        float y = kBoardY[tier - 1];
        auto board = UITool::create9Sprite(guild::kPlate, kBoardWidth, kBoardHeight);
        board->setPosition(384, y);
        addChild(board);
        float left = 384 - kBoardWidth / 2 + 30;
        auto label = guild::text(kTierTable[tier - 1].label, 28, left, y + 45, 0);
        label->setTextColor(engine::Color4B(255, 220, 120, 255));
        addChild(label);
        addChild(guild::text(kTierTable[tier - 1].reward, 22, left, y - 20, 0));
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
    if (tier < 1 || tier > kTiers || !gameData.USER_MSG) return;
    const std::string today = LuaTool::getYMD();
    if (today == storedDate()) {
        DialogTool::hint(509);
        return;
    }
    // One gift in flight at a time: a second press would only be refused by the server.
    if (*pending_) return;
    *pending_ = true;
    std::shared_ptr<bool> pending = pending_;
    kit::request(MSG_ID::protoContribute, {engine::Value(gameData.GET_UNION_INDEX), engine::Value(tier)},
                   [pending, today](const engine::Value::List& values) {
                       *pending = false;
                       if (guild::isRefusal(values)) {
                           DialogTool::hint(Errors::kGenericFailure);
                           return;
                       }
                       // The day of the press, not of the reply: a gift made just before
                       // midnight is that day's gift.
                       if (gameData.USER_MSG) gameData.USER_MSG->mUnionContributeDate = today;
                       guild::refreshHome();
                   });
}

engine::ButtonPtr JuanxianLayer::button(const std::string& name) const {
    auto found = std::dynamic_pointer_cast<engine::Button>(getChildByName(name));
    if (found) return found;
    if (auto menu = std::dynamic_pointer_cast<ComMenuLayer>(getChildByTag(COM_TAG.COM_MENU_TAG)))
        return std::dynamic_pointer_cast<engine::Button>(menu->getChildByName(name));
    return nullptr;
}
