/*
 * Joins touch input, the battle model and the figures on screen. init loads both line-ups, starts
 * the model and sets up two schedules; update counts down the input timers before it ticks the
 * model. Touches end in swopHero, which only asks the model, and the figures move when the model
 * calls back swapped. Other callbacks become bus events or effects, and battleEnded leads to
 * combatFinish. Own slots are numbered 1 to 9 and enemy ones 101 to 109, and that number serves
 * both as child tag and as the key to the model's occupants.
 */
#include "combat/RoleLayer.h"

#include <cmath>

#include "rules/BattleResult.h"
#include "commonData/Errors.h"
#include "combat/RoleSprite.h"
#include "commonData/CombatData.h"
#include "commonData/CombatKinds.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "guide/GuideManager.h"
#include "manager/CallManger.h"
#include "manager/ScreenClass.h"
#include "manager/UIManager.h"
#include "net/ServerLink.h"
#include "rules/GameRandom.h"
#include "tools/GameTool.h"
#include "tools/LuaTool.h"
#include "tools/EffectTool.h"
#include "tools/UITool.h"
#include "dialog/DialogTool.h"

namespace {

using battleresult::kResultPanelTag;
using battleresult::kResultPanelZ;
constexpr int64_t ERROR_CODE_GENERIC_FAILURE = Errors::kGenericFailure;
constexpr const char* kTickKey = "RoleLayer.tick";
constexpr const char* kClockKey = "RoleLayer.clock";
constexpr int kGuideResumeTime = 1750;

engine::Value colorValue(engine::Color3B c) {
    return engine::Value(engine::Value::List{engine::Value(int(c.r)), engine::Value(int(c.g)), engine::Value(int(c.b))});
}

const engine::Color3B kGreen(0, 255, 0);
const engine::Color3B kWhite(255, 255, 255);

}  // namespace

RoleLayer::RoleLayer(const ScreenContext& context)
    : context_(context), model_(*context.battle), swop_train(model_.swop_train) {
    model_.setView(this);
    model_.setSpawn([tables = context.tables](int64_t heroId, const BuildAttri& attri, bool benemy) -> std::shared_ptr<Combatant> {
        return RoleSprite::create(heroId, attri, benemy, tables->HeroInfo.find(heroId));
    });
}

// The model is a member and is destroyed only after this body, so the view is taken away first;
// otherwise a late report would reach a layer whose own members are being torn down.
RoleLayer::~RoleLayer() { model_.setView(nullptr); }

// Two steps are needed because init calls weak_from_this, which yields an empty pointer until a
// shared pointer owns the layer.
std::shared_ptr<RoleLayer> RoleLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<RoleLayer>(context);
    layer->init();
    return layer;
}

void RoleLayer::init() {
    EffectTool::shared().setStage(weak_from_this());
    initHeroAndEnemy();
    startCombat();
}

// Runs from init and again whenever the initHeroAndEnemy event is raised, so it has to clear what
// an earlier battle left. Called through create, the layer has no parent yet and the panel removal
// is skipped.
void RoleLayer::initHeroAndEnemy() {
    if (Node* parent = getParent()) parent->removeChildByTag(kResultPanelTag);
    const lineup::BattleSources from = GameTool::sourcesOf(context_);
    LoadHero(GameTool::shared().getOurCombatArray(from));
    LoadEnemy(GameTool::shared().getEnemyMsg(from));
    // The model starts after both sides stand on their cells, and the events go out last, when the
    // sums and counters hold the new battle's values.
    model_.start();
    settings().combat_gold_number = 0;
    settings().combat_chest_number = 0;
    context_.applyEvent("updateCombatMenu");
    context_.applyEvent("updataCombatBackGround");
    context_.applyEvent("RoleBgLayer_updataUI");
}

// Enters the unit in the model and on the layer under matching numbers: own slot 5 has tag 5,
// enemy slot 5 has tag 105. Position and z-order come from tables indexed by row and column.
void RoleLayer::place(const std::shared_ptr<RoleSprite>& role, int slot, bool benemy) {
    int row = gridRow(slot), column = gridColumn(slot);
    model_.place(role, slot, benemy);
    role->setScale(role->_scale);
    role->setPosition(benemy ? context_.tables->enemy_cps[row][column] : context_.tables->our_cps[row][column]);
    int z = benemy ? context_.tables->enemy_zOrder[row][column] : context_.tables->our_zOrder[row][column];
    addChild(role, z, benemy ? 100 + slot : slot);
}

void RoleLayer::LoadHero(const Lineup& lineup) {
    for (int tag = 1; tag <= 9; ++tag)
        while (getChildByTag(tag)) removeChildByTag(tag);
    model_.clearSide(false);
    click_hero = 0;
    move_hero = 0;
    bClick = true;
    swop_time = 0;
    click_valid_time = 0;
    // Reset first because a line-up may hold no leader. Should two entries be marked, the higher
    // slot wins, as the loop runs upward.
    settings().leader_tag.reset();
    int placed = 0;
    for (int slot = 1; slot <= 9; ++slot) {
        auto it = lineup.find(slot);
        if (it == lineup.end()) continue;
        auto role = RoleSprite::create(it->second.heroId, it->second.attri, false,
                                       context_.tables->HeroInfo.find(it->second.heroId));
        if (!role) continue;
        place(role, slot, false);
        if (it->second.attri.leader.value_or(false)) settings().leader_tag = slot;
        ++placed;
    }
    // Counts the figures really placed, not the entries: five entries of which one gives no figure
    // make 4. combatFinish hands both sums to rateStars.
    settings().hero_sum = placed;
    settings().all_hero_sum = placed;
}

void RoleLayer::LoadEnemy(const Lineup& lineup) {
    for (int tag = 101; tag <= 109; ++tag)
        while (getChildByTag(tag)) removeChildByTag(tag);
    model_.clearSide(true);
    int placed = 0;
    for (int slot = 1; slot <= 9; ++slot) {
        auto it = lineup.find(slot);
        if (it == lineup.end()) continue;
        auto role = RoleSprite::create(it->second.heroId, it->second.attri, true,
                                       context_.tables->HeroInfo.find(it->second.heroId));
        if (!role) continue;
        place(role, slot, true);
        ++placed;
    }
    settings().enemy_sum = placed;
}

void RoleLayer::startCombat() {
    schedule([this](float) { update(); }, kTick, kTickKey);
    // The model's own clock runs after its tick in every frame, as motions run after timers.
    schedule([this](float dt) { model_.advance(dt); }, 0, kClockKey);
}

void RoleLayer::update() {
    GuideManager* guide = context_.guide;
    // While the novice guide is up the swap block, the selection and the model's tick all stand
    // still. The clock schedule is separate and still advances the model.
    if (guide && guide->isNoviceGuide()) return;
    if (guide && settings().combat_type == CombatType::GuideBattle && settings().remain_time == kGuideResumeTime)
        guide->resume();
    // Both counters run on below zero: touches test whether swop_time is above zero, and a
    // selection ends on the one tick where its counter equals zero. Set to 30, that is the 30th
    // tick, three seconds at 0.1 second each.
    --swop_time;
    --click_valid_time;
    if (click_valid_time == 0 && click_hero != 0) {
        showOwnCells(kWhite, {getCpIndex(click_hero)});
        click_hero = 0;
    }
    model_.tick();
}

// Returns the column first and the row second: slot 6 gives 5 % 3 + 1 = 3 and 5 / 3 + 1 = 2. The
// touch code goes back with (2 - 1) * 3 + 3 = 6.
std::pair<int, int> RoleLayer::getCpIndex(int slot) { return {(slot - 1) % 3 + 1, (slot - 1) / 3 + 1}; }

std::shared_ptr<RoleSprite> RoleLayer::getRoleNode(int tag) const {
    return std::dynamic_pointer_cast<RoleSprite>(model_.occupant(tag));
}

std::shared_ptr<RoleSprite> RoleLayer::getRole(const CellRef& cell) const {
    if (cell.x < 1 || cell.x > 3 || cell.y < 1 || cell.y > 3) return nullptr;
    auto role = getRoleNode(cell.tag());
    return role && !role->bDie ? role : nullptr;
}

engine::Vec2 RoleLayer::getCp(const CellRef& cell) const { return battle::Battlefield::pointOf(cell); }

bool RoleLayer::livingOwn(int tag) const {
    // Zero means nothing is picked and enemy tags start at 101; both fail here, so callers may
    // pass move_hero as it stands.
    if (tag < 1 || tag > 9) return false;
    auto role = getRoleNode(tag);
    return role && !role->bDie;
}

void RoleLayer::showOwnCells(engine::Color3B color, const std::vector<std::pair<int, int>>& cells) {
    engine::Value::List list;
    for (auto [x, y] : cells) {
        engine::Value cell;
        cell.set("x", engine::Value(x));
        cell.set("y", engine::Value(y));
        list.push_back(std::move(cell));
    }
    context_.applyEvent("showRoleBg", {engine::Value(false), colorValue(color), engine::Value(std::move(list))});
}

void RoleLayer::markCells(const std::vector<std::pair<int, int>>& cells) { showOwnCells(kGreen, cells); }

// --- touch ----------------------------------------------------------------------------

void RoleLayer::onTouchBegan(engine::Vec2 point) {
    if (settings().combat_type == CombatType::Pvp) return;
    // During the block after a swap, or with no swaps left, bClick marks the touch as dead. The
    // listener claims it regardless, so onTouchMoved and onTouchEnded rely on the flag to ignore
    // the rest.
    if (swop_time > 0 || settings().swop_times <= 0) {
        bClick = false;
        return;
    }
    bClick = true;
    click_cp = point;
    auto cell = GameTool::shared().getRecentlyCp(point);
    int slot = cell ? (cell->y - 1) * 3 + cell->x : 0;
    if (slot && livingOwn(slot)) {
        move_hero = slot;
        markCells({{cell->x, cell->y}});
    } else {
        // A touch that begins away from every living own unit drags nothing, whatever an
        // earlier touch picked.
        move_hero = 0;
    }
}

void RoleLayer::onTouchMoved(engine::Vec2 point) {
    if (settings().combat_type == CombatType::Pvp || !bClick) return;
    auto role = move_hero ? getRoleNode(move_hero) : nullptr;
    if (!role) return;
    std::vector<std::pair<int, int>> cells{{role->x, role->y}};
    if (auto near = GameTool::shared().getRecentlyCp(point); near && (near->x != role->x || near->y != role->y))
        cells.push_back({near->x, near->y});
    markCells(cells);
}

void RoleLayer::onTouchEnded(engine::Vec2 point) {
    if (settings().combat_type == CombatType::Pvp || !bClick) return;
    GameTool& tool = GameTool::shared();
    // An end less than 10 units from the start counts as a tap, a longer way as a drag or swipe.
    // The first tap selects a living own unit for kSelectionTicks; a second on the same cell drops
    // the selection, and one on another cell swaps.
    if (LuaTool::distanceTwoCp(point, click_cp) < kTapDistance) {
        auto cell = tool.getRecentlyCp(point);
        if (!cell) return;
        int slot = (cell->y - 1) * 3 + cell->x;
        if (click_hero == 0) {
            if (livingOwn(move_hero)) {
                click_hero = move_hero;
                click_valid_time = kSelectionTicks;
                markCells({{cell->x, cell->y}});
            }
            return;
        }
        if (slot == click_hero) {
            click_hero = 0;
            context_.applyEvent("hideRoleBg", {engine::Value(false)});
            return;
        }
        // Both cells are marked before the model is asked. The marks go when swapped raises
        // hideRoleBg, which may be later if the swap waits in swop_train.
        markCells({{cell->x, cell->y}, getCpIndex(click_hero)});
        swopHero(click_hero, slot);
        return;
    }
    context_.applyEvent("hideRoleBg", {engine::Value(false)});
    if (!livingOwn(move_hero)) return;
    auto cell = tool.getRecentlyCp(point);
    if (!cell) return;
    int slot = (cell->y - 1) * 3 + cell->x;
    if (slot != move_hero) {
        swopHero(move_hero, slot);
        return;
    }
    swipe(move_hero, point);
}

void RoleLayer::swipe(int fromTag, engine::Vec2 to) {
    auto role = getRoleNode(fromTag);
    if (!role) return;
    double vx = to.x - click_cp.x, vy = to.y - click_cp.y;
    // The angle is folded into 0 to 90 degrees, and the signs of vx and vy give the direction. Up
    // to 67.5 the column changes and above 22.5 the row does, so the band between moves
    // diagonally: (30, 30) is 45 degrees and changes both. A vx of zero counts as 90, which avoids
    // the division.
    double angle = vx == 0 ? 90.0 : std::fabs(std::atan(vy / vx)) * 180.0 / M_PI;
    int column = role->x, row = role->y;
    if (angle <= 67.5) {
        // On screen the columns stand left 2, middle 1, right 3.
        if (vx > 0) column = column == 1 ? 3 : (column == 2 ? 1 : 0);
        else column = column == 1 ? 2 : (column == 3 ? 1 : 0);
    }
    if (angle > 22.5) row = vy > 0 ? row - 1 : row + 1;
    if (column < 1 || column > 3 || row < 1 || row > 3) return;
    swopHero(fromTag, (row - 1) * 3 + column);
}

void RoleLayer::swopHero(int first, int second) {
    // The picks are cleared before the swap because they name slots, and after it those slots may
    // hold other units.
    click_hero = 0;
    move_hero = 0;
    model_.swap(first, second);
}

void RoleLayer::queuedSwapsApply() {
    click_hero = 0;
    move_hero = 0;
}

void RoleLayer::swapped(int first, int second) {
    swop_time = kSwapBlockTicks;
    context_.applyEvent("hideRoleBg", {engine::Value(false)});
    context_.applyEvent("updateSwopItem");
    // The model has already exchanged the occupants, so each slot is asked for its new unit, which
    // takes that slot's tag, place and z-order. A slot may be empty when a unit moved to a free
    // cell. The tag has to follow because LoadHero clears figures by it.
    for (int slot : {second, first}) {
        auto role = getRoleNode(slot);
        if (!role) continue;
        int row = gridRow(slot), column = gridColumn(slot);
        role->setTag(slot);
        role->setScale(role->_scale);
        role->setPosition(context_.tables->our_cps[row][column]);
        role->setLocalZOrder(context_.tables->our_zOrder[row][column]);
    }
}

// --- what the model reports -----------------------------------------------------------

void RoleLayer::battleEnded() { combatFinish(); }

void RoleLayer::missAt(const CellRef& cell) {
    engine::Vec2 p = getCp(cell);
    EffectTool::shared().addMissEff(p.x, p.y);
}

void RoleLayer::screenFlash(double seconds) { EffectTool::shared().backGroundEff(seconds); }

void RoleLayer::warnCells(bool ownSideShown, bool on, const std::vector<CellRef>& cells) {
    context_.applyEvent("showWarn", {engine::Value(ownSideShown), engine::Value(on), cellsToValue(cells)});
}

void RoleLayer::fell(Combatant& unit) {
    // A selection must not outlive its unit. move_hero needs no such step, as onTouchEnded checks
    // that unit with livingOwn.
    if (click_hero == unit.cellTag()) click_hero = 0;
}

void RoleLayer::leaderFell() {
    context_.applyEvent("leaderDie");
}

void RoleLayer::processEffect(const Combatant& caster, const SkillCast& cast, const std::vector<engine::Vec2>& shower) {
    using namespace engine;
    const auto* c = dynamic_cast<const RoleSprite*>(&caster);
    if (!c || !cast.skill_info) return;
    const SkillInfoRow& row = *cast.skill_info;
    const EffectInfoRow* eff = EffectTool::effectRow(row.EFF2);
    EffectTool& effects = EffectTool::shared();
    Vec2 from = c->getPosition();
    // T_EFF2 chooses how the effect travels: a flight to each aimed cell, a shower over the points
    // passed in, a standing effect on the first cell, a single flight to it, or an effect at the
    // caster. The tests for an empty roles list guard front(), which is undefined on an empty
    // vector.
    switch (row.T_EFF2) {
    case 1:
        for (const CellRef& cell : cast.roles) effects.playUnFixCp(this, 0, from, getCp(cell), eff);
        break;
    case 2: effects.playShower(this, shower, 0.04f, eff); break;
    case 3:
        if (!cast.roles.empty()) effects.playFixCp(this, 0, getCp(cast.roles.front()), eff);
        break;
    case 4:
        if (!cast.roles.empty()) effects.playUnFixCp(this, 0, from, getCp(cast.roles.front()), eff);
        break;
    case 5: {
        effects.playShower(this, shower, 0.06f, eff);
        // The middle cell of the side opposite the caster: row 2, and column 1, which stands in
        // the middle on screen. The picture put there removes itself after 2.5 seconds.
        Vec2 centre = getCp(CellRef{!c->benemy, 1, 2});
        auto sprite = Sprite::createWithSpriteFrameName("skill_83_1.png");
        sprite->setScale(3);
        sprite->setPosition(centre);
        addChild(sprite, 99);
        sprite->runAction(Sequence::create({DelayTime::create(2.5f), RemoveSelf::create()}));
        break;
    }
    case 6: effects.playFixCp(this, 0, from, eff); break;
    default: break;
    }
}

void RoleLayer::summoned(Combatant& unit, const SkillInfoRow& row) {
    auto* figure = dynamic_cast<RoleSprite*>(&unit);
    if (!figure) return;
    CellRef cell = unit.cell();
    figure->setPosition(getCp(cell));
    figure->setScale(unit._scale);
    // Enemy summons in lower rows are drawn in front: row 1 gets 102 and row 3 gets 100. Own
    // summons share 100.
    int z = unit.benemy ? 100 + 3 - cell.y : 100;
    EffectTool::shared().addAvaterEff(figure->figure(), figure->benemy, row.BEATK_AV_ID);
    EffectTool::shared().playFixCp(figure, 0, engine::Vec2(0, 0), EffectTool::effectRow(row.EFF3));
    addChild(figure->shared_from_this(), z, cell.tag());
}

void RoleLayer::left(Combatant& unit) {
    auto* figure = dynamic_cast<RoleSprite*>(&unit);
    // Only a figure still on this layer is taken off; one already removed, as when a line-up is
    // cleared, is passed over.
    if (figure && figure->getParent() == this) figure->removeFromParent();
}

// --- scene life -----------------------------------------------------------------------

void RoleLayer::onEnter() {
    engine::Layer::onEnter();
    if (auto c = context_.events.lock()) {
        auto weak = weakSelf<RoleLayer>();
        c->registerFn("initHeroAndEnemy", std::weak_ptr<void>(weak), [weak](const CallManger::Args&) {
            if (auto self = weak.lock()) self->initHeroAndEnemy();
        });
    }
    // Every battle rolls differently: the generator starts again from the clock (a test
    // fixes the clock to replay a battle).
    GameRandom::instance().seedFromClock();
    // Entering twice must not add a second listener, or one touch would be handled twice. onExit
    // resets the pointer so that a later entry adds one again.
    if (!listener_) {
        auto listener = std::make_shared<engine::TouchListener>();
        auto weak = weakSelf<RoleLayer>();
        listener->onBegan = [weak](engine::Touch& t) {
            if (auto self = weak.lock()) self->onTouchBegan(t.location);
            return engine::TouchBegan::claimOnly();
        };
        listener->onMoved = [weak](engine::Touch& t) {
            if (auto self = weak.lock()) self->onTouchMoved(t.location);
            return false;
        };
        listener->onEnded = [weak](engine::Touch& t) {
            if (auto self = weak.lock()) self->onTouchEnded(t.location);
            return false;
        };
        listener_ = engine::Director::instance().getTouchDispatcher().addListener(listener, this);
    }
}

void RoleLayer::onExit() {
    if (auto c = context_.events.lock()) c->unRegisterFn("initHeroAndEnemy");
    if (listener_) {
        engine::Director::instance().getTouchDispatcher().removeListener(listener_);
        listener_.reset();
    }
    unschedule(kTickKey);
    unschedule(kClockKey);
    engine::Layer::onExit();
}

// --- battle end -------------------------------------------------------------------------

namespace {

// The battle scene is left for the main scene when it is the one on screen.
void popBattleScene(const std::weak_ptr<engine::Node>& container) {
    auto node = container.lock();
    if (!node) return;
    // popScene takes off whichever scene is running, so the battle's scene has to be that one;
    // otherwise a late reply would close a screen opened since.
    engine::Node* scene = node->getRootNode();
    if (scene && scene == engine::Director::instance().getRunningScene()) engine::Director::instance().popScene();
}

// A result panel goes onto the battle container only while the battle scene is still up;
// a reply that comes later has done its mirror work already and shows nothing.
void showResultPanel(const std::weak_ptr<engine::Node>& container, const ScreenContext& context, const char* modulePath,
                     ScreenArgs args) {
    auto node = container.lock();
    if (!node || node->getRootNode() != engine::Director::instance().getRunningScene()) return;
    auto cls = findScreenClass(modulePath);
    if (!cls) return;
    if (engine::NodePtr panel = cls->create(context, args)) node->addChild(panel, kResultPanelZ, kResultPanelTag);
}

void sendOn(ServerLink& link, battleresult::Link which, ServerLink::Callback callback, int message,
            engine::Value::List values) {
    if (which == battleresult::Link::Center)
        link.send2Center(std::move(callback), message, std::move(values));
    else
        link.send(std::move(callback), message, std::move(values));
}

// A refused or unusable result leaves the mirror as it was; the player is told and taken
// back, since the battle has no other way out once it has ended.
void onRefusedResult(const std::weak_ptr<engine::Node>& container) {
    engine::log("battle: the server refused the result");
    DialogTool::hint(ERROR_CODE_GENERIC_FAILURE);
    popBattleScene(container);
}

}  // namespace

void RoleLayer::combatFinish() {
    engine::log("battle: finished, own ", settings().hero_sum, " enemy ", settings().enemy_sum, " time ",
                settings().remain_time);
    // The panel goes on the parent, beside the field, or on the field itself if it has none. The
    // pointer is weak because the server may answer after the battle scene is gone.
    std::weak_ptr<engine::Node> container =
        getParent() ? getParent()->weak_from_this() : std::weak_ptr<engine::Node>(weak_from_this());
    int type = settings().combat_type;
    if (type == CombatType::GuideBattle) {
        popBattleScene(container);
        return;
    }
    int stars = battleresult::rateStars(settings().remain_time, settings().hero_sum, settings().all_hero_sum);
    last_stars = stars;
    std::shared_ptr<ServerLink> link = context_.link.lock();
    const battleresult::ResultReport* report = battleresult::resultReportOf(type);
    // The reply callbacks read the battle's ids now: a later battle may change them.
    const battleresult::FoughtBattle fought = battleresult::FoughtBattle::of(settings());
    // Zero stars is a defeat. The failure panel opens at once and the message goes out without a
    // callback, so the server's answer changes nothing here. Types without a loss entry stop after
    // the panel.
    if (stars == 0) {
        if (auto ui = context_.router.lock()) ui->openui("failed");
        if (!report || !report->loss) return;
        if (report->refreshEvent) context_.applyEvent(report->refreshEvent);
        if (report->lost) report->lost(fought);
        if (link) sendOn(*link, report->link, nullptr, report->message, report->loss(fought));
        return;
    }
    if (!link) {
        engine::log("battle: no server link; the result is not reported");
        return;
    }
    if (!report) {
        engine::log("battle: combat type ", type, " reports nothing");
        return;
    }
    // A win waits for the server. The callback holds copies of the context, ids and stars and does
    // not touch this, since the layer may be destroyed before the reply comes. If accepted yields
    // no panel values the result counts as refused; otherwise the refresh event is raised before
    // the panel is built.
    sendOn(*link, report->link, [container, context = context_, report, fought, stars](int, const engine::Value::List& values) {
        std::optional<engine::Value::List> panel = report->accepted(fought, stars, values);
        if (!panel) return onRefusedResult(container);
        if (report->refreshEvent) context.applyEvent(report->refreshEvent);
        showResultPanel(container, context, report->panel, ScreenArgs(panel->begin(), panel->end()));
    }, report->message, report->win(fought, stars));
}
