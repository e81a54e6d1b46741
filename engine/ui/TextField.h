// A one-line text field: a placeholder while empty, a length limit counted in
// characters (a Chinese character is one), password mode drawn as one "*" per
// character, and keyboard input while it has the focus. A click on it takes the focus
// (the Director then sends it the keyboard's text, the input method's composition,
// backspace and enter); enter, a touch elsewhere, or leaving the screen gives it up.
// Text that is not valid UTF-8, and control characters, are dropped on the way in.
#pragma once

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class TextField : public Node, public TextInputTarget {
public:
    enum class Event { Attach, Detach, Insert, Delete };
    using Callback = std::function<void(TextField&, Event)>;

    static std::shared_ptr<TextField> create(const std::string& placeholder, const std::string& fontFile,
                                             float fontSize);
    TextField();
    ~TextField() override;
    const char* kindName() const override { return "TextField"; }

    // --- text ---------------------------------------------------------------------------
    // Cut to the length limit at a character boundary.
    void setString(const std::string& utf8);
    const std::string& getString() const { return text_; }
    // Characters, not bytes.
    size_t getStringLength() const;
    void setPlaceholder(const std::string& utf8);
    const std::string& getPlaceholder() const { return placeholder_; }
    // 0: no limit. Text already longer is cut.
    void setMaxLength(int characters);
    int getMaxLength() const { return maxLength_; }
    void setPasswordEnabled(bool on);
    bool isPasswordEnabled() const { return password_; }
    // What the field shows (stars in password mode, the placeholder when empty).
    std::optional<std::string> readableText() const override;
    const Label* drawnTextPart() const override { return label_.get(); }
    // The input method's text being composed, shown after the text until committed.
    const std::string& getComposition() const { return composition_; }

    // --- look ------------------------------------------------------------------------------
    void setFontSize(float size);
    float getFontSize() const { return label_->getFontSize(); }
    void setFontName(const std::string& fontFile);
    void setTextColor(Color4B color);
    void setPlaceholderColor(Color4B color);
    void setTextHorizontalAlignment(TextHAlignment align);
    // A fixed touch area (the content size); without one the area follows the text shown.
    void setTouchSize(Size size);
    // Lines wrap at `width` points (0: one line), aligned as the text is.
    void setWrapWidth(float width);

    // --- focus ------------------------------------------------------------------------------
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    bool hasFocus() const { return focused_; }
    void attachWithIME();
    void detachWithIME();

    // TextInputTarget
    void insertText(const std::string& utf8) override;
    void setComposition(const std::string& utf8) override;
    void deleteBackward() override;
    void enterPressed() override;
    void focusLost() override;

    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const Affine& world, const DrawState& state) override;

private:
    void refresh();
    void notify(Event event);
    std::string shown() const;

    LabelPtr label_;
    std::string text_;
    std::string placeholder_;
    std::string composition_;
    int maxLength_ = 0;
    bool password_ = false;
    bool enabled_ = true;
    bool focused_ = false;
    bool fixedSize_ = false;
    Color4B textColor_ = Color4B(255, 255, 255, 255);
    Color4B placeholderColor_ = Color4B(166, 166, 166, 255);
    TextHAlignment align_ = TextHAlignment::Center;
    Callback callback_;
    TouchListenerPtr listener_;
};

using TextFieldPtr = std::shared_ptr<TextField>;

// The number of characters in a UTF-8 text (each valid sequence counts one).
size_t utf8Length(const std::string& utf8);

}  // namespace engine
