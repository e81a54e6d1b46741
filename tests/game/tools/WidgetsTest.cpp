// The widget factories and red dots over the shipped tables: the goods box of a prop, of
// a gem and of an equipment piece, with and without a callback; the red dot's image,
// place, depth and tag, its absent flag, and `removeredPoint` clearing what the screen
// added while a button keeps its own images.
#include <gtest/gtest.h>

#include "game/AppTestSupport.h"
#include "commonData/Records.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/testing/Harness.h"
#include "tools/UITool.h"

namespace {

std::vector<engine::LabelPtr> labelsOf(const engine::NodePtr& node) {
    std::vector<engine::LabelPtr> out;
    for (auto& c : node->getChildren())
        if (auto l = std::dynamic_pointer_cast<engine::Label>(c)) out.push_back(l);
    return out;
}

std::string frameImageOf(const engine::NodePtr& box) {
    if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(box)) return sprite->getResourceName();
    return {};
}

TEST(GoodsBox, APropShowsItsQualityFrameIconCountAndName) {
    apptest::bootRegistry();
    const PropInfoRow* row = COMBAT_INFO.PropInfo.find("ID_1");
    ASSERT_NE(row, nullptr);
    ItemRecord prop;
    prop.mType = 2;
    prop.mItemID = 1;
    prop.mItemNum = 3;
    prop.mColor = 2;

    auto box = UITool::createGoods(prop);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(frameImageOf(box), "res/image/conmmon_wupinkuang2.png");
    auto icon = std::dynamic_pointer_cast<engine::Sprite>(box->getChildren().front());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getResourceName(), "res/image/item/" + Global::instance().getImg(row->ICON));
    EXPECT_EQ(icon->getPosition(), engine::Vec2(50, 50));
    auto labels = labelsOf(box);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->getString(), "3");
    EXPECT_EQ(labels[0]->getTextColor(), engine::Color4B(255, 0, 0, 255));
    EXPECT_EQ(labels[1]->getString(), row->NAME);
    EXPECT_EQ(labels[1]->getPosition(), engine::Vec2(50, -10));

}

// The count of a prop or a gem stands whole inside the frame's coloured edge, in its lower
// right quarter, outlined, for every rarity: on the edge itself red on purple or orange
// cannot be read.
TEST(GoodsBox, TheCountStandsOutlinedInsideTheFrameEdgeForEveryRarity) {
    apptest::bootRegistry();
    constexpr float kFrame = 96, kEdge = 4;
    for (int kind : {2, 3})
        for (int colour = 1; colour <= 6; ++colour) {
            SCOPED_TRACE("kind " + std::to_string(kind) + " rarity " + std::to_string(colour));
            ItemRecord item;
            item.mType = kind;
            item.mItemID = 1;
            item.mItemNum = 999;
            item.mColor = colour;
            auto box = UITool::createGoods(item);
            ASSERT_NE(box, nullptr);
            ASSERT_EQ(box->getContentSize(), engine::Size(kFrame, kFrame)) << "the frame's size the count is placed by";
            auto labels = labelsOf(box);
            ASSERT_FALSE(labels.empty());
            const engine::LabelPtr& count = labels[0];
            EXPECT_EQ(count->getString(), "999");
            EXPECT_GE(count->getOutlineSize(), 1);
            engine::Rect text = count->getBoundingBox();
            EXPECT_LE(text.maxX(), kFrame - kEdge);
            EXPECT_GE(text.minY(), kEdge);
            EXPECT_GE(text.minX(), kFrame / 2 - 10);
            EXPECT_LE(text.maxY(), kFrame / 2);
        }
}

TEST(GoodsBox, EquipmentShowsNeitherCountNorNameAndACallbackMakesAButton) {
    apptest::bootRegistry();
    ItemRecord equip;
    equip.mType = 1;
    equip.mItemID = 1;
    equip.mColor = 4;
    auto box = UITool::createGoods(equip);
    EXPECT_TRUE(labelsOf(box).empty());
    EXPECT_EQ(frameImageOf(box), "res/image/conmmon_wupinkuang4.png");
    EXPECT_EQ(std::dynamic_pointer_cast<engine::Button>(box), nullptr);

    int began = 0, ended = 0;
    auto button = std::dynamic_pointer_cast<engine::Button>(
        UITool::createGoods(equip, [&](engine::Button&, engine::TouchPhase phase) {
            began += phase == engine::TouchPhase::Began;
            ended += phase == engine::TouchPhase::Ended;
        }));
    ASSERT_NE(button, nullptr);
    engine::Harness h;
    h.run(engine::Scene::create());
    button->setPosition(300, 300);
    h.scene()->addChild(button);
    h.step();
    ASSERT_TRUE(h.tap(*button));
    EXPECT_EQ(began, 1);
    EXPECT_EQ(ended, 1);

    ItemRecord other = equip;
    other.mType = 7;
    EXPECT_EQ(UITool::createGoods(other), nullptr);
}

TEST(RedPoint, FlagOneAddsTheDotAndZeroOrAbsentAddsNothing) {
    auto widget = UITool::createBut("res/image/conmmon_zhenronganniu.png", "", 0, nullptr);
    UITool::AddredPoint(widget, 0);
    UITool::AddredPoint(widget, std::nullopt);
    EXPECT_EQ(widget->getChildrenCount(), 0u);
    UITool::AddredPoint(widget, 1);
    auto dot = std::dynamic_pointer_cast<engine::Sprite>(widget->getChildByTag(UITool::kRedPointTag));
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->getResourceName(), "res/image/conmmon_new.png");
    EXPECT_EQ(dot->getPosition(), engine::Vec2(80, 80));
    EXPECT_EQ(dot->getLocalZOrder(), 10);

    UITool::removeredPoint(widget, 1);
    EXPECT_EQ(widget->getChildrenCount(), 1u);
    widget->addChild(engine::Node::create());
    UITool::removeredPoint(widget, 0);
    EXPECT_EQ(widget->getChildrenCount(), 0u);
    // The button's own image is not a child: it stays.
    EXPECT_GT(widget->getContentSize().width, 0);
}

}  // namespace
