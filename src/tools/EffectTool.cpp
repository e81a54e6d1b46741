/*
 * Turns effect rows and battle amounts into nodes whose actions play and then remove them. Table
 * effects go through `makeEffect`, which builds the sprite, its motion and its sound, and then
 * through `addNow`, which attaches it at once or after a delay. Numbers and labels go onto the
 * layer given to `setStage`, which is held weakly: before it is set, or once that layer is gone,
 * they do nothing. The shower and the delayed adding run their waits as actions on the parent node
 * and check that it still exists when the wait is over.
 */
#include "tools/EffectTool.h"

#include <cmath>

#include "Global.h"
#include "combat/CombatBgLayer.h"
#include "combat/CombatTypes.h"
#include "battle/Battlefield.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Actions.h"
#include "engine/LabelAtlas.h"
#include "manager/MusicManager.h"
#include "tools/LuaTool.h"
#include "tools/Texts.h"
#include "tools/UITool.h"

namespace {

// Bounds the sequence built from one table row; the closing scale step comes on top, so at most
// 101 actions are chained.
constexpr int kMaxActionSteps = 100;

// Attaches the node now, or after `delay` seconds through an action on the parent. The callback
// holds the node strongly, since nothing else owns it while it waits, but the parent weakly, so
// that the parent's own action does not keep it alive.
void addNow(engine::Node* parent, const engine::NodePtr& node, int z, float delay) {
    if (!parent || !node) return;
    if (delay <= 0) {
        parent->addChild(node, z);
        return;
    }
    std::weak_ptr<engine::Node> weakParent = parent->weak_from_this();
    parent->runAction(engine::Sequence::create({engine::DelayTime::create(delay), engine::CallFunc::create([weakParent, node, z] {
        if (auto p = weakParent.lock()) p->addChild(node, z);
    })}));
}

// The rise and fade every floating number shares.
void floatAway(const engine::NodePtr& node) {
    using namespace engine;
    // Holds still for 0.3 s, then rises 50 points while fading over 0.6 s, so the node is gone
    // after about 0.9 s.
    node->runAction(Sequence::create({DelayTime::create(0.3f),
                                      Spawn::create({EaseSineIn::create(MoveBy::create(0.6f, Vec2(0, 50))),
                                                     FadeOut::create(0.6f)}),
                                      RemoveSelf::create()}));
}

}  // namespace

EffectTool& EffectTool::shared() {
    Global& g = Global::instance();
    if (!g.EffectTool) g.bind(g.EffectTool, "src.tools.EffectTool");
    return *g.EffectTool;
}

const EffectInfoRow* EffectTool::effectRow(const std::string& key) { return battle::effectRow(key); }

void EffectTool::setStage(std::weak_ptr<engine::Node> stage) { stage_ = std::move(stage); }

engine::SpritePtr EffectTool::frameEffect(const EffectInfoRow& row) const { return makeEffect(row, true); }

// TYPE 2 fades a still picture in and out; other rows with frame names play them as an animation.
// The motion is either chained with the removal or run alone, in which case the caller must remove
// the sprite, as `playUnFixCp` does.
engine::SpritePtr EffectTool::makeEffect(const EffectInfoRow& row, bool endsWithItsMotion) const {
    using namespace engine;
    SpritePtr sprite = row.SELF_F_NAMES.empty() ? Sprite::create()
                                                : Sprite::createWithSpriteFrameName(row.SELF_F_NAMES.front());
    sprite->setScale(float(row.SCALE));
    FiniteActionPtr motion;
    if (row.TYPE == 2) {
        // DATA holds fade-in, hold and fade-out seconds; a missing or negative entry counts as 0.
        // With DATA {0.2, 1} the picture fades in over 0.2 s, stays for 1 s and then vanishes at
        // once.
        auto part = [&](size_t i) { return float(i < row.DATA.size() ? std::max(0.0, row.DATA[i]) : 0.0); };
        sprite->setOpacity(0);
        motion = Sequence::create({FadeIn::create(part(0)), DelayTime::create(part(1)), FadeOut::create(part(2))});
    } else if (!row.SELF_F_NAMES.empty()) {
        // FRAME_DATA is a rate in frames per second: at 12, six frames take 0.5 s a loop. A rate
        // of 0 or less falls back to one second a frame, which also avoids dividing by zero.
        float perFrame = row.FRAME_DATA > 0 ? 1.0f / float(row.FRAME_DATA) : 1.0f;
        // TYPE 1 is in effect endless, with 9999 loops; other types play LOOPS times, but at least
        // once.
        unsigned loops = row.TYPE == 1 ? 9999u : unsigned(std::max(1, row.LOOPS));
        motion = Animate::create(Animation::createWithFrameNames(row.SELF_F_NAMES, perFrame, loops));
    }
    if (endsWithItsMotion) sprite->runAction(Sequence::create({motion, RemoveSelf::create()}));
    else if (motion) sprite->runAction(motion);
    // The text "nil" in the table means no sound, just as an empty one does.
    if (row.SOUND != "nil" && !row.SOUND.empty()) {
        if (auto music = Global::instance().MusicManager) music->playCombatEffects("res/sound/" + row.SOUND);
    }
    return sprite;
}

engine::SpritePtr EffectTool::getEffById(const std::string& key) const {
    const EffectInfoRow* row = effectRow(key);
    if (!row) return nullptr;
    engine::SpritePtr sprite = frameEffect(*row);
    sprite->setPosition(float(row->DX), float(row->DY));
    sprite->setLocalZOrder(row->DZ);
    return sprite;
}

// The row's offset is added to the point, so the effect lands at point + (DX, DY) in the parent's
// coordinates. A null row is accepted, which lets callers pass the result of a failed look-up.
void EffectTool::playFixCp(engine::Node* parent, float delay, engine::Vec2 point, const EffectInfoRow* row) const {
    if (!row || !parent) return;
    engine::SpritePtr sprite = frameEffect(*row);
    sprite->setPosition(point + engine::Vec2(float(row->DX), float(row->DY)));
    addNow(parent, sprite, row->DZ, delay);
}

void EffectTool::playUnFixCp(engine::Node* parent, float delay, engine::Vec2 from, engine::Vec2 to,
                             const EffectInfoRow* row) const {
    using namespace engine;
    if (!row || !parent) return;
    // Its frames (or fades) play on through the flight, and only the arrival removes it:
    // a frame motion shorter than the flight must not take the effect away mid-air.
    SpritePtr sprite = makeEffect(*row, false);
    // The same offset goes on both ends, so it shifts the flight without changing its length or
    // direction.
    Vec2 offset(float(row->DX), float(row->DY));
    Vec2 start = from + offset, end = to + offset;
    double speed = row->DATA.size() > 0 ? row->DATA[0] : 0;
    double fixed = row->DATA.size() > 1 ? row->DATA[1] : 0;
    // A non-zero second DATA entry is the flight time itself; otherwise the time is distance over
    // speed. For 300 points at speed 600 the flight takes 0.5 s, but with DATA {600, 0.8} it takes
    // 0.8 s. No speed, or a negative or non-finite result, also gives 0.5 s.
    double seconds = fixed != 0 ? fixed : (speed == 0 ? 0.5 : LuaTool::distanceTwoCp(start, end) / speed);
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0.5;
    sprite->setPosition(start);
    sprite->setRotation(float(LuaTool::angleTwoCp(start, end) + 90));
    // Runs beside the frame or fade motion started in `makeEffect`; the sprite leaves when the
    // move ends, even if that motion has loops left.
    sprite->runAction(Sequence::create({MoveTo::create(float(seconds), end), RemoveSelf::create()}));
    addNow(parent, sprite, row->DZ, delay);
}

void EffectTool::playRandomRangeEff(engine::Node* parent, engine::Vec2 centre, float radius, int count,
                                    float interval, const EffectInfoRow* row) const {
    if (!row || !parent) return;
    // All the points are drawn in this one call, before any waiting starts, so frame timing cannot
    // change the order of the draws.
    playShower(parent, battle::showerPoints(centre, radius, count), interval, row);
}

void EffectTool::playShower(engine::Node* parent, const std::vector<engine::Vec2>& points, float interval,
                            const EffectInfoRow* row) const {
    using namespace engine;
    if (!row || !parent) return;
    int effectId = row->ID;
    std::weak_ptr<Node> weakParent = parent->weak_from_this();
    // The first point plays at once and point i after i intervals: with an interval of 0.2 s,
    // three points start at 0, 0.2 and 0.4 s. Each sprite is made only when its turn comes, so its
    // sound starts then too.
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0) {
            playFixCp(parent, 0, points[i], row);
            continue;
        }
        Vec2 p = points[i];
        parent->runAction(Sequence::create({DelayTime::create(interval * float(i)), CallFunc::create([weakParent, p, effectId] {
            auto target = weakParent.lock();
            // The row is looked up again by ID when the wait ends, so no row pointer has to stay
            // valid in the meantime.
            const EffectInfoRow* r = COMBAT_INFO.EffectInfo.find(effectId);
            if (target && r) EffectTool::shared().playFixCp(target.get(), 0, p, r);
        })}));
    }
}

// Centres the number on x by its measured width. Without a picture, three digits are 3 × 26 = 78
// points wide, so they start at x - 39; with one, the picture and digits share a parent node that
// is shifted by half their summed width.
void EffectTool::floatNumber(const char* image, const char* sheet, float x, float y, int64_t amount,
                             float scale) const {
    using namespace engine;
    auto parent = stage_.lock();
    if (!parent) return;
    // '0' is the character of the sheet's first glyph, so a sheet must hold its digits in order
    // from there.
    auto digits = LabelAtlas::create(std::to_string(amount), sheet, kGlyphWidth, kGlyphHeight, '0');
    float digitsWidth = digits->getContentSize().width;
    NodePtr item;
    if (!image) {
        digits->setAnchorPoint(Vec2(0, 0.5f));
        digits->setPosition(x - digitsWidth / 2, y);
        item = digits;
    } else {
        item = Node::create();
        auto picture = Sprite::create(image);
        picture->setAnchorPoint(Vec2(0, 0.5f));
        picture->setPosition(0, 0);
        digits->setAnchorPoint(Vec2(0, 0.5f));
        // The digits start at a fixed 73 points, not at the picture's measured width, so a picture
        // of another width needs this number looked at too.
        digits->setPosition(73, 0);
        item->addChild(picture);
        item->addChild(digits);
        item->setPosition(x - (picture->getContentSize().width + digitsWidth) / 2, y);
    }
    item->setScale(scale);
    parent->addChild(item, kFloatZ);
    floatAway(item);
}

void EffectTool::addComAtkEff(float x, float y, int64_t amount, float scale) const {
    floatNumber(nullptr, "res/fonts/com_atk_plan.png", x, y, amount, scale);
}
void EffectTool::addCritEff(float x, float y, int64_t amount, float scale) const {
    floatNumber("res/image/combat_item_baoji.png", "res/fonts/bj_atk_plan.png", x, y, amount, scale);
}
void EffectTool::addAddHpEff(float x, float y, int64_t amount, float scale) const {
    floatNumber("res/image/combat_item_huifu.png", "res/fonts/add_hp_plan.png", x, y, amount, scale);
}
void EffectTool::addAddMpEff(float x, float y, int64_t amount, float scale) const {
    floatNumber("res/image/fight_huilan.png", "res/fonts/add_mp_plan.png", x, y, amount, scale);
}

void EffectTool::addMissEff(float x, float y) const {
    auto parent = stage_.lock();
    if (!parent) return;
    auto miss = engine::Sprite::create("res/image/combat_item_miss.png");
    miss->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    miss->setPosition(x, y);
    parent->addChild(miss, kFloatZ);
    floatAway(miss);
}

// Unlike `floatAway`, it rises at once and does not fade: the label moves 50 points in 0.5 s and
// is then removed.
void EffectTool::floatLabel(const char* text, float x, float y) const {
    using namespace engine;
    auto parent = stage_.lock();
    if (!parent) return;
    LabelPtr label = UITool::createLabel(text, 35);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(x, y);
    parent->addChild(label, kFloatZ);
    label->runAction(Sequence::create({MoveBy::create(0.5f, Vec2(0, 50)), RemoveSelf::create()}));
}

void EffectTool::addBreakEff(float x, float y) const { floatLabel(texts::get("combat_effect_break").c_str(), x, y); }
void EffectTool::addFanTanEff(float x, float y) const { floatLabel(texts::get("combat_effect_rebound").c_str(), x, y); }

void EffectTool::addRoleMoveEff(engine::Node& unit) const {
    using namespace engine;
    // The two turns cancel out, so each 0.2 s cycle ends at the angle it began with and the
    // rocking does not drift.
    auto rock = RepeatForever::create(Sequence::create({RotateBy::create(0.1f, -10), RotateBy::create(0.1f, 10)}));
    rock->setTag(kRockActionTag);
    unit.runAction(rock);
}

// Translates the table's steps one by one into actions and plays them in order on the figure. An
// unknown name, or a row that yields no action, leaves the figure untouched.
void EffectTool::addAvaterEff(engine::Node* figure, bool benemy, const std::string& name) const {
    using namespace engine;
    if (!figure || name.empty()) return;
    const AvaterInfoRow* row = COMBAT_INFO.AvaterInfo.find(name);
    if (!row) return;
    std::vector<FiniteActionPtr> steps;
    for (const ActionStep& s : row->steps) {
        if (int(steps.size()) >= kMaxActionSteps) break;
        float t = float(std::max(0.0, s.time));
        switch (s._type) {
        case 1: {
            // Table moves are written for the enemy side, and the own side gets both axes
            // reversed: a step of (20, 5) moves an enemy by (20, 5) and an own figure by (-20,
            // -5).
            float sign = benemy ? 1.0f : -1.0f;
            steps.push_back(MoveBy::create(t, Vec2(float(s.dx) * sign, float(s.dy) * sign)));
            break;
        }
        case 2: steps.push_back(RotateBy::create(t, float(s.r))); break;
        case 3: steps.push_back(ScaleTo::create(t, float(s.s))); break;
        case 4: steps.push_back(DelayTime::create(t)); break;
        case 5: steps.push_back(FadeOut::create(t)); break;
        case 6: steps.push_back(FadeIn::create(t)); break;
        case 7: steps.push_back(TintBy::create(t, int(s.dr), int(s.dg), int(s.db))); break;
        default: break;  // a step of an unknown kind is passed over
        }
    }
    if (steps.empty()) return;
    // Ends every sequence at scale 1. Only the scale is restored, so a row that moves, turns,
    // fades or tints must undo that in its own steps.
    steps.push_back(ScaleTo::create(0, 1));
    figure->runAction(Sequence::create(std::move(steps)));
}

void EffectTool::backGroundEff(double seconds) const {
    // Written as a negated test so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0)) return;
    auto roles = stage_.lock();
    if (!roles || !roles->getParent()) return;
    // The backdrop is a sibling of the stage layer, not its child, so the search goes through the
    // children of the stage's parent.
    for (const engine::NodePtr& child : roles->getParent()->getChildren())
        if (auto bg = std::dynamic_pointer_cast<CombatBgLayer>(child)) bg->eff(seconds);
}

void registerEffectTool() {
    registerModule<EffectTool>("src.tools.EffectTool");
}
