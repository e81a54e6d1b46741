/*
 * Runs a formation editor: a grid of nine slots above a scrolling roster, where taps swap places,
 * buy heroes and withdraw partners. build recreates the nodes from the context's data together
 * with a list of cells; touchEnded finds the touched cell in that list and gives it to press.
 * press keeps one selection and hands a fitting second press to swopHero. Position ids tie it
 * together: 0 is a hero not owned, 1 to 9 are grid slots, and ids above kReserveFloor are reserve
 * places. A change is written to the shared data first, then shown by redraw and announced by
 * applyUpdate.
 */
#include "ui/combatArray/BuZhenLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Global.h"
#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/DialogTool.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "guide/GuideInfo.h"
#include "guide/GuideManager.h"
#include "manager/CallManger.h"
#include "manager/ScreenClass.h"
#include "tools/ScreenKit.h"
#include "net/ServerLink.h"
#include "net/Refusal.h"
#include "tools/Texts.h"
#include "tools/UITool.h"
#include "ui/combatArray/LineupActions.h"

namespace {

constexpr engine::Vec2 kCentre{384, 568};
constexpr float kPanelWidth = 630;
constexpr float kPanelHeight = 700;
// The close button stands at (690, 910), in from the panel's upper-right corner.
constexpr engine::Vec2 kCloseInset{9, 8};
constexpr engine::Vec2 kTitle{384, 875};
constexpr engine::Vec2 kGrid{384, 670};
constexpr engine::Vec2 kWithdraw{620, 530};
constexpr float kDividerY = 470;
constexpr float kRowY[3] = {776, 671, 566};
// Indexed by (slot - 1) % 3, so the order is middle, left, right: slot 1 stands in the middle of
// the top row, slot 2 to its left and slot 3 to its right.
constexpr float kColumnX[3] = {385, 280, 490};
constexpr float kRosterX[5] = {162, 272, 382, 492, 602};
constexpr float kRosterY[2] = {400, 290};
// The roster's scroll arrows, right of its last column.
constexpr engine::Vec2 kRosterUp{668, 400};
constexpr engine::Vec2 kRosterDown{668, 290};
constexpr float kArrowReach = 28;
constexpr float kGoldIconScale = 0.6f;

// Tests a square, not a circle, edges included. With a reach of 28 around (668, 400) it accepts x
// from 640 to 696 and y from 372 to 428.
bool within(engine::Vec2 point, engine::Vec2 centre, float reach) {
    return std::fabs(point.x - centre.x) <= reach && std::fabs(point.y - centre.y) <= reach;
}

}  // namespace

// The context has to be set before init, which draws from it at once, and the shared pointer has
// to exist because build takes weak and shared references to the layer.
std::shared_ptr<BuZhenLayer> BuZhenLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<BuZhenLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

bool BuZhenLayer::init() {
    setName("BuZhenLayer");
    redraw();
    return true;
}

// Slots count from 1, row by row from the top. Slot 5 gives column index 1 and row index 1, so
// (280, 671). A number outside 1 to 9 gives a default point.
engine::Vec2 BuZhenLayer::gridCentre(int64_t slot) {
    if (slot < 1 || slot > 9) return {};
    return {kColumnX[(slot - 1) % 3], kRowY[(slot - 1) / 3]};
}

// Places count from 1 within the visible window, not within the whole roster. With five to a row,
// place 7 is the second of the lower row, at (272, 290).
engine::Vec2 BuZhenLayer::rosterCentre(size_t place) {
    if (place < 1 || place > kRosterPlaces) return {};
    return {kRosterX[(place - 1) % kRosterRow], kRosterY[(place - 1) / kRosterRow]};
}

// Used after positions may have changed: a selection is remembered by position id, which could
// then stand for another hero. Call build alone where the selection should survive.
void BuZhenLayer::redraw() {
    selection_.reset();
    build();
}

// Counts the leader as one entry ahead of the partners and rounds up to whole rows: with five to a
// row, 11 partners make 12 entries and 3 rows.
size_t BuZhenLayer::rosterRows() const {
    size_t entries = 1 + context_.data->HEROS_MSG.size();
    return (entries + kRosterRow - 1) / kRosterRow;
}

void BuZhenLayer::scrollRoster(int rows) {
    // Two rows are visible, so three rows allow an offset of at most 1, and two or fewer allow
    // none.
    size_t maxOffset = rosterRows() > 2 ? rosterRows() - 2 : 0;
    // Computed in signed numbers, so a step of -1 from row 0 becomes -1 and is clamped to 0
    // instead of wrapping round to a huge unsigned offset.
    int64_t next = std::clamp<int64_t>(int64_t(rowOffset_) + rows, 0, int64_t(maxOffset));
    if (size_t(next) == rowOffset_) return;
    rowOffset_ = size_t(next);
    // Scrolling only moves the roster: a selected cell stays selected.
    build();
}

// Throws away every child and cell and makes them again, so pointers into cells_ taken before this
// call are invalid after it. Without a user record the layer stays empty. selection_ is only read
// here, to choose the highlighted frames.
void BuZhenLayer::build() {
    removeAllChildren();
    cells_.clear();
    if (!context_.data->USER_MSG) return;
    const int64_t leaderHero = context_.data->USER_MSG->heroid;
    const int64_t leaderPos = context_.data->USER_MSG->mPos;
    size_t maxOffset = rosterRows() > 2 ? rosterRows() - 2 : 0;
    // Clamped again on each build, because the roster may have become shorter since the last
    // scroll.
    rowOffset_ = std::min(rowOffset_, maxOffset);

    auto cover = engine::DrawNode::create();
    cover->drawSolidRect({0, 0}, {768, 1136}, engine::Color4B(0, 0, 0, 0x88));
    addChild(cover);
    auto weak = weakSelf<BuZhenLayer>();
    // No touch guard is asked for, since the layer's own listener, added in onEnter, already
    // swallows the touches that reach it.
    close_ = kit::addWindow(shared_from_this(), {.width = kPanelWidth, .height = kPanelHeight, .centre = kCentre,
                                                 .guard = false, .onClose = kit::removeWhenAlive(weak),
                                                 .closeInset = kCloseInset, .closeZ = 5})
                 .close;
    auto title = UITool::createLabel(texts::get("lineup_formation_title"), 30);
    title->enableOutline(engine::Color4B(0, 0, 0, 255));
    title->setPosition(kTitle);
    addChild(title, 1);
    auto back = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban1.png", 335, 332);
    back->setPosition(kGrid);
    addChild(back, 1);
    auto rim = UITool::create9Sprite("res/image/zhenrong/zhenrong_touxiangkuangxuanzhong.png", 353, 350);
    rim->setPosition(kGrid);
    addChild(rim, 1);
    // The button acts on whatever is selected when it is pressed. It holds the layer weakly,
    // because the layer owns the button and a strong capture would keep both alive in a cycle.
    withdraw_ = kit::imageButton("res/image/skill/jineng_xiexiaanniu.png", "withdraw", [weak] {
        if (auto self = weak.lock()) self->removeHero();
    });
    withdraw_->setPosition(kWithdraw);
    addChild(withdraw_, 5);
    auto divider = engine::Sprite::create("res/image/backpack/beibao_shaixuanfengexian.png");
    // Stretches the line to 590, the panel width less 20 at either side. The lower bound of 1
    // avoids a division by zero if the image has no width.
    divider->setScaleX((kPanelWidth - 40) / std::max(1.0f, divider->getContentSize().width));
    divider->setPosition(kCentre.x, kDividerY);
    addChild(divider, 1);

    auto selected = [this](bool grid, int64_t pos) { return selection_ && selection_->grid == grid && selection_->positionId == pos; };
    // The portrait goes at z -1 so that the frame is drawn over it. A hero without a table row
    // leaves the frame empty. Grey is applied to the portrait itself, because greying the frame
    // does not reach its children.
    auto head = [this](const engine::NodePtr& frame, int64_t heroId, bool grey) {
        const HeroInfoRow* row = lineup::heroRow(heroId, lineup::sourcesOf(context_));
        if (!row) return;
        auto image = engine::Sprite::create("res/image/hero/" + Global::instance().getImg(row->ICON));
        engine::Size box = frame->getContentSize();
        image->setPosition(box.width / 2, box.height / 2);
        frame->addChild(image, -1);
        if (grey) UITool::setGray(image);
    };
    auto badge = [](const engine::NodePtr& frame, const char* image, float fx, float fy) {
        auto b = engine::Sprite::create(image);
        engine::Size box = frame->getContentSize();
        b->setPosition(box.width * fx, box.height * fy);
        frame->addChild(b, 2);
    };

    // Roster: the leader, then the partners by ascending hero id, a window of ten places.
    std::vector<std::pair<int64_t, int64_t>> roster{{leaderHero, leaderPos}};
    std::vector<std::shared_ptr<HeroRecord>> partners;
    for (const auto& h : context_.data->HEROS_MSG)
        if (h) partners.push_back(h);
    // Only the partners are sorted; the leader is already first in the roster and stays there
    // whatever his hero id.
    std::stable_sort(partners.begin(), partners.end(), [](const auto& a, const auto& b) { return a->heroid < b->heroid; });
    for (const auto& h : partners) roster.push_back({h->heroid, h->id});
    for (size_t place = 1; place <= kRosterPlaces; ++place) {
        // Turns a visible place into a roster index. With five to a row and one row scrolled past,
        // place 3 is index 7, the eighth entry.
        size_t index = rowOffset_ * kRosterRow + place - 1;
        if (index >= roster.size()) break;
        auto [heroId, pos] = roster[index];
        bool notOwned = pos == 0;
        Cell cell{false, pos, heroId, rosterCentre(place), nullptr};
        // Heroes not owned all share position 0, so a selection could not tell them apart; they
        // are kept from ever looking selected.
        auto frame = engine::Sprite::create(selected(false, pos) && !notOwned ? "res/image/hero/hero_head_box_2.png"
                                                                              : "res/image/hero/hero_head_box_1.png");
        frame->setName("roster" + std::to_string(place));
        frame->setPosition(cell.centre);
        head(frame, heroId, notOwned);
        if (lineup::onGrid(pos)) badge(frame, "res/image/zhenrong/zhenrong_yishangzhen.png", 0.78f, 0.8f);
        if (notOwned) {
            UITool::setGray(frame);
            auto gold = engine::Sprite::create("res/image/conmmon_jinbiicon.png");
            gold->setScale(kGoldIconScale);
            gold->setPosition(18, 16);
            frame->addChild(gold, 2);
            const HeroInfoRow* row = lineup::heroRow(heroId, lineup::sourcesOf(context_));
            auto price = UITool::createLabel(row ? row->GLOD : 0, 18);
            price->setTextColor(engine::Color4B(255, 40, 40, 255));
            price->enableOutline(engine::Color4B(0, 0, 0, 255));
            price->setAnchorPoint(engine::Vec2(0, 0.5f));
            price->setPosition(32, 16);
            frame->addChild(price, 2);
        }
        addChild(frame, 2);
        cell.node = frame;
        cells_.push_back(cell);
    }
    // After the clamp above this holds exactly when there are more than two rows, the same
    // condition under which touchEnded reacts to the arrows. The arrow that cannot scroll further
    // is dimmed.
    if (rowOffset_ > 0 || rowOffset_ < maxOffset) {
        auto arrow = [this](engine::Vec2 at, float rotation, bool live, const char* name) {
            auto a = engine::Sprite::create("res/image/dengji_jiantou.png");
            a->setName(name);
            a->setRotation(rotation);
            a->setPosition(at);
            if (!live) a->setOpacity(70);
            addChild(a, 2);
        };
        arrow(kRosterUp, -90, rowOffset_ > 0, "rosterUp");
        arrow(kRosterDown, 90, rowOffset_ < maxOffset, "rosterDown");
    }

    // Grid.
    int64_t count = lineup::gridCount(lineup::sourcesOf(context_));
    std::vector<Cell> grid;
    for (int64_t slot = 1; slot <= 9; ++slot) {
        int64_t heroId = 0;
        // The leader's position comes from the user record and the partners' from their own
        // records, so the leader has to be matched separately and wins the slot.
        if (slot == leaderPos) heroId = leaderHero;
        else
            for (const auto& h : context_.data->HEROS_MSG)
                if (h && h->id == slot) heroId = h->heroid;
        // An empty slot gets a cell too, with hero id 0, so that it can be pressed and take a
        // hero.
        Cell cell{true, slot, heroId, gridCentre(slot), nullptr};
        bool sel = selected(true, slot);
        const char* image = heroId ? (sel ? "res/image/hero/hero_head_box_2.png" : "res/image/hero/hero_head_box_1.png")
                                   : (sel ? "res/image/zhenrong/zhenrong_select_blck.png"
                                          : "res/image/zhenrong/zhenrong_touxiangkuang.png");
        auto frame = engine::Sprite::create(image);
        frame->setName("grid" + std::to_string(slot));
        frame->setPosition(cell.centre);
        if (heroId) head(frame, heroId, false);
        if (heroId && heroId == leaderHero) badge(frame, "res/image/zhenrong/zhenrong_leader_icon.png", 0.22f, 0.8f);
        // The plus sign invites a hero into an empty slot only while the grid is below its limit,
        // matching the refusal in swopHero.
        if (!heroId && count < kMaxOnGrid) badge(frame, "res/image/zhenrong/zhenrong_jiahao.png", 0.5f, 0.5f);
        addChild(frame, 2);
        cell.node = frame;
        grid.push_back(cell);
    }
    // Grid cells are tried first.
    cells_.insert(cells_.begin(), grid.begin(), grid.end());
}

// Returns the first cell whose square holds the point, or null. The pointer leads into cells_ and
// lasts only until the next build.
const BuZhenLayer::Cell* BuZhenLayer::cellAt(engine::Vec2 point) const {
    for (const Cell& c : cells_)
        if (within(point, c.centre, kCellReach)) return &c;
    return nullptr;
}

// Tells a drag from a tap by the straight distance between start and end. A drag never presses a
// cell; it scrolls only if it began in the roster band and moved far enough vertically, and moving
// upwards shows the next row. A tap is resolved at its end point, arrows before cells.
void BuZhenLayer::touchEnded(engine::Vec2 begin, engine::Vec2 end) {
    float travel = std::hypot(end.x - begin.x, end.y - begin.y);
    bool inRoster = begin.y <= kRosterY[0] + kCellReach && begin.y >= kRosterY[1] - kCellReach;
    if (travel >= kTapTravel) {
        // A drag along the roster shows its next or previous row.
        if (inRoster && std::fabs(end.y - begin.y) >= kTapTravel) scrollRoster(end.y > begin.y ? 1 : -1);
        return;
    }
    if (rosterRows() > 2) {
        if (within(end, kRosterUp, kArrowReach)) return scrollRoster(-1);
        if (within(end, kRosterDown, kArrowReach)) return scrollRoster(1);
    }
    if (const Cell* cell = cellAt(end)) {
        Cell copy = *cell;  // the press may rebuild the cells
        press(copy);
    }
}

// Finds the selection again among the current cells. It gives null not only without a selection
// but also when the selected roster cell has been scrolled out of view; the next press then starts
// a new selection.
const BuZhenLayer::Cell* BuZhenLayer::selectedCell() const {
    if (!selection_) return nullptr;
    for (const Cell& c : cells_)
        if (c.grid == selection_->grid && c.positionId == selection_->positionId) return &c;
    return nullptr;
}

bool BuZhenLayer::holdsLeader(const Cell& cell) const {
    return cell.heroId != 0 && lineup::isLeader(cell.heroId, lineup::sourcesOf(context_));
}

// Roster heroes already on the grid are ignored here and must be moved by their grid cell, while
// one not owned goes straight to purchase. Otherwise the first press selects, the same cell again
// deselects, and a different cell either takes over the selection or completes a swap.
void BuZhenLayer::press(const Cell& cell) {
    if (!cell.grid && lineup::onGrid(cell.positionId)) return;
    if (!cell.grid && cell.positionId == 0) return buyHero(cell.heroId);
    const Cell* sel = selectedCell();
    Selection pressed{cell.grid, cell.positionId};
    if (!sel) {
        selection_ = pressed;
        build();
        return;
    }
    if (*selection_ == pressed) {
        selection_.reset();
        build();
        return;
    }
    // Two empty slots, or two roster cells, have nothing to exchange, so the selection just moves
    // to the newer one.
    bool bothEmptyGrid = sel->grid && cell.grid && sel->heroId == 0 && cell.heroId == 0;
    if ((!sel->grid && !cell.grid) || bothEmptyGrid) {
        selection_ = pressed;
        build();
        return;
    }
    // Copied because swopHero redraws, which clears cells_ while sel still points into it.
    Cell first = *sel;
    swopHero(first, cell);
}

// Exchanges the position ids of two cells, at least one of them on the grid. Moving a partner from
// slot 2 to empty slot 5 sends 2 and 5 and sets his id to 5; the empty side has no record to
// change. The local data changes at once, without waiting for a reply.
void BuZhenLayer::swopHero(const Cell& selected, const Cell& pressed) {
    bool leaderInvolved = holdsLeader(selected) || holdsLeader(pressed);
    bool rosterInvolved = !selected.grid || !pressed.grid;
    // The leader may change places within the grid but never with a roster cell, which would take
    // him off it.
    if (leaderInvolved && rosterInvolved) {
        redraw();
        DialogTool::hint(kLeaderSwapHint);
        return;
    }
    // A full grid refuses only a roster hero going to an empty slot, since that would add one.
    // Replacing a hero or moving one within the grid leaves the count unchanged and is allowed.
    bool emptyGrid = (selected.grid && selected.heroId == 0) || (pressed.grid && pressed.heroId == 0);
    if (lineup::gridCount(lineup::sourcesOf(context_)) >= kMaxOnGrid && emptyGrid && rosterInvolved) {
        redraw();
        DialogTool::hint(kFullHint);
        return;
    }
    if (auto net = context_.link.lock())
        net->send(nullptr, MSG_ID::protoChangeGeneral, {engine::Value(selected.positionId), engine::Value(pressed.positionId)});
    if (holdsLeader(selected)) context_.data->USER_MSG->mPos = pressed.positionId;
    else if (holdsLeader(pressed)) context_.data->USER_MSG->mPos = selected.positionId;
    const lineup::Sources from = lineup::sourcesOf(context_);
    // The leader is left out because his position was already written to the user record above. A
    // partner displaced by a roster hero receives that hero's former id.
    auto a = selected.heroId && !holdsLeader(selected) ? lineup::partner(selected.heroId, from) : nullptr;
    auto b = pressed.heroId && !holdsLeader(pressed) ? lineup::partner(pressed.heroId, from) : nullptr;
    if (a) a->id = pressed.positionId;
    if (b) b->id = selected.positionId;
    redraw();
    applyUpdate(context_);
}

// The callback holds its own copy of the context, so the update is announced even if the editor
// has been closed meanwhile; the redraw happens only while the layer still has a parent.
void BuZhenLayer::buyHero(int64_t heroId) {
    auto weak = weakSelf<BuZhenLayer>();
    lineup::buyHero(heroId, [context = context_, weak](int64_t) {
        if (auto self = weak.lock(); self && self->getParent()) self->redraw();
        applyUpdate(context);
    }, context_);
}

// Withdraws the partner in the selected grid slot; any other selection is ignored, and the leader
// is refused with a hint. Unlike a swap, nothing changes locally until the reply arrives, because
// the reply supplies the partner's new reserve id.
void BuZhenLayer::removeHero() {
    const Cell* sel = selectedCell();
    if (!sel || !sel->grid || sel->heroId == 0) return;
    if (holdsLeader(*sel)) {
        redraw();
        DialogTool::hint(kLeaderDownHint);
        return;
    }
    auto hero = lineup::partner(sel->heroId, lineup::sourcesOf(context_));
    auto net = context_.link.lock();
    if (!hero || !net) return;
    auto weak = weakSelf<BuZhenLayer>();
    net->send(
        [context = context_, hero, weak](int, const engine::Value::List& values) {
            // An empty reply, a refusal or a first value that is no integer all end up as no id,
            // and the partner then keeps his slot.
            auto id = values.empty() || isRefusal(values) ? std::nullopt : values[0].toInt();
            // Only a reserve id is a place a withdrawn partner can take.
            if (!id || *id <= lineup::kReserveFloor) {
                if (!isRefusal(values)) engine::log("formation: withdrawal reply without a reserve id dropped");
                DialogTool::hint(Errors::kGenericFailure);
                return;
            }
            hero->id = *id;
            if (auto self = weak.lock(); self && self->getParent()) self->redraw();
            applyUpdate(context);
        },
        MSG_ID::protoGeneralDown, {engine::Value(sel->positionId)});
}

// Takes the context as a parameter instead of using the layer's, so that reply callbacks can call
// it after the layer is gone. It does nothing once the event object has expired.
void BuZhenLayer::applyUpdate(const ScreenContext& context) {
    if (auto calls = context.events.lock()) calls->applyFn("CombatArrayLayer_updataUi");
}

void BuZhenLayer::onEnter() {
    engine::Layer::onEnter();
    // Adds the listener only if none is held; onExit clears the handle so that entering again adds
    // a new one. The callbacks hold the layer weakly.
    if (!listener_) {
        auto listener = std::make_shared<engine::TouchListener>();
        auto weak = weakSelf<BuZhenLayer>();
        // Whatever the two buttons leave stops here: nothing beneath reacts while the editor is open.
        listener->onBegan = [weak](engine::Touch& t) {
            // The start point is kept because touchEnded needs both ends to tell a tap from a
            // drag.
            if (auto self = weak.lock()) self->begin_ = t.location;
            return engine::TouchBegan::claimAndSwallow();
        };
        listener->onMoved = [](engine::Touch&) { return true; };
        listener->onEnded = [weak](engine::Touch& t) {
            if (auto self = weak.lock()) self->touchEnded(self->begin_, t.location);
            return true;
        };
        listener_ = engine::Director::instance().getTouchDispatcher().addListener(listener, this);
    }
    if (context_.guide) context_.guide->pushWin(WinID::BUZHEN);
}

// Undoes onEnter: the touch listener is removed and the guide's window entry popped, so each push
// is matched by a pop.
void BuZhenLayer::onExit() {
    if (listener_) {
        engine::Director::instance().getTouchDispatcher().removeListener(listener_);
        listener_.reset();
    }
    if (context_.guide) context_.guide->popWin(WinID::BUZHEN);
    engine::Layer::onExit();
}

void registerBuZhenLayer() {
    registerScreenClass("src.ui.combatArray.BuZhenLayer", createScreen<BuZhenLayer>);
}
