/*
 * Draws a frame with an optional tick and flips the selected state when a touch ends on the box.
 * The two images are parts, not children: create sizes the box and centres them once, and draw
 * visits them.
 */
#include "engine/ui/CheckBox.h"

#include "engine/Sprite.h"

namespace engine {

std::shared_ptr<CheckBox> CheckBox::create(const std::string& frame, const std::string& tick, TextureSource source) {
    auto c = std::make_shared<CheckBox>();
    c->frame_ = makeWidgetImage(frame, source);
    c->tick_ = makeWidgetImage(tick, source);
    // The frame sets the touch area; without one the tick does, and with neither it is zero.
    Size s = c->frame_ ? c->frame_->getContentSize() : (c->tick_ ? c->tick_->getContentSize() : Size());
    c->setContentSize(s);
    for (const NodePtr& part : {c->frame_, c->tick_})
        if (part) part->setPosition(s.width / 2, s.height / 2);
    return c;
}

CheckBox::CheckBox() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    listener_ = std::make_shared<TouchListener>();
    listener_->onBegan = [this](Touch& t) {
        return acceptsTouch(t.location) ? TouchBegan::claimAndSwallow() : TouchBegan::ignore();
    };
    listener_->onEnded = [this](Touch& t) {
        // The conditions are checked again at release, so a box disabled, hidden or left during
        // the touch does not toggle.
        if (!acceptsTouch(t.location)) return true;
        selected_ = !selected_;
        if (callback_) {
            // The state is already flipped here, and the copy lets the callback replace itself
            // while running.
            Callback cb = callback_;
            cb(*this, selected_);
        }
        return true;
    };
}

bool CheckBox::acceptsTouch(Vec2 canvas) const {
    return enabled_ && touchEnabled_ && isVisibleOnScreen() && widgetHit(*this, canvas);
}

void CheckBox::onEnter() {
    Node::onEnter();
    attachWidgetListener(listener_, this);
}

void CheckBox::draw(Renderer& renderer, const Affine& world, const DrawState& state) {
    if (frame_) frame_->visit(renderer, world, state);
    if (selected_ && tick_) tick_->visit(renderer, world, state);
}

}  // namespace engine
