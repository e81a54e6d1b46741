/*
 * Shows one opened mail and the actions it allows. The panel works on its own copy of the record
 * and leaves the mail list to others: deleting raises "mail_delmail" and a confirmed take raises
 * "DelMailForMailTableUpdata", both answered by the list panel while it is on the scene. Revenge
 * asks the server for an opponent, fills in the shared battle settings from the reply and then
 * opens the battle. build() chooses the buttons from two facts, whether there is an attachment and
 * whether the mail is a revenge mail.
 */
#include "ui/mail/MailMsgLayer.h"

#include "arenaprotocol.h"
#include "commonData/CombatData.h"
#include "commonData/CombatKinds.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "manager/UIManager.h"
#include "tools/ScreenKit.h"
#include "net/NetManager.h"
#include "net/ServerLink.h"
#include "net/Refusal.h"
#include "tools/Texts.h"
#include "tools/UITool.h"
#include "dialog/DialogTool.h"

namespace {

constexpr const char* kPlate = "res/image/conmmon_dian9bantoudiban1.png";
constexpr float kFontSize = 26;
// The revenge mode of the fight request (the arena screen's challenge is 1).
constexpr int kRevengeMode = 2;

// The frame: 612 by 800, centred on the canvas.
constexpr float kFrameWidth = 612;
constexpr float kFrameHeight = 800;
constexpr float kTitleBandY = 915;
constexpr float kContentY = 705;
constexpr float kSalutationY = 845;
constexpr float kTextLeft = 110;
constexpr float kBodyLeft = 134;
// The box hangs from here, so it ends at 820 - 180 = 640, clear of the sender's line at 590.
constexpr float kBodyTop = 820;
constexpr float kBodyWidth = 500;
constexpr float kBodyHeight = 180;
constexpr float kTextRight = 650;
constexpr float kSenderY = 590;
constexpr float kDateY = 556;
constexpr float kAttachmentY = 440;
constexpr float kHeadingY = 495;
// Each amount's icon ends where its number begins.
constexpr float kAmountX[3] = {330, 450, 570};
constexpr float kStripBottom = 370;
constexpr float kBottomBandY = 250;
// Three button places, 150 apart around the canvas centre at 384.
constexpr float kLeftX = 234, kMiddleX = 384, kRightX = 534;

constexpr kit::Text kCentred{.size = kFontSize};
constexpr kit::Text kLeft{.size = kFontSize, .anchor = {0, 0.5f}};
constexpr kit::Text kRight{.size = kFontSize, .anchor = {1, 0.5f}};
// The body hangs from its upper-left corner and wraps in its box.
constexpr kit::Text kBody{.size = kFontSize, .anchor = {0, 1}, .box = {kBodyWidth, kBodyHeight}};

}  // namespace

std::shared_ptr<MailMsgLayer> MailMsgLayer::create(MailRecord mail, const ScreenContext& context) {
    auto layer = std::make_shared<MailMsgLayer>();
    layer->context_ = context;
    layer->init(std::move(mail));
    return layer;
}

bool MailMsgLayer::init(MailRecord mail) {
    setName("MailMsgLayer");
    mail_ = std::move(mail);
    build();
    return true;
}

void MailMsgLayer::build() {
    removeAllChildren();
    // mailfujian() makes the strip, and only for a mail with an attachment, so the pointer stays
    // null for the others.
    strip_.reset();
    // The mail's own title sits in the first band, so the window has no title plate.
    auto weak = weakSelf<MailMsgLayer>();
    DialogTool::addWindow(shared_from_this(), kFrameWidth, kFrameHeight, "", kit::removeWhenAlive(weak), 30,
                          "corner");
    UITool::addBand(shared_from_this(), kPlate, 574, 70, kTitleBandY);
    UITool::addBand(shared_from_this(), kPlate, 574, 330, kContentY);
    UITool::addBand(shared_from_this(), kPlate, 574, 100, kBottomBandY);

    addChild(kit::label(mail_.mTitle, kCentred, 384, kTitleBandY));
    // Without a player record the salutation is still drawn, with an empty name.
    std::string roleName = context_.data->USER_MSG ? context_.data->USER_MSG->mRoleName : std::string();
    addChild(kit::label(texts::format("mail_salutation", {engine::Value(mail_.mContentHead), engine::Value(roleName)}),
                        kLeft, kTextLeft, kSalutationY));
    auto body = kit::label("        " + mail_.mContent, kBody, kBodyLeft, kBodyTop);
    body->setHorizontalAlignment(engine::TextHAlignment::Left);
    addChild(body);
    addChild(kit::label(mail_.mSenderName, kRight, kTextRight, kSenderY));
    addChild(kit::label(mailDateText(mail_.mDate), kRight, kTextRight, kDateY));

    // The two flags give four layouts. An attachment puts "take" in the middle, joined by
    // "revenge" on the right for a revenge mail. Without one, "delete" is on the left, with
    // "revenge" or else "close" on the right. Thus a mail with an attachment offers no delete
    // button, and where "close" is absent the window's corner button still closes the panel.
    bool attachment = mail_.mIsHaveItem == 1;
    bool revenge = mail_.isRevengeMail();
    if (attachment) mailfujian();
    if (attachment) {
        addButton("take", "res/image/youjian/youjian_lingquanniu.png", kMiddleX, &MailMsgLayer::lingqufujian);
    } else {
        addButton("delete", "res/image/youjian/youjian_shanchuanniu.png", kLeftX, &MailMsgLayer::deleteMail);
    }
    if (revenge) {
        addButton("revenge", "res/image/youjian/youjian_fuchouanniu.png", kRightX, &MailMsgLayer::fuchou);
    } else if (!attachment) {
        addButton("close", "res/image/youjian/youjian_guanbianniu.png", kRightX, &MailMsgLayer::close);
    }
}

engine::ButtonPtr MailMsgLayer::addButton(const std::string& name, const std::string& image, float x,
                                          void (MailMsgLayer::*action)()) {
    // The button is a child of the layer, so a strong pointer in its handler would form a cycle
    // and keep both alive.
    auto weak = weakSelf<MailMsgLayer>();
    auto button = kit::imageButton(image, name, [weak, action] {
        // `self` owns the layer until the action returns. This matters because close() and
        // deleteMail() take the layer off its parent, which may have held the last other
        // reference.
        if (auto self = weak.lock()) ((*self).*action)();
    });
    button->setPosition(x, kBottomBandY);
    addChild(button);
    return button;
}

void MailMsgLayer::mailfujian() {
    auto band = UITool::create9Sprite(kPlate, 574, 170);
    band->setPosition(384, kAttachmentY);
    addChild(band);
    addChild(kit::label(texts::get("mail_attachments"), kLeft, kTextLeft, kHeadingY));

    // A mail flagged as having an attachment may still carry no attachment data; a default one
    // then stands in, so the code below needs no further check.
    MailAttachment gift = mail_.mOtherData.value_or(MailAttachment{});
    const std::pair<const char*, int64_t> amounts[3] = {{"res/image/conmmon_jinbiicon.png", gift.mGold},
                                                        {"res/image/conmmon_zuanshiicon.png", gift.mDiamond},
                                                        {"res/image/conmmon_weiwangicon.png", gift.mPrestige}};
    for (size_t i = 0; i < 3; ++i) {
        auto icon = engine::Sprite::create(amounts[i].first);
        icon->setScale(0.8f);
        // Anchored at its right edge, the icon ends at kAmountX and the number starts 4 points
        // further on: the first icon ends at 330 and its text begins at 334.
        icon->setAnchorPoint(engine::Vec2(1, 0.5f));
        icon->setPosition(kAmountX[i], kHeadingY);
        addChild(icon);
        addChild(kit::label("x" + std::to_string(amounts[i].second), kLeft, kAmountX[i] + 4, kHeadingY));
    }

    strip_ = engine::ListView::create(engine::Size(kStripWidth, kStripHeight), engine::ScrollDirection::Horizontal);
    strip_->setBounceEnabled(false);
    strip_->setPosition(kBodyLeft, kStripBottom);
    addChild(strip_);
    // The width is divided by the number of cells in view, so that many fill the strip exactly and
    // further items are reached by scrolling sideways.
    const float cellWidth = kStripWidth / kCellsInView;
    for (const MailAttachment::Item& item : gift.mItemList) {
        auto cell = engine::Node::create();
        cell->setContentSize(engine::Size(cellWidth, kStripHeight));
        if (auto goods = UITool::createEquipItem(item.itemId, item.kind, item.count)) {
            goods->setScale(kCellScale);
            goods->setPosition(cellWidth / 2, kStripHeight / 2);
            cell->addChild(goods);
        }
        // The cell is added even when no item picture could be made, so an item that cannot be
        // drawn leaves a blank place and the others keep theirs.
        strip_->pushBackCustomItem(cell);
    }
}

engine::ButtonPtr MailMsgLayer::button(const std::string& name) const {
    return std::dynamic_pointer_cast<engine::Button>(getChildByName(name));
}

// --- the controls ------------------------------------------------------------------------

void MailMsgLayer::close() { removeFromParent(); }

void MailMsgLayer::deleteMail() {
    int64_t index = mail_.mIndex;
    // The list sends the deletion and shows its outcome; this panel is done either way.
    context_.applyEvent("mail_delmail", {engine::Value(index)});
    removeFromParent();
}

void MailMsgLayer::lingqufujian() {
    // If the link is gone, the tap does nothing and the panel stays open.
    auto net = context_.link.lock();
    if (!net) return;
    auto weak = weakSelf<MailMsgLayer>();
    // The callback takes its own copy of the context, because it still has to raise the event
    // after the panel, and context_ with it, may be gone.
    net->send2Center(
        [weak, context = context_](int, const engine::Value::List& values) {
            auto taken = values.empty() ? std::nullopt : values[0].toInt();
            // On a refusal or an unreadable index the panel stays open and no event is raised, so
            // the list keeps the mail and the take can be tried again.
            if (isRefusal(values) || !taken) {
                engine::log("mail: taking the attachment refused or unreadable");
                DialogTool::hint(Errors::kGenericFailure);
                return;
            }
            if (auto self = weak.lock()) self->removeFromParent();
            // The list drops the mail whether or not this panel is still there.
            context.applyEvent("DelMailForMailTableUpdata", {engine::Value(*taken)});
        },
        MSG_ID::protoGetItem, {engine::Value(mail_.mIndex)});
}

void MailMsgLayer::fuchou() {
    // A missing player record counts as no challenges left, so the request is not sent. The count
    // is only read here, not lowered.
    int64_t challenges = context_.data->USER_MSG ? context_.data->USER_MSG->mPvpDekaronNum : 0;
    if (challenges <= 0) {
        DialogTool::hintByStr(texts::get(kNoChallengesLeft));
        return;
    }
    auto net = context_.link.lock();
    // Both optionals are dereferenced when the request is built below, so they have to be checked
    // first. A mail that names no opponent ends here without a hint.
    if (!net || !mail_.mOtherData || !mail_.mOtherData->mUserID) return;
    auto weak = weakSelf<MailMsgLayer>();
    net->send2Center(
        [weak, context = context_](int, const engine::Value::List& values) {
            // The battle belongs to the mail it was asked from: once that is closed, or
            // while the main scene is covered, a late answer starts nothing and leaves
            // the battle settings as the last battle left them.
            if (!weak.lock() || !context.data->BMAIN_SCENE) {
                engine::log("mail: revenge reply after its mail closed; no battle");
                return;
            }
            std::optional<ArenaFightRecord> opponent;
            std::optional<int64_t> rank;
            if (!values.empty() && values[0].isMap()) {
                // The rank is read first and the line-up decoded only if there is one. Both are
                // kept in locals, so a reply that is only half usable does not touch the battle
                // settings.
                rank = values[0]["mArenaID"].toInt();
                if (rank) opponent = ArenaFightRecord::decode(values[0]);
            }
            if (!opponent || !rank) {
                engine::log("mail: revenge reply without an opponent line-up; no battle");
                DialogTool::hintByStr(texts::get(kNoOpponent));
                return;
            }
            // The settings are written only once opponent and rank are both known, and all three
            // before "combat" is opened, so that the battle does not start on the values of an
            // earlier one.
            context.battle->pvpMsg = std::move(*opponent);
            context.battle->combat_type = CombatType::Pvp;
            context.battle->pvp_rank = *rank;
            if (auto ui = context.router.lock()) ui->openui("combat");
        },
        MSG_ID::protoFight, {engine::Value(*mail_.mOtherData->mUserID), engine::Value(kRevengeMode)});
}

void registerMailMsgLayer() {
    registerScreenClass("src.ui.mail.MailMsgLayer", [](const ScreenContext& context,
                                                        const ScreenArgs& args) -> engine::NodePtr {
        auto record = argValue(args, 0);
        // The record is decoded in its Opened form. A missing argument and a failed decode both
        // leave `mail` empty, and null is returned in place of a layer.
        auto mail = record ? MailRecord::decode(*record, MailRecord::Form::Opened) : std::nullopt;
        if (!mail) {
            engine::log("mail: the opened mail is unusable; its detail stays closed");
            return nullptr;
        }
        return MailMsgLayer::create(std::move(*mail), context);
    });
}
