// An image button: normal, pressed and disabled images (files or atlas frames), an
// optional title, and the touch phases reported to its owner, who acts on Ended. Its
// images and title are its own parts, not children, so badges and red dots added as
// children sit on top and can all be removed without touching the button itself. A
// kept pressed look (setHighlighted: a switch that is on, the selected tab) is
// independent of being enabled. The click sound is the game's: a process-wide hook
// runs on every began.
#pragma once

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Button : public Node {
public:
    using Callback = std::function<void(Button&, TouchPhase)>;
    using ClickHook = std::function<void(Button&)>;
    enum class Look { Normal, Pressed, Disabled };

    // An empty `pressed` or `disabled` name means the normal image stands in for it.
    static std::shared_ptr<Button> create(const std::string& normal, const std::string& pressed = "",
                                          const std::string& disabled = "",
                                          TextureSource source = TextureSource::File);
    Button();
    const char* kindName() const override { return "Button"; }

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureSource source = TextureSource::File);
    // Nine-slice images stretched to the content size (the touch area follows).
    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return scale9_; }
    // The touch area; with nine-slice images also the size they are stretched to.
    // Plain images keep their size, centred.
    void setContentSize(Size size) override;

    // --- touches ---------------------------------------------------------------------
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Runs on every began, before the owner's callback (the game plays its click there).
    static void setClickHook(ClickHook hook);
    // A disabled button shows its disabled image (when it has one) and takes no touch.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // Takes no touch while off, whatever it shows.
    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    bool isTouchEnabled() const { return touchEnabled_; }
    // The kept pressed look; the button stays as touchable as it was.
    void setHighlighted(bool on) { highlighted_ = on; }
    bool isHighlighted() const { return highlighted_; }
    // A touch is down on the button right now.
    bool isPressed() const { return pressed_; }
    // Which image it shows now.
    Look currentLook() const;

    // --- title --------------------------------------------------------------------------
    void setTitleText(const std::string& utf8);
    std::string getTitleText() const;
    void setTitleFontSize(float size);
    void setTitleFontName(const std::string& fontFile);
    void setTitleColor(Color3B color);
    // The title label (made on first use), for outlines and offsets; it is not a child.
    const LabelPtr& getTitleLabel();

    // Draws its images from their grey copies; the title and the children keep their colours.
    void setGray(bool on);
    bool isGray() const { return gray_; }

    std::optional<std::string> readableText() const override;
    const Label* drawnTextPart() const override { return title_.get(); }
    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const Affine& world, const DrawState& state) override;

private:
    bool acceptsTouch(Vec2 canvas) const;
    void report(TouchPhase phase);
    NodePtr makeFace(const std::string& name, TextureSource source) const;
    void layoutParts();

    NodePtr normal_, pressedFace_, disabled_;
    std::string names_[3];
    TextureSource source_ = TextureSource::File;
    LabelPtr title_;
    Callback callback_;
    TouchListenerPtr listener_;
    bool scale9_ = false;
    bool enabled_ = true;
    bool touchEnabled_ = true;
    bool highlighted_ = false;
    bool pressed_ = false;
    bool tracking_ = false;  // this touch began on the button and is still its own
    bool gray_ = false;
};

using ButtonPtr = std::shared_ptr<Button>;

}  // namespace engine
