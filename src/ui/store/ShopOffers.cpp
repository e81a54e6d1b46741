#include "ui/store/ShopOffers.h"

#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "menu/EntryWidgets.h"
#include "net/Refusal.h"
#include "tools/Texts.h"
#include "tools/UITool.h"

namespace store {

namespace {
constexpr float kBoxY = 1050;
constexpr float kBoxX[4] = {114, 294, 474, 654};
}  // namespace

std::optional<std::vector<ShopOffer>> decodeOffers(const engine::Value& v) {
    if (!v.isList()) {
        engine::log("shop: an offers reply that is not an array; dropped");
        return std::nullopt;
    }
    std::vector<ShopOffer> offers;
    int64_t position = 0;
    for (const engine::Value& o : v.asList()) {
        ++position;
        auto key = o["ItemId"].toText();
        auto state = o["State"].toInt();
        if (!key || key->empty() || !state || *state < 0) {
            engine::log("shop: offer ", position, " without its goods key or stock; skipped");
            continue;
        }
        ShopOffer offer{position, *key, *state, o["MoneyType"].toInt().value_or(1)};
        offers.push_back(std::move(offer));
    }
    return offers;
}

std::optional<std::vector<ShopOffer>> offersOfReply(const engine::Value::List& values) {
    if (isRefusal(values) || values.empty()) return std::nullopt;
    return decodeOffers(values[0]);
}

const ShopInfoRow* poolRow(const ShopOffer& offer) {
    const ShopInfoRow* row = COMBAT_INFO.ShopInfo.find(offer.ItemId);
    // The goods key is the server's text: it reaches the log escaped and cut short.
    if (!row) engine::logOnce("shop.pool." + offer.ItemId, "shop: no pool row " + engine::peerText(offer.ItemId) + "; not shown");
    return row;
}

void addTopBoxes(const engine::NodePtr& parent) {
    const PlayerRecord* p = gameData.USER_MSG ? &*gameData.USER_MSG : nullptr;
    const std::string texts[4] = {texts::get("common_level") + std::to_string(p ? p->mLevel : 0),
                                  std::to_string(p ? p->mGold : 0), std::to_string(p ? p->mDiamond : 0),
                                  texts::get("common_vip") + std::to_string(p ? p->mVIPLevel : 0)};
    const char* icons[4] = {nullptr, "res/image/conmmon_jinbiicon.png", "res/image/conmmon_zuanshiicon.png", nullptr};
    for (int i = 0; i < 4; ++i) {
        auto box = engine::Sprite::create("res/image/store/shangcheng_shuxingkuang.png");
        box->setName("topBox" + std::to_string(i + 1));
        box->setPosition(entry::fitTop(kBoxX[i], kBoxY));
        parent->addChild(box, 2);
        auto label = UITool::createLabel(texts[i], 22);
        label->setName("topText" + std::to_string(i + 1));
        engine::Vec2 at = entry::fitTop(kBoxX[i] + (icons[i] ? 16 : 0), kBoxY);
        label->setPosition(at.x, at.y);
        parent->addChild(label, 3);
        if (icons[i]) {
            auto icon = engine::Sprite::create(icons[i]);
            icon->setPosition(entry::fitTop(kBoxX[i] - 58, kBoxY));
            parent->addChild(icon, 3);
        }
    }
}

void addBackdrop(const engine::NodePtr& parent) {
    // The enlarged scene is larger than the canvas: kept to it.
    auto canvas = UITool::addCanvasClip(parent);
    auto figure = UITool::createRoleBackground(gameData.USER_MSG ? gameData.USER_MSG->heroid : 0);
    figure->setPosition(384, 568);
    canvas->addChild(figure);
    auto scene = engine::Sprite::create("res/image/tiaozhan/tiaozhan_beijingtu.jpg");
    scene->setScale(1.2f);
    scene->setPosition(384, 568);
    canvas->addChild(scene);
}

}  // namespace store
