/*
 * Adds the widgets the store screens have in common to the parent they are given. Both functions
 * read the player record once and keep nothing, so changed figures appear only when a screen is
 * built again.
 */
#include "ui/store/ShopOffers.h"

#include "commonData/GameData.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "tools/Texts.h"

namespace store {

namespace {
constexpr float kBoxY = 1050;
constexpr float kBoxX[4] = {114, 294, 474, 654};
}  // namespace

void addTopBoxes(const engine::NodePtr& parent, const ScreenContext& context) {
    // Without a player record the boxes still appear, with 0 for each figure.
    const PlayerRecord* p = context.data->USER_MSG ? &*context.data->USER_MSG : nullptr;
    const std::string texts[4] = {texts::get("common_level") + std::to_string(p ? p->mLevel : 0),
                                  std::to_string(p ? p->mGold : 0), std::to_string(p ? p->mDiamond : 0),
                                  texts::get("common_vip") + std::to_string(p ? p->mVIPLevel : 0)};
    const char* icons[4] = {nullptr, "res/image/conmmon_jinbiicon.png", "res/image/conmmon_zuanshiicon.png", nullptr};
    for (int i = 0; i < 4; ++i) {
        auto box = engine::Sprite::create("res/image/store/shangcheng_shuxingkuang.png");
        box->setName("topBox" + std::to_string(i + 1));
        box->setPosition(kit::fitTop(kBoxX[i], kBoxY));
        parent->addChild(box, 2);
        // Text beside an icon moves 16 to the right to make room. Before fitTop, the gold box
        // centred at 294 has its text at 310 and its icon at 236.
        engine::Vec2 at = kit::fitTop(kBoxX[i] + (icons[i] ? 16 : 0), kBoxY);
        auto label = kit::label(texts[i], 22, at.x, at.y);
        label->setName("topText" + std::to_string(i + 1));
        parent->addChild(label, 3);
        if (icons[i]) {
            auto icon = engine::Sprite::create(icons[i]);
            icon->setPosition(kit::fitTop(kBoxX[i] - 58, kBoxY));
            parent->addChild(icon, 3);
        }
    }
}

void addBackdrop(const engine::NodePtr& parent, const ScreenContext& context) {
    // The enlarged scene is larger than the canvas: kept to it.
    auto canvas = UITool::addCanvasClip(parent);
    // Hero id 0 is passed while there is no player record.
    auto figure = UITool::createRoleBackground(context.data->USER_MSG ? context.data->USER_MSG->heroid : 0);
    figure->setPosition(384, 568);
    canvas->addChild(figure);
    auto scene = engine::Sprite::create("res/image/tiaozhan/tiaozhan_beijingtu.jpg");
    scene->setScale(1.2f);
    scene->setPosition(384, 568);
    canvas->addChild(scene);
}

}  // namespace store
