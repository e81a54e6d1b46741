// The confirm box: a message (or a node the caller built) in a framed box over a touch
// guard, with a close button and up to two buttons, confirm and cancel. A button set
// alone stands at (384, 506); with both, confirm stands at x 484 and cancel at x 284, the
// one set last 2 points higher, so a box that sets cancel first puts its confirm button
// on the point the novice guide cuts out, (484, 508). While it is on screen the box is
// the guide window `AFFIRM_BOX`. Closing it means removing it from its parent.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/Geometry.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"

class ConfirmDialog : public engine::Layer {
public:
    // A text, a ready node, or nothing.
    using Content = std::variant<std::monostate, std::string, engine::NodePtr>;
    using ButtonCallback = engine::Button::Callback;

    static constexpr engine::Vec2 kAlone{384, 506};
    static constexpr engine::Vec2 kCloseAt{570, 670};

    static std::shared_ptr<ConfirmDialog> create(Content content = {},
                                                 std::optional<engine::Color3B> color = std::nullopt);
    bool init(Content content, std::optional<engine::Color3B> color);

    // Adds the confirm button, replacing one set before. Without a callback it closes the
    // box when a touch ends on it; a callback replaces that behaviour whole (the click
    // sound plays for every button regardless).
    void setYesbtn(ButtonCallback callback = nullptr);
    // The same for the cancel button.
    void setNobtn(ButtonCallback callback = nullptr);
    // Removes the close button: only the box's own buttons close it then.
    void removeBackBtn();
    void close() { removeFromParent(); }

    const engine::ButtonPtr& yesButton() const { return yes_; }
    const engine::ButtonPtr& noButton() const { return no_; }
    const engine::ButtonPtr& backButton() const { return back_; }
    // The message label (when the box was made with a text).
    const engine::LabelPtr& message() const { return message_; }

    void onEnter() override;
    void onExit() override;

private:
    engine::ButtonPtr makeButton(const std::string& normal, const std::string& pressed, ButtonCallback callback);
    ButtonCallback closing();

    engine::ButtonPtr yes_, no_, back_;
    engine::LabelPtr message_;
};
