/*
 * Builds a small modal box showing either a message or a caller's node, with a close button and
 * optional Yes and No buttons. `create` makes the box with its content, after which the caller
 * adds the buttons it wants. A button given no callback closes the box. While on stage, the box is
 * also entered in the guide's window list.
 */
#include "dialog/ConfirmDialog.h"

#include "Global.h"
#include "dialog/DialogClass.h"
#include "guide/GuideInfo.h"
#include "guide/GuideManager.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"

std::shared_ptr<ConfirmDialog> ConfirmDialog::create(Content content, std::optional<engine::Color3B> color) {
    // `init` calls `shared_from_this`, which needs an owning shared_ptr, so it cannot run from the
    // constructor.
    auto box = std::make_shared<ConfirmDialog>();
    box->init(std::move(content), color);
    return box;
}

bool ConfirmDialog::init(Content content, std::optional<engine::Color3B> color) {
    kit::addWindowFrame(shared_from_this(), 402, 226);
    auto inner = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban1.png", 370, 195);
    inner->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    inner->setPosition(384, 568);
    addChild(inner);

    back_ = makeButton("res/image/conmmon_guanbianniu.png", "res/image/conmmon_guanbianniu.png", closing());
    back_->setPosition(kCloseAt);
    addChild(back_);

    if (auto* text = std::get_if<std::string>(&content)) {
        message_ = UITool::createLabel(*text, 20);
        message_->setDimensions(330, 120);
        message_->setHorizontalAlignment(engine::TextHAlignment::Left);
        message_->setTextColor(engine::Color4B(color.value_or(engine::Color3B(0, 0, 0)), 255));
        // A coloured message (the lost link's red) is outlined: a colour alone is faint on
        // the tan plate.
        if (color) message_->enableOutline(engine::Color4B(30, 10, 0, 255), 2);
        // Anchored at its top left corner, the 330 by 120 text box spans x 220 to 550 and y 530 to
        // 650, inside the inner plate.
        message_->setAnchorPoint(engine::Vec2(0, 1));
        message_->setPosition(220, 650);
        addChild(message_);
    } else if (auto* node = std::get_if<engine::NodePtr>(&content)) {
        // A null node leaves the box empty; `color` has no effect on node content.
        if (*node) addChild(*node);
    }
    return true;
}

ConfirmDialog::ButtonCallback ConfirmDialog::closing() {
    // The box holds its buttons, so a strong pointer in their callback could keep the box alive in
    // a cycle.
    auto weak = weakSelf<ConfirmDialog>();
    return [weak](engine::Button&, engine::TouchPhase phase) {
        if (phase != engine::TouchPhase::Ended) return;
        if (auto self = weak.lock()) self->close();
    };
}

engine::ButtonPtr ConfirmDialog::makeButton(const std::string& normal, const std::string& pressed,
                                            ButtonCallback callback) {
    // A given callback replaces the closing one, so it must close the box itself if that is
    // wanted.
    return kit::touchButton({normal, pressed}, "", callback ? std::move(callback) : closing());
}

void ConfirmDialog::setYesbtn(ButtonCallback callback) {
    // A second call replaces the button instead of stacking another on it.
    if (yes_) yes_->removeFromParent();
    yes_ = makeButton("res/image/conmmon_quedinganniu.png", "res/image/conmmon_quedinganniu_2.png", std::move(callback));
    // A lone button stands at `kAlone`; once both exist they move apart, No left and Yes right,
    // whichever was set first.
    if (no_) {
        yes_->setPosition(484, 508);
        no_->setPosition(284, 506);
    } else {
        yes_->setPosition(kAlone);
    }
    addChild(yes_);
}

void ConfirmDialog::setNobtn(ButtonCallback callback) {
    if (no_) no_->removeFromParent();
    no_ = makeButton("res/image/conmmon_quxiaoanniu.png", "res/image/conmmon_quxiaoanniu_2.png", std::move(callback));
    if (yes_) {
        no_->setPosition(284, 508);
        yes_->setPosition(484, 506);
    } else {
        no_->setPosition(kAlone);
    }
    addChild(no_);
}

void ConfirmDialog::removeBackBtn() {
    if (!back_) return;
    back_->removeFromParent();
    // Clearing the pointer makes a repeated call do nothing.
    back_.reset();
}

void ConfirmDialog::onEnter() {
    engine::Layer::onEnter();
    GuideManager::instance().pushWin(WinID::AFFIRM_BOX);
}

void ConfirmDialog::onExit() {
    // Mirrors `onEnter` in reverse, so the guide entry is removed before the layer leaves.
    GuideManager::instance().popWin(WinID::AFFIRM_BOX);
    engine::Layer::onExit();
}

void registerConfirmDialog() {
    registerModule<DialogClass<ConfirmDialog>>("src.dialog.ConfirmDialog");
}
