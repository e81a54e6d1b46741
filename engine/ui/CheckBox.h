// A check box: a frame image with a tick image drawn over it while selected. A click
// (a touch that began and ended on it) toggles it and tells the owner the new state;
// setting the state from code tells no one. It takes touches by the same rules as a
// button: shown, enabled, inside its clipping ancestors; it swallows what it takes.
#pragma once

#include "engine/Node.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class CheckBox : public Node {
public:
    using Callback = std::function<void(CheckBox&, bool selected)>;

    static std::shared_ptr<CheckBox> create(const std::string& frame, const std::string& tick,
                                            TextureSource source = TextureSource::File);
    CheckBox();
    const char* kindName() const override { return "CheckBox"; }

    bool isSelected() const { return selected_; }
    void setSelected(bool on) { selected_ = on; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    bool isTouchEnabled() const { return touchEnabled_; }

    void onEnter() override;
    void draw(Renderer& renderer, const Affine& world, const DrawState& state) override;

private:
    bool acceptsTouch(Vec2 canvas) const;

    NodePtr frame_, tick_;
    Callback callback_;
    TouchListenerPtr listener_;
    bool selected_ = false;
    bool enabled_ = true;
    bool touchEnabled_ = true;
};

using CheckBoxPtr = std::shared_ptr<CheckBox>;

}  // namespace engine
