/*
 * Runs the screen for a player looking for a guild, as three views that share one panel: the
 * ranking, the recommended guilds and the creation form. showView drops the panel and builds the
 * chosen one, and the two list views then fill it through drawList, which sorts the shared guild
 * list in place. Because of that sorting, a guild is known by the gonghuiindex that init gives it
 * and not by its position. Join replies add to shenqingbiao_ and to the mark map of the view the
 * press came from, and makeRow reads those marks to choose between a join button and a label.
 */
#include "ui/union/UnionMainLayer.h"

#include <algorithm>

#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "engine/Log.h"
#include "manager/ScreenClass.h"
#include "tools/ScreenKit.h"
#include "tools/AttributeTool.h"
#include "dialog/DialogTool.h"
#include "tools/Texts.h"
#include "tools/UITool.h"
#include "ui/union/UnionRecords.h"
#include "ui/union/UnionWidgets.h"

namespace {

// Both limits are checked only in createUnion, before asking. The request itself carries the level
// but not the price.
constexpr int64_t kCreatePrice = 500;
constexpr int64_t kCreateLevel = 20;

// The panel: the view's title, the search bar, the list and the line under it.
constexpr float kViewTitleY = 1010;
constexpr float kSearchY = 940;
constexpr float kListWidth = 680;
constexpr float kListTop = 890;
constexpr float kListBottom = 330;
constexpr float kRowHeight = 110;
constexpr float kFootY = 300;
constexpr float kBottomButtonsY = 215;

int64_t combatPower() { return AttributeTool::shared().getSumCombatNumber(); }

}  // namespace

std::shared_ptr<UnionMainLayer> UnionMainLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<UnionMainLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

bool UnionMainLayer::init() {
    setName("UnionMainLayer");
    // Clears whatever an earlier init left, so running it again does not stack a second set of
    // widgets.
    removeAllChildren();
    titleBarBottom_ = kit::addScreenFrame(context_, shared_from_this(), texts::get("guild_title"));

    auto weak = weakSelf<UnionMainLayer>();
    struct Bottom {
        const char* image;
        const char* name;
        View view;
        float x;
    };
    for (const Bottom& b : {Bottom{"res/image/gonghui/gonghui_gonghuipaihanganniu.png", "rankingView", View::Ranking, 164},
                            Bottom{"res/image/gonghui/gonghui_gonghuituijiananniu.png", "recommendedView", View::Recommended, 384},
                            Bottom{"res/image/gonghui/gonghui_chuangjiangonghuianniu.png", "createView", View::Create, 604}}) {
        // The press handler keeps its own copy of the view, since the table of buttons is gone
        // once the loop ends.
        View v = b.view;
        auto button = kit::imageButton(b.image, b.name, [weak, v] {
            if (auto self = weak.lock()) self->showView(v);
        });
        button->setPosition(kit::fitBottom(b.x, kBottomButtonsY));
        addChild(button, 3);
    }

    // Numbers the entries from 1 in the order they have now, holes included, so a hole at position
    // 2 still leaves the third guild with index 3. This must come before showView, whose sorting
    // moves the entries. Old application marks are reset for both list views.
    for (size_t i = 0; i < context_.data->UNION_SHUXING.size(); ++i) {
        UnionSummary& u = context_.data->UNION_SHUXING[i];
        u.gonghuiindex = int64_t(i + 1);
        if (guild::isHole(u)) continue;
        context_.data->IS_SHENQING_UNIONPH[u.gonghuiindex] = false;
        context_.data->IS_SHENQING_UNIONTJ[u.gonghuiindex] = false;
    }
    shenqingbiao_.clear();
    showView(View::Ranking);
    return true;
}

// The creation view has no marks of its own and gets the ranking map.
std::map<int64_t, bool>& UnionMainLayer::marks() {
    return view_ == View::Recommended ? context_.data->IS_SHENQING_UNIONTJ : context_.data->IS_SHENQING_UNIONPH;
}

// Recommended guilds are ordered by free places, so 30 of 50 members (20 free) comes before 45 of
// 50 (5 free); otherwise the larger mExp comes first. Ties keep the order they had, which may come
// from the view shown before.
void UnionMainLayer::sortFor(View view, std::vector<UnionSummary>& list) {
    auto key = [view](const UnionSummary& u) {
        return view == View::Recommended ? u.mMaxMemberCount - u.mCurMemberCount : u.mExp;
    };
    std::stable_sort(list.begin(), list.end(), [&](const UnionSummary& a, const UnionSummary& b) { return key(a) > key(b); });
}

// The old list and field belong to the panel being removed, so their pointers go with it, and a
// search result does not survive a change of view. view_ must be set before marks and drawList are
// called, as both depend on it.
void UnionMainLayer::showView(View view) {
    if (panel_) panel_->removeFromParent();
    list_.reset();
    field_.reset();
    result_.reset();
    shown_.clear();
    view_ = view;
    panel_ = engine::Node::create();
    panel_->setName("panel");
    addChild(panel_, 1);
    auto weak = weakSelf<UnionMainLayer>();

    // From just under the title bar down to y 250, so its top edge shows.
    float frameHeight = std::min(820.0f, titleBarBottom_ - 6 - 250);
    kit::addWindow(panel_, {.width = 720, .height = frameHeight, .centre = {384, 250 + frameHeight / 2}, .guard = false})
        .frame->setName("frame");

    if (view == View::Create) {
        panel_->addChild(kit::label(texts::get("guild_create_title"), 30, 384, kViewTitleY));
        panel_->addChild(kit::label(texts::get("guild_create_cost"), 26, 384, 800));
        auto ground = UITool::create9Sprite(guild::kPlate, 400, 60);
        ground->setPosition(384, 680);
        panel_->addChild(ground);
        field_ = engine::TextField::create(texts::get("guild_name_placeholder"), UITool::fontFile(), 26);
        field_->setPlaceholderColor(guild::kPlaceholderColor);
        field_->setMaxLength(6);
        field_->setTouchSize(engine::Size(400, 60));
        field_->setPosition(384, 680);
        panel_->addChild(field_);
        auto create = kit::imageButton("res/image/gonghui/gonghui_chuangjiananniu.png", "create", [weak] {
            if (auto self = weak.lock()) self->createUnion();
        });
        create->setPosition(384, 540);
        panel_->addChild(create);
        // The creation view ends here with list_ still null, which is why code that may run in any
        // view tests list_ first.
        return;
    }

    bool ranking = view == View::Ranking;
    panel_->addChild(
        kit::label(ranking ? texts::get("guild_ranking") : texts::get("guild_recommended"), 30, 384, kViewTitleY));
    panel_->addChild(kit::label(ranking ? texts::get("guild_ranking_order") : texts::get("guild_recommended_order"),
                                 20, 384, kFootY));
    auto ground = UITool::create9Sprite(guild::kPlate, 420, 56);
    ground->setPosition(320, kSearchY);
    panel_->addChild(ground);
    field_ = engine::TextField::create(texts::get("guild_name_placeholder"), UITool::fontFile(), 24);
    field_->setPlaceholderColor(guild::kPlaceholderColor);
    field_->setMaxLength(6);
    field_->setTouchSize(engine::Size(420, 56));
    field_->setPosition(320, kSearchY);
    panel_->addChild(field_);
    auto find = kit::imageButton("res/image/gonghui/gonghui_sousuoanniu.png", "search", [weak] {
        if (auto self = weak.lock()) self->search();
    });
    find->setPosition(620, kSearchY);
    panel_->addChild(find);

    auto& m = marks();
    // A reply marks a guild only in the view where join was pressed. This loop carries the
    // applications made on this screen over to the view now opening, so the same guild shows as
    // applied there too.
    for (int64_t index : shenqingbiao_) m[index] = true;
    drawList();
}

// Builds the whole list anew, and shown_ follows the rows in the same order. The sort moves
// entries of the shared vector, so a pointer or reference to a guild taken before this call may
// afterwards show a different one.
void UnionMainLayer::drawList() {
    if (list_) list_->removeFromParent();
    list_ = engine::ListView::create(engine::Size(kListWidth, kListTop - kListBottom));
    list_->setBounceEnabled(false);
    list_->setPosition(384 - kListWidth / 2, kListBottom);
    list_->setName("list");
    panel_->addChild(list_);
    shown_.clear();

    sortFor(view_, context_.data->UNION_SHUXING);
    for (const UnionSummary& u : context_.data->UNION_SHUXING) {
        if (guild::isHole(u)) continue;
        // No result means no filter. An empty result never gets here, because search stores only
        // what it has found.
        if (result_ && std::find(result_->begin(), result_->end(), u.gonghuiindex) == result_->end()) continue;
        list_->pushBackCustomItem(makeRow(u));
        shown_.push_back(u.gonghuiindex);
    }
}

engine::NodePtr UnionMainLayer::makeRow(const UnionSummary& u) {
    auto slot = engine::Node::create();
    slot->setContentSize(engine::Size(kListWidth, kRowHeight));
    slot->setName("row" + std::to_string(u.gonghuiindex));
    auto ground = UITool::create9Sprite(guild::kPlate, kListWidth - 10, kRowHeight - 8);
    ground->setPosition(kListWidth / 2, kRowHeight / 2);
    slot->addChild(ground);
    slot->addChild(kit::label(u.mUnionName, 26, 30, 75, 0));
    auto level = kit::digits(UITool::GetUnionLevel(u.mExp), guild::kDigits1);
    level->setPosition(40, 32);
    slot->addChild(level);
    slot->addChild(kit::label(texts::get("guild_level_suffix"), 22, 70, 32, 0));
    slot->addChild(kit::label(std::to_string(u.mCurMemberCount) + "/" + std::to_string(u.mMaxMemberCount), 24, 330,
                               kRowHeight / 2));
    // A full guild shows neither button nor label, even if the player has applied to it.
    if (u.mCurMemberCount == u.mMaxMemberCount) return slot;
    // The lookup adds a false entry for an index the map does not hold yet, so a guild without a
    // mark gets the join button.
    if (marks()[u.gonghuiindex]) {
        auto done = kit::label(texts::get("guild_applied"), 24, 580, kRowHeight / 2);
        done->setTextColor(engine::Color4B(0, 255, 0, 255));
        slot->addChild(done);
        return slot;
    }
    auto weak = weakSelf<UnionMainLayer>();
    // The handler keeps the index and not the reference, because later sorting puts other guilds
    // in the same place.
    int64_t index = u.gonghuiindex;
    auto join = kit::imageButton("res/image/gonghui/gonghui_jiaruanniu.png", "join", [weak, index] {
        if (auto self = weak.lock()) self->join(index);
    });
    join->setPosition(580, kRowHeight / 2);
    slot->addChild(join);
    return slot;
}

// The name must match in full, and every guild bearing it is kept. When nothing matches, the list
// stays as it was, including an earlier result. A result lasts until the next successful search or
// a change of view.
void UnionMainLayer::search() {
    if (!field_ || view_ == View::Create) return;
    std::string name = field_->getString();
    std::vector<int64_t> found;
    for (const UnionSummary& u : context_.data->UNION_SHUXING)
        if (!guild::isHole(u) && u.mUnionName == name) found.push_back(u.gonghuiindex);
    if (found.empty()) {
        DialogTool::hint(502);
        return;
    }
    result_ = std::move(found);
    drawList();
}

void UnionMainLayer::join(int64_t guildIndex) {
    if (!context_.data->USER_MSG) return;
    const UnionSummary* row = nullptr;
    for (const UnionSummary& u : context_.data->UNION_SHUXING)
        if (!guild::isHole(u) && u.gonghuiindex == guildIndex) row = &u;
    if (!row) return;
    const PlayerRecord& p = *context_.data->USER_MSG;
    // The player may switch views before the reply comes, so the view of the press is remembered
    // and decides which map is marked.
    View pressedIn = view_;
    auto weak = weakSelf<UnionMainLayer>();
    auto reply = [weak, pressedIn](const engine::Value::List& values) {
        if (guild::isRefusal(values) || values.empty()) {
            DialogTool::hint(Errors::kGenericFailure);
            return;
        }
        auto index = values[0].toInt();
        auto self = weak.lock();
        // A reply without a readable index, or one that arrives after the screen has gone, changes
        // nothing. Refusals were handled above and show their hint either way.
        if (!index || !self) return;
        self->shenqingbiao_.push_back(*index);
        GameData& data = *self->context_.data;
        (pressedIn == View::Recommended ? data.IS_SHENQING_UNIONTJ : data.IS_SHENQING_UNIONPH)[*index] = true;
        // Redraws only if the same list is still on show. Otherwise the index waits in
        // shenqingbiao_ until showView opens a list again.
        if (self->view_ == pressedIn && self->list_) self->drawList();
    };
    int64_t power = combatPower();
    // The guild's own flag picks the message. The two argument lists are not interchangeable: only
    // the join-at-once form carries the VIP level, between level and power.
    if (row->mAutoJoin)
        kit::request(context_, MSG_ID::protoAutoJoin,
                       {engine::Value(guildIndex), engine::Value(p.mRoleName), engine::Value(p.mLevel),
                        engine::Value(p.mVIPLevel), engine::Value(power), engine::Value(p.mFraction)},
                       reply);
    else
        kit::request(context_, MSG_ID::protoApplyUnion,
                       {engine::Value(guildIndex), engine::Value(p.mRoleName), engine::Value(p.mLevel),
                        engine::Value(power), engine::Value(p.mFraction)},
                       reply);
    // Comes after the last use of row, which points into the vector that drawList sorts.
    if (view_ == View::Recommended) drawList();
}

// The first check to fail decides the hint: diamonds, level, empty name, then a name already in
// the loaded list. Exactly 500 diamonds and level 20 are enough.
void UnionMainLayer::createUnion() {
    if (!context_.data->USER_MSG || !field_) return;
    const PlayerRecord& p = *context_.data->USER_MSG;
    std::string name = field_->getString();
    if (p.mDiamond < kCreatePrice) return void(DialogTool::hint(515));
    if (p.mLevel < kCreateLevel) return void(DialogTool::hint(500));
    if (name.empty()) return void(DialogTool::hint(516));
    for (const UnionSummary& u : context_.data->UNION_SHUXING)
        if (!guild::isHole(u) && u.mUnionName == name) return void(DialogTool::hint(517));
    kit::request(context_, MSG_ID::protoCreateUnion,
                   {engine::Value(name), engine::Value(p.mLevel), engine::Value(combatPower()), engine::Value(p.mFraction)},
                   [context = context_](const engine::Value::List& values) {
                       auto entry = values.size() >= 2 ? UnionSummary::decode(values[1]) : std::nullopt;
                       // An entry that decodes but has guild id 0 counts as a failure, like a
                       // refusal or a reply with fewer than two values.
                       if (guild::isRefusal(values) || !entry || entry->mUnionID == 0) {
                           DialogTool::hint(Errors::kGenericFailure);
                           return;
                       }
                       // Stored before home opens, so a screen that reads the player's record
                       // finds the new guild id there.
                       if (context.data->USER_MSG) context.data->USER_MSG->mUnionID = entry->mUnionID;
                       // A founder starts with nobody waiting.
                       guild::forgetApplicants(*context.data);
                       kit::open(context, "home");
                   });
}

void registerUnionMainLayer() {
    registerScreenClass("src.ui.union.UnionMainLayer", createScreen<UnionMainLayer>);
}
