/*
 * Keeps a line of valid UTF-8 text and draws it through a label that it owns but does not add as a
 * child. Text from the owner or the keyboard passes through cleanText() before it is stored, which
 * lets the length limit and backspace work on whole characters. Changes to text or look end in
 * refresh(), which rebuilds the label and the touch area. Focus is shared with the Director:
 * gaining it goes through attachWithIME(), and losing it ends in focusLost(), which drops the
 * composition and reports Detach.
 */
#include "engine/ui/TextField.h"

#include <algorithm>

namespace engine {
namespace {

// The length of the valid UTF-8 sequence starting at `i`, or 0 when the bytes there
// are not one (stray continuation, overlong form, surrogate, beyond U+10FFFF, cut off).
size_t sequenceLength(const std::string& s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    size_t n;
    uint32_t cp;
    if (c < 0x80) return 1;
    // Lead bytes C0 and C1 could only start overlong forms, so they are left out. The mask keeps
    // the payload bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    if (c >= 0xC2 && c <= 0xDF) { n = 2; cp = c & 0x1Fu; }
    else if (c >= 0xE0 && c <= 0xEF) { n = 3; cp = c & 0x0Fu; }
    else if (c >= 0xF0 && c <= 0xF4) { n = 4; cp = c & 0x07u; }
    else return 0;
    // Must come before the continuation bytes are read, or a sequence cut off at the end would
    // read past the string.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        unsigned char cc = byte(i + k);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3Fu);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// Only whole, valid characters, without control characters; at most `limit` of them
// (0: all).
std::string cleanText(const std::string& in, size_t limit = 0) {
    std::string out;
    size_t count = 0;
    for (size_t i = 0; i < in.size();) {
        size_t n = sequenceLength(in, i);
        if (n == 0) {
            // Skips a single byte, so a valid character right after a broken one is still found.
            ++i;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(in[i]);
        // Only one-byte controls are dropped; U+0080 to U+009F take two bytes and pass.
        bool control = n == 1 && (c < 0x20 || c == 0x7F);
        if (!control) {
            // Tested after the control check, so dropped characters use up none of the limit.
            if (limit && count == limit) break;
            out.append(in, i, n);
            ++count;
        }
        i += n;
    }
    return out;
}

void popLastCharacter(std::string& s) {
    // Text in the field is always valid UTF-8, so the last lead byte starts the last character.
    size_t i = s.size();
    while (i > 0 && (static_cast<unsigned char>(s[i - 1]) & 0xC0) == 0x80) --i;
    // For the bytes 61 C3 A9 the walk stops with i at 2 and erases from 1, leaving 61. It removes
    // one code point: a letter with a separate combining mark loses just the mark.
    s.erase(i > 0 ? i - 1 : 0);
}

}  // namespace

size_t utf8Length(const std::string& utf8) {
    size_t count = 0;
    for (size_t i = 0; i < utf8.size();) {
        size_t n = sequenceLength(utf8, i);
        // An invalid byte is stepped over alone and not counted, in step with what cleanText()
        // would keep.
        i += n ? n : 1;
        if (n) ++count;
    }
    return count;
}

std::shared_ptr<TextField> TextField::create(const std::string& placeholder, const std::string& fontFile,
                                             float fontSize) {
    auto f = std::make_shared<TextField>();
    f->placeholder_ = cleanText(placeholder);
    f->label_->setFontFile(fontFile);
    f->label_->setFontSize(fontSize);
    f->refresh();
    return f;
}

TextField::TextField() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    label_ = Label::create("", Label::kDefaultFontFile, 20);
    listener_ = std::make_shared<TouchListener>();
    listener_->onBegan = [this](Touch& t) {
        if (enabled_ && isVisibleOnScreen() && widgetHit(*this, t.location)) return TouchBegan::claimAndSwallow();
        // A touch that reaches the field elsewhere takes the keyboard away from it.
        if (hasFocus()) detachWithIME();
        return TouchBegan::ignore();
    };
    listener_->onEnded = [this](Touch& t) {
        // Focus is taken on release, and only if the finger is still on the field.
        if (enabled_ && widgetHit(*this, t.location)) attachWithIME();
        return true;
    };
    refresh();
}

TextField::~TextField() {
    auto& d = Director::instance();
    if (d.textInputTarget() == this) {
        // Resetting the target calls back into focusLost(). With focused_ already false that
        // returns at once, so no owner hears from a half-destroyed field.
        callback_ = nullptr;
        focused_ = false;
        d.setTextInputTarget(nullptr);
    }
}

size_t TextField::getStringLength() const { return utf8Length(text_); }

void TextField::setString(const std::string& utf8) {
    // Replaces only the committed text: a composition in progress stays and no event is sent.
    text_ = cleanText(utf8, size_t(maxLength_));
    refresh();
}

void TextField::setPlaceholder(const std::string& utf8) {
    placeholder_ = cleanText(utf8);
    refresh();
}

void TextField::setMaxLength(int characters) {
    // Negative limits become 0, which means no limit here and in cleanText().
    maxLength_ = std::max(0, characters);
    if (maxLength_ > 0) text_ = cleanText(text_, size_t(maxLength_));
    refresh();
}

void TextField::setPasswordEnabled(bool on) {
    password_ = on;
    refresh();
}

std::string TextField::shown() const {
    // Tested before password mode, so the placeholder stays readable there. A composition is
    // starred along with the text.
    if (text_.empty() && composition_.empty()) return placeholder_;
    if (password_) return std::string(utf8Length(text_) + utf8Length(composition_), '*');
    return text_ + composition_;
}

std::optional<std::string> TextField::readableText() const {
    std::string s = shown();
    if (s.empty()) return std::nullopt;
    return s;
}

void TextField::setFontSize(float size) {
    label_->setFontSize(size);
    refresh();
}

void TextField::setFontName(const std::string& fontFile) {
    label_->setFontFile(fontFile);
    refresh();
}

void TextField::setTextColor(Color4B color) {
    textColor_ = color;
    refresh();
}

void TextField::setPlaceholderColor(Color4B color) {
    placeholderColor_ = color;
    refresh();
}

void TextField::setTextHorizontalAlignment(TextHAlignment align) {
    align_ = align;
    refresh();
}

void TextField::setWrapWidth(float width) {
    label_->setDimensions(width, 0);
    refresh();
}

void TextField::setTouchSize(Size size) {
    // Set before refresh(), which would otherwise resize the field to its label. Nothing turns it
    // off again.
    fixedSize_ = true;
    setContentSize(size);
    refresh();
}

void TextField::refresh() {
    bool empty = text_.empty() && composition_.empty();
    label_->setString(shown());
    label_->setTextColor(empty ? placeholderColor_ : textColor_);
    label_->setHorizontalAlignment(align_);
    if (!fixedSize_) {
        // Measured after the string is set. The font size is the least height, so an empty field
        // does not collapse to a flat line.
        Size l = label_->getContentSize();
        setContentSize(Size(l.width, std::max(l.height, label_->getFontSize())));
    }
    Size s = getContentSize();
    // Anchor and position use the same side of the field, so text grows away from that side, or
    // both ways from the centre.
    switch (align_) {
    case TextHAlignment::Left:
        label_->setAnchorPoint(Vec2(0, 0.5f));
        label_->setPosition(0, s.height / 2);
        break;
    case TextHAlignment::Center:
        label_->setAnchorPoint(Vec2(0.5f, 0.5f));
        label_->setPosition(s.width / 2, s.height / 2);
        break;
    case TextHAlignment::Right:
        label_->setAnchorPoint(Vec2(1, 0.5f));
        label_->setPosition(s.width, s.height / 2);
        break;
    }
}

void TextField::notify(Event event) {
    if (!callback_) return;
    // A copy is called because the callback may replace or clear callback_, which would destroy
    // the function while it runs.
    Callback cb = callback_;
    cb(*this, event);
}

void TextField::setEnabled(bool on) {
    enabled_ = on;
    if (!on) detachWithIME();
}

void TextField::attachWithIME() {
    auto& d = Director::instance();
    if (!enabled_ || d.textInputTarget() == this) return;
    d.setTextInputTarget(this);
    // Set before the event, so the callback already sees hasFocus() as true.
    focused_ = true;
    notify(Event::Attach);
}

void TextField::detachWithIME() {
    auto& d = Director::instance();
    if (d.textInputTarget() == this) d.setTextInputTarget(nullptr);  // calls focusLost
    else focusLost();
}

void TextField::focusLost() {
    // Makes repeated calls harmless: Detach is reported once per focus, even if the callback
    // detaches again. Uncommitted composition text is discarded.
    if (!focused_) return;
    focused_ = false;
    composition_.clear();
    refresh();
    notify(Event::Detach);
}

void TextField::insertText(const std::string& utf8) {
    if (!focused_) return;
    // Committed text takes the place of the composition.
    composition_.clear();
    size_t room = 0;
    if (maxLength_ > 0) {
        size_t have = utf8Length(text_);
        // A full field must return here, because a room of 0 would tell cleanText() there is no
        // limit. The refresh removes the cleared composition from view.
        if (have >= size_t(maxLength_)) {
            refresh();
            return;
        }
        // With a limit of 10 and 8 characters present, "abc" has room for 2 and adds "ab".
        room = size_t(maxLength_) - have;
    }
    std::string add = cleanText(utf8, room);
    text_ += add;
    refresh();
    if (!add.empty()) notify(Event::Insert);
}

void TextField::setComposition(const std::string& utf8) {
    if (!focused_) return;
    // Not held to the length limit; that applies when the text is committed through insertText().
    composition_ = cleanText(utf8);
    refresh();
}

void TextField::deleteBackward() {
    // While composing, backspace edits the composition inside the input method.
    if (!focused_ || !composition_.empty() || text_.empty()) return;
    popLastCharacter(text_);
    refresh();
    notify(Event::Delete);
}

// Enter has no event of its own; the owner sees Detach.
void TextField::enterPressed() { detachWithIME(); }

void TextField::onEnter() {
    Node::onEnter();
    attachWidgetListener(listener_, this);
}

void TextField::onExit() {
    // Gives up the keyboard first, so Detach is reported before the node's own exit work.
    detachWithIME();
    Node::onExit();
}

void TextField::draw(Renderer& renderer, const Affine& world, const DrawState& state) {
    // The label is not a child, so no other visit would draw it.
    label_->visit(renderer, world, state);
}

}  // namespace engine
