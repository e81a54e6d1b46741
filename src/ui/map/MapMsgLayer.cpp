/*
 * Shows one stage before it is fought: attempts left, leading enemy, rewards, possible drops, and
 * the buttons to sweep or challenge it. The factory stores the stage row, the stars and the
 * context first, because the build step reads all three. Challenging checks the attempts, writes
 * the stage into the shared battle data, reports the start to the Java side, removes the panel and
 * opens the battle, in that order. The screen registration at the end turns loose screen arguments
 * into a call of the factory.
 */
#include "ui/map/MapMsgLayer.h"

#include "Global.h"
#include "dialog/DialogTool.h"
#include "commonData/CombatData.h"
#include "commonData/CombatKinds.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "native/kz.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "tools/Texts.h"

namespace {

constexpr const char* kPlate1 = "res/image/conmmon_dian9bantoudiban1.png";
constexpr const char* kPlate2 = "res/image/conmmon_dian9bantoudiban2.png";
constexpr float kFrameWidth = 620;
// As tall as the chapter panel it opens over, so its close button covers the chapter's.
constexpr float kFrameHeight = 960;
constexpr float kDropY = 400;
constexpr float kDropScale = 0.8f;
constexpr float kButtonY = 230;

using kit::label;

// Reads the progress at each call; without a player record it gives 0, which makes challenge
// refuse the fight.
int64_t attemptsLeft(const GameData& data, int64_t chapter, int64_t stage) {
    return data.USER_MSG ? data.USER_MSG->mMapData.timesAt(chapter, stage) : 0;
}

}  // namespace

std::shared_ptr<MapMsgLayer> MapMsgLayer::create(const MapInfoRow& row, int64_t stars, const ScreenContext& context) {
    auto layer = std::make_shared<MapMsgLayer>();
    layer->context_ = context;
    layer->setName("MapMsgLayer");
    layer->row_ = row;
    layer->stars_ = stars;
    layer->build();
    return layer;
}

// The x centres of a row of n drops, balanced around 384: two stand at 384 - 110 and 384 + 110,
// four start at 174 in steps of 140. Zero or more than five gives an empty list, and build then
// places no item.
std::vector<float> MapMsgLayer::dropPositions(size_t n) {
    switch (n) {
    case 1: return {384};
    case 2: return {274, 494};
    case 3: return {204, 384, 564};
    case 4: return {174, 314, 454, 594};
    case 5: return {164, 274, 384, 494, 604};
    default: return {};
    }
}

void MapMsgLayer::build() {
    using namespace engine;
    // The close and challenge callbacks get this weak pointer because their buttons belong to the
    // panel; a shared one would form a cycle that keeps the panel alive.
    auto weak = weakSelf<MapMsgLayer>();
    DialogTool::addWindow(shared_from_this(), kFrameWidth, kFrameHeight, texts::get("stage_info_title"), kit::removeWhenAlive(weak));

    std::string attempts =
        texts::get("stage_info_attempts") + std::to_string(attemptsLeft(*context_.data, row_.BIG_ID, row_.SMALL_ID));
    auto attemptsLine = label(attempts, 24, 384, 905);
    attemptsLine->setName("attempts");
    addChild(attemptsLine, 1);

    // The information box at the right, the leading enemy at its left.
    auto info = UITool::create9Sprite(kPlate1, 380, 200);
    info->setPosition(460, 770);
    addChild(info, 1);
    auto name = label(row_.NAME, 26, 290, 840, 0);
    addChild(name, 1);
    // The level follows the name by its measured width: a name 100 wide puts it at 290 + 100 + 8 =
    // 398.
    addChild(label("Lv." + std::to_string(row_.LEVEL), 22, 290 + name->getContentSize().width + 8, 840, 0), 1);
    auto inner = UITool::create9Sprite(kPlate2, 360, 130);
    inner->setPosition(460, 750);
    addChild(inner, 1);
    auto describe = UITool::createLabel(row_.GK_DES, 20);
    // The 340 by 120 text box shares its centre with the 360 by 130 plate, leaving 10 free at each
    // side and 5 above and below.
    describe->setDimensions(340, 120);
    describe->setAnchorPoint(Vec2(0.5f, 0.5f));
    describe->setPosition(460, 750);
    addChild(describe, 1);
    // Only the first enemy icon is looked up. An unknown hero or an empty image name leaves the
    // figure out, and the rest of the panel is still built.
    if (!row_.EN_ICONS.empty()) {
        const HeroInfoRow* hero = context_.tables->HeroInfo.find(row_.EN_ICONS.front());
        std::string avatar = hero ? Global::instance().getImg(hero->AVATAR) : std::string();
        if (!avatar.empty()) {
            auto figure = Sprite::create("res/image/heroItem/" + avatar);
            figure->setPosition(170, 770);
            figure->setName("enemy");
            addChild(figure, 1);
        }
    }

    addChild(label(texts::get("stage_info_rewards"), 26, 384, 640), 1);
    auto rewards = UITool::create9Sprite(kPlate1, 560, 60);
    rewards->setPosition(384, 590);
    addChild(rewards, 1);
    auto gold = Sprite::create("res/image/conmmon_jinbiicon.png");
    gold->setPosition(180, 590);
    addChild(gold, 1);
    addChild(label(std::to_string(row_.GLOD), 24, 210, 590, 0), 1);
    auto exp = Sprite::create("res/image/conmmon_jingyanicon.png");
    exp->setScale(1.5f);
    exp->setPosition(430, 590);
    addChild(exp, 1);
    addChild(label(std::to_string(row_.EXP), 24, 460, 590, 0), 1);

    addChild(label(texts::get("stage_info_chance"), 26, 384, 520), 1);
    auto dropBox = UITool::create9Sprite(kPlate1, 580, 150);
    dropBox->setPosition(384, 410);
    addChild(dropBox, 1);
    auto dropInner = UITool::create9Sprite(kPlate2, 560, 130);
    dropInner->setPosition(384, 410);
    addChild(dropInner, 1);
    // Unknown keys are dropped before the positions are chosen, so the rest stay centred: three
    // keys with one unknown give two items, at 274 and 494.
    std::vector<int64_t> drops;
    for (const std::string& key : row_.DROP_ID) {
        const EquipInfoRow* equip = context_.tables->EquipInfo.find(key);
        if (equip) drops.push_back(equip->ID);
        else engine::logOnce("stage-drop-" + key, "stage panel: a drop names no equipment row; left out");
    }
    std::vector<float> xs = dropPositions(drops.size());
    for (size_t i = 0; i < xs.size(); ++i) {
        auto item = UITool::createEquipItem(drops[i], 1, 1);
        // An item that can't be created leaves its place empty, and the others keep their place
        // numbers: without the second, the names are "drop1" and "drop3".
        if (!item) continue;
        item->setScale(kDropScale);
        item->setPosition(xs[i], kDropY);
        item->setName("drop" + std::to_string(i + 1));
        addChild(item, 2);
    }

    // Sweeping is offered only from one star up. The callback copies the chapter and stage
    // numbers, so it needs nothing from the panel when tapped.
    if (stars_ > 0) {
        int64_t chapter = row_.BIG_ID, stage = row_.SMALL_ID;
        auto sweep = kit::imageButton("res/image/tiaozhan/tiaozhan_saodanganniu.png", "sweep",
                                      [context = context_, chapter, stage] {
                                          kit::open(context, "rapidCombat", {chapter, stage});
                                      });
        sweep->setPosition(234, kButtonY);
        addChild(sweep, 2);
    }
    auto fight = kit::imageButton("res/image/tiaozhan/tiaozhan_tiaozhananniu.png", "challenge", [weak] {
        if (auto self = weak.lock()) self->challenge();
    });
    fight->setPosition(534, kButtonY);
    addChild(fight, 2);
}

void MapMsgLayer::challenge() {
    // Counted again at the tap, since the label shows the number from when the panel was built. A
    // refusal leaves the battle data untouched and the panel open.
    if (attemptsLeft(*context_.data, row_.BIG_ID, row_.SMALL_ID) <= 0) {
        DialogTool::hintByStr(texts::get("common_no_attempts_left"));
        return;
    }
    // Must be written before the battle opens: "combat" is given no arguments, so the stage is
    // passed on through this shared data.
    context_.battle->combat_type = CombatType::Pve;
    context_.battle->bMap_id = row_.BIG_ID;
    context_.battle->map_id = row_.SMALL_ID;
    // The stage goes over as chapter and number joined by an underscore, so chapter 2, stage 5 is
    // sent as "2_5".
    kz::ExTool::getInstance()->callJava(context_.data->AUTH_CLASS_PATH, "bStartLevel",
                                        std::to_string(context_.battle->bMap_id) + "_" + std::to_string(context_.battle->map_id));
    // Leaving the parent may release the last other owner; this reference keeps the panel, and the
    // context_ read below, alive until the function returns.
    auto keep = shared_from_this();
    removeFromParent();
    kit::open(context_, "combat");
}

// Null when the panel was built without stars, as no such button was added.
engine::ButtonPtr MapMsgLayer::sweepButton() const {
    return std::dynamic_pointer_cast<engine::Button>(getChildByName("sweep"));
}

engine::ButtonPtr MapMsgLayer::challengeButton() const {
    return std::dynamic_pointer_cast<engine::Button>(getChildByName("challenge"));
}

void registerMapMsgLayer() {
    registerScreenClass("src.ui.map.MapMsgLayer", [](const ScreenContext& context,
                                                     const ScreenArgs& args) -> engine::NodePtr {
        const MapInfoRow* row = argAs<MapInfoRow>(args, 0);
        if (!row) {
            engine::log("stage panel: no stage row given; nothing opens");
            return nullptr;
        }
        // The row is copied into the panel, so the argument need not outlive this call. A missing
        // star count becomes 0, which means no sweep button.
        return MapMsgLayer::create(*row, argInt(args, 1).value_or(0), context);
    });
}
