/*
 * Shows one hero's talents in fixed cells and leads to the raise popup. init takes the list from
 * GameTool, matches each key to its TalentInfo row and builds a button for an unlocked talent or a
 * plain picture for a locked one. The button hands the popup a TalentRef, not a pointer, and the
 * popup looks the talent up again. A successful raise fires updataTalent, whose handler here runs
 * init again, so the cells and their references pick up the new key.
 */
#include "ui/talent/TalentLayer.h"

#include <string>

#include "Global.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/DialogTool.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "manager/UIManager.h"
#include "tools/ScreenKit.h"
#include "tools/GameTool.h"
#include "tools/Texts.h"
#include "tools/UITool.h"
#include "ui/talent/UpTalentLayer.h"

namespace {

constexpr float kFrameWidth = 556;
constexpr float kFrameHeight = 402;
// Indexed by list place: four cells in the upper row, two in the lower. Raising kMaxCells needs
// new places here, or the extra cells land at (0, 0).
constexpr engine::Vec2 kCellPlaces[TalentLayer::kMaxCells] = {{220, 680}, {330, 680}, {440, 680},
                                                               {550, 680}, {220, 530}, {330, 530}};
// Under the frame, and at its lower right.
constexpr float kNameDrop = 68;
constexpr float kLevelX = 32;
constexpr float kLevelY = -30;

// The level and the unlock level, outlined in black over the icon.
constexpr kit::Text kLevel{
    .size = 22, .colour = engine::Color4B(0, 255, 0, 255), .outline = engine::Color4B(0, 0, 0, 255)};
constexpr kit::Text kUnlock = kLevel.sized(20).coloured(engine::Color4B(255, 0, 0, 255));

}  // namespace

std::shared_ptr<TalentLayer> TalentLayer::create(int64_t heroId, const ScreenContext& context) {
    auto layer = std::make_shared<TalentLayer>();
    layer->context_ = context;
    layer->init(heroId);
    return layer;
}

int64_t TalentLayer::positionId(int64_t heroId, const ScreenContext& context) {
    if (context.data->USER_MSG && heroId == context.data->USER_MSG->heroid) return context.data->USER_MSG->mPos;
    for (const auto& hero : context.data->HEROS_MSG)
        if (hero && hero->heroid == heroId) return hero->id;
    return 0;
}

// 0 stands for no known class: runeProp then gives no rune, and the popup falls back to the
// general rune name.
int TalentLayer::rowClass(int64_t heroId, const ScreenContext& context) {
    const HeroInfoRow* row = context.tables->HeroInfo.find(heroId);
    return row ? row->OCCUPATION_TYPE : 0;
}

// The pointer leads into the live player data, so writing through it changes the game's state.
// Look it up again when needed instead of keeping it, since a change to the lists can leave it
// dangling.
std::vector<TalentRecord>* TalentLayer::talentList(int64_t heroId, const ScreenContext& context) {
    if (context.data->USER_MSG && heroId == context.data->USER_MSG->mFraction) return &context.data->USER_TALENT_MSG;
    for (const auto& hero : context.data->HEROS_MSG)
        if (hero && hero->heroid == heroId) return &hero->talent;
    return nullptr;
}

bool TalentLayer::init(int64_t heroId) {
    setName("TalentLayer");
    removeAllChildren();
    heroId_ = heroId;
    // Drops the old nodes, so that a place skipped below reads as null and not as a cell of the
    // previous build.
    cells_ = {};

    auto weak = weakSelf<TalentLayer>();
    // The talent window has never had a title plate: its cells fill it.
    DialogTool::addWindow(shared_from_this(), kFrameWidth, kFrameHeight, "", kit::removeWhenAlive(weak));

    int64_t place = positionId(heroId, context_);
    int heroClass = rowClass(heroId, context_);
    auto talents = GameTool::shared().getTalent(heroId);
    // Checked after the window is added, so an unknown hero still gets an empty frame that can be
    // closed.
    if (!talents) {
        engine::log("talent: no talents known for hero ", heroId);
        return true;
    }
    // i is both list index and cell place. A key without a row leaves a gap and does not shift the
    // rest: if the second of three fails, the third still stands at (440, 680).
    for (size_t i = 0; i < talents->talent.size() && i < kMaxCells; ++i) {
        const std::string& key = talents->talent[i].key;
        const TalentInfoRow* row = context_.tables->TalentInfo.find(key);
        if (!row) {
            engine::logOnce("talent row " + key, "talent: no talent row " + engine::peerText(key) + "; its place stays empty");
            continue;
        }
        auto cell = engine::Node::create();
        cell->setName("talent" + std::to_string(i + 1));
        cell->setPosition(kCellPlaces[i]);
        addChild(cell, 1);
        cells_[i] = cell;
        bool unlocked = talents->level >= row->UNLOCK_LV;
        engine::NodePtr frame;
        if (unlocked) {
            // The key travels with the index so that the popup can tell whether the entry has
            // changed since this cell was built.
            TalentRef ref{heroId, i, key};
            frame = kit::imageButton(kit::sameImage("res/image/skill/jineng_jinengkuang.png"), "open",
                                     [router = context_.router, ref, heroClass, place, heroId] {
                                         if (auto ui = router.lock())
                                             ui->openui("updatetalent_ui", {ref, heroClass, place, heroId});
                                     });
        } else {
            frame = engine::Sprite::create("res/image/skill/jineng_jinengkuang.png");
        }
        cell->addChild(frame);
        auto icon = engine::Sprite::create("res/image/skii_1.png");
        engine::Size box = frame->getContentSize();
        icon->setPosition(box.width / 2, box.height / 2);
        frame->addChild(icon);
        auto name = UITool::createLabel(row->NAME, 22);
        name->setPosition(0, -kNameDrop);
        cell->addChild(name);
        if (unlocked) {
            cell->addChild(kit::label(std::to_string(row->LEVEL) + "/10", kLevel, kLevelX, kLevelY), 2);
        } else {
            UITool::setGray(icon);
            cell->addChild(kit::label(texts::format("talent_unlock_level", {engine::Value(int64_t(row->UNLOCK_LV))}),
                                      kUnlock, 0, 0),
                           2);
        }
    }
    return true;
}

// Searches for the name "open", which only the frame of an unlocked cell carries; a locked frame
// is an unnamed sprite, so the search ends in null.
engine::ButtonPtr TalentLayer::cellButton(size_t index) const {
    auto c = cell(index);
    if (!c) return nullptr;
    for (const auto& child : c->getChildren())
        if (child->getName() == "open") return std::dynamic_pointer_cast<engine::Button>(child);
    return nullptr;
}

void TalentLayer::onEnter() {
    engine::Layer::onEnter();
    if (auto calls = context_.events.lock())
        calls->registerFn("updataTalent", std::static_pointer_cast<TalentLayer>(shared_from_this()),
                          &TalentLayer::onUpdataTalent);
}

void TalentLayer::onExit() {
    if (auto calls = context_.events.lock()) calls->unRegisterFn("updataTalent");
    engine::Layer::onExit();
}

// The first argument names the hero to show, which may differ from the current one; without a
// usable id the current hero is rebuilt.
void TalentLayer::onUpdataTalent(const CallManger::Args& args) {
    auto hero = args.empty() ? std::nullopt : args[0].toInt();
    init(hero.value_or(heroId_));
}

void registerTalentLayer() {
    registerScreenClass("src.ui.talent.TalentLayer", [](const ScreenContext& context,
                                                       const ScreenArgs& args) -> engine::NodePtr {
        return TalentLayer::create(argInt(args, 0).value_or(0), context);
    });
}
