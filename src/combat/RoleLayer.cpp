#include "combat/RoleLayer.h"

#include <cmath>

#include "Global.h"
#include "combat/RoleSprite.h"
#include "commonData/CombatData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Director.h"
#include "engine/Time.h"
#include "guide/GuideManager.h"
#include "manager/CallManger.h"
#include "tools/GameRandom.h"
#include "tools/GameTool.h"
#include "tools/LuaTool.h"
#include "tools/TalentTool.h"

namespace {

constexpr int kResultPanelTag = 135;
constexpr const char* kTickKey = "RoleLayer.tick";
constexpr int kGuideResumeTime = 1750;

CallManger* calls() { return Global::instance().CallManger.get(); }

void applyFn(const char* name, const engine::Value::List& args = {}) {
    if (CallManger* c = calls()) c->applyFn(name, args);
}

engine::Value colorValue(engine::Color3B c) {
    return engine::Value(engine::Value::List{engine::Value(int(c.r)), engine::Value(int(c.g)), engine::Value(int(c.b))});
}

const engine::Color3B kGreen(0, 255, 0);
const engine::Color3B kWhite(255, 255, 255);

}  // namespace

RoleLayer::RoleLayer() = default;
RoleLayer::~RoleLayer() = default;

std::shared_ptr<RoleLayer> RoleLayer::create() {
    auto layer = std::make_shared<RoleLayer>();
    layer->init();
    return layer;
}

void RoleLayer::init() {
    COMBAT_DATA.roles_layer = std::static_pointer_cast<RoleLayer>(shared_from_this());
    initHeroAndEnemy();
    startCombat();
}

void RoleLayer::initHeroAndEnemy() {
    if (Node* parent = getParent()) parent->removeChildByTag(kResultPanelTag);
    LoadHero(GameTool::shared().getOurCombatArray());
    LoadEnemy(GameTool::shared().getEnemyMsg());
    swop_train.clear();
    COMBAT_DATA.atk_tag = 0;
    COMBAT_DATA.remain_time = kStartTime;
    COMBAT_DATA.swop_times = kStartSwaps;
    COMBAT_DATA.combat_gold_number = 0;
    COMBAT_DATA.combat_chest_number = 0;
    COMBAT_DATA.b_combating = true;
    applyFn("updateCombatMenu");
    applyFn("updataCombatBackGround");
    applyFn("RoleBgLayer_updataUI");
}

void RoleLayer::place(const std::shared_ptr<RoleSprite>& role, int slot, bool benemy) {
    int row = gridRow(slot), column = gridColumn(slot);
    role->x = column;
    role->y = row;
    role->_scale = benemy ? COMBAT_INFO.enemy_scale[row][column] : COMBAT_INFO.our_scale[row][column];
    role->setScale(role->_scale);
    role->setPosition(benemy ? COMBAT_INFO.enemy_cps[row][column] : COMBAT_INFO.our_cps[row][column]);
    int z = benemy ? COMBAT_INFO.enemy_zOrder[row][column] : COMBAT_INFO.our_zOrder[row][column];
    addChild(role, z, benemy ? 100 + slot : slot);
}

void RoleLayer::LoadHero(const Lineup& lineup) {
    for (int tag = 1; tag <= 9; ++tag)
        while (getChildByTag(tag)) removeChildByTag(tag);
    click_hero = 0;
    move_hero = 0;
    bClick = true;
    swop_time = 0;
    click_valid_time = 0;
    COMBAT_DATA.leader_tag.reset();
    int placed = 0;
    for (int slot = 1; slot <= 9; ++slot) {
        auto it = lineup.find(slot);
        if (it == lineup.end()) continue;
        auto role = RoleSprite::create(it->second.heroId, it->second.attri, false,
                                       COMBAT_INFO.HeroInfo.find(it->second.heroId));
        if (!role) continue;
        place(role, slot, false);
        if (it->second.attri.leader.value_or(false)) COMBAT_DATA.leader_tag = slot;
        ++placed;
    }
    COMBAT_DATA.hero_sum = placed;
    COMBAT_DATA.all_hero_sum = placed;
}

void RoleLayer::LoadEnemy(const Lineup& lineup) {
    for (int tag = 101; tag <= 109; ++tag)
        while (getChildByTag(tag)) removeChildByTag(tag);
    int placed = 0;
    for (int slot = 1; slot <= 9; ++slot) {
        auto it = lineup.find(slot);
        if (it == lineup.end()) continue;
        auto role = RoleSprite::create(it->second.heroId, it->second.attri, true,
                                       COMBAT_INFO.HeroInfo.find(it->second.heroId));
        if (!role) continue;
        place(role, slot, true);
        ++placed;
    }
    COMBAT_DATA.enemy_sum = placed;
}

void RoleLayer::startCombat() {
    schedule([this](float) { update(); }, kTick, kTickKey);
}

void RoleLayer::update() {
    if (GuideManager::instance().isNoviceGuide()) return;
    if (COMBAT_DATA.combat_type == 5 && COMBAT_DATA.remain_time == kGuideResumeTime) GuideManager::instance().resume();
    --swop_time;
    --click_valid_time;
    if (click_valid_time == 0 && click_hero != 0) {
        showOwnCells(kWhite, {getCpIndex(click_hero)});
        click_hero = 0;
    }
    if (!COMBAT_DATA.b_combating) return;
    --COMBAT_DATA.remain_time;
    if (COMBAT_DATA.hero_sum <= 0 || COMBAT_DATA.enemy_sum <= 0) {
        // The own side is tested first: a battle where both sides fall together is lost.
        COMBAT_DATA.b_combating = false;
        combatFinish();
        return;
    }
    if (COMBAT_DATA.atk_tag == 0 && !swop_train.empty()) {
        auto queued = std::move(swop_train);
        swop_train.clear();
        for (auto [first, second] : queued) swopHero(first, second);
    }
    COMBAT_DATA.atk_tag = GameTool::shared().getAtkRoleTag();
    TalentTool::shared().updataTalent();
    for (int base : {0, 100}) {
        for (int slot = 1; slot <= 9; ++slot) {
            auto role = getRoleNode(base + slot);
            if (role && !role->bDie) role->updata();
        }
    }
}

std::pair<int, int> RoleLayer::getCpIndex(int slot) { return {(slot - 1) % 3 + 1, (slot - 1) / 3 + 1}; }

std::shared_ptr<RoleSprite> RoleLayer::getRoleNode(int tag) const {
    return std::dynamic_pointer_cast<RoleSprite>(getChildByTag(tag));
}

std::shared_ptr<RoleSprite> RoleLayer::getRole(const CellRef& cell) const {
    if (cell.x < 1 || cell.x > 3 || cell.y < 1 || cell.y > 3) return nullptr;
    auto role = getRoleNode(cell.tag());
    return role && !role->bDie ? role : nullptr;
}

engine::Vec2 RoleLayer::getCp(const CellRef& cell) const {
    int x = std::clamp(cell.x, 1, 3), y = std::clamp(cell.y, 1, 3);
    return cell.benemy ? COMBAT_INFO.enemy_cps[y][x] : COMBAT_INFO.our_cps[y][x];
}

bool RoleLayer::livingOwn(int tag) const {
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
    applyFn("showRoleBg", {engine::Value(false), colorValue(color), engine::Value(std::move(list))});
}

void RoleLayer::markCells(const std::vector<std::pair<int, int>>& cells) { showOwnCells(kGreen, cells); }

// --- touch ----------------------------------------------------------------------------

void RoleLayer::onTouchBegan(engine::Vec2 point) {
    if (COMBAT_DATA.combat_type == 3) return;
    if (swop_time > 0 || COMBAT_DATA.swop_times <= 0) {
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
    if (COMBAT_DATA.combat_type == 3 || !bClick) return;
    auto role = move_hero ? getRoleNode(move_hero) : nullptr;
    if (!role) return;
    std::vector<std::pair<int, int>> cells{{role->x, role->y}};
    if (auto near = GameTool::shared().getRecentlyCp(point); near && (near->x != role->x || near->y != role->y))
        cells.push_back({near->x, near->y});
    markCells(cells);
}

void RoleLayer::onTouchEnded(engine::Vec2 point) {
    if (COMBAT_DATA.combat_type == 3 || !bClick) return;
    GameTool& tool = GameTool::shared();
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
            applyFn("hideRoleBg", {engine::Value(false)});
            return;
        }
        markCells({{cell->x, cell->y}, getCpIndex(click_hero)});
        swopHero(click_hero, slot);
        return;
    }
    applyFn("hideRoleBg", {engine::Value(false)});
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
    click_hero = 0;
    move_hero = 0;
    if (first == second) return;
    auto a = getRoleNode(first);
    auto b = getRoleNode(second);
    if (!a && !b) return;
    if (COMBAT_DATA.atk_tag != 0) {
        swop_train.push_back({first, second});
        return;
    }
    // Swaps are counted when they apply; one queued beyond the swaps left is dropped, so
    // the count never goes below 0.
    if (COMBAT_DATA.swop_times <= 0) {
        engine::log("battle: swap of ", first, " and ", second, " dropped: no swaps left");
        return;
    }
    swop_time = kSwapBlockTicks;
    --COMBAT_DATA.swop_times;
    applyFn("hideRoleBg", {engine::Value(false)});
    applyFn("updateSwopItem");
    auto moveTo = [this](const std::shared_ptr<RoleSprite>& role, int slot) {
        if (!role) return;
        int row = gridRow(slot), column = gridColumn(slot);
        role->setTag(slot);
        role->x = column;
        role->y = row;
        role->_scale = COMBAT_INFO.our_scale[row][column];
        role->setScale(role->_scale);
        role->setPosition(COMBAT_INFO.our_cps[row][column]);
        role->setLocalZOrder(COMBAT_INFO.our_zOrder[row][column]);
    };
    moveTo(a, second);
    moveTo(b, first);
}

// --- scene life -----------------------------------------------------------------------

void RoleLayer::onEnter() {
    engine::Layer::onEnter();
    if (CallManger* c = calls()) {
        std::weak_ptr<RoleLayer> weak = std::static_pointer_cast<RoleLayer>(shared_from_this());
        c->registerFn("initHeroAndEnemy", std::weak_ptr<void>(weak), [weak](const CallManger::Args&) {
            if (auto self = weak.lock()) self->initHeroAndEnemy();
        });
    }
    // Every battle rolls differently: the generator starts again from the clock (a test
    // fixes the clock to replay a battle).
    GameRandom::instance().seed(uint64_t(engine::Clock::epochSeconds()));
    if (!listener_) {
        auto listener = std::make_shared<engine::TouchListener>();
        std::weak_ptr<RoleLayer> weak = std::static_pointer_cast<RoleLayer>(shared_from_this());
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
    if (CallManger* c = calls()) c->unRegisterFn("initHeroAndEnemy");
    if (listener_) {
        engine::Director::instance().getTouchDispatcher().removeListener(listener_);
        listener_.reset();
    }
    unschedule(kTickKey);
    engine::Layer::onExit();
}

// --- battle end -------------------------------------------------------------------------
// Stand-in until the battle end with its stars, result messages and panels: a finished
// battle leaves the scene at once, whatever its outcome.
void RoleLayer::combatFinish() {
    engine::log("battle: finished, own ", COMBAT_DATA.hero_sum, " enemy ", COMBAT_DATA.enemy_sum, " time ",
                COMBAT_DATA.remain_time);
    Node* scene = getRootNode();
    if (scene && scene == engine::Director::instance().getRunningScene()) engine::Director::instance().popScene();
}
