/*
 * Builds the line-up screen in two halves with different lifetimes: the strip of heads is made
 * once per init, while the page below it is thrown away and redrawn whenever a hero is selected or
 * changed. Control runs from init to buildStrip, which fills heads_, then through select and
 * showHero to drawPage. The index into heads_ ties the parts together: button callbacks, selected_
 * and the purchase reply use it, so the list must keep its order between rebuilds. drawPage also
 * leaves worn_ behind, and rapidChangeEquips works from that copy. Input and events are connected
 * in onEnter and released in onExit, so init can run again in between without touching them.
 */
#include "ui/combatArray/CombatArrayLayer.h"

#include <algorithm>
#include <string>

#include "Global.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/ListView.h"
#include "guide/GuideInfo.h"
#include "guide/GuideManager.h"
#include "manager/ScreenClass.h"
#include "manager/UIManager.h"
#include "tools/ScreenKit.h"
#include "tools/AttributeTool.h"
#include "tools/GameTool.h"
#include "tools/Texts.h"
#include "tools/UITool.h"
#include "ui/combatArray/HeroDetailMsgLayer.h"
#include "ui/combatArray/LineupActions.h"

namespace {

constexpr int kLineupTab = 3;
// Hero strip (top-anchored).
constexpr float kStripY = 1075;
// The panel is centred at x 384, so it spans 64 to 704. The list takes 74 to 574 of that, which
// leaves the right end free for the formation button at 640. At 110 points a cell, about four and
// a half heads are visible before scrolling.
constexpr float kStripWidth = 640;
constexpr float kStripHeight = 125;
constexpr float kStripListX = 74;
constexpr float kStripListWidth = 500;
constexpr float kHeadCell = 110;
constexpr float kFormationX = 640;
// Page.
constexpr engine::Vec2 kFigure{384, 568};
constexpr float kSlotLeftX = 150;
constexpr float kSlotRightX = 618;
// Slots stand in two columns of three rows. The rows fall at 588, 718 and 848, all under the strip
// line at 900.
constexpr float kSlotFirstY = 588;
constexpr float kSlotStep = 130;
constexpr float kWornScale = 0.92f;
constexpr float kButtonRowY = 286;  // bottom-anchored
constexpr float kButtonRowX = 150;
constexpr float kButtonRowStep = 230;
constexpr float kNameY = 980;  // top-anchored
constexpr float kPowerRightX = 704;
constexpr float kBoardY = 176;  // bottom-anchored
constexpr float kBoardWidth = 640;
constexpr float kBoardHeight = 122;
// With a width of 236 the left cells span 78 to 314 and the right ones 326 to 562, so both columns
// end before the divider at 588. The rows lie 27 above and below the board's centre, which leaves
// 10 points between cells 44 high.
constexpr float kCellWidth = 236;
constexpr float kCellHeight = 44;
constexpr float kCellLeftX = 196;
constexpr float kCellRightX = 444;
constexpr float kCellRowDy = 27;
constexpr float kDividerX = 588;
constexpr float kSkillX = 646;
constexpr float kGoldIconScale = 0.6f;

// Indexed by slot number minus one, so the order here must follow the slot numbers used by worn_,
// slots_ and the red marks.
const char* const kSlotNames[lineup::kSlots] = {
    "res/image/zhenrong/zhenrong_zhuangbeizhushouwuqi.png", "res/image/zhenrong/zhenrong_zhuangbeifushouwuqi.png",
    "res/image/zhenrong/zhenrong_zhuangbeiyifu.png",        "res/image/zhenrong/zhenrong_zhuangbeikuzi.png",
    "res/image/zhenrong/zhenrong_zhuangbeijiezhi.png",      "res/image/zhenrong/zhenrong_zhuangbeixianglian.png"};

// Gives null when the hero has no table row. Callers test for that and leave the frame without a
// portrait.
engine::NodePtr headImage(int64_t heroId, const lineup::Sources& from) {
    const HeroInfoRow* row = lineup::heroRow(heroId, from);
    if (!row) return nullptr;
    return engine::Sprite::create("res/image/hero/" + Global::instance().getImg(row->ICON));
}

}  // namespace

// The context is stored before init because the strip and the page both read it. init also needs
// the layer to be owned by a shared_ptr already, since it calls shared_from_this.
std::shared_ptr<CombatArrayLayer> CombatArrayLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<CombatArrayLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

// Serves as first build and as full rebuild, so it first drops each reference to a node that
// removeAllChildren has just detached. The touch listener and event registrations are left alone;
// they belong to onEnter and onExit.
bool CombatArrayLayer::init() {
    setName("CombatArrayLayer");
    removeAllChildren();
    page_.reset();
    // An open sheet was a child as well and is gone now. If the pointer stayed set, drawPage would
    // take the sheet for open and put up a new one.
    hero_msg_layer.reset();
    heads_.clear();
    // SIZE_MAX stands for no selection: it fails the range test in select, so no highlight is
    // looked up on a button that no longer exists.
    selected_ = SIZE_MAX;
    shown_.reset();
    slots_ = {};
    rapid_.reset();
    talent_.reset();
    train_.reset();
    UITool::addComMenu(shared_from_this(), kLineupTab, &context_);
    buildStrip();
    // Index 0 is the leader, whom buildStrip pushes first.
    if (!heads_.empty()) select(0);
    return true;
}

// --- hero strip -------------------------------------------------------------------------

void CombatArrayLayer::buildStrip() {
    engine::Vec2 at = kit::fitTop(384, kStripY);
    auto panel = UITool::create9Sprite("res/image/conmmon_dian9tanchukuang.png", kStripWidth, kStripHeight);
    panel->setPosition(at);
    addChild(panel, 1);

    // heroId and positionId are copied out of the record into the head. A purchase later changes
    // the head's own kind and positionId, without going through the record.
    heads_.push_back({lineup::leaderRecord(lineup::sourcesOf(context_)), 0, 0, HeadKind::Fielded, nullptr});
    heads_.back().heroId = heads_.back().record->heroid;
    heads_.back().positionId = heads_.back().record->id;
    // Each call walks the whole mirror and appends the matches, so heads keep the mirror's order
    // within their group and the groups follow the order of the calls. Null entries are skipped.
    auto group = [this](auto pick, HeadKind kind) {
        for (const auto& h : context_.data->HEROS_MSG)
            if (h && pick(h->id)) heads_.push_back({h, h->heroid, h->id, kind, nullptr});
    };
    group([](int64_t id) { return lineup::onGrid(id); }, HeadKind::Fielded);
    // The record id tells a partner's state: a grid slot means fielded, a number above the floor
    // means reserve, and 0 means not bought. An id that fits none of the three tests gets no head.
    group([](int64_t id) { return id > lineup::kReserveFloor; }, HeadKind::Reserve);
    group([](int64_t id) { return id == 0; }, HeadKind::NotOwned);

    auto list = engine::ListView::create(engine::Size(kStripListWidth, kHeadCell), engine::ScrollDirection::Horizontal);
    list->setName("strip");
    list->setBounceEnabled(false);
    // Half a cell is taken off so that the row of heads sits centred on the panel's height.
    list->setPosition(kStripListX, at.y - kHeadCell / 2);
    addChild(list, 2);
    // makeHead writes the button back into heads_[i] and binds i into its callback, so heads_ must
    // be complete before this loop starts.
    for (size_t i = 0; i < heads_.size(); ++i) {
        auto cell = engine::Node::create();
        cell->setContentSize(engine::Size(kHeadCell, kHeadCell));
        auto button = makeHead(i);
        button->setPosition(kHeadCell / 2, kHeadCell / 2);
        cell->addChild(button);
        list->pushBackCustomItem(cell);
    }

    // The callback holds a copy of the context and not the layer, so the button does not keep its
    // own screen alive. Opening the editor also clears mark 3, the one that decides the red point
    // on this button.
    formation_ = kit::imageButton("res/image/zhenrong/zhenrong_buzhenanniu.png", "formation", [context = context_] {
        kit::open(context, "buZhen");
        context.data->NEW_HONGDIAN.set(3, 0);
    });
    formation_->setPosition(kFormationX, at.y);
    UITool::AddredPoint(formation_, context_.data->NEW_HONGDIAN.get(3));
    addChild(formation_, 3);
}

// Makes the button for one head and stores it in that head. The callback carries the index and a
// weak pointer: the layer owns the button, and a strong pointer back would keep both alive for
// good.
engine::ButtonPtr CombatArrayLayer::makeHead(size_t index) {
    Head& head = heads_[index];
    bool plain = head.kind == HeadKind::Fielded;
    const char* frame = plain ? "res/image/hero/hero_head_box_1.png" : "res/image/zhenrong/zhenrong_touxiangkuang.png";
    auto weak = weakSelf<CombatArrayLayer>();
    auto button = kit::imageButton(kit::sameImage(frame), "head" + std::to_string(head.heroId), [weak, index] {
        if (auto self = weak.lock()) self->pressHead(index);
    });
    engine::Size box = button->getContentSize();
    if (auto image = headImage(head.heroId, lineup::sourcesOf(context_))) {
        image->setPosition(box.width / 2, box.height / 2);
        // Depth -1 puts the portrait behind the button's own image, so the frame's border stays on
        // top of it.
        button->addChild(image, -1);
        if (head.kind == HeadKind::NotOwned) UITool::setGray(image);
    }
    if (head.kind == HeadKind::NotOwned) {
        auto gold = engine::Sprite::create("res/image/conmmon_jinbiicon.png");
        gold->setScale(kGoldIconScale);
        gold->setPosition(box.width * 0.2f, box.height * 0.18f);
        button->addChild(gold, 1);
        const HeroInfoRow* row = lineup::heroRow(head.heroId, lineup::sourcesOf(context_));
        auto price = UITool::createLabel(row ? row->GLOD : 0, 18);
        price->setTextColor(engine::Color4B(255, 40, 40, 255));
        price->enableOutline(engine::Color4B(0, 0, 0, 255));
        // Anchored at its left edge, the price grows to the right, away from the coin, however
        // many digits it has.
        price->setAnchorPoint(engine::Vec2(0, 0.5f));
        price->setPosition(box.width * 0.32f, box.height * 0.18f);
        button->addChild(price, 1);
    }
    head.button = button;
    return button;
}

// Selects an owned hero at once, but for one not yet bought starts a purchase and selects only
// from the reply. Until that reply arrives the strip and the page stay as they are.
void CombatArrayLayer::pressHead(size_t index) {
    if (index >= heads_.size()) return;
    if (heads_[index].kind != HeadKind::NotOwned) {
        select(index);
        return;
    }
    int64_t heroId = heads_[index].heroId;
    auto weak = weakSelf<CombatArrayLayer>();
    lineup::buyHero(heroId, [weak, index, heroId](int64_t newId) {
        auto self = weak.lock();
        // The strip may have been rebuilt or the screen closed before the reply came. The index is
        // trusted only if it still exists and still names the hero that was bought; otherwise the
        // reply changes nothing here.
        if (!self || !self->getParent() || index >= self->heads_.size() || self->heads_[index].heroId != heroId) return;
        Head& head = self->heads_[index];
        head.kind = HeadKind::Reserve;
        head.positionId = newId;
        // The head turns plain where it stands; the strip's order changes on the next rebuild.
        head.button->removeAllChildren();
        // Removing the children took away the grey portrait, the coin and the price, so just the
        // portrait is put back, in colour this time. The button's own image can stay, because
        // reserve heads and unbought ones share the same frame.
        engine::Size box = head.button->getContentSize();
        if (auto image = headImage(heroId, lineup::sourcesOf(self->context_))) {
            image->setPosition(box.width / 2, box.height / 2);
            head.button->addChild(image, -1);
        }
        self->select(index);
    }, context_);
}

// Moves the highlight and shows the hero. The frame is found by its child name, so no pointer to
// it is kept. Pressing the head that is already selected removes and adds the frame again and
// redraws the page.
void CombatArrayLayer::select(size_t index) {
    if (index >= heads_.size()) return;
    if (selected_ < heads_.size() && heads_[selected_].button)
        if (auto old = heads_[selected_].button->getChildByName("selected")) old->removeFromParent();
    selected_ = index;
    if (auto& button = heads_[index].button) {
        auto frame = engine::Sprite::create("res/image/hero/hero_head_box_2.png");
        frame->setName("selected");
        engine::Size box = button->getContentSize();
        frame->setPosition(box.width / 2, box.height / 2);
        button->addChild(frame, 2);
    }
    showHero(heads_[index].record);
}

// --- page -------------------------------------------------------------------------------

void CombatArrayLayer::showHero(std::shared_ptr<HeroRecord> record) {
    // A null record means "redraw what is shown", which is how the event handler calls it. Before
    // any hero has been shown there is nothing to redraw and the call ends here.
    if (record) shown_ = std::move(record);
    if (!shown_) return;
    drawPage();
}

void CombatArrayLayer::drawPage() {
    // An open sheet follows the page to the new hero, while a closed one stays closed. The old
    // sheet is removed before the new one is added, because both register under the same event
    // name when they enter.
    if (hero_msg_layer) {
        hero_msg_layer->removeFromParent();
        hero_msg_layer = HeroDetailMsgLayer::create(shown_);
        addChild(hero_msg_layer, kSheetZ);
    }
    // Everything that depends on the hero hangs under this one node, so removing it clears the old
    // page without touching the strip or the menu.
    if (page_) page_->removeFromParent();
    page_ = engine::Node::create();
    page_->setName("page");
    // Under the strip's panel: the figure covers the whole canvas.
    addChild(page_, 0);
    const int64_t heroId = shown_->heroid;
    auto weak = weakSelf<CombatArrayLayer>();

    if (auto figure = UITool::createRoleBackground(heroId)) {
        figure->setPosition(kFigure);
        page_->addChild(figure);
    }

    // Kept as a member because the one-press change compares against the list the player is
    // looking at. drawPage is what refreshes it.
    worn_ = GameTool::shared().getEquipByHero(heroId);
    for (int k = 1; k <= lineup::kSlots; ++k) {
        // Key 0 is an empty slot. A key that the equipment mirror does not hold leaves item null
        // too, so such a slot looks and behaves as empty.
        int64_t key = worn_[size_t(k - 1)];
        auto found = key ? context_.data->EQUIPS_MSG.find(key) : context_.data->EQUIPS_MSG.end();
        std::shared_ptr<ItemRecord> item = found != context_.data->EQUIPS_MSG.end() ? found->second : nullptr;
        // The callback keeps the key and item as they were at drawing time. After a change of
        // equipment the page has to be drawn again, or a press would still open the popup for the
        // old item.
        auto slot = kit::imageButton(kit::sameImage("res/image/conmmon_wupinkuang.png"), "slot" + std::to_string(k),
                                     [context = context_, k, key, item, heroId] {
                                         context.data->NEW_HONGDIAN.setEquipSlot(k, 0);
                                         if (!item) kit::open(context, "selectEquip", {heroId, int64_t(k)});
                                         else kit::open(context, "equipsx", {key, item});
                                     });
        // Odd slots go left and even ones right, two to a row. Slot 4 gives x 618 and row (4 - 1)
        // / 2 = 1, so y is 718; slot 5 gives x 150 and row 2, so y is 848, before fitting.
        float x = k % 2 == 1 ? kSlotLeftX : kSlotRightX;
        slot->setPosition(kit::fitTop(x, kSlotFirstY + kSlotStep * float((k - 1) / 2)));
        engine::Size box = slot->getContentSize();
        auto name = engine::Sprite::create(kSlotNames[k - 1]);
        name->setPosition(box.width / 2, box.height / 2);
        slot->addChild(name, 0);
        if (item) {
            if (auto goods = UITool::createGoods(*context_.tables, *item)) {
                goods->setScale(kWornScale);
                goods->setPosition(box.width / 2, box.height / 2);
                slot->addChild(goods, 1);
            }
        }
        UITool::AddredPoint(slot, context_.data->NEW_HONGDIAN.equipSlot(k));
        page_->addChild(slot, 2);
        slots_[size_t(k - 1)] = slot;
    }

    // n is a column number, not a running count: 0, 1 and 2 stand at x 150, 380 and 610.
    auto rowButton = [&](const char* image, int n, const char* name, std::function<void()> action) {
        auto b = kit::imageButton(image, name, std::move(action));
        b->setPosition(kit::fitBottom(kButtonRowX + kButtonRowStep * float(n), kButtonRowY));
        page_->addChild(b, 2);
        return b;
    };
    talent_ = rowButton("res/image/zhenrong/zhenrong_tianfu.png", 0, "talent",
                        [context = context_, heroId] { kit::open(context, "talent_ui", {heroId}); });
    // The leader's page has no training button. Without the reset, trainButton() would hand out
    // the one from the partner shown before.
    train_.reset();
    if (!lineup::isLeader(heroId, lineup::sourcesOf(context_))) {
        auto record = shown_;
        train_ = rowButton("res/image/zhenrong/zhenrong_peiyangyingxionganniu.png", 1, "train",
                           [context = context_, record] { kit::open(context, "train", {record}); });
    }
    // Stays in column 2 even when column 1 is empty on the leader's page, so the button has the
    // same place for each hero.
    rapid_ = rowButton("res/image/zhenrong/zhenrong_yijianhuanzhuanganniu.png", 2, "rapid", [weak] {
        if (auto self = weak.lock()) self->rapidChangeEquips();
    });

    BuildAttri attri;
    attri.lv = shown_->Level;
    // derive may give no result. Power and the four board figures then read 0, and the rest of the
    // page is still drawn.
    auto calc = AttributeTool::shared().derive(heroId, attri, false);
    power_ = calc ? AttributeTool::shared().getCombatNumber(*calc) : 0;
    const HeroInfoRow* row = lineup::heroRow(heroId, lineup::sourcesOf(context_));
    engine::Vec2 nameAt = kit::fitTop(384, kNameY);
    auto name = UITool::createLabel(row ? row->NAME : std::string(), 30);
    name->setTextColor(engine::Color4B(255, 60, 40, 255));
    name->enableOutline(engine::Color4B(0, 0, 0, 255));
    name->setPosition(nameAt);
    page_->addChild(name, 2);
    auto power = UITool::createLabel(texts::get("lineup_own_power") + std::to_string(power_), 24);
    power->setTextColor(engine::Color4B(255, 226, 122, 255));
    power->enableOutline(engine::Color4B(0, 0, 0, 255));
    // Anchored at its right edge on x 704, where the board below also ends, so a longer number
    // grows to the left.
    power->setAnchorPoint(engine::Vec2(1, 0.5f));
    power->setPosition(kPowerRightX, nameAt.y);
    page_->addChild(power, 2);

    engine::Vec2 boardAt = kit::fitBottom(384, kBoardY);
    auto board = UITool::create9Sprite("res/image/conmmon_dian9tanchukuang.png", kBoardWidth, kBoardHeight);
    board->setPosition(boardAt);
    page_->addChild(board, 2);
    auto cell = [&](const char* label, int64_t value, float x, float y) {
        auto back = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban3.png", kCellWidth, kCellHeight);
        back->setPosition(x, y);
        page_->addChild(back, 3);
        auto text = UITool::createLabel(
            texts::format("lineup_board_cell", {engine::Value(std::string(label)), engine::Value(value)}), 22);
        text->setPosition(x, y);
        page_->addChild(text, 4);
    };
    // The casts below cut off the fraction, so 1250.9 is shown as 1250. The attack cell shows the
    // upper damage bound alone, while the sheet gives both bounds.
    double hp = calc ? calc->mAllHp : 0, atk = calc ? calc->m_maxHurt : 0;
    double wl = calc ? calc->wlDef : 0, fs = calc ? calc->fsDef : 0;
    cell(texts::get("lineup_board_hp").c_str(), int64_t(hp), kCellLeftX, boardAt.y + kCellRowDy);
    cell(texts::get("lineup_board_physical_defence").c_str(), int64_t(wl), kCellRightX, boardAt.y + kCellRowDy);
    cell(texts::get("lineup_board_attack").c_str(), int64_t(atk), kCellLeftX, boardAt.y - kCellRowDy);
    cell(texts::get("lineup_board_magic_defence").c_str(), int64_t(fs), kCellRightX, boardAt.y - kCellRowDy);
    auto divider = engine::Sprite::create("res/image/backpack/beibao_shaixuanfengexian.png");
    divider->setRotation(90);
    // The image is turned by 90 degrees, so its x scale sets the height seen on screen. It comes
    // to 122 - 22 = 100 points: an image 200 wide is scaled by 0.5. The lower limit of 1 prevents
    // a division by zero if the image has no width.
    divider->setScaleX((kBoardHeight - 22) / std::max(1.0f, divider->getContentSize().width));
    divider->setPosition(kDividerX, boardAt.y);
    page_->addChild(divider, 3);
    auto skill = kit::touchButton({"res/image/hero/hero_head_box_1.png", "res/image/hero/hero_head_box_2.png"},
                                  "skillSlot", nullptr);
    skill->setPosition(kSkillX, boardAt.y);
    auto icon = engine::Sprite::create("res/image/skii_1.png");
    engine::Size box = skill->getContentSize();
    icon->setPosition(box.width / 2, box.height / 2);
    skill->addChild(icon, -1);
    page_->addChild(skill, 3);
}

// Finds the best set for the shown hero from worn_, applies the moves, and clears the marks of the
// six slots. The redraw has to come last: it reads the worn list and the marks again, and done
// earlier it would show the old ones.
void CombatArrayLayer::rapidChangeEquips() {
    if (!shown_) return;
    const lineup::Sources from = lineup::sourcesOf(context_);
    lineup::applyEquipMoves(shown_->heroid, lineup::bestEquipment(shown_->heroid, worn_, from), context_);
    for (int k = 1; k <= lineup::kSlots; ++k) context_.data->NEW_HONGDIAN.setEquipSlot(k, 0);
    drawPage();
}

// Rebuilds the strip as well as the page, so heads are grouped anew and indices from before no
// longer count. Use showHero() when the page alone has changed.
void CombatArrayLayer::updataUi() { init(); }

// --- the hero sheet -------------------------------------------------------------------------

std::shared_ptr<HeroDetailMsgLayer> CombatArrayLayer::sheet() const { return hero_msg_layer; }

// Replaces a sheet that is already open, so there is one at most. Its depth of 10 lies above the
// strip's 1 to 3 and the page's 0.
void CombatArrayLayer::openSheet() {
    if (!shown_) return;
    if (hero_msg_layer) hero_msg_layer->removeFromParent();
    hero_msg_layer = HeroDetailMsgLayer::create(shown_);
    addChild(hero_msg_layer, kSheetZ);
}

// --- lifecycle ----------------------------------------------------------------------------

void CombatArrayLayer::onEnter() {
    engine::Layer::onEnter();
    auto self = std::static_pointer_cast<CombatArrayLayer>(shared_from_this());
    std::weak_ptr<CombatArrayLayer> weak = self;
    auto listener = std::make_shared<engine::TouchListener>();
    // Asked after every control of the screen: a touch reaches it only when none took it.
    listener->onBegan = [](engine::Touch&) { return engine::TouchBegan::claimOnly(); };
    // What counts is where the touch ends, not where it began: it opens the sheet when released
    // below the strip line. The weak pointer is needed because the layer holds the listener.
    listener->onEnded = [weak](engine::Touch& t) {
        auto s = weak.lock();
        if (s && t.location.y < kit::fitTop(0, kStripLineY).y) s->openSheet();
        return false;
    };
    listener_ = engine::Director::instance().getTouchDispatcher().addListener(listener, this);
    if (auto calls = context_.events.lock()) {
        calls->registerFn("showHero", self, &CombatArrayLayer::onShowHero);
        calls->registerFn("CombatArrayLayer_updataUi", self, &CombatArrayLayer::onUpdataUi);
    }
    // Paired with the popWin in onExit, so the guide's window list stays balanced each time the
    // screen leaves and returns.
    if (context_.guide) context_.guide->pushWin(WinID::ZHENRONG);
    // Back on the scene after being away (a pushed battle): the page reads the mirror again.
    if (wasAway_ && shown_ && page_) drawPage();
    wasAway_ = false;
}

// Undoes onEnter step by step. Layers can enter again after leaving, so a listener or registration
// left behind here would be doubled on the next entry.
void CombatArrayLayer::onExit() {
    wasAway_ = true;
    if (context_.guide) context_.guide->popWin(WinID::ZHENRONG);
    if (listener_) {
        engine::Director::instance().getTouchDispatcher().removeListener(listener_);
        listener_.reset();
    }
    if (auto calls = context_.events.lock()) {
        std::weak_ptr<void> me = shared_from_this();
        calls->unRegisterFn("showHero", me);
        calls->unRegisterFn("CombatArrayLayer_updataUi", me);
    }
    engine::Layer::onExit();
}

// Passes no record on, so the event redraws the hero already shown whatever arguments it brings.
void CombatArrayLayer::onShowHero(const CallManger::Args&) { showHero(); }
void CombatArrayLayer::onUpdataUi(const CallManger::Args&) { updataUi(); }

// The class path is a plain string, so renaming the class or moving the file does not change it.
void registerCombatArrayLayer() {
    registerScreenClass("src.ui.combatArray.CombatArrayLayer", createScreen<CombatArrayLayer>);
}
