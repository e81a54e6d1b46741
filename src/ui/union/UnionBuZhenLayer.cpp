/*
 * Edits the guild dungeon team directly in the shared union_heros_msg map, keyed by grid slot,
 * with no working copy to confirm or cancel. Taps become picks; a first pick is only marked, and a
 * second one that calls for an exchange goes to swopHero. Changes to the map end in updata, which
 * throws the whole widget tree away and derives the grid, the hero count and the list of offered
 * heroes from the map again. The touch listener lives from onEnter to onExit, and leaving the
 * screen fires the event that lets others redraw.
 */
#include "ui/union/UnionBuZhenLayer.h"

#include <cmath>

#include "Global.h"
#include "commonData/AppData.h"
#include "commonData/CombatData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/DialogTool.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "manager/CallManger.h"
#include "tools/ScreenKit.h"
#include "tools/LuaTool.h"
#include "tools/Texts.h"
#include "tools/UITool.h"
#include "ui/union/UnionTeam.h"
#include "ui/union/UnionWidgets.h"

namespace {

constexpr const char* kEvent = "union_selectHero";
constexpr float kFrameWidth = 700;
constexpr float kFrameHeight = 900;
constexpr float kFrameY = 550;
constexpr float kListWidth = 570;
constexpr float kListHeight = 365;
constexpr float kListBottom = 200;
constexpr float kRowHeight = 122;
// Columns middle, left, right; rows top to bottom.
constexpr float kColumnX[] = {385, 280, 490};
constexpr float kRowY[] = {846, 741, 636};

using Pick = UnionBuZhenLayer::Pick;

}  // namespace

// Slots count from 1, row by row, and each row starts with the middle column. Slot 5 is index 4,
// so column 1 and row 1, which gives (280, 741). Values outside 1 to 9 are clamped to the nearest
// slot, so 0 gives the centre of slot 1.
engine::Vec2 UnionBuZhenLayer::cellCentre(int slot) {
    int index = std::clamp(slot, 1, kSlots) - 1;
    return engine::Vec2(kColumnX[index % 3], kRowY[index / 3]);
}

// Centres lie 105 apart and a cell reaches 50 each way, so no point hits two cells and the scan
// order does not matter. The strips between cells hit nothing: x 333 is 52 from the middle column
// and 53 from the left one.
std::optional<int> UnionBuZhenLayer::cellAt(engine::Vec2 point) {
    for (int slot = 1; slot <= kSlots; ++slot) {
        engine::Vec2 c = cellCentre(slot);
        if (std::fabs(point.x - c.x) <= kHitHalf && std::fabs(point.y - c.y) <= kHitHalf) return slot;
    }
    return std::nullopt;
}

std::shared_ptr<UnionBuZhenLayer> UnionBuZhenLayer::create(std::map<int64_t, UnionMember> members,
                                                           const ScreenContext& context) {
    auto layer = std::make_shared<UnionBuZhenLayer>();
    layer->context_ = context;
    layer->init(std::move(members));
    return layer;
}

bool UnionBuZhenLayer::init(std::map<int64_t, UnionMember> members) {
    setName("UnionBuZhenLayer");
    setContentSize(engine::Size(float(APP_DATA.APP_WIDTH), float(APP_DATA.APP_HEIGHT)));
    members_ = std::move(members);
    // Must be set before updata, which uses it for the limit label and for the plus signs. It is
    // read once here, so the limit stays as it is while the editor is open.
    limit_ = guild::heroLimit(context_.tables->UnionPveInfo.find(context_.battle->union_map_id));
    updata();
    return true;
}

// Only a grid cell can hold the leader; a head pick gives false whatever hero it shows.
bool UnionBuZhenLayer::holdsLeader(const Pick& p) const {
    if (p.kind != Pick::Kind::Cell) return false;
    auto it = context_.battle->union_heros_msg.find(p.index);
    return it != context_.battle->union_heros_msg.end() && it->second.mHeroid == guild::leaderHero(*context_.data);
}

// False for a head or for no pick at all, so a false result does not mean that the pick has a
// hero.
bool UnionBuZhenLayer::isEmptyCell(const Pick& p) const {
    return p.kind == Pick::Kind::Cell && !context_.battle->union_heros_msg.count(p.index);
}

// Head places count from 1 while heads_ counts from 0. The entry is returned as a copy, which
// swopHero relies on when it overwrites the map.
std::optional<UnionHeroEntry> UnionBuZhenLayer::entryOf(const Pick& p) const {
    if (p.kind == Pick::Kind::Head) {
        if (p.index < 1 || size_t(p.index) > heads_.size()) return std::nullopt;
        return heads_[size_t(p.index - 1)].hero;
    }
    if (p.kind == Pick::Kind::Cell) {
        auto it = context_.battle->union_heros_msg.find(p.index);
        if (it != context_.battle->union_heros_msg.end()) return it->second;
    }
    return std::nullopt;
}

// The selection, heads_ and cells_ all refer to the tree being dropped, so they are cleared along
// with it. A head's place may stand for another member after the rebuild; do not carry a pick or a
// widget pointer across this call.
void UnionBuZhenLayer::updata() {
    if (build_) build_->removeFromParent();
    build_ = engine::Node::create();
    build_->setName("build");
    addChild(build_);
    selection_ = {};
    heads_.clear();
    cells_.fill(nullptr);
    auto weak = weakSelf<UnionBuZhenLayer>();

    // The cover darkens but takes no touch itself: the editor's own listener takes them
    // all, after its widgets.
    build_->addChild(engine::LayerColor::create(engine::Color4B(1, 1, 1, 0x88), float(APP_DATA.APP_WIDTH),
                                                float(APP_DATA.APP_HEIGHT)));
    float top = kit::addWindow(build_, {.width = kFrameWidth, .height = kFrameHeight, .centre = {384, kFrameY},
                                        .guard = false, .onClose = kit::removeWhenAlive(weak),
                                        .closeInset = guild::kCloseInset, .closeZ = 3})
                    .top;
    UITool::addWindowTitle(build_, top, texts::get("lineup_formation_title"), 30);
    auto board = UITool::create9Sprite(guild::kPlate, 350, 340);
    board->setPosition(385, 741);
    build_->addChild(board);
    auto remove = kit::imageButton("res/image/gonghui/gonghui_xiazhenanniu.png", "remove", [weak] {
        if (auto self = weak.lock()) self->removeHero();
    });
    remove->setPosition(625, 636);
    build_->addChild(remove, 2);
    build_->addChild(kit::label(texts::format("guild_team_limit", {engine::Value(int64_t(limit_))}), 22, 625, 846), 2);

    // The grid.
    const int64_t leader = guild::leaderHero(*context_.data);
    int leaderSlot = 0;
    for (int slot = 1; slot <= kSlots && !leaderSlot; ++slot) {
        auto it = context_.battle->union_heros_msg.find(slot);
        if (it != context_.battle->union_heros_msg.end() && it->second.mHeroid == leader) leaderSlot = slot;
    }
    // The count starts at 1 for the leader, even when he is on no slot, and the loop adds the
    // other heroes on slots 1 to 9. With the leader on slot 1 and heroes on 4 and 5 it gives 3.
    // Under a limit of 3 that means full: the empty cells lose their plus and swopHero refuses
    // another hero.
    heroCount_ = 1;
    for (const auto& [slot, entry] : context_.battle->union_heros_msg)
        if (slot >= 1 && slot <= kSlots && slot != leaderSlot) ++heroCount_;
    for (int slot = 1; slot <= kSlots; ++slot) {
        auto cell = engine::Node::create();
        cell->setName("cell" + std::to_string(slot));
        cell->setPosition(cellCentre(slot));
        build_->addChild(cell, 1);
        // Indexed by slot number, so element 0 stays unused. The cell has to be stored before mark
        // is called, because mark finds it through this array.
        cells_[size_t(slot)] = cell;
        mark(Pick::cell(slot), false);
        auto it = context_.battle->union_heros_msg.find(slot);
        if (it == context_.battle->union_heros_msg.end()) {
            if (heroCount_ < limit_) {
                auto plus = engine::Sprite::create(guild::kPlus);
                plus->setName("plus");
                cell->addChild(plus, 1);
            }
            continue;
        }
        if (const HeroInfoRow* hero = context_.tables->HeroInfo.find(it->second.mHeroid)) {
            auto face = engine::Sprite::create("res/image/hero/" + Global::instance().getImg(hero->ICON));
            face->setName("face");
            cell->addChild(face, 0);
        }
        if (slot == leaderSlot) {
            auto badge = engine::Sprite::create(guild::kLeaderBadge);
            badge->setName("leader");
            badge->setScale(1.2f);
            badge->setPosition(-30, 40);
            cell->addChild(badge, 2);
        }
    }

    // The members' heroes not on the team, two to a row.
    list_ = engine::ListView::create(engine::Size(kListWidth, kListHeight));
    list_->setBounceEnabled(false);
    list_->setPosition(384 - kListWidth / 2, kListBottom);
    list_->setName("list");
    build_->addChild(list_, 1);
    // Compares hero ids, not members: a hero already on the team is not offered a second time,
    // even if another member lends the same one.
    auto onTeam = [team = &context_.battle->union_heros_msg](int64_t heroId) {
        for (const auto& [slot, entry] : *team)
            if (entry.mHeroid == heroId) return true;
        return false;
    };
    engine::NodePtr row;
    const float cellWidth = kListWidth / 2;
    // Walks the map in ascending user id, which fixes the order of the places. Members without a
    // hero to lend, or whose hero is on the team, are skipped without leaving a gap.
    for (const auto& [userId, m] : members_) {
        auto hero = guild::mercenaryOf(m, *context_.tables);
        if (!hero || onTeam(hero->mHeroid)) continue;
        // Taken from the heads already added, not from the loop count. The first head opens a row
        // at column 0, the second joins it at column 1, the third opens the next row.
        size_t column = heads_.size() % 2;
        if (column == 0) {
            row = engine::Node::create();
            row->setContentSize(engine::Size(kListWidth, kRowHeight));
            list_->pushBackCustomItem(row);
        }
        // Equals the position this head gets in heads_ plus one, which is how tapHead, entryOf and
        // mark find it again. The push at the end of the loop body must therefore stay in step
        // with it.
        int place = int(heads_.size()) + 1;
        auto cell = engine::Node::create();
        cell->setContentSize(engine::Size(cellWidth, kRowHeight));
        cell->setPosition(float(column) * cellWidth, 0);
        row->addChild(cell);
        auto ground = UITool::create9Sprite(guild::kPlate, cellWidth - 8, kRowHeight - 8);
        ground->setPosition(cellWidth / 2, kRowHeight / 2);
        cell->addChild(ground);
        auto head = kit::imageButton({guild::kHeadFrame, guild::kHeadFrameLit}, "head" + std::to_string(place),
                                     [weak, place] {
                                         if (auto self = weak.lock()) self->tapHead(place);
                                     });
        head->setPosition(62, kRowHeight / 2);
        if (const HeroInfoRow* info = context_.tables->HeroInfo.find(hero->mHeroid)) {
            auto face = engine::Sprite::create("res/image/hero/" + Global::instance().getImg(info->ICON));
            engine::Size size = head->getContentSize();
            face->setPosition(size.width / 2, size.height / 2);
            face->setScale(0.9f);
            head->addChild(face, -1);
        }
        cell->addChild(head);
        cell->addChild(kit::label(m.mRoleName, 22, 124, kRowHeight / 2 + 20, 0));
        cell->addChild(kit::label(texts::get("guild_hero_power") + std::to_string(hero->mCapality), 20, 124,
                                   kRowHeight / 2 - 20, 0));
        heads_.push_back(Head{userId, *hero, head});
    }
}

// A head only switches its button's highlight, but a cell has its frame sprite replaced, because
// the picture depends both on the mark and on whether the cell is empty. The tag records the mark,
// 1 for lit and 0 for plain. Picks out of range are ignored.
void UnionBuZhenLayer::mark(const Pick& p, bool on) {
    if (p.kind == Pick::Kind::Head) {
        if (p.index >= 1 && size_t(p.index) <= heads_.size()) heads_[size_t(p.index - 1)].button->setHighlighted(on);
        return;
    }
    if (p.kind != Pick::Kind::Cell || p.index < 1 || p.index > kSlots) return;
    const engine::NodePtr& cell = cells_[size_t(p.index)];
    if (!cell) return;
    if (auto old = cell->getChildByName("frame")) old->removeFromParent();
    bool empty = isEmptyCell(p);
    auto frame = engine::Sprite::create(empty ? (on ? guild::kEmptyFrameLit : guild::kEmptyFrame)
                                              : (on ? guild::kHeadFrameLit : guild::kHeadFrame));
    frame->setName("frame");
    frame->setTag(on ? 1 : 0);
    cell->addChild(frame, 1);
}

// A head can only be the first pick of an exchange: while a cell is selected the tap does nothing.
// With another head selected the mark moves to the new one, and tapping the same head again leaves
// it selected.
void UnionBuZhenLayer::tapHead(int place) {
    if (place < 1 || size_t(place) > heads_.size()) return;
    if (selection_.kind == Pick::Kind::Cell) return;
    if (selection_.kind == Pick::Kind::Head) mark(selection_, false);
    selection_ = Pick::head(place);
    mark(selection_, true);
}

// The first tap selects and a second on the same cell clears the selection. Two empty cells have
// nothing to exchange, so the selection just moves on. Any other pair goes to swopHero, which from
// here always ends in a rebuild and so drops the selection.
void UnionBuZhenLayer::tapGrid(engine::Vec2 point) {
    auto slot = cellAt(point);
    if (!slot) return;
    Pick tapped = Pick::cell(*slot);
    if (selection_.kind == Pick::Kind::None) {
        selection_ = tapped;
        mark(tapped, true);
        return;
    }
    if (selection_ == tapped) {
        mark(tapped, false);
        selection_ = {};
        return;
    }
    if (isEmptyCell(selection_) && isEmptyCell(tapped)) {
        mark(selection_, false);
        selection_ = tapped;
        mark(tapped, true);
        return;
    }
    swopHero(selection_, tapped);
}

void UnionBuZhenLayer::swopHero(Pick first, Pick second) {
    using K = Pick::Kind;
    if (first.kind == K::None || second.kind == K::None) return;
    if (first.kind == K::Head && second.kind == K::Head) return;
    bool firstHead = first.kind == K::Head, secondHead = second.kind == K::Head;
    // An exchange between the leader's cell and a head would take him off the team, so it is
    // refused. Moving him to another cell passes, as neither pick is then a head.
    if ((holdsLeader(first) && secondHead) || (holdsLeader(second) && firstHead)) {
        updata();
        DialogTool::hint(190);
        return;
    }
    // Only a head placed on an empty cell makes the team larger. A head on a filled cell replaces
    // its hero and two cells merely trade places, so both stay allowed when the team is full.
    if (heroCount_ >= limit_ && ((isEmptyCell(first) && secondHead) || (isEmptyCell(second) && firstHead))) {
        updata();
        DialogTool::hintByStr(texts::format("guild_team_full", {engine::Value(int64_t(limit_))}));
        return;
    }
    // Both entries are copied before the map is touched; otherwise the second write would read
    // what the first had just stored. With hero A on slot 1 and slot 4 empty, a is A and b is
    // nothing, so slot 1 is erased and slot 4 gets A. A head pick is never written to.
    auto a = entryOf(first), b = entryOf(second);
    auto& team = context_.battle->union_heros_msg;
    if (first.kind == K::Cell) {
        if (b) team[first.index] = *b;
        else team.erase(first.index);
    }
    if (second.kind == K::Cell) {
        if (a) team[second.index] = *a;
        else team.erase(second.index);
    }
    updata();
}

// Does nothing unless a filled cell is selected. The rebuild offers the removed hero in the list
// again if one of the members lends him.
void UnionBuZhenLayer::removeHero() {
    if (selection_.kind != Pick::Kind::Cell || isEmptyCell(selection_)) return;
    if (holdsLeader(selection_)) {
        updata();
        DialogTool::hint(191);
        return;
    }
    context_.battle->union_heros_msg.erase(selection_.index);
    updata();
}

void UnionBuZhenLayer::onEnter() {
    engine::Layer::onEnter();
    // A listener already registered is kept, so entering twice does not deliver each tap twice.
    if (listener_) return;
    auto listener = std::make_shared<engine::TouchListener>();
    auto weak = weakSelf<UnionBuZhenLayer>();
    listener->onBegan = [](engine::Touch&) { return engine::TouchBegan::claimAndSwallow(); };
    listener->onMoved = [](engine::Touch&) { return true; };
    listener->onEnded = [weak](engine::Touch& t) {
        engine::Vec2 d = t.location - t.startLocation;
        // The distance is measured in a straight line and must stay below 10: a move of 6 by 7 is
        // about 9.2 and still a tap, 6 by 8 is exactly 10 and is not.
        if (std::sqrt(d.x * d.x + d.y * d.y) < kTapSlop)
            if (auto self = weak.lock()) self->tapGrid(t.location);
        return true;
    };
    listener_ = engine::Director::instance().getTouchDispatcher().addListener(listener, this);
}

void UnionBuZhenLayer::onExit() {
    if (listener_) {
        engine::Director::instance().getTouchDispatcher().removeListener(listener_);
        // Cleared so that the next onEnter registers a fresh listener.
        listener_.reset();
    }
    engine::Layer::onExit();
    if (auto calls = context_.events.lock()) calls->applyFn(kEvent);
}

std::vector<int64_t> UnionBuZhenLayer::offered() const {
    std::vector<int64_t> ids;
    for (const Head& h : heads_) ids.push_back(h.userId);
    return ids;
}

engine::ButtonPtr UnionBuZhenLayer::headButton(int place) const {
    return place >= 1 && size_t(place) <= heads_.size() ? heads_[size_t(place - 1)].button : nullptr;
}

engine::NodePtr UnionBuZhenLayer::cellNode(int slot) const {
    return slot >= 1 && slot <= kSlots ? cells_[size_t(slot)] : nullptr;
}

// Finds only direct children of the build node, such as "remove". The head buttons sit deeper,
// inside the list's rows, and come from headButton.
engine::ButtonPtr UnionBuZhenLayer::button(const std::string& name) const {
    return build_ ? std::dynamic_pointer_cast<engine::Button>(build_->getChildByName(name)) : nullptr;
}
