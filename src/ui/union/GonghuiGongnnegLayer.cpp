/*
 * Shows one of two lists in a fixed frame: the guild's members, or the players who asked to join.
 * The frame, tabs and bottom action are made once in init, while each switch of list replaces the
 * content node with its heads and rows. Member rows come from listed_, which showMembers renews
 * from the server; applicant rows come from the shared JOIN_PERSON_VALUE. Accepting or rejecting
 * changes that shared list and then redraws it, because the buttons carry row numbers that go out
 * of date with every removal.
 */
#include "ui/union/GonghuiGongnnegLayer.h"

#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "manager/CallManger.h"
#include "dialog/DialogTool.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "ui/union/GuanliLayer.h"
#include "ui/union/PersonValueLayer.h"
#include "ui/union/UnionWidgets.h"
#include "tools/Texts.h"

namespace {

constexpr const char* kEvent = "updategongnneg";
constexpr float kFrameWidth = 720;
constexpr float kFrameHeight = 840;
constexpr float kFrameY = 600;
constexpr float kTabY = 1000;
constexpr float kHeaderY = 940;
constexpr float kListWidth = 680;
constexpr float kListTop = 910;
constexpr float kListBottom = 300;
constexpr float kRowHeight = 80;
constexpr float kActionY = 240;
// Columns are measured from the list's left edge. Rows use them as they are, while the heads,
// which are not inside the list, add 384 - 680 / 2 = 44: the first member head stands at 104.
constexpr float kMemberColumnX[] = {60, 200, 340, 480, 610};
constexpr float kApplicantColumnX[] = {70, 170, 250, 330};

}  // namespace

std::shared_ptr<GonghuiGongnnegLayer> GonghuiGongnnegLayer::create(UnionDetail detail, const ScreenContext& context) {
    auto layer = std::make_shared<GonghuiGongnnegLayer>();
    layer->context_ = context;
    layer->init(std::move(detail));
    return layer;
}

bool GonghuiGongnnegLayer::init(UnionDetail detail) {
    setName("GonghuiGongnnegLayer");
    // This has to be set before the first isLeader call below, which decides the tabs and the
    // action. At first detail_ and listed_ are the same object; after a refresh listed_ moves on
    // and detail_ stays.
    detail_ = std::make_shared<UnionDetail>(std::move(detail));
    kit::addScreenFrame(context_, shared_from_this(), texts::get("guild_functions_title"));
    auto weak = weakSelf<GonghuiGongnnegLayer>();
    kit::addWindow(shared_from_this(), {.width = kFrameWidth, .height = kFrameHeight, .centre = {384, kFrameY},
                                        .guard = false, .onClose = kit::removeWhenAlive(weak),
                                        .closeInset = guild::kCloseInset, .closeZ = 2});

    membersTab_ = kit::imageButton("res/image/gonghui/gonghui_gonghuichengyuanbiaoqiananniu.png", "membersTab", [weak] {
        if (auto self = weak.lock()) self->showMembers();
    });
    // The leader's two tabs stand 150 to either side of the centre, at 234 and 534; a member's
    // single tab stands in the middle.
    membersTab_->setPosition(isLeader() ? 234 : 384, kTabY);
    addChild(membersTab_, 2);
    if (isLeader()) {
        applicantsTab_ = kit::imageButton("res/image/gonghui/gonghui_gonghuishenqingbiaoqiananniu.png", "applicantsTab",
                                       [weak] {
                                           if (auto self = weak.lock()) self->showApplicants();
                                       });
        applicantsTab_->setPosition(534, kTabY);
        addChild(applicantsTab_, 2);
    }
    membersTab_->setHighlighted(true);

    // The button is chosen once and does not change while the screen is open. The methods behind
    // it test the role again when they are called.
    auto action = isLeader() ? kit::imageButton("res/image/gonghui/gonghui_gonghuiguanli.png", "manage",
                                             [weak] {
                                                 if (auto self = weak.lock()) self->manage();
                                             })
                             : kit::imageButton("res/image/gonghui/gonghui_tuichuanniu.png", "leave", [weak] {
                                   if (auto self = weak.lock()) self->leave();
                               });
    action->setPosition(384, kActionY);
    addChild(action, 2);

    gonghuicherngyuan(detail_);
    return true;
}

// Without a detail or without player data nobody counts as the leader, so the leader's controls
// stay away.
bool GonghuiGongnnegLayer::isLeader() const {
    return detail_ && context_.data->USER_MSG && detail_->mMasterID == context_.data->USER_MSG->mEntityID;
}

// Both list methods must call this before they add anything: it replaces content_ and list_
// together, so a pointer taken to the earlier list no longer refers to the one on the screen.
void GonghuiGongnnegLayer::newContent() {
    if (content_) content_->removeFromParent();
    content_ = engine::Node::create();
    content_->setName("content");
    addChild(content_, 1);
    list_ = engine::ListView::create(engine::Size(kListWidth, kListTop - kListBottom));
    list_->setBounceEnabled(false);
    list_->setPosition(384 - kListWidth / 2, kListBottom);
    list_->setName("list");
    content_->addChild(list_);
}

void GonghuiGongnnegLayer::gonghuicherngyuan(std::shared_ptr<UnionDetail> detail) {
    // No detail means no change: the list that is showing stays, with its rows still matching
    // listed_.
    if (!detail) return;
    listed_ = std::move(detail);
    applicantsShown_ = false;
    newContent();
    const std::string heads[] = {texts::get("guild_head_level"), texts::get("guild_head_role_name"),
                                 texts::get("guild_head_power"), texts::get("guild_head_post"),
                                 texts::get("guild_head_state")};
    for (int i = 0; i < 5; ++i)
        content_->addChild(kit::label(heads[i], 24, 384 - kListWidth / 2 + kMemberColumnX[i], kHeaderY));
    auto weak = weakSelf<GonghuiGongnnegLayer>();
    for (const auto& [userId, m] : listed_->mMember) {
        // A plain copy for the callback, since a structured binding cannot be captured portably;
        // the callback then depends on neither the loop nor the map entry.
        int64_t id = userId;
        auto row = UITool::create9But(guild::kPlate, guild::kPlate, 0, engine::Size(kListWidth - 6, kRowHeight - 6),
                                      [weak, id](engine::Button&, engine::TouchPhase phase) {
                                          // The handler is called with the phase of the touch, and
                                          // reacting to the end alone opens one card per tap.
                                          if (phase != engine::TouchPhase::Ended) return;
                                          if (auto self = weak.lock()) self->openCard(id);
                                      });
        row->setName("member" + std::to_string(id));
        float y = (kRowHeight - 6) / 2;
        auto level = kit::digits(m.mUserLevel, guild::kDigits1);
        level->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        level->setPosition(kMemberColumnX[0], y);
        row->addChild(level);
        row->addChild(kit::label(m.mRoleName, 22, kMemberColumnX[1], y));
        row->addChild(kit::label(std::to_string(m.mCapality), 22, kMemberColumnX[2], y));
        // The post is judged by the detail being listed, not by detail_, so a refreshed list shows
        // the master it came with.
        row->addChild(
            kit::label(m.mUserID == listed_->mMasterID ? texts::get("guild_master") : texts::get("guild_member"), 22,
                        kMemberColumnX[3], y));
        row->addChild(kit::label(m.mIsOnLine ? texts::get("guild_online") : texts::get("guild_offline"), 22,
                                  kMemberColumnX[4], y));
        // The list stacks slots of 680 by 80, while the plate inside is 674 by 74; the difference
        // leaves a gap of 6 between rows.
        auto slot = engine::Node::create();
        slot->setContentSize(engine::Size(kListWidth, kRowHeight));
        row->setPosition(kListWidth / 2, kRowHeight / 2);
        slot->addChild(row);
        list_->pushBackCustomItem(slot);
    }
}

void GonghuiGongnnegLayer::gonghuishenqing(const engine::Value::List&) {
    applicantsShown_ = true;
    newContent();
    const std::string heads[] = {texts::get("guild_head_role_name"), texts::get("guild_head_level"), "VIP",
                                 texts::get("guild_head_power")};
    for (int i = 0; i < 4; ++i)
        content_->addChild(kit::label(heads[i], 24, 384 - kListWidth / 2 + kApplicantColumnX[i], kHeaderY));
    auto weak = weakSelf<GonghuiGongnnegLayer>();
    size_t row = 0;
    for (const UnionApplicant& a : context_.data->JOIN_PERSON_VALUE) {
        // This number is the applicant's 1-based place in JOIN_PERSON_VALUE, and both buttons
        // capture it by value. It holds until the list changes: after row 1 of three is removed,
        // the former row 2 must be redrawn as row 1.
        size_t number = ++row;
        auto slot = engine::Node::create();
        slot->setName("applicant" + std::to_string(number));
        slot->setContentSize(engine::Size(kListWidth, kRowHeight));
        auto ground = UITool::create9Sprite(guild::kPlate, kListWidth - 6, kRowHeight - 6);
        ground->setPosition(kListWidth / 2, kRowHeight / 2);
        slot->addChild(ground);
        float y = kRowHeight / 2;
        slot->addChild(kit::label(a.mName, 22, kApplicantColumnX[0], y));
        auto level = kit::digits(a.mLevel, guild::kDigits1);
        level->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        level->setPosition(kApplicantColumnX[1], y);
        slot->addChild(level);
        auto vip = kit::digits(a.mVipLevel, guild::kDigits2);
        vip->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        vip->setPosition(kApplicantColumnX[2], y);
        slot->addChild(vip);
        slot->addChild(kit::label(std::to_string(a.mzhanli), 22, kApplicantColumnX[3], y));
        auto yes = kit::imageButton("res/image/gonghui/gonghui_tongyianniu.png", "accept", [weak, number] {
            if (auto self = weak.lock()) self->accept(number);
        });
        yes->setPosition(458, y);
        slot->addChild(yes);
        auto no = kit::imageButton("res/image/gonghui/gonghui_jujueanniu.png", "reject", [weak, number] {
            if (auto self = weak.lock()) self->reject(number);
        });
        no->setPosition(600, y);
        slot->addChild(no);
        list_->pushBackCustomItem(slot);
    }
}

// The highlight changes at once, but the rows wait for the reply. An empty reply gives a hint and
// leaves the content as it was.
void GonghuiGongnnegLayer::showMembers() {
    if (applicantsTab_) applicantsTab_->setHighlighted(false);
    membersTab_->setHighlighted(true);
    auto weak = weakSelf<GonghuiGongnnegLayer>();
    guild::requestDetail(context_, [weak](std::optional<UnionDetail> detail) {
        if (!detail) return void(DialogTool::hint(Errors::kGenericFailure));
        // The reply goes into a new shared detail instead of overwriting the old one, so a member
        // card opened from the earlier list keeps the data it was given.
        if (auto self = weak.lock())
            self->gonghuicherngyuan(std::make_shared<UnionDetail>(std::move(*detail)));
    });
}

void GonghuiGongnnegLayer::showApplicants() {
    // This test also protects applicantsTab_ below, which init makes for a leader only. Unlike the
    // member tab, this one sends no request and draws the stored applicants.
    if (!isLeader()) return;
    membersTab_->setHighlighted(false);
    applicantsTab_->setHighlighted(true);
    gonghuishenqing();
}

void GonghuiGongnnegLayer::accept(size_t row) {
    auto& applicants = context_.data->JOIN_PERSON_VALUE;
    // Row numbers start at 1, so 0 and anything above the size are ignored; with three applicants
    // the valid rows are 1 to 3.
    if (row < 1 || row > applicants.size()) return;
    // The guild is named by where the stored list holds it; with no such entry there is
    // no index to send, and naming some other guild would admit the player there.
    int64_t index = guild::positionOf(context_.data->UNION_SHUXING, guild::playerUnionId(*context_.data));
    if (index == 0) {
        DialogTool::hintByStr(texts::get("guild_list_stale"));
        return;
    }
    // A copy, so the values being sent do not depend on the vector, from which the entry is erased
    // further down.
    const UnionApplicant a = applicants[row - 1];
    kit::notify(context_, MSG_ID::protoJoinUnion,
                  {engine::Value(index), engine::Value(a.mUserid), engine::Value(int64_t(row)), engine::Value(a.mName),
                   engine::Value(a.mLevel), engine::Value(a.mVipLevel), engine::Value(a.mzhanli),
                   engine::Value(a.mFraction)});
    // The row leaves the local list without waiting for an answer. It must go after the message,
    // which carries its number, and before the event, whose handler gonghuishenqing numbers the
    // remaining rows afresh.
    applicants.erase(applicants.begin() + std::ptrdiff_t(row - 1));
    context_.applyEvent(kEvent);
}

// Nothing is sent here: the applicant is dropped from the stored list alone, and the tab is
// redrawn directly instead of through the event.
void GonghuiGongnnegLayer::reject(size_t row) {
    auto& applicants = context_.data->JOIN_PERSON_VALUE;
    if (row < 1 || row > applicants.size()) return;
    applicants.erase(applicants.begin() + std::ptrdiff_t(row - 1));
    gonghuishenqing();
}

void GonghuiGongnnegLayer::leave() {
    if (isLeader()) return;
    // The message goes out first, while the stored guild index still belongs to the guild being
    // left; then the player's guild ID and the stored applicants are cleared, so that the home
    // screen opens on a player without a guild.
    kit::notify(context_, MSG_ID::protoLeaveUnion, {engine::Value(context_.data->GET_UNION_INDEX)});
    if (context_.data->USER_MSG) context_.data->USER_MSG->mUnionID = 0;
    guild::forgetApplicants(*context_.data);
    // context_ is still needed after the removal, which may release the last other reference to
    // this layer.
    auto keep = shared_from_this();
    removeFromParent();
    kit::open(context_, "home");
}

void GonghuiGongnnegLayer::manage() {
    if (!isLeader()) return;
    addChild(GuanliLayer::create(context_), kChildZ);
}

void GonghuiGongnnegLayer::openCard(int64_t userId) {
    // An ID that is not in the listed detail opens nothing, so the card is always made for a
    // member that listed_ holds.
    if (!listed_ || !listed_->mMember.count(userId)) return;
    addChild(PersonValueLayer::create(listed_->mMasterID, listed_, userId,
                                      std::static_pointer_cast<GonghuiGongnnegLayer>(shared_from_this()), context_),
             kChildZ);
}

void GonghuiGongnnegLayer::onEnter() {
    engine::Layer::onEnter();
    // accept relies on this registration for its redraw: it applies the event and does not call
    // gonghuishenqing itself.
    if (auto calls = context_.events.lock())
        calls->registerFn(kEvent, std::static_pointer_cast<GonghuiGongnnegLayer>(shared_from_this()),
                          &GonghuiGongnnegLayer::gonghuishenqing);
}

void GonghuiGongnnegLayer::onExit() {
    if (auto calls = context_.events.lock()) calls->unRegisterFn(kEvent);
    engine::Layer::onExit();
}

// The bottom action is named "manage" for the leader and "leave" for a member, so asking for the
// other one gives null, as does "applicantsTab" for a member.
engine::ButtonPtr GonghuiGongnnegLayer::button(const std::string& name) const {
    return std::dynamic_pointer_cast<engine::Button>(getChildByName(name));
}
