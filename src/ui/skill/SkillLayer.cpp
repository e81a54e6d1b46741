/*
 * Shows two kinds of skill row in one list area and handles the taps on them. Each tab's method
 * calls selectTab for an empty list and fills it from the shared game data. Every skill item is
 * paired with a SkillRow, which finds the record again at each draw, so the fill methods serve
 * both the first drawing and a later redraw. The upgrade button passes that SkillRow to the popup.
 * Equipping changes the shared flags, sends the position and builds the leader list again.
 */
#include "ui/skill/SkillLayer.h"

#include <string>

#include "Global.h"
#include "arenaprotocol.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "tools/ScreenKit.h"
#include "net/ServerLink.h"
#include "tools/Texts.h"
#include "tools/UITool.h"

namespace {

constexpr const char* kRowPlate = "res/image/conmmon_dian9bantoudiban1.png";
constexpr const char* kBand = "res/image/skill/jineng_leixingdiban.png";
constexpr const char* kEquippedCaption = "res/image/skill/jineng_jinengqianghua.png";
constexpr const char* kOthersCaption = "res/image/skill/jineng_yongyoujineng.png";
constexpr const char* kNamePlate = "res/image/skill/jineng_mingchengdiban.png";

// The lists and their rows.
constexpr float kLeaderListWidth = 640;
// Partner rows are wider because a head stands before the skill frame, and their upgrade button at
// 680 would lie outside the leader list's 640.
constexpr float kPartnerListWidth = 760;
constexpr float kRowHeight = 115;
constexpr float kBandHeight = 40;
constexpr float kRowPlateWidth = 626;
constexpr float kRowPlateHeight = 110;
// The title plate and the tabs under it keep their distance from the top edge; the list
// runs from under the tabs down to the bottom menu.
constexpr float kTitleY = 1103;
constexpr float kTabY = 1010;
constexpr float kHeroTabX = 234;
constexpr float kBuddyTabX = 534;
constexpr float kListTop = 955;
constexpr float kListBottom = 140;
// Inside a row.
constexpr float kFrameX = 70;
constexpr float kNameX = 215;
constexpr float kUpperY = 85;
constexpr float kLowerY = 36;
constexpr float kMpX = 350;
constexpr float kDescribeX = 285;
constexpr float kDescribeWidth = 270;
constexpr float kDescribeHeight = 48;
constexpr float kRightButtonX = 570;
constexpr float kInnerButtonX = 470;
// Inside a partner row.
constexpr float kHeadX = 65;
constexpr float kSmallFrameX = 160;
constexpr float kSmallFrameScale = 0.7f;
constexpr float kPartnerNameX = 300;
constexpr float kPartnerMpX = 470;
constexpr float kPartnerDescribeX = 380;
constexpr float kPartnerButtonX = 680;

// Returns null for an unknown key, and callers must handle that. The log entry is tied to the key,
// so drawing the same row again does not repeat it.
const SkillInfoRow* skillRow(const ScreenContext& context, const std::string& key) {
    const SkillInfoRow* row = context.tables->SkillInfo.find(key);
    if (!row) engine::logOnce("skill row " + key, "skill: no skill row " + engine::peerText(key));
    return row;
}

// Without a player record the leader counts as level 1, which leaves skills with a higher unlock
// level locked.
int64_t leaderLevel(const ScreenContext& context) {
    return context.data->USER_MSG ? context.data->USER_MSG->mLevel : 1;
}

using kit::label;

// A missing table row still gets its plate, with an empty name on it.
void addNamePlate(const engine::NodePtr& item, const SkillInfoRow* row, float x) {
    auto plate = engine::Sprite::create(kNamePlate);
    plate->setPosition(x, kUpperY);
    item->addChild(plate);
    item->addChild(label(row ? row->NAME : std::string(), 22, x, kUpperY));
}

void addCostAndDescription(const engine::NodePtr& item, const SkillInfoRow& row, float mpX, float describeX) {
    item->addChild(label("      MP " + std::to_string(row.MP), 20, mpX, kUpperY));
    auto describe = UITool::createLabel(texts::get("skill_describe") + row.DESCRIBE, 16);
    describe->setDimensions(kDescribeWidth, kDescribeHeight);
    describe->setPosition(describeX, kLowerY);
    item->addChild(describe);
}

}  // namespace

std::shared_ptr<SkillLayer> SkillLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<SkillLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

bool SkillLayer::init() {
    setName("SkillLayer");
    removeAllChildren();
    list_.reset();

    auto title = UITool::createLabel(texts::get("skill_title"), 30);
    kit::addScreenFrame(context_, shared_from_this(), title, {.tab = kMenuTab, .titleY = kTitleY});

    auto weak = weakSelf<SkillLayer>();
    heroTab_ = kit::imageButton("res/image/skill/jineng_yingxionganniu.png", "heroTab", [weak] {
        if (auto self = weak.lock()) self->showHeroSkills();
    });
    heroTab_->setPosition(kit::fitTop(kHeroTabX, kTabY));
    // The tabs sit at order 2 and the list at 1, so a list added later by a tab change still lies
    // below them.
    addChild(heroTab_, 2);
    buddyTab_ = kit::imageButton("res/image/skill/jineng_yongbinganniu.png", "buddyTab", [weak] {
        if (auto self = weak.lock()) self->showBuddySkills();
    });
    buddyTab_->setPosition(kit::fitTop(kBuddyTabX, kTabY));
    addChild(buddyTab_, 2);

    // This has to come after both tabs are made, because selectTab sets their highlight without
    // testing for null.
    showHeroSkills();
    return true;
}

// Both conditions are needed: a level 5 skill is refused even if it names a next row, and a level
// 3 skill without one is refused too.
bool SkillLayer::upgradable(const SkillInfoRow& row) { return row.LEVEL < 5 && row.NEXT_ID != NO_ROW; }

// Replaces the list with an empty one for the chosen tab; the caller fills it. leaderTab_ has to
// match the list's content, because leaderRow and partnerRow use it to decide whether a search
// makes sense. Choosing the tab already on show builds its list afresh.
void SkillLayer::selectTab(bool leader) {
    leaderTab_ = leader;
    heroTab_->setHighlighted(leader);
    buddyTab_->setHighlighted(!leader);
    if (list_) list_->removeFromParent();
    float width = leader ? kLeaderListWidth : kPartnerListWidth;
    // Both ends are fitted to the screen before the height is taken. With no shift the list is 955
    // - 140 = 815 high, enough for seven rows of 115.
    float top = kit::fitTop(0, kListTop).y;
    float bottom = kit::fitBottom(0, kListBottom).y;
    list_ = engine::ListView::create(engine::Size(width, top - bottom));
    list_->setName(leader ? "leaderList" : "partnerList");
    list_->setBounceEnabled(false);
    list_->setPosition(384 - width / 2, bottom);
    addChild(list_, 1);
}

engine::NodePtr SkillLayer::makeBand(const char* caption) {
    auto item = engine::Node::create();
    item->setName("band");
    item->setContentSize(engine::Size(kLeaderListWidth, kBandHeight));
    auto band = engine::Sprite::create(kBand);
    band->setPosition(kLeaderListWidth / 2, kBandHeight / 2);
    item->addChild(band);
    auto text = engine::Sprite::create(caption);
    text->setPosition(kLeaderListWidth / 2, kBandHeight / 2);
    item->addChild(text);
    return item;
}

// Puts the equipped skill under the first band and the rest under the second, in their stored
// order. With three skills and the second equipped, the rows are 2, then 1 and 3. Each row keeps
// its place in the stored list as its position, whatever its place on the screen.
void SkillLayer::showHeroSkills() {
    selectTab(true);
    const auto& skills = context_.data->USER_SKILL_MSG;
    size_t equipped = 0;
    // The place is counted from 1 so that 0 can mean none. The search stops at the first flagged
    // skill; another flagged one would be listed among the others.
    for (size_t i = 0; i < skills.size() && equipped == 0; ++i)
        if (skills[i].equipped) equipped = i + 1;

    list_->pushBackCustomItem(makeBand(kEquippedCaption));
    if (equipped != 0) {
        list_->pushBackCustomItem(makeLeaderRow(equipped, true));
    } else {
        // The login push always names one; a list without one says so rather than
        // drawing a row from nothing.
        auto empty = engine::Node::create();
        empty->setName("noEquippedSkill");
        empty->setContentSize(engine::Size(kLeaderListWidth, kRowHeight));
        auto plate = UITool::create9Sprite(kRowPlate, kRowPlateWidth, kRowPlateHeight);
        plate->setPosition(kLeaderListWidth / 2, kRowHeight / 2);
        empty->addChild(plate);
        empty->addChild(label(texts::get("skill_none_equipped"), 24, kLeaderListWidth / 2, kRowHeight / 2));
        list_->pushBackCustomItem(empty);
    }
    // A single equipped skill leaves 1 - 1 = 0 others, and then the second band is left out too.
    size_t others = skills.size() - (equipped != 0 ? 1 : 0);
    if (others == 0) return;
    list_->pushBackCustomItem(makeBand(kOthersCaption));
    for (size_t i = 1; i <= skills.size(); ++i)
        if (i != equipped) list_->pushBackCustomItem(makeLeaderRow(i, false));
}

// Null entries and heroes with id 0 get no row.
void SkillLayer::showBuddySkills() {
    selectTab(false);
    for (const auto& hero : context_.data->HEROS_MSG)
        if (hero && hero->id != 0) list_->pushBackCustomItem(makePartnerRow(hero));
}

// Makes the row and its redraw operation. All three captures are weak: the row stores this
// function itself, and the item owns the row through its upgrade button, so strong ones would form
// cycles that are never freed.
std::shared_ptr<SkillRow> SkillLayer::rowFor(const engine::NodePtr& item, bool leader) {
    auto row = std::make_shared<SkillRow>();
    row->leader = leader;
    auto weak = weakSelf<SkillLayer>();
    std::weak_ptr<engine::Node> weakItem = item;
    std::weak_ptr<SkillRow> weakRow = row;
    row->redraw = [weak, weakItem, weakRow] {
        auto self = weak.lock();
        auto it = weakItem.lock();
        // The lock also keeps the row alive during the drawing, since filling the item removes the
        // old upgrade button, which is one of the row's owners. An item already taken out of its
        // list is not drawn.
        auto r = weakRow.lock();
        if (!self || !it || !r || !it->getParent()) return;
        if (r->leader) self->fillLeaderRow(it, r);
        else self->fillPartnerRow(it, r);
    };
    return row;
}

engine::NodePtr SkillLayer::makeLeaderRow(size_t position, bool equipped) {
    auto item = engine::Node::create();
    item->setName("skill" + std::to_string(position));
    item->setContentSize(engine::Size(kLeaderListWidth, kRowHeight));
    auto row = rowFor(item, true);
    // The position must be set before the fill, for the default of 0 finds no record and would
    // give a blank row.
    row->position = position;
    row->equipped = equipped;
    fillLeaderRow(item, row);
    return item;
}

// The hero must not be null. The row shares ownership of the hero record, so it stays valid even
// if the hero list is replaced meanwhile.
engine::NodePtr SkillLayer::makePartnerRow(const std::shared_ptr<HeroRecord>& hero) {
    auto item = engine::Node::create();
    item->setName("partner" + std::to_string(hero->id));
    item->setContentSize(engine::Size(kPartnerListWidth, kRowHeight));
    auto row = rowFor(item, false);
    row->hero = hero;
    fillPartnerRow(item, row);
    return item;
}

engine::ButtonPtr SkillLayer::upgradeButton(const std::shared_ptr<SkillRow>& row) {
    return kit::imageButton("res/image/skill/jineng_qianghuaanniu.png", "upgrade",
                            [context = context_, row] { kit::open(context, "skillUpgrade", {row}); });
}

// A row's item is drawn again in place: its children go and come back from the record.
// The row itself lives in its upgrade button and in the popup that button opens.
void SkillLayer::fillLeaderRow(const engine::NodePtr& item, const std::shared_ptr<SkillRow>& row) {
    item->removeAllChildren();
    auto plate = UITool::create9Sprite(kRowPlate, kRowPlateWidth, kRowPlateHeight);
    plate->setPosition(kLeaderListWidth / 2, kRowHeight / 2);
    item->addChild(plate);
    // Looking up the record and its key at each draw is what makes an upgrade visible: once the
    // record holds a new key, the same row shows the new name, cost and level frame.
    const SkillRecord* record = row->record(context_);
    const SkillInfoRow* info = record ? skillRow(context_, record->key) : nullptr;
    auto frame = makeSkillFrame(info);
    frame->setPosition(kFrameX, kRowHeight / 2);
    item->addChild(frame);
    addNamePlate(item, info, kNameX);
    // A missing record and an unknown key end alike, with a level 1 frame, an empty name and no
    // buttons.
    if (!info) return;

    // With an unlock level of 10, a leader at level 9 sees just the caption across the row, and at
    // level 10 the cost, description and buttons. The test comes before the equipped one, so it
    // holds for that row as well.
    if (leaderLevel(context_) < info->UNLOCK_LEVEL) {
        item->addChild(label(texts::format("skill_unlock_level", {engine::Value(int64_t(info->UNLOCK_LEVEL))}), 24,
                             kLeaderListWidth / 2, kRowHeight / 2));
        return;
    }
    addCostAndDescription(item, *info, kMpX, kDescribeX);
    bool canUpgrade = upgradable(*info);
    // The equipped row has its upgrade button at the right edge. Other rows keep that place for
    // the equip button and move the upgrade inwards to 470.
    if (row->equipped) {
        if (canUpgrade) {
            auto up = upgradeButton(row);
            up->setPosition(kRightButtonX, kRowHeight / 2);
            item->addChild(up);
        }
        return;
    }
    if (canUpgrade) {
        auto up = upgradeButton(row);
        up->setPosition(kInnerButtonX, kRowHeight / 2);
        item->addChild(up);
    }
    auto weak = weakSelf<SkillLayer>();
    size_t position = row->position;
    auto equip = kit::imageButton("res/image/skill/jineng_zhuangbeianniu.png", "equip", [weak, position] {
        if (auto self = weak.lock()) self->changeSkillType(position, true);
    });
    equip->setPosition(kRightButtonX, kRowHeight / 2);
    item->addChild(equip);
}

// Follows the leader row's pattern, but without an unlock test or an equip button, and with the
// partner's head in front.
void SkillLayer::fillPartnerRow(const engine::NodePtr& item, const std::shared_ptr<SkillRow>& row) {
    item->removeAllChildren();
    auto plate = UITool::create9Sprite(kRowPlate, kPartnerListWidth - 14, kRowPlateHeight);
    plate->setPosition(kPartnerListWidth / 2, kRowHeight / 2);
    item->addChild(plate);

    auto headFrame = engine::Sprite::create("res/image/hero/hero_head_box_1.png");
    headFrame->setPosition(kHeadX, kRowHeight / 2);
    item->addChild(headFrame);
    // The head is added behind the frame, whose border overlaps it. With no hero row the frame
    // stays empty.
    if (const HeroInfoRow* hero = row->hero ? context_.tables->HeroInfo.find(row->hero->heroid) : nullptr) {
        auto head = engine::Sprite::create("res/image/hero/" + Global::instance().getImg(hero->ICON));
        engine::Size box = headFrame->getContentSize();
        head->setPosition(box.width / 2, box.height / 2);
        headFrame->addChild(head, -1);
    }
    const SkillRecord* record = row->record(context_);
    const SkillInfoRow* info = record ? skillRow(context_, record->key) : nullptr;
    auto frame = makeSkillFrame(info, kSmallFrameScale);
    frame->setPosition(kSmallFrameX, kRowHeight / 2);
    item->addChild(frame);
    addNamePlate(item, info, kPartnerNameX);
    if (!info) return;
    addCostAndDescription(item, *info, kPartnerMpX, kPartnerDescribeX);
    if (upgradable(*info)) {
        auto up = upgradeButton(row);
        up->setPosition(kPartnerButtonX, kRowHeight / 2);
        item->addChild(up);
    }
}

// Clears all flags before setting one, so at most one skill is equipped afterwards. Passing false
// leaves none, and the list then shows its notice row. A position of 0 or past the end changes
// nothing and sends nothing. No reply handler is given: the list is drawn from the local flags at
// once.
void SkillLayer::changeSkillType(size_t position, bool flag) {
    auto& skills = context_.data->USER_SKILL_MSG;
    if (position == 0 || position > skills.size()) return;
    for (auto& s : skills) s.equipped = false;
    skills[position - 1].equipped = flag;
    if (auto net = context_.link.lock())
        net->send(nullptr, MSG_ID::protoChangeSkillState, {engine::Value(int64_t(position))});
    showHeroSkills();
}

// Returns null while the partners are on show. Bands and the notice row are in the same list but
// have other names, so they never match.
engine::NodePtr SkillLayer::leaderRow(size_t position) const {
    if (!list_ || !leaderTab_) return nullptr;
    for (const auto& item : list_->getItems())
        if (item->getName() == "skill" + std::to_string(position)) return item;
    return nullptr;
}

// The number is matched against the hero record's id, not its heroid.
engine::NodePtr SkillLayer::partnerRow(int64_t heroPlace) const {
    if (!list_ || leaderTab_) return nullptr;
    for (const auto& item : list_->getItems())
        if (item->getName() == "partner" + std::to_string(heroPlace)) return item;
    return nullptr;
}

// Looks at the row's direct children only. A null row is accepted, so the result of leaderRow or
// partnerRow can be passed straight in.
engine::ButtonPtr SkillLayer::rowButton(const engine::NodePtr& row, const char* name) {
    if (!row) return nullptr;
    for (const auto& child : row->getChildren())
        if (child->getName() == name) return std::dynamic_pointer_cast<engine::Button>(child);
    return nullptr;
}

void registerSkillLayer() {
    registerScreenClass("src.ui.skill.SkillLayer", createScreen<SkillLayer>);
}
