/*
 * Fills its window once, in init, from the design tables, and afterwards only reacts to presses. A
 * dungeon press carries the row's id to openDungeon, which looks the row up again and lays the
 * detail over this layer. The mercenary press first asks for the guild's detail and opens the
 * preview when the answer comes, by which time this layer may be gone. Both children go in at
 * kChildZ, above the list at 1 and the mercenary button at 2.
 */
#include "ui/union/PveGonghuiLayer.h"

#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/DialogTool.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "tools/LuaTool.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "ui/union/FuBenGonghuiLayer.h"
#include "ui/union/UnionWidgets.h"
#include "ui/union/YongBingLayer.h"
#include "tools/Texts.h"

namespace {

constexpr float kFrameWidth = 700;
constexpr float kFrameHeight = 900;
constexpr float kFrameY = 568;
constexpr float kListWidth = 640;
constexpr float kListTop = 955;
constexpr float kListBottom = 250;
constexpr float kRowHeight = 170;
constexpr const char* kRowPicture = "res/image/map/dituxuanze_map1.jpg";

}  // namespace

// The context has to be in place before init, which reads its tables, and init needs a shared
// owner to exist already because it calls shared_from_this.
std::shared_ptr<PveGonghuiLayer> PveGonghuiLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<PveGonghuiLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

bool PveGonghuiLayer::init() {
    setName("PveGonghuiLayer");
    auto weak = weakSelf<PveGonghuiLayer>();
    kit::addWindow(shared_from_this(), kFrameWidth, kFrameHeight, texts::get("guild_dungeons_title"), kit::removeWhenAlive(weak));

    list_ = engine::ListView::create(engine::Size(kListWidth, kListTop - kListBottom));
    list_->setBounceEnabled(false);
    list_->setPosition(384 - kListWidth / 2, kListBottom);
    list_->setName("list");
    addChild(list_, 1);

    // Looked up once, so every row shows the same reward icon. If the table has no such row, the
    // item falls back to id 1 and colour 1.
    const EquipInfoRow* prize = context_.tables->EquipInfo.find("ID_1");
    for (const UnionPveInfoRow* row : context_.tables->UnionPveInfo.countUp(kMaxRows)) {
        int64_t id = row->ID;
        auto slot = engine::Node::create();
        slot->setContentSize(engine::Size(kListWidth, kRowHeight));
        auto picture = kit::imageButton(kit::sameImage(kRowPicture), "dungeon" + std::to_string(id), [weak, id] {
            if (auto self = weak.lock()) self->openDungeon(id);
        });
        picture->setPosition(kListWidth / 2, kRowHeight / 2);
        slot->addChild(picture);
        // Heights hang from the top of the row: 170 - 38 = 132 for the name, 80 for the badge and
        // level, 32 for the hero count.
        float top = kRowHeight - 38;
        auto name = kit::label(row->NAME, 24, 30, top, 0);
        name->setTextColor(engine::Color4B(255, 230, 150, 255));
        slot->addChild(name);
        auto badge = engine::Sprite::create("res/image/gonghui/gonghui_dengji.png");
        badge->setPosition(70, top - 52);
        slot->addChild(badge);
        auto level = kit::digits(row->LEVEL, guild::kDigits1);
        level->setAnchorPoint(engine::Vec2(0, 0.5f));
        level->setPosition(120, top - 52);
        slot->addChild(level);
        slot->addChild(kit::label(texts::format("guild_dungeons_heroes", {engine::Value(int64_t(row->HERO_NUMBER))}),
                                   22, 30, top - 100, 0));
        slot->addChild(kit::label(texts::get("guild_dungeons_rewards"), 22, kListWidth - 100, top));
        ItemRecord item;
        item.mType = 1;
        item.mItemID = prize ? prize->ID : 1;
        item.mColor = prize ? prize->COLOR : 1;
        if (auto goods = UITool::createGoods(*context_.tables, item)) {
            goods->setScale(0.8f);
            goods->setPosition(kListWidth - 100, top - 68);
            slot->addChild(goods);
        }
        list_->pushBackCustomItem(slot);
    }

    auto mercenaries = kit::imageButton("res/image/gonghui/gonghui_yongbinganniu.png", "mercenaries", [weak] {
        if (auto self = weak.lock()) self->openMercenaries();
    });
    mercenaries->setPosition(384, kFrameY - kFrameHeight / 2 + 60);
    addChild(mercenaries, 2);
    return true;
}

// An id the table does not hold opens nothing.
void PveGonghuiLayer::openDungeon(int64_t id) {
    const UnionPveInfoRow* row = context_.tables->UnionPveInfo.find(id);
    if (!row) return;
    addChild(FuBenGonghuiLayer::create(*row, context_), kChildZ);
}

void PveGonghuiLayer::openMercenaries() {
    auto weak = weakSelf<PveGonghuiLayer>();
    guild::requestDetail(context_, [weak](std::optional<UnionDetail> detail) {
        // The failure hint comes before the check on the layer, so it shows even if the window has
        // closed meanwhile. A good answer is dropped unless the layer is alive and still has a
        // parent.
        if (!detail) return void(DialogTool::hint(Errors::kGenericFailure));
        auto self = weak.lock();
        if (!self || !self->getParent()) return;
        self->addChild(YongBingLayer::create(std::move(*detail), self->context_), kChildZ);
    });
}

// Goes through the slots because a dungeon button is a child of its slot, not of this layer;
// button() looks at the layer's own children only.
engine::ButtonPtr PveGonghuiLayer::row(int64_t id) const {
    if (!list_) return nullptr;
    for (const auto& slot : list_->getItems())
        if (auto b = std::dynamic_pointer_cast<engine::Button>(slot->getChildByName("dungeon" + std::to_string(id))))
            return b;
    return nullptr;
}

engine::ButtonPtr PveGonghuiLayer::button(const std::string& name) const {
    return std::dynamic_pointer_cast<engine::Button>(getChildByName(name));
}
