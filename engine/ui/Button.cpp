/*
 * Shows one of three images for a button's state and turns raw touches into phases for its owner.
 * The listener's handlers share two flags: tracking_ says the touch is still the button's own,
 * pressed_ whether it is over the button now. Every change of images or size ends in layoutParts,
 * which centres the parts, and draw picks the image afresh from the flags each time. The images
 * and title are not children, so draw has to visit them itself.
 */
#include "engine/ui/Button.h"

#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine {
namespace {

// A function-local static is built on first use, so the hook can be set even while other globals
// are being initialised.
Button::ClickHook& clickHook() {
    static Button::ClickHook hook;
    return hook;
}

// A null face fails both casts and is passed over, so callers need not check for missing images.
void setFaceGray(const NodePtr& face, bool on) {
    if (auto s = std::dynamic_pointer_cast<Sprite>(face)) s->setGray(on);
    else if (auto n = std::dynamic_pointer_cast<Scale9Sprite>(face)) n->setGray(on);
}

}  // namespace

std::shared_ptr<Button> Button::create(const std::string& normal, const std::string& pressed,
                                       const std::string& disabled, TextureSource source) {
    auto b = std::make_shared<Button>();
    b->loadTextures(normal, pressed, disabled, source);
    return b;
}

Button::Button() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    listener_ = std::make_shared<TouchListener>();
    listener_->onBegan = [this](Touch& t) {
        if (!acceptsTouch(t.location)) return TouchBegan::ignore();
        // Both flags are set before the hook and the owner run, so isPressed() is already true for
        // them.
        pressed_ = tracking_ = true;
        if (auto hook = clickHook()) hook(*this);
        report(TouchPhase::Began);
        return TouchBegan::claimAndSwallow();
    };
    listener_->onMoved = [this](Touch& t) {
        if (!tracking_) return false;
        // Sliding off only drops the pressed look. tracking_ stays set, so sliding back on presses
        // the button again.
        pressed_ = enabled_ && widgetHit(*this, t.location);
        report(TouchPhase::Moved);
        return true;
    };
    listener_->onEnded = [this](Touch& t) {
        if (!tracking_) return false;
        tracking_ = false;
        // Only a release on the enabled button counts as Ended. If setEnabled(false) came during
        // the touch, the owner gets Cancelled even with the finger still on it.
        bool onIt = enabled_ && widgetHit(*this, t.location);
        pressed_ = false;
        report(onIt ? TouchPhase::Ended : TouchPhase::Cancelled);
        return true;
    };
    listener_->onCancelled = [this](Touch&) {
        if (!tracking_) return;
        pressed_ = tracking_ = false;
        report(TouchPhase::Cancelled);
    };
}

void Button::setClickHook(ClickHook hook) { clickHook() = std::move(hook); }

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureSource source) {
    names_[0] = normal;
    names_[1] = pressed;
    names_[2] = disabled;
    source_ = source;
    normal_ = makeFace(normal, source);
    pressedFace_ = makeFace(pressed, source);
    disabled_ = makeFace(disabled, source);
    // Plain images give the button its size, zero without a normal image; nine-slice ones are
    // stretched to the size it already has.
    if (!scale9_) Node::setContentSize(normal_ ? normal_->getContentSize() : Size());
    // The faces have just been rebuilt, so a grey state set earlier must be put on them again.
    setGray(gray_);
    layoutParts();
}

NodePtr Button::makeFace(const std::string& name, TextureSource source) const {
    if (name.empty()) return nullptr;
    if (scale9_) return Scale9Sprite::create(name, getContentSize(), source);
    return makeWidgetImage(name, source);
}

void Button::setScale9Enabled(bool on) {
    if (on == scale9_) return;
    scale9_ = on;
    // Turning nine-slice off makes loadTextures replace the size with the normal image's own; only
    // turning it on keeps the present one.
    Size keep = getContentSize();
    loadTextures(names_[0], names_[1], names_[2], source_);
    if (on) setContentSize(keep);
}

void Button::setContentSize(Size size) {
    Node::setContentSize(size);
    layoutParts();
}

// A 200 by 80 button puts its parts at (100, 40). The title is centred again too, so an offset
// given to it lasts only until the next call.
void Button::layoutParts() {
    Size s = getContentSize();
    Vec2 centre(s.width / 2, s.height / 2);
    for (const NodePtr& face : {normal_, pressedFace_, disabled_}) {
        if (!face) continue;
        if (scale9_) face->setContentSize(s);
        face->setAnchorPoint(Vec2(0.5f, 0.5f));
        face->setPosition(centre);
    }
    if (title_) title_->setPosition(centre);
}

void Button::setEnabled(bool on) {
    enabled_ = on;
    if (!on) pressed_ = false;
}

Button::Look Button::currentLook() const {
    // Highlighted or pressed is tested first, so a highlighted button keeps that look even while
    // disabled.
    if (highlighted_ || pressed_) return Look::Pressed;
    if (!enabled_) return Look::Disabled;
    return Look::Normal;
}

bool Button::acceptsTouch(Vec2 canvas) const {
    return enabled_ && touchEnabled_ && isVisibleOnScreen() && widgetHit(*this, canvas);
}

void Button::report(TouchPhase phase) {
    if (!callback_) return;
    Callback cb = callback_;  // the callback may replace itself
    cb(*this, phase);
}

void Button::setTitleText(const std::string& utf8) { getTitleLabel()->setString(utf8); }

std::string Button::getTitleText() const { return title_ ? title_->getString() : std::string(); }

void Button::setTitleFontSize(float size) { getTitleLabel()->setFontSize(size); }

void Button::setTitleFontName(const std::string& fontFile) { getTitleLabel()->setFontFile(fontFile); }

void Button::setTitleColor(Color3B color) { getTitleLabel()->setTextColor(Color4B(color, 255)); }

// Every title setter comes through here, so setting a font or colour before any text also makes
// the label; draw skips it while its text is empty.
const LabelPtr& Button::getTitleLabel() {
    if (!title_) {
        title_ = Label::create("", Label::kDefaultFontFile, 20);
        layoutParts();
    }
    return title_;
}

void Button::setGray(bool on) {
    gray_ = on;
    for (const NodePtr& face : {normal_, pressedFace_, disabled_}) setFaceGray(face, on);
}

std::optional<std::string> Button::readableText() const {
    if (!title_ || title_->getString().empty()) return std::nullopt;
    return title_->getString();
}

void Button::onEnter() {
    Node::onEnter();
    attachWidgetListener(listener_, this);
}

void Button::onExit() {
    // The touch is lost with the screen; a later return must not look pressed.
    pressed_ = tracking_ = false;
    Node::onExit();
}

void Button::draw(Renderer& renderer, const Affine& world, const DrawState& state) {
    const NodePtr* face = &normal_;
    switch (currentLook()) {
    case Look::Pressed: face = &pressedFace_; break;
    case Look::Disabled: face = &disabled_; break;
    case Look::Normal: break;
    }
    // A missing image falls back to the normal one, not to another state's: a highlighted,
    // disabled button without a pressed image shows normal, even if it has a disabled image.
    if (!*face) face = &normal_;
    if (*face) (*face)->visit(renderer, world, state);
    if (title_ && !title_->getString().empty()) title_->visit(renderer, world, state);
}

}  // namespace engine
