/*
 * Draws the campaign map from the player's progress and the chapter table, and draws it anew when
 * its event is called. The context must be set before the build step reads it, which is why
 * creation goes through the factory. Each table row then becomes a plain picture or a button,
 * depending on how its number compares with the current chapter. The event handler is registered
 * on entering and taken off in cleanup, both times under the layer's own weak pointer as the key.
 */
#include "ui/map/BigMapLayer.h"

#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "manager/CallManger.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "tools/Texts.h"

namespace {

constexpr int kBattleTab = 2;
constexpr float kTitleY = 1105;
constexpr float kFlagOffset = 100;

std::string chapterImage(int chapter, const char* suffix) {
    return "res/image/map/b_map" + std::to_string(chapter) + suffix;
}

// Without a player record the map falls back to chapter 1, so the first chapter is open and the
// later ones are locked.
int64_t currentChapter(const GameData& data) { return data.USER_MSG ? data.USER_MSG->mMapData.bigMapId : 1; }

}  // namespace

std::shared_ptr<BigMapLayer> BigMapLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<BigMapLayer>();
    layer->context_ = context;
    layer->setName("BigMapLayer");
    layer->build();
    return layer;
}

// With current 3, chapters 1 and 2 are cleared, 3 is current and 4 and 5 are locked; a current of
// 6 would make all five cleared.
BigMapLayer::ChapterState BigMapLayer::chapterState(int64_t chapter, int64_t current) {
    if (chapter < current) return ChapterState::Cleared;
    if (chapter == current) return ChapterState::Current;
    return ChapterState::Locked;
}

// The arguments are not used, since build reads the progress itself. Clearing comes first because
// build only adds, and a second set of children would share the first set's names.
void BigMapLayer::update(const engine::Value::List&) {
    removeAllChildren();
    build();
}

void BigMapLayer::build() {
    using namespace engine;
    UITool::addComMenu(shared_from_this(), kBattleTab, &context_);

    auto plate = Sprite::create("res/image/conmmon_taitoudiban.png");
    plate->setPosition(kit::fitTop(384, kTitleY));
    addChild(plate, 2);
    auto title = UITool::createLabel(texts::get("big_map_title"), 30);
    title->setPosition(kit::fitTop(384, kTitleY));
    addChild(title, 2);

    auto backdrop = Sprite::create("res/image/map/b_mapdiban.jpg");
    backdrop->setPosition(384, 568);
    addChild(backdrop);

    int64_t current = currentChapter(*context_.data);
    const BigMapInfoList& chapters = context_.tables->BigMapInfo;
    for (size_t index = 0; index < chapters.size(); ++index) {
        int chapter = int(index + 1);
        const BigMapInfoRow& row = chapters[index];
        Vec2 at(float(row.x), float(row.y));
        ChapterState state = chapterState(chapter, current);
        // A locked chapter gets the same node name as an open one but is a plain sprite, so the
        // cast in chapterButton yields null for it.
        if (state == ChapterState::Locked) {
            auto picture = Sprite::create(chapterImage(chapter, "anniu.png"));
            picture->setPosition(at);
            picture->setName("chapter" + std::to_string(chapter));
            addChild(picture, 1);
            auto mask = Sprite::create(chapterImage(chapter, "mengban.png"));
            mask->setPosition(at);
            addChild(mask, 1);
            continue;
        }
        std::string image = chapterImage(chapter, state == ChapterState::Current ? "anniu_2.png" : "anniu.png");
        auto button = kit::imageButton(kit::sameImage(image), "",
                                       [context = context_, chapter] { kit::open(context, "map_small", {chapter}); });
        button->setPosition(at);
        button->setName("chapter" + std::to_string(chapter));
        addChild(button, 1);
        if (state == ChapterState::Cleared) {
            auto flag = Sprite::create("res/image/map/b_map_qizhi.png");
            flag->setPosition(at.x - kFlagOffset, at.y);
            flag->setName("flag" + std::to_string(chapter));
            addChild(flag, 1);
        }
    }
}

engine::ButtonPtr BigMapLayer::chapterButton(int chapter) const {
    return std::dynamic_pointer_cast<engine::Button>(getChildByName("chapter" + std::to_string(chapter)));
}

void BigMapLayer::onEnter() {
    engine::Layer::onEnter();
    auto calls = context_.events.lock();
    if (!calls) return;
    auto weak = weakSelf<BigMapLayer>();
    // Kept across the battle's cover: the map under the battle is still in its slot.
    calls->registerFn(kEvent, std::weak_ptr<void>(weak), [weak](const engine::Value::List& args) {
        auto self = weak.lock();
        // A map that is still alive but has no parent is left as it is.
        if (self && self->getParent()) self->update(args);
    });
}

void BigMapLayer::cleanup() {
    // This can't wait for the destructor: weak_from_this would be expired there and could no
    // longer name the owner.
    if (auto calls = context_.events.lock())
        calls->unRegisterFn(kEvent, std::weak_ptr<void>(weak_from_this()));
    engine::Layer::cleanup();
}

void registerBigMapLayer() {
    registerScreenClass("src.ui.map.BigMapLayer", createScreen<BigMapLayer>);
}
