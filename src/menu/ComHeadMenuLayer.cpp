#include "menu/ComHeadMenuLayer.h"

#include <algorithm>

#include "Global.h"
#include "arenaprotocol.h"
#include "commonData/CombatData.h"
#include "commonData/CombatKinds.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/UpgradeExp.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"
#include "manager/ScreenAdapterManager.h"
#include "manager/CallManger.h"
#include "tools/ScreenKit.h"
#include "net/ServerLink.h"
#include "net/Refusal.h"
#include "tools/AttributeTool.h"
#include "tools/Texts.h"
#include "dialog/DialogTool.h"

namespace {

constexpr engine::Color4B kYellow(255, 255, 0, 255);
const char* const kBuyImage = "res/image/conmmon_goumaianniu.png";

// Rows of the bar, from the top edge down.
constexpr float kExpY = 1122;
constexpr float kNameRowY = 1075;
constexpr float kCountRowY = kNameRowY - 48;
constexpr float kBattleY = 960;

// The bar's texts: the figures in the trough and the level disc centred on them, the
// row texts starting at their point.
constexpr kit::Text kExpText{.size = 16};
// The level in the disc: the digit sheet's glyphs draw too small there to read, so it is
// a text, white with a dark outline.
constexpr kit::Text kLevel{.size = 22, .outline = engine::Color4B(30, 20, 10, 255), .outlineWidth = 2};
constexpr kit::Text kName{.size = 20, .anchor = {0, 0.5f}};
constexpr kit::Text kDiamonds = kName.coloured(kYellow);
constexpr kit::Text kPower = kDiamonds.sized(18);
constexpr kit::Text kGold = kPower;

const PlayerRecord* playerIn(const GameData& data) { return data.USER_MSG ? &*data.USER_MSG : nullptr; }

engine::SpritePtr addSprite(engine::Node& parent, const std::string& file, engine::Vec2 at, float scale = 1) {
    auto sprite = engine::Sprite::create(file);
    sprite->setPosition(at);
    sprite->setScale(scale);
    parent.addChild(sprite);
    return sprite;
}

// A point of the two rows: kept at its distance from the top edge and, on a window that
// crops the sides, moved in from the side it lies on, so the level and VIP at the far
// ends and everything beside them stay on screen. The rows' frames keep the canvas x.
engine::Vec2 rowPoint(float x, engine::Vec2 row) {
    auto adcp = Global::instance().ADcp;
    return adcp ? engine::Vec2(adcp->fitPointX(x, row.y).x, row.y) : engine::Vec2(x, row.y);
}

}  // namespace

std::shared_ptr<ComHeadMenuLayer> ComHeadMenuLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<ComHeadMenuLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

bool ComHeadMenuLayer::init() {
    setName("ComHeadMenuLayer");
    const PlayerRecord* p = player();
    auto self = shared_from_this();

    // Experience bar along the top edge.
    engine::Vec2 trough = kit::fitTop(384, kExpY);
    addSprite(*this, "res/image/home_jingyancao.png", trough);
    expFill_ = addSprite(*this, "res/image/home_jingyanjindutiao.png", engine::Vec2(trough.x - kFillFromCentre, trough.y));
    expFill_->setAnchorPoint(engine::Vec2(0, 0.5f));
    expText_ = kit::addLabel(self, "", kExpText, trough.x, trough.y);
    updataEXP({});

    // The frames of both rows first, so nothing of a row's content hides under the
    // other row's frames.
    engine::Vec2 nameRow = kit::fitTop(384, kNameRowY);
    engine::Vec2 countRow = kit::fitTop(384, kCountRowY);
    addSprite(*this, "res/image/home_xingmingkuang.png", engine::Vec2(192, nameRow.y))->setFlippedX(true);
    addSprite(*this, "res/image/home_xingmingkuang.png", engine::Vec2(576, nameRow.y));
    addSprite(*this, "res/image/conmmon_shuliangkuang.png", engine::Vec2(192, countRow.y))->setFlippedX(true);
    addSprite(*this, "res/image/conmmon_shuliangkuang.png", engine::Vec2(576, countRow.y));

    // Name row: level badge, name, diamonds with their buy button, VIP frame.
    engine::Vec2 disc = rowPoint(40, nameRow);
    addSprite(*this, "res/image/home_dengjidi.png", disc);
    level_ = kit::addLabel(self, "", kLevel, disc.x, disc.y);
    updataLv({});
    kit::addLabel(self, p ? p->mRoleName : "", kName, rowPoint(84, nameRow).x, nameRow.y);
    addSprite(*this, "res/image/conmmon_zuanshiicon.png", rowPoint(450, nameRow), 0.8f);
    diamond_ = kit::addLabel(self, "", kDiamonds, rowPoint(482, nameRow).x, nameRow.y);
    updataDiamond({});
    auto buyDiamonds = kit::touchButton(kBuyImage, "", nullptr);
    buyDiamonds->setPosition(rowPoint(650, nameRow));
    addChild(buyDiamonds);
    addSprite(*this, "res/image/conmmon_vip.png", rowPoint(724, nameRow));
    vip_ = engine::LabelAtlas::create("", "res/fonts/conmmon_shuzi1.png", 13, 16, '0');
    vip_->setPosition(rowPoint(736, nameRow));
    addChild(vip_);
    updataVIP({});

    // Count row, 48 points lower: class icon and combat power, gold with its buy button.
    addSprite(*this, "res/image/home_zhiyetubiao1.png", rowPoint(56, countRow), 0.8f);
    int64_t power = AttributeTool::shared().getSumCombatNumber();
    power_ = kit::addLabel(self, texts::get("head_power") + std::to_string(power), kPower, rowPoint(96, countRow).x,
                           countRow.y);
    addSprite(*this, "res/image/conmmon_jinbiicon.png", rowPoint(450, countRow), 0.8f);
    gold_ = kit::addLabel(self, "", kGold, rowPoint(482, countRow).x, countRow.y);
    updataGold({});
    auto buyGold = kit::touchButton(kBuyImage, "", nullptr);
    buyGold->setPosition(rowPoint(650, countRow));
    addChild(buyGold);

    battle_ = kit::imageButton("res/image/home_zhandouanniu.png", "", [context = context_] { replayBattle(context); });
    battle_->setPosition(kit::fitTop(384, kBattleY));
    addChild(battle_);
    return true;
}

void ComHeadMenuLayer::onEnter() {
    engine::Layer::onEnter();
    auto calls = context_.events.lock();
    if (!calls) return;
    auto self = std::static_pointer_cast<ComHeadMenuLayer>(shared_from_this());
    calls->registerFn("updataGold", self, &ComHeadMenuLayer::updataGold);
    calls->registerFn("updataDiamond", self, &ComHeadMenuLayer::updataDiamond);
    calls->registerFn("updataEXP", self, &ComHeadMenuLayer::updataEXP);
    calls->registerFn("updataLv", self, &ComHeadMenuLayer::updataLv);
    calls->registerFn("updataVIP", self, &ComHeadMenuLayer::updataVIP);
}

void ComHeadMenuLayer::onExit() {
    if (auto calls = context_.events.lock()) {
        for (const char* name : kEvents) calls->unRegisterFn(name);
    }
    engine::Layer::onExit();
}

const PlayerRecord* ComHeadMenuLayer::player() const { return playerIn(*context_.data); }

// --- event handlers ---------------------------------------------------------------------

void ComHeadMenuLayer::updataGold(const Args&) {
    const PlayerRecord* p = player();
    auto self = shared_from_this();
    gold_->setString(std::to_string(p ? p->mGold : 0));
}

void ComHeadMenuLayer::updataDiamond(const Args&) {
    const PlayerRecord* p = player();
    auto self = shared_from_this();
    diamond_->setString(std::to_string(p ? p->mDiamond : 0));
}

void ComHeadMenuLayer::updataEXP(const Args&) {
    const PlayerRecord* p = player();
    auto self = shared_from_this();
    int64_t exp = p ? p->mExp : 0;
    int64_t max = UPGRADE_EXP[p ? p->mLevel : 1];
    double share = max > 0 ? std::clamp(double(exp) / double(max), 0.0, 1.0) : 1.0;
    expFill_->setScaleX(float(share));
    expText_->setString(std::to_string(exp) + "/" + std::to_string(max));
}

void ComHeadMenuLayer::updataLv(const Args&) {
    const PlayerRecord* p = player();
    auto self = shared_from_this();
    level_->setString(std::to_string(p ? p->mLevel : 1));
}

void ComHeadMenuLayer::updataVIP(const Args&) {
    const PlayerRecord* p = player();
    auto self = shared_from_this();
    vip_->setString(std::to_string(p ? p->mVIPLevel : 0));
}

// --- the battle button --------------------------------------------------------------------

void ComHeadMenuLayer::replayBattle(const ScreenContext& context) {
    const PlayerRecord* p = playerIn(*context.data);
    if (!p) return;
    CombatData& battle = *context.battle;
    switch (battle.combat_type) {
    case CombatType::Pve: replayStage(context, battle.bMap_id, battle.map_id); return;
    case CombatType::SpecialPve: {
        // The challenge screen only ever starts the current level; a level passed since
        // would be refused by the server, so the replay fights the current one.
        int64_t level = p->mCurTiaoZhanID;
        if (!context.tables->SpPveInfo.find(level)) {
            DialogTool::hintByStr(texts::get("head_all_stages_cleared"));
            return;
        }
        battle.tiaozhan_id = level;
        kit::open(context, "combat");
        return;
    }
    case CombatType::Pvp: replayArena(context); return;
    case CombatType::UnionPve: {
        auto left = p->unionGkTimes.find(battle.union_map_id);
        if (left == p->unionGkTimes.end() || left->second <= 0) {
            DialogTool::hint(284);
            return;
        }
        kit::open(context, "combat");
        return;
    }
    default:
        // The guided first battle is never replayed: the first stage takes its place.
        replayStage(context, 1, 1);
        return;
    }
}

void ComHeadMenuLayer::replayStage(const ScreenContext& context, int64_t chapter, int64_t stage) {
    const PlayerRecord* p = playerIn(*context.data);
    if (!p || p->mMapData.timesAt(chapter, stage) <= 0) {
        DialogTool::hintByStr(texts::get("common_no_attempts_left"));
        return;
    }
    context.battle->combat_type = CombatType::Pve;
    context.battle->bMap_id = chapter;
    context.battle->map_id = stage;
    kit::open(context, "combat");
}

void ComHeadMenuLayer::replayArena(const ScreenContext& context) {
    const PlayerRecord* p = playerIn(*context.data);
    if (!p || p->mPvpDekaronNum <= 0) {
        DialogTool::hint(284);
        return;
    }
    if (context.battle->pvp_rank <= 0) {
        DialogTool::hint(290);
        return;
    }
    auto net = context.link.lock();
    if (!net) return;
    // A fresh opponent for the rank: the last fight's record is spent.
    net->send2Center(
        [context](int, const engine::Value::List& values) {
            bool refused = isRefusal(values);
            auto record = refused || values.empty() ? std::nullopt : ArenaFightRecord::decode(values[0]);
            if (!record) {
                engine::log("top bar: arena fight reply refused or malformed");
                DialogTool::hint(Errors::kGenericFailure);
                return;
            }
            context.battle->pvpMsg = std::move(*record);
            context.battle->combat_type = CombatType::Pvp;
            if (context.data->BMAIN_SCENE) kit::open(context, "combat");
        },
        MSG_ID::protoFight, {engine::Value(context.battle->pvp_rank), engine::Value(1)});
}

void registerComHeadMenuLayer() {
    registerScreenClass("src.menu.ComHeadMenuLayer", createScreen<ComHeadMenuLayer>);
}
