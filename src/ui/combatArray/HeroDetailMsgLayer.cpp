/*
 * Lays out a scrolling sheet of one hero's figures, talents and skills. build does this in two
 * passes: it first gathers the content into a list of Line values, then sums their heights to size
 * the scroll area and walks the list from top to bottom placing nodes. The leader's data comes
 * from the player's own records and a partner's from its hero record, and the two get different
 * rows and buttons. init and updataUI both run build from nothing, so a refresh needs no separate
 * path. Between onEnter and onExit the sheet also stops touches below the strip line, which keeps
 * them from the screen underneath.
 */
#include "ui/combatArray/HeroDetailMsgLayer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Global.h"
#include "commonData/GameData.h"
#include "commonData/UpgradeExp.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "manager/UIManager.h"
#include "tools/ScreenKit.h"
#include "tools/AttributeTool.h"
#include "tools/Texts.h"
#include "tools/UITool.h"
#include "ui/combatArray/CombatArrayLayer.h"
#include "ui/combatArray/LineupActions.h"
#include "ui/skill/SkillRow.h"

namespace {

// The view of 560 by 690 leaves margins of 37 at the sides and 45 at top and bottom. Centred at
// 500, the panel reaches from 110 to 890 before fitting, just under the strip line at 900.
constexpr float kPanelWidth = 634;
constexpr float kPanelHeight = 780;
constexpr float kPanelY = 500;  // bottom-anchored
constexpr float kViewWidth = 560;
constexpr float kViewHeight = 690;
constexpr float kRow = 48;
constexpr float kHeaderRow = 56;
constexpr float kTalentRow = 48;
constexpr float kDescribeRow = 84;
constexpr float kTopPad = 34;
// Where the right-hand column of a two-column row starts.
constexpr float kHalf = kViewWidth / 2;
constexpr float kPlateWidth = 150;
constexpr float kPlateHeight = 38;
constexpr const char* kPlate = "res/image/conmmon_dian9bantoudiban3.png";
// Left-aligned texts: cream names, white values, the talents' names green and the skills'
// costs blue.
constexpr kit::Text kName{.size = 22, .anchor = {0, 0.5f}, .colour = engine::Color4B(255, 240, 210, 255)};
constexpr kit::Text kValue = kName.coloured(engine::Color4B(255, 255, 255, 255));
constexpr kit::Text kTalentName = kName.coloured(engine::Color4B(120, 230, 120, 255));
constexpr kit::Text kCost = kName.sized(20).coloured(engine::Color4B(120, 190, 255, 255));
// The box is 560 - 200 = 360 wide. Skill texts start at x 190, so they end at 550, inside the
// view.
constexpr kit::Text kDescribe{
    .size = 18, .anchor = {0, 0.5f}, .colour = engine::Color4B(255, 255, 255, 255), .box = {kViewWidth - 200, 0}};

// Other values give an empty word, including the 0 that build passes when there is no player or
// table row to take a class from.
const char* classWord(int rowClass) {
    switch (rowClass) {
        case 1: return texts::get("attr_word_strength").c_str();
        case 2: return texts::get("attr_word_agility").c_str();
        case 3: return texts::get("attr_word_intellect").c_str();
        default: return "";
    }
}

// One row of the sheet, with the meaning of the strings set by the kind. A Pair holds label,
// value, label, value, and its second half is left out when c is empty. A Header holds its title
// in a and, in b, a word naming its button. Describe uses a alone, Talent has name and text, and
// Skill uses the pointer. Name and Level carry nothing, because their content is worked out while
// drawing.
struct Line {
    enum Kind { Pair, Header, Describe, Talent, Skill, Name, Level } kind;
    std::string a, b, c, d;
    const SkillInfoRow* skill = nullptr;
    // Both the sum that sizes the content and the loop that places the rows use this, so a changed
    // row height cannot make the two disagree.
    float height() const {
        switch (kind) {
            case Header: return kHeaderRow;
            case Describe: return kDescribeRow;
            case Talent: return kTalentRow;
            case Skill: return HeroDetailMsgLayer::kSkillRow;
            default: return kRow;
        }
    }
};

// A label followed by its value in a plate, starting at x.
void labelled(engine::Node* parent, const std::string& label, const std::string& value, float x, float y,
              float plateWidth = kPlateWidth) {
    // The label is measured first and the plate set right after it, so texts of different length
    // need no fixed columns. A label 60 wide at x 0 gives a plate at 0 + 8 + 60 + 4 = 72 and a
    // value at 82.
    auto l = kit::label(label, kName, x + 8, y);
    parent->addChild(l, 1);
    float plateX = x + 8 + l->getContentSize().width + 4;
    auto plate = UITool::create9Sprite(kPlate, plateWidth, kPlateHeight);
    plate->setAnchorPoint(engine::Vec2(0, 0.5f));
    plate->setPosition(plateX, y);
    parent->addChild(plate);
    parent->addChild(kit::label(value, kValue, plateX + 10, y), 1);
}

// Cuts the fraction off instead of rounding: 12.9 becomes "12".
std::string whole(double v) { return std::to_string(int64_t(v)); }

}  // namespace

// The context has to be in place before init, because init builds the whole sheet from it.
std::shared_ptr<HeroDetailMsgLayer> HeroDetailMsgLayer::create(std::shared_ptr<HeroRecord> record,
                                                               const ScreenContext& context) {
    auto layer = std::make_shared<HeroDetailMsgLayer>();
    layer->context_ = context;
    layer->init(std::move(record));
    return layer;
}

bool HeroDetailMsgLayer::init(std::shared_ptr<HeroRecord> record) {
    setName("HeroDetailMsgLayer");
    // A null record is replaced by an empty one, so build can read record_ without testing it.
    record_ = record ? std::move(record) : std::make_shared<HeroRecord>();
    build();
    return true;
}

// Makes a new scroll view each time, so the place the player had scrolled to is not carried over.
void HeroDetailMsgLayer::updataUI() { build(); }

// Uses the line-up screen's own constant and fitting, so the line where the sheet stops touches is
// the same one below which that screen opens it.
float HeroDetailMsgLayer::swallowLineY() { return kit::fitTop(0, CombatArrayLayer::kStripLineY).y; }

float HeroDetailMsgLayer::contentHeight() const {
    return scroll_ ? scroll_->getInnerContainerSize().height : 0;
}

// Draws the sheet from the current data, replacing what was there. The training and skill-change
// buttons are reset first, since each exists for one kind of hero only and an old pointer could
// otherwise outlive its node.
void HeroDetailMsgLayer::build() {
    removeAllChildren();
    train_.reset();
    change_.reset();
    const int64_t heroId = record_->heroid;
    leader_ = lineup::isLeader(heroId, lineup::sourcesOf(context_));
    const HeroInfoRow* row = lineup::heroRow(heroId, lineup::sourcesOf(context_));
    // Null until the player's record has arrived. Each leader figure below therefore has a
    // fallback, such as level 1 and 0 experience.
    const PlayerRecord* player = context_.data->USER_MSG ? &*context_.data->USER_MSG : nullptr;
    // A partner's figures come from its mirror record, which training and pushes update.
    std::shared_ptr<HeroRecord> hero = leader_ ? nullptr : lineup::partner(heroId, lineup::sourcesOf(context_));
    // A partner that the mirror does not hold is drawn from the record the sheet was given. From
    // here on hero is null for the leader and set for a partner, and the code below relies on
    // that.
    if (!leader_ && !hero) hero = record_;
    int64_t level = leader_ ? (player ? player->mLevel : 1) : hero->Level;
    int64_t exp = leader_ ? (player ? player->mExp : 0) : hero->Exp;

    engine::Vec2 centre = kit::fitBottom(384, kPanelY);
    auto weak = weakSelf<HeroDetailMsgLayer>();
    close_ = kit::addWindow(shared_from_this(), {.width = kPanelWidth, .height = kPanelHeight, .centre = centre,
                                                 .guard = false,
                                                 .onClose = [weak] {
                                                     // The locked pointer keeps the sheet alive until the
                                                     // handler ends. That matters because forgetSheet and
                                                     // removeFromParent each let go of a reference to it.
                                                     auto self = weak.lock();
                                                     if (!self) return;
                                                     // The screen has to forget the sheet as well. If it
                                                     // kept its pointer, the next drawPage would take the
                                                     // sheet for open and show it again. Under another
                                                     // kind of parent this step is skipped.
                                                     if (auto screen = dynamic_cast<CombatArrayLayer*>(self->getParent()))
                                                         screen->forgetSheet();
                                                     self->removeFromParent();
                                                 },
                                                 .closeInset = {24, 24}, .closeZ = 3})
                 .close;

    BuildAttri attri;
    attri.lv = level;
    auto calc = AttributeTool::shared().derive(heroId, attri, false);
    // If nothing can be derived, a default set of attributes stands in, so the rows below need no
    // tests of their own.
    CombatantAttributes c = calc ? *calc : CombatantAttributes{};

    std::vector<const SkillInfoRow*> skills;
    if (leader_) {
        // The leader lists the equipped skills and a partner its single one. A key without a table
        // row leaves a null in the list, which is passed over where the Skill rows are made.
        for (const auto& s : context_.data->USER_SKILL_MSG)
            if (s.equipped) skills.push_back(context_.tables->SkillInfo.find(s.key));
    } else if (!hero->skills.key.empty()) {
        skills.push_back(context_.tables->SkillInfo.find(hero->skills.key));
    }
    const std::vector<TalentRecord>& talents = leader_ ? context_.data->USER_TALENT_MSG : hero->talent;

    // Rows appear on the sheet in the order they are pushed here.
    std::vector<Line> lines;
    lines.push_back({Line::Name});
    lines.push_back({Line::Level});
    // The class is in this block for the leader only; a partner has it beside the name, where the
    // leader's VIP level stands.
    if (leader_) {
        lines.push_back({Line::Pair, texts::get("hero_sheet_class"), classWord(row ? row->OCCUPATION_TYPE : 0),
                         texts::get("hero_sheet_prestige"), std::to_string(player ? player->mPrestige : 0)});
        lines.push_back({Line::Pair, texts::get("hero_sheet_guild"), player ? player->mUnionName : "",
                         texts::get("hero_sheet_contribution"),
                         std::to_string(player ? player->mUnionContribution : 0)});
    }
    lines.push_back({Line::Describe, row ? row->DESCRIBE : ""});
    lines.push_back({Line::Header, texts::get("hero_sheet_basic")});
    lines.push_back(
        {Line::Pair, texts::get("attr_strength"), whole(c.m_power), texts::get("attr_agility"), whole(c.m_agility)});
    lines.push_back(
        {Line::Pair, texts::get("attr_intellect"), whole(c.m_wit), texts::get("attr_stamina"), whole(c.m_end)});
    lines.push_back({Line::Header, texts::get("hero_sheet_battle")});
    lines.push_back({Line::Pair, texts::get("hero_sheet_hp"), whole(c.mHp), texts::get("hero_sheet_attack"),
                     whole(c.m_minHurt) + "/" + whole(c.m_maxHurt)});
    lines.push_back({Line::Pair, texts::get("hero_sheet_physical_defence"), whole(c.wlDef),
                     texts::get("hero_sheet_magic_defence"), whole(c.fsDef)});
    lines.push_back(
        {Line::Pair, texts::get("hero_sheet_hit"), whole(c.hit), texts::get("hero_sheet_dodge"), whole(c.dodge)});
    lines.push_back({Line::Pair, texts::get("hero_sheet_critical"), whole(c.cri), texts::get("hero_sheet_tenacity"),
                     whole(c.tenacity)});
    lines.push_back({Line::Pair, texts::get("hero_sheet_mana"), whole(c.mMp)});
    // The second string does two jobs when the header is drawn: it shortens the plate and selects
    // the button. Partners get "train" on this header, the leader gets "change" on the skills
    // header.
    lines.push_back({Line::Header, texts::get("hero_sheet_talents"), leader_ ? "" : "train"});
    for (const auto& t : talents) {
        const TalentInfoRow* info = context_.tables->TalentInfo.find(t.key);
        if (!info) {
            // Logged once per key, because the sheet is built again on each refresh and would
            // otherwise repeat the message.
            engine::logOnce("sheet talent " + t.key, "hero sheet: no talent row " + engine::peerText(t.key) + "; not listed");
            continue;
        }
        lines.push_back({Line::Talent, info->NAME + ":", info->DESCRIBE});
    }
    lines.push_back({Line::Header, texts::get("hero_sheet_skills"), leader_ ? "change" : ""});
    for (const SkillInfoRow* s : skills) {
        if (!s) continue;
        Line l{Line::Skill};
        l.skill = s;
        lines.push_back(l);
    }

    // The preset content height has room for kSkillRows skills, so the rows not used are taken off
    // again: with one skill, kSkillRows - 1 of them.
    int used = int(std::min<size_t>(skills.size(), kSkillRows));
    float height = (leader_ ? kLeaderContent : kPartnerContent) - kSkillRow * float(kSkillRows - used);
    // The height the rows really take. A partner with two talents and one skill needs 34 for the
    // pad, 96 for name and level, 84 for the description, four headers of 56, seven pairs of 48
    // and two talents of 48, which is 870, plus one kSkillRow. The larger of this and the preset
    // is used.
    float needed = kTopPad;
    for (const Line& l : lines) needed += l.height();
    // A hero with many talents must not be cut off at the bottom.
    height = std::max(height, needed);

    scroll_ = engine::ScrollView::create(engine::Size(kViewWidth, kViewHeight));
    scroll_->setName("sheetScroll");
    scroll_->setBounceEnabled(false);
    // The view is placed by its lower left corner, so half its size is taken off the panel's
    // centre.
    scroll_->setPosition(centre.x - kViewWidth / 2, centre.y - kViewHeight / 2);
    scroll_->setInnerContainerSize(engine::Size(kViewWidth, height));
    addChild(scroll_, 1);
    engine::Node* content = scroll_->getInnerContainer();

    // y is the upper edge of the current row and moves down from the top of the content. With a
    // height of 900 it starts at 866, the name row of 48 gets its middle at 866 - 24 + 10 = 852,
    // and the next row starts at 818.
    float y = height - kTopPad;
    for (const Line& l : lines) {
        float mid = y - l.height() / 2 + 10;
        switch (l.kind) {
            case Line::Name: {
                std::string name = leader_ ? (player ? player->mRoleName : "") : (row ? row->NAME : "");
                labelled(content, "", name, 0, mid, 220);
                if (leader_)
                    labelled(content, "", texts::get("common_vip") + std::to_string(player ? player->mVIPLevel : 0),
                             kHalf, mid);
                else
                    labelled(content, texts::get("hero_sheet_class"), classWord(row ? row->OCCUPATION_TYPE : 0), kHalf,
                             mid, 100);
                break;
            }
            case Line::Level: {
                labelled(content, texts::get("common_level"), std::to_string(level), 0, mid, 70);
                // At the top level there is no next level to fill towards, so the bar is shown
                // full and the text reads "0/0".
                bool top = level >= lineup::kTopLevel;
                int64_t max = UPGRADE_EXP[level];
                auto bar = engine::Sprite::create("res/image/home_jingyancao.png");
                // Keeps the bar's left edge at 280 - 60 = 220 whatever the width of its image.
                float barX = kHalf - 60 + bar->getContentSize().width / 2;
                bar->setPosition(barX, mid);
                content->addChild(bar);
                // 50 of 200 gives 25 percent. Experience beyond the limit stays at 100, and a
                // limit of 0 or less also counts as full, which avoids dividing by it.
                float pct = top || max <= 0 ? 100.0f : std::clamp(float(exp) * 100.0f / float(max), 0.0f, 100.0f);
                auto fill = engine::LoadingBar::create("res/image/home_jingyanjindutiao.png", pct);
                fill->setName("expFill");
                fill->setPosition(barX, mid);
                content->addChild(fill, 1);
                auto label = UITool::createLabel(top ? std::string("0/0") : std::to_string(exp) + "/" + std::to_string(max), 18);
                label->setName("expText");
                label->enableOutline(engine::Color4B(0, 0, 0, 255));
                label->setPosition(barX, mid);
                content->addChild(label, 2);
                break;
            }
            case Line::Pair:
                labelled(content, l.a, l.b, 0, mid, 130);
                if (!l.c.empty()) labelled(content, l.c, l.d, kHalf, mid, 130);
                break;
            case Line::Describe: {
                // The box is 544 wide and the text 520, so 12 points remain on each side.
                auto box = UITool::create9Sprite(kPlate, kViewWidth - 16, kDescribeRow - 12);
                box->setPosition(kHalf, mid);
                content->addChild(box);
                auto d = UITool::createLabel(l.a, 20);
                d->setDimensions(kViewWidth - 40, 0);
                d->setPosition(kHalf, mid);
                content->addChild(d, 1);
                break;
            }
            case Line::Header: {
                // A header with a button leaves the button room at its right.
                float plateWidth = l.b.empty() ? kViewWidth - 16 : kViewWidth - 180;
                auto plate = UITool::create9Sprite(kPlate, plateWidth, kHeaderRow - 12);
                plate->setPosition(8 + plateWidth / 2, mid);
                content->addChild(plate);
                auto h = UITool::createLabel(l.a, 24);
                h->setTextColor(engine::Color4B(255, 214, 110, 255));
                h->setPosition(8 + plateWidth / 2, mid);
                content->addChild(h, 1);
                auto record = record_;
                if (l.b == "train") {
                    // The callback can use hero freely, because the "train" word is set for
                    // partners only, and for them hero is not null. It holds the record itself, so
                    // the training screen gets the one this sheet was drawn from.
                    train_ = kit::imageButton("res/image/zhenrongxinxi_peiyanganniu.png", "train",
                                              [context = context_, hero] { kit::open(context, "train", {hero}); });
                    // The shortened plate is 380 wide and starts at 8, so it ends at 388, while
                    // the button's centre is at 480.
                    train_->setPosition(kViewWidth - 80, mid);
                    content->addChild(train_, 2);
                } else if (l.b == "change") {
                    change_ = kit::imageButton("res/image/backpack/beibao_genghuananniu.png", "change",
                                               [context = context_] { kit::open(context, "skill"); });
                    change_->setPosition(kViewWidth - 80, mid);
                    content->addChild(change_, 2);
                }
                break;
            }
            case Line::Talent: {
                content->addChild(kit::label(l.a, kTalentName, 8, mid), 1);
                // Starts at 140 and is 410 wide, so it ends at 550 like the skill texts. The
                // talent's name has the space from 8 to 140.
                auto plate = UITool::create9Sprite(kPlate, kViewWidth - 150, kPlateHeight);
                plate->setAnchorPoint(engine::Vec2(0, 0.5f));
                plate->setPosition(140, mid);
                content->addChild(plate);
                content->addChild(kit::label(l.b, kValue.sized(18), 150, mid), 1);
                break;
            }
            case Line::Skill: {
                auto frame = makeSkillFrame(l.skill, 0.65f);
                frame->setPosition(50, mid);
                content->addChild(frame, 1);
                content->addChild(kit::label("MP:" + std::to_string(l.skill->MP), kCost, 100, mid), 1);
                content->addChild(kit::label(l.skill->DESCRIBE, kDescribe, 190, mid), 1);
                break;
            }
        }
        // Takes off the same height that was added into needed, so the last row ends within the
        // content.
        y -= l.height();
    }
}

// Connects touch and the refresh event for as long as the sheet is on the scene. The listener test
// keeps a second one from being added while the first is still held.
void HeroDetailMsgLayer::onEnter() {
    engine::Layer::onEnter();
    if (!listener_) {
        auto listener = std::make_shared<engine::TouchListener>();
        // Fresh from the point at every phase: below the strip's line the touch stops here.
        listener->onBegan = [](engine::Touch& t) { return engine::TouchBegan{true, t.location.y < swallowLineY()}; };
        // Tests the current point again, so a touch that is dragged across the line changes from
        // being stopped to being let through, or the other way round. Above the line the strip can
        // still be used, and picking another head there makes the screen replace this sheet.
        listener->onMoved = [](engine::Touch& t) { return t.location.y < swallowLineY(); };
        listener->onEnded = [](engine::Touch& t) { return t.location.y < swallowLineY(); };
        listener_ = engine::Director::instance().getTouchDispatcher().addListener(listener, this);
    }
    if (auto calls = context_.events.lock())
        calls->registerFn("HeroDetailMsgLayer_updataUI", std::static_pointer_cast<HeroDetailMsgLayer>(shared_from_this()),
                          &HeroDetailMsgLayer::onUpdataUI);
}

// Releases what onEnter connected and clears listener_, without which the test in onEnter would
// keep a returning sheet from getting a new listener.
void HeroDetailMsgLayer::onExit() {
    if (listener_) {
        engine::Director::instance().getTouchDispatcher().removeListener(listener_);
        listener_.reset();
    }
    if (auto calls = context_.events.lock())
        calls->unRegisterFn("HeroDetailMsgLayer_updataUI", std::weak_ptr<void>(shared_from_this()));
    engine::Layer::onExit();
}

// The arguments are ignored: build reads the figures from the mirror itself, so the event only has
// to say that something changed.
void HeroDetailMsgLayer::onUpdataUI(const CallManger::Args&) { updataUI(); }
