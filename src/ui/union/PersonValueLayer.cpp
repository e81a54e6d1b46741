/*
 * Shows one member out of a guild detail that it shares with the screen that opened it, and lets
 * the leader act on that member. Both actions look the member up again by key, send the user id
 * and wait for the reply. An accepted reply first changes the shared detail, which works even if
 * the card has closed. Only a card still on screen then has the functions screen redraw its list
 * and removes itself.
 */
#include "ui/union/PersonValueLayer.h"

#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "engine/Sprite.h"
#include "dialog/DialogTool.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "ui/union/GonghuiGongnnegLayer.h"
#include "ui/union/UnionWidgets.h"
#include "tools/Texts.h"

namespace {

constexpr float kWidth = 560;
constexpr float kHeight = 520;

}  // namespace

// Ids 3 and 4 share a picture. Any id outside 1 to 4 gives null, and the card then shows the empty
// box.
const char* PersonValueLayer::headImage(int64_t fraction) {
    switch (fraction) {
    case 1: return "res/image/hero/hero_head_1.png";
    case 2: return "res/image/hero/hero_head_2.png";
    case 3:
    case 4: return "res/image/hero/hero_head_3.png";
    default: return nullptr;
    }
}

std::shared_ptr<PersonValueLayer> PersonValueLayer::create(int64_t masterId, std::shared_ptr<UnionDetail> detail,
                                                           int64_t memberKey,
                                                           std::weak_ptr<GonghuiGongnnegLayer> functions,
                                                           const ScreenContext& context) {
    auto layer = std::make_shared<PersonValueLayer>();
    layer->context_ = context;
    // The context has to be set before this call, because init() reads the player record from it
    // to decide about the action buttons.
    layer->init(masterId, std::move(detail), memberKey, std::move(functions));
    return layer;
}

bool PersonValueLayer::init(int64_t masterId, std::shared_ptr<UnionDetail> detail, int64_t memberKey,
                            std::weak_ptr<GonghuiGongnnegLayer> functions) {
    setName("PersonValueLayer");
    masterId_ = masterId;
    detail_ = std::move(detail);
    key_ = memberKey;
    functions_ = std::move(functions);
    auto weak = weakSelf<PersonValueLayer>();
    float top = kit::addWindow(shared_from_this(), kWidth, kHeight, texts::get("guild_member_title"), kit::removeWhenAlive(weak));
    // This pointer reaches into the shared map and is used only while the card is being built. The
    // button handlers search by key instead, as the entry may have been erased by the time of a
    // press.
    const UnionMember* m = nullptr;
    if (detail_)
        if (auto it = detail_->mMember.find(key_); it != detail_->mMember.end()) m = &it->second;
    // Without a detail or a matching member the card is still a valid window, with only its title
    // and close button.
    if (!m) return true;

    auto box = engine::Sprite::create("res/image/hero/hero_head_box_1.png");
    box->setPosition(220, top - 150);
    addChild(box);
    if (const char* head = headImage(m->mFraction)) {
        auto face = engine::Sprite::create(head);
        face->setName("head");
        face->setPosition(220, top - 150);
        addChild(face);
    }
    // The post is found by comparing the member's user id with the leader id given at creation; it
    // is not a stored field of the member.
    const std::string lines[] = {
        texts::get("guild_member_nickname") + m->mRoleName,
        texts::get("guild_member_post") +
            (m->mUserID == masterId_ ? texts::get("guild_master") : texts::get("guild_member")),
        texts::get("common_power") + std::to_string(m->mCapality),
        texts::get("guild_member_contribution") + std::to_string(m->mContribute)};
    // Four lines at steps of 45 run from top - 80 to top - 215, beside the picture centred at top
    // - 150.
    float y = top - 80;
    for (const std::string& line : lines) {
        addChild(kit::label(line, 24, 320, y, 0));
        y -= 45;
    }
    // Without a player record the viewer counts as an ordinary member. The buttons need a viewer
    // who leads and a card that is not the leader's own, so the leader can neither appoint nor
    // expel themselves here.
    bool viewerLeads = context_.data->USER_MSG && context_.data->USER_MSG->mEntityID == masterId_;
    if (!viewerLeads || m->mUserID == masterId_) return true;
    auto appointButton = kit::imageButton("res/image/gonghui/gonghui_weirenhuizhanganniu.png", "appoint", [weak] {
        if (auto self = weak.lock()) self->appoint();
    });
    // The two buttons lie 120 to either side of x 384, at y 568 - 260 + 70 = 378.
    appointButton->setPosition(264, 568 - kHeight / 2 + 70);
    addChild(appointButton);
    auto expelButton = kit::imageButton("res/image/gonghui/gonghui_kaichuhuijianniu.png", "expel", [weak] {
        if (auto self = weak.lock()) self->expel();
    });
    expelButton->setPosition(504, 568 - kHeight / 2 + 70);
    addChild(expelButton);
    return true;
}

void PersonValueLayer::appoint() {
    // The member may have left the shared detail since the card was drawn, and at() would throw on
    // a missing key.
    if (!detail_ || !detail_->mMember.count(key_)) return;
    int64_t userId = detail_->mMember.at(key_).mUserID;
    auto weak = weakSelf<PersonValueLayer>();
    // The reply owns a share of the detail, so it can be updated even after the card and its
    // functions screen are gone.
    std::shared_ptr<UnionDetail> detail = detail_;
    kit::request(context_, MSG_ID::protoSetUnionMaster,
                 {engine::Value(context_.data->GET_UNION_INDEX), engine::Value(userId)},
                   [weak, detail, userId, context = context_](const engine::Value::List& values) {
                       if (guild::isRefusal(values)) return void(DialogTool::hint(Errors::kGenericFailure));
                       // The player leads no more, whatever is still on screen.
                       detail->mMasterID = userId;
                       // The applicants go as soon as the change of leader is accepted, before the
                       // check whether the card is still there.
                       guild::forgetApplicants(*context.data);
                       auto self = weak.lock();
                       if (!self || !self->getParent()) return;
                       // The functions screen is held weakly and may be absent, in which case the
                       // redraw is skipped but the card still closes and the next screen opens.
                       auto functions = self->functions_.lock();
                       if (functions) functions->gonghuicherngyuan(detail);
                       self->removeFromParent();
                       kit::open(context, "juntuan");
                   });
}

void PersonValueLayer::expel() {
    if (!detail_ || !detail_->mMember.count(key_)) return;
    int64_t userId = detail_->mMember.at(key_).mUserID;
    // The member has two ids here: the server is told the user id, while the map entry is erased
    // by its key. Both are copied now because the reply may find the card gone.
    int64_t key = key_;
    auto weak = weakSelf<PersonValueLayer>();
    std::shared_ptr<UnionDetail> detail = detail_;
    kit::request(context_, MSG_ID::protoRemoveUnionMember,
                 {engine::Value(context_.data->GET_UNION_INDEX), engine::Value(userId)},
                   [weak, detail, key](const engine::Value::List& values) {
                       // A refusal keeps the member listed and the card open.
                       if (guild::isRefusal(values)) return void(DialogTool::hint(Errors::kGenericFailure));
                       // Erasing a key that is no longer in the map does nothing, so a repeated
                       // reply for the same member does no harm.
                       detail->mMember.erase(key);
                       auto self = weak.lock();
                       if (!self || !self->getParent()) return;
                       // The list is redrawn after the erase, from the same detail, so the
                       // expelled member no longer appears in it.
                       if (auto functions = self->functions_.lock()) functions->gonghuicherngyuan(detail);
                       self->removeFromParent();
                   });
}

engine::ButtonPtr PersonValueLayer::button(const std::string& name) const {
    return std::dynamic_pointer_cast<engine::Button>(getChildByName(name));
}
