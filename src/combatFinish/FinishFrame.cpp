/*
 * Draws the pieces the battle result panels have in common and takes the player out of the battle.
 * The functions keep no state of their own: each adds children to the panel it is given, at fixed
 * coordinates around the middle line x = 384. buildRewardTop() is the composed form for a win,
 * running build(), two addAmount() calls and addLevelUps() on one reward record. The panel must
 * already be held by a shared_ptr, because several of these helpers call shared_from_this() on it,
 * which rules out calling them from a panel's constructor.
 */
#include "combatFinish/FinishFrame.h"

#include <algorithm>

#include "Global.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "manager/ScreenContext.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "tools/Texts.h"

namespace finishframe {
namespace {
constexpr uint8_t kGuardAlpha = 0x88;
// A reward's amount, starting right of its icon.
constexpr kit::Text kAmount{.size = 22, .anchor = {0, 0.5f}};
}  // namespace

void popBattleScene() {
    engine::Director& director = engine::Director::instance();
    engine::Scene* scene = director.getRunningScene();
    // Only a pushed scene (the battle) is left; the main scene under it stays.
    if (scene && director.sceneStackSize() > 1) director.popScene();
}

void build(engine::Layer& panel, bool victory, int fullStars) {
    using namespace engine;
    kit::addWindowFrame(panel.shared_from_this(), 560, 650);
    auto banner = Sprite::create(victory ? "res/image/combat/zhandoujiesuan_shengli.png"
                                         : "res/image/combat/zhandoujiesuan_shibai.png");
    banner->setAnchorPoint(Vec2(0.5f, 0.5f));
    banner->setPosition(384, 800);
    panel.addChild(banner);
    // Slots run left, middle, right, with the middle one 60 higher. Two full stars therefore fill
    // the left and the raised middle slot and leave the right one empty.
    const Vec2 slots[] = {Vec2(314, 830), Vec2(384, 890), Vec2(454, 830)};
    for (int i = 0; i < 3; ++i) {
        auto star = Sprite::create(i < fullStars ? "res/image/combat/zhandoujiesuan_shixing.png"
                                                 : "res/image/combat/zhandoujiesuan_kongxing.png");
        star->setAnchorPoint(Vec2(0.5f, 0.5f));
        star->setPosition(slots[i]);
        star->setName(i < fullStars ? "star_full" : "star_empty");
        panel.addChild(star);
    }
}

void addOkButton(engine::Layer& panel, float y) {
    auto ok = kit::imageButton("res/image/conmmon_quedinganniu.png", "ok", [] { popBattleScene(); });
    ok->setPosition(384, y);
    panel.addChild(ok, kButtonZ);
}

// Each row is symmetric about 384, and the gap narrows as the row grows: 198 for two items, 140
// for three, 100 for five. An empty result must not be indexed, so callers cap n at 5 first.
std::vector<float> rowPositions(size_t n) {
    switch (n) {
    case 5: return {184, 284, 384, 484, 584};
    case 4: return {212, 327, 441, 556};
    case 3: return {244, 384, 524};
    case 2: return {285, 483};
    case 1: return {384};
    default: return {};
    }
}

void addAmount(engine::Layer& panel, const std::string& icon, float iconScale, int64_t amount, float x, float y) {
    using namespace engine;
    auto picture = Sprite::create(icon);
    picture->setScale(iconScale);
    // The icon is anchored by its right edge and the amount begins 6 further right, so x is the
    // seam between them. A larger iconScale or a longer number grows outward and the gap stays the
    // same.
    picture->setAnchorPoint(Vec2(1, 0.5f));
    picture->setPosition(x, y);
    panel.addChild(picture);
    kit::addLabel(panel.shared_from_this(), std::to_string(amount), kAmount, x + 6, y);
}

void addLevelUps(engine::Layer& panel, const ScreenContext& context, const engine::Value& upgrade) {
    using namespace engine;
    kit::addLabel(panel.shared_from_this(), texts::get("finish_level_up"), kHeading, kHeadingX, 630);
    const Value::List& entries = upgrade.asList();
    // rowPositions() has no row for more than five, and its empty list would be indexed out of
    // range below. Of seven entries the first five are shown.
    size_t n = std::min<size_t>(entries.size(), 5);
    std::vector<float> xs = rowPositions(n);
    for (size_t i = 0; i < n; ++i) {
        const Value& entry = entries[i];
        // An entry is read by position: index 1 is the hero id, index 3 the levels gained. An id
        // that is absent or 0 skips the lookup and is treated like an unknown hero.
        auto heroId = entry[1].toInt();
        const HeroInfoRow* hero = heroId ? context.tables->HeroInfo.find(*heroId) : nullptr;
        if (!hero) {
            engine::logOnce("finish-no-hero-" + std::to_string(heroId.value_or(0)),
                            "result panel: a level-up names no hero row; left out");
            // The slot stays blank, because positions follow the index in the list and not the
            // heads drawn. With three entries and the second unknown, heads stand at 244 and 524.
            continue;
        }
        auto frame = Sprite::create("res/image/hero/hero_head_box_1.png");
        frame->setAnchorPoint(Vec2(0.5f, 0.5f));
        frame->setPosition(xs[i], 550);
        frame->setName("head");
        Size size = frame->getContentSize();
        auto head = Sprite::create("res/image/hero/" + Global::instance().getImg(hero->ICON));
        head->setAnchorPoint(Vec2(0.5f, 0.5f));
        head->setPosition(size.width / 2, size.height / 2);
        frame->addChild(head);
        int64_t gained = entry[3].toInt().value_or(0);
        // With no levels gained, or a value that is no number, the head is drawn without badge and
        // number.
        if (gained > 0) {
            auto badge = Sprite::create("res/image/zhandoujiesuan_dengjishangsheng.png");
            badge->setScale(1.3f);
            badge->setAnchorPoint(Vec2(0.5f, 0.5f));
            badge->setPosition(size.width - 10, 14);
            badge->setName("badge");
            frame->addChild(badge, 1);
            auto number = UITool::createLabel(gained, 30);
            number->setAnchorPoint(Vec2(0, 0.5f));
            number->setPosition(size.width + 4, 14);
            number->setName("levels");
            frame->addChild(number, 1);
        }
        panel.addChild(frame);
    }
}

int64_t amountOf(const engine::Value& record, const char* field) { return record[field].toInt().value_or(0); }

void buildRewardTop(engine::Layer& panel, const ScreenContext& context, const engine::Value& reward) {
    // The clamp runs on 64 bits before the cast to int. Narrowing first could wrap a huge value
    // into the valid range: 4294967297 would become 1, whereas here it becomes 3.
    int stars = int(std::clamp<int64_t>(amountOf(reward, "star"), 0, 3));
    build(panel, true, stars);
    addAmount(panel, "res/image/conmmon_jinbiicon.png", 1, amountOf(reward, "gold"), 300, 670);
    addAmount(panel, "res/image/conmmon_jingyanicon.png", 1.5f, amountOf(reward, "exp"), 500, 670);
    addLevelUps(panel, context, reward["upgrade"]);
}

}  // namespace finishframe
