/*
 * Shows the climb as a row of level pages, with arrows to turn them and a strip holding the resets
 * left, the reset and the sweep. The position comes from the player record, and everything drawn
 * or offered is derived from it in build. Reset and sweep share one request path: the reply is
 * checked, written to the player record, and the screen is then opened anew. An event can also
 * redraw the screen in place, and a tap on the current level's button stores the battle's kind and
 * level before opening combat.
 */
#include "ui/dekaron/DekaronLayer.h"

#include <algorithm>

#include "Global.h"
#include "arenaprotocol.h"
#include "commonData/CombatData.h"
#include "commonData/CombatKinds.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/Records.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/DialogTool.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "manager/CallManger.h"
#include "manager/ScreenClass.h"
#include "tools/ScreenKit.h"
#include "net/ServerLink.h"
#include "net/Refusal.h"
#include "tools/LuaTool.h"
#include "tools/Texts.h"
#include "tools/UITool.h"

namespace {

constexpr float kPageWidth = 570;
constexpr float kPageHeight = 700;
constexpr float kPlateHeight = 548;
constexpr float kStripY = 230;
// The most resets a day could ever leave: a figure beyond it is not a count.
constexpr int64_t kMaxResets = 1000;

const char* const kResetImage = "res/image/tiaozhan/tiaozhan_chongzhianniu.png";
const char* const kSweepImage = "res/image/tiaozhan/tiaozhan_saodanganniu.png";
const char* const kChallengeImage = "res/image/tiaozhan/tiaozhan_tiaozhananniu.png";
const char* const kArrowImage = "res/image/next_arrows_btu_0.png";
const char* const kArrowPressed = "res/image/next_arrows_btu_1.png";

// The defaults serve when there is no player record: position 1 with no resets, for which neither
// reset nor sweep is offered.
struct Climb {
    int64_t current = 1, highest = 1, resetsLeft = 0;
};

Climb climb(const GameData& data) {
    Climb c;
    if (const PlayerRecord* p = data.USER_MSG ? &*data.USER_MSG : nullptr) {
        c.current = p->mCurTiaoZhanID;
        c.highest = p->mCurMaxTiaoZhanID;
        c.resetsLeft = p->mTiaoZhan;
    }
    return c;
}

// The look of a control that is not offered: the button image with "_3" before ".png".
std::string plainImage(const std::string& normal) {
    // Inserts before the last four characters, so "a.png" becomes "a_3.png". The name must end in
    // a dot and three letters; one shorter than four characters would make the position wrap and
    // insert throw.
    std::string s = normal;
    s.insert(s.size() - 4, "_3");
    return s;
}

using kit::label;

// Each set is centred on 285, the middle of the 570 wide page, with the gap widening from 110 for
// five goods to 200 for two. More than five gives no positions, so the caller caps the count
// first.
std::vector<float> goodsX(size_t n) {
    switch (n) {
    case 5: return {65, 175, 285, 395, 505};
    case 4: return {105, 225, 345, 465};
    case 3: return {135, 285, 435};
    case 2: return {185, 385};
    case 1: return {285};
    default: return {};
    }
}

}  // namespace

// build needs the layer to be owned by a shared pointer already, and the context to be set, since
// it reads the player record and the tables.
std::shared_ptr<DekaronLayer> DekaronLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<DekaronLayer>();
    layer->context_ = context;
    layer->setName("DekaronLayer");
    layer->build();
    return layer;
}

// Asks for one row beyond the current position, so position 4 asks for 5 and the next level can be
// seen locked. The clamps keep the count within 1 and kTopPosition + 1; a negative position would
// otherwise turn into a huge unsigned number.
std::vector<int64_t> DekaronLayer::pageLevels(const CombatInfo& tables, int64_t current) {
    std::vector<int64_t> levels;
    if (current < 0) current = 0;
    for (const SpPveInfoRow* row : tables.SpPveInfo.countUp(size_t(std::min(current, kTopPosition) + 1)))
        levels.push_back(row->ID);
    return levels;
}

// At position 4, levels 1 to 3 are passed, 4 can be challenged and 5 is locked.
DekaronLayer::Mark DekaronLayer::markOf(int64_t level, int64_t current) {
    if (level < current) return Mark::Passed;
    return level == current ? Mark::Challenge : Mark::Locked;
}

// At position 1 there is nothing to reset, even with resets left.
bool DekaronLayer::resetEnabled(int64_t current, int64_t resetsLeft) { return current > 1 && resetsLeft > 0; }

// Offered only while the position is below the best one reached: position 1 with a best of 8 may
// sweep, 8 with 8 may not.
bool DekaronLayer::sweepEnabled(int64_t current, int64_t highest) { return highest > 1 && current < highest; }

// Gives an index, not a level: in levels 1 to 5, position 4 is index 3. A position without a page
// falls back to the first page.
size_t DekaronLayer::viewPage(const std::vector<int64_t>& levels, int64_t current) {
    auto it = std::find(levels.begin(), levels.end(), current);
    return it == levels.end() ? 0 : size_t(it - levels.begin());
}

// Expects the highest level, the current level and the resets left, in that order: 12, 5, 2 means
// best 12, now at 5, two resets. All three are checked before any is written, so a reply with one
// bad figure changes none. It also returns false when there is no player record to write to.
bool DekaronLayer::storeClimb(GameData& data, const engine::Value::List& values) {
    auto level = [&](size_t i) -> std::optional<int64_t> {
        if (i >= values.size()) return std::nullopt;
        auto n = values[i].toInt();
        if (!n || *n < 1 || *n > kTopPosition) return std::nullopt;
        return n;
    };
    auto highest = level(0), current = level(1);
    // A missing or non-numeric count reads as out of range.
    const int64_t left = values.size() > 2 ? values[2].toInt().value_or(-1) : -1;
    if (!highest || !current || left < 0 || left > kMaxResets) {
        engine::log("challenge: a climb reply without three usable figures; the climb stays as it was");
        return false;
    }
    if (!data.USER_MSG) return false;
    data.USER_MSG->mCurMaxTiaoZhanID = *highest;
    data.USER_MSG->mCurTiaoZhanID = *current;
    data.USER_MSG->mTiaoZhan = left;
    return true;
}

// Ignores the event's arguments and redraws from the player record. All children go first because
// build adds the menu and backdrop again too.
void DekaronLayer::updataUi(const engine::Value::List&) {
    removeAllChildren();
    build();
}

void DekaronLayer::build() {
    using namespace engine;
    // Drops the nodes of the previous build, so the members do not keep removed controls alive.
    pages_.reset();
    reset_.reset();
    sweep_.reset();
    next_.reset();
    previous_.reset();
    const Climb c = climb(*context_.data);
    auto weak = weakSelf<DekaronLayer>();

    UITool::addComMenu(shared_from_this(), std::nullopt, &context_);

    UITool::addChallengeBackdrop(shared_from_this(), texts::get("dekaron_title"));

    pages_ = PageView::create(Size(kPageWidth, kPageHeight));
    pages_->setPosition(99, 318);
    pages_->setName("pages");
    std::vector<int64_t> levels = pageLevels(*context_.tables, c.current);
    for (int64_t level : levels) pages_->addPage(makePage(level, c.current));
    // Set after the pages are added, since the index refers to them; the screen opens on the
    // current level.
    pages_->setCurrentPageIndex(viewPage(levels, c.current));
    addChild(pages_, 1);

    // A turn past either end does nothing: the page view clamps it.
    next_ = kit::imageButton({kArrowImage, kArrowPressed}, "next", [weak] {
        auto self = weak.lock();
        if (!self || !self->pages_) return;
        size_t at = self->pages_->getCurrentPageIndex();
        // Written as at + 1 < count because the index is unsigned: count - 1 would wrap on an
        // empty view.
        if (at + 1 < self->pages_->getPageCount()) self->pages_->scrollToPage(at + 1);
    });
    next_->setPosition(685, 658);
    addChild(next_, 2);
    previous_ = kit::imageButton({kArrowImage, kArrowPressed}, "previous", [weak] {
        auto self = weak.lock();
        if (!self || !self->pages_) return;
        size_t at = self->pages_->getCurrentPageIndex();
        if (at > 0) self->pages_->scrollToPage(at - 1);
    });
    // The one arrow image is mirrored to point the other way.
    previous_->setScaleX(-1);
    previous_->setPosition(83, 658);
    addChild(previous_, 2);

    auto strip = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban.png", 768, 82);
    strip->setPosition(384, kStripY);
    addChild(strip, 1);
    auto resets = label(texts::format("dekaron_resets_left", {Value(c.resetsLeft)}), 30, 120, kStripY, 0);
    resets->setName("resets");
    addChild(resets, 2);

    // A control that is not offered becomes a plain sprite without an action, so build is where
    // the rules are applied; reset and sweep do not test them again.
    auto control = [&](const char* image, bool enabled, std::function<void()> action) -> NodePtr {
        if (!enabled) return Sprite::create(plainImage(image));
        return kit::imageButton(image, "", std::move(action));
    };
    reset_ = control(kResetImage, resetEnabled(c.current, c.resetsLeft), [weak] {
        if (auto self = weak.lock()) self->reset();
    });
    reset_->setName("reset");
    reset_->setPosition(480, kStripY);
    addChild(reset_, 2);
    sweep_ = control(kSweepImage, sweepEnabled(c.current, c.highest), [weak] {
        if (auto self = weak.lock()) self->sweep();
    });
    sweep_->setName("sweep");
    sweep_->setPosition(610, kStripY);
    addChild(sweep_, 2);
}

engine::NodePtr DekaronLayer::makePage(int64_t level, int64_t current) {
    using namespace engine;
    const SpPveInfoRow* row = context_.tables->SpPveInfo.find(level);
    auto page = Node::create();
    page->setContentSize(Size(kPageWidth, kPageHeight));
    page->setName("level" + std::to_string(level));
    // A level without a row still gets an empty page of full size and its name, so page indexes
    // keep matching the list of levels.
    if (!row) return page;

    auto plate = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban1.png", kPageWidth, kPlateHeight);
    plate->setPosition(kPageWidth / 2, kPageHeight / 2);
    page->addChild(plate);

    auto band = Sprite::create("res/image/conmmon_biaotibantoudiban.png");
    band->setPosition(285, 575);
    page->addChild(band);
    page->addChild(label(row->NAME, 30, 285, 575));

    auto frame = Sprite::create("res/image/hero/hero_head_box_1.png");
    frame->setPosition(65, 485);
    page->addChild(frame, 1);
    auto info = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban2.png", 432, 86);
    info->setPosition(335, 485);
    page->addChild(info);
    if (const HeroInfoRow* boss = context_.tables->HeroInfo.find(row->BOSS_ID)) {
        std::string file = Global::instance().getImg(boss->ICON);
        if (!file.empty()) {
            auto head = Sprite::create("res/image/hero/" + file);
            Size size = frame->getContentSize();
            head->setPosition(size.width / 2, size.height / 2);
            frame->addChild(head, -1);
        }
        page->addChild(label(boss->NAME, 25, 125, 510, 0));
        // Anchored at its upper-left corner, so the text runs down from y 484 inside a fixed box.
        auto about = label(boss->DESCRIBE, {.size = 18, .anchor = {0, 1}, .box = {420, 50}}, 125, 484);
        page->addChild(about);
    } else {
        engine::logOnce("challenge-no-boss-" + row->BOSS_ID, "challenge: a level names no boss row; its head is left out");
    }

    page->addChild(label(texts::get("dekaron_stage_brief"), 25, 285, 425));
    auto aboutBox = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban2.png", 536, 130);
    aboutBox->setPosition(285, 345);
    page->addChild(aboutBox);
    page->addChild(label(row->GK_DES, {.size = 20, .anchor = {0, 1}, .box = {510, 120}}, 30, 405));

    page->addChild(label(texts::get("dekaron_rewards"), 25, 285, 265));
    auto rewardBox = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban2.png", 536, 170);
    rewardBox->setPosition(285, 165);
    page->addChild(rewardBox);
    const std::pair<const char*, int> amounts[] = {{"res/image/conmmon_jinbiicon.png", row->GLOD},
                                                   {"res/image/conmmon_jingyanicon.png", row->EXP},
                                                   {"res/image/conmmon_zuanshiicon.png", row->DIAMONDS}};
    // The icons stand at x 50, 230 and 410, each with its amount 30 to the right.
    float x = 50;
    for (const auto& [icon, amount] : amounts) {
        auto sprite = Sprite::create(icon);
        sprite->setPosition(x, 215);
        page->addChild(sprite, 1);
        page->addChild(label(std::to_string(amount), 22, x + 30, 215, 0), 1);
        x += 180;
    }
    // Capped at five, the most goodsX has places for. Positions go by index, so a missing prop
    // leaves its place empty and the others do not move up.
    size_t n = std::min(row->GOODS_ID.size(), size_t(5));
    std::vector<float> xs = goodsX(n);
    for (size_t i = 0; i < n; ++i) {
        const PropInfoRow* prop = context_.tables->PropInfo.find(row->GOODS_ID[i]);
        if (!prop) {
            engine::logOnce("challenge-no-prop-" + row->GOODS_ID[i], "challenge: a level names no prop row; left out");
            continue;
        }
        // A temporary record that only feeds createGoods and never enters the bag. If the list of
        // amounts is shorter than the list of goods, the amount is 0.
        ItemRecord item;
        item.mType = 2;
        item.mItemID = prop->ID;
        item.mColor = prop->COLOR;
        item.mItemNum = i < row->GOODS_SUM.size() ? row->GOODS_SUM[i] : 0;
        if (NodePtr goods = UITool::createGoods(*context_.tables, item)) {
            goods->setScale(0.8f);
            goods->setPosition(xs[i], 140);
            goods->setName("goods");
            page->addChild(goods, 1);
        }
    }

    NodePtr mark;
    switch (markOf(level, current)) {
    case Mark::Passed: mark = Sprite::create(plainImage(kChallengeImage)); break;
    case Mark::Challenge:
        // The callback copies the context and level and does not need the layer. Kind and level
        // are stored before the screen opens, so they are in place when combat starts.
        mark = kit::imageButton(kChallengeImage, "mark", [context = context_, level] {
            context.battle->combat_type = CombatType::SpecialPve;
            context.battle->tiaozhan_id = level;
            kit::open(context, "combat");
        });
        break;
    case Mark::Locked: break;
    }
    if (mark) {
        mark->setName("mark");
        // Kept inside the page: the view clips what reaches past its edge, and the
        // next page would show the cut-off part.
        float half = mark->getContentSize().width / 2;
        // A mark 180 wide has half 90 and moves to 570 - 90 - 4 = 476; one 100 wide would allow
        // 516 and stays at 495.
        mark->setPosition(std::min(495.0f, kPageWidth - half - 4), 40);
        page->addChild(mark, 1);
    }
    return page;
}

// Finds the page by the name makePage gave it. The result is null for a level without a page and
// for a locked level, which has no mark.
engine::NodePtr DekaronLayer::markNode(int64_t level) const {
    if (!pages_) return nullptr;
    for (const auto& page : pages_->getPages())
        if (page->getName() == "level" + std::to_string(level)) return page->getChildByName("mark");
    return nullptr;
}

void DekaronLayer::reset() { askServer(MSG_ID::protoTiaoZhanReset, kResetHint); }

void DekaronLayer::sweep() { askServer(MSG_ID::protoTiaoZhanSaoDang, kSweepHint); }

// Sends a message without arguments and handles both kinds of reply alike. The context is copied
// and the screen held weakly, so the reply can still be stored after the screen has closed.
void DekaronLayer::askServer(int messageId, int hintCode) {
    auto net = context_.link.lock();
    if (!net) return;
    auto weak = weakSelf<DekaronLayer>();
    net->send(
        [context = context_, weak, hintCode](int, const engine::Value::List& values) {
            // The refusal test comes first, so a refusal is never read as figures. storeClimb does
            // the writing as part of this condition, before any check on the screen.
            if (isRefusal(values) || !storeClimb(*context.data, values)) {
                // Hints, for failure as for success, are shown only while the main scene flag is
                // set.
                if (context.data->BMAIN_SCENE) DialogTool::hint(Errors::kGenericFailure);
                return;
            }
            // The climb is the mirror's even when the screen has gone; only a screen still
            // up is replaced by one showing the new position.
            auto self = weak.lock();
            if (!self || !self->getParent() || !context.data->BMAIN_SCENE) return;
            DialogTool::hint(hintCode);
            kit::open(context, "dekaron");
        },
        messageId, {});
}

void DekaronLayer::onEnter() {
    engine::Layer::onEnter();
    auto calls = context_.events.lock();
    if (!calls) return;
    auto weak = weakSelf<DekaronLayer>();
    // Registered under the layer's weak pointer, the same owner cleanup passes to take it off. The
    // handler skips a layer that is gone or has no parent.
    calls->registerFn(kEvent, std::weak_ptr<void>(weak), [weak](const engine::Value::List& args) {
        auto self = weak.lock();
        if (self && self->getParent()) self->updataUi(args);
    });
}

// The event is taken off here and not on exit, before the base class cleans up.
void DekaronLayer::cleanup() {
    if (auto calls = context_.events.lock()) calls->unRegisterFn(kEvent, std::weak_ptr<void>(weak_from_this()));
    engine::Layer::cleanup();
}

void registerDekaronLayer() {
    registerScreenClass("src.ui.dekaron.DekaronLayer", createScreen<DekaronLayer>);
}
