// Small helpers the entry-flow and main-scene screens share, so each rule lives once: the
// edge anchors of the screen fitting (with the unfitted point before start-up has set the
// fitting up), the pressed-image name of a button image, a button callback that acts only
// when the touch ends on the button, and the text-table lookups the forms use.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Geometry.h"
#include "engine/ui/Button.h"

namespace entry {

// A point kept at its distance from the visible bottom (top) edge.
engine::Vec2 fitBottom(float x, float y);
engine::Vec2 fitTop(float x, float y);

// "res/image/home_renwuanniu.png" -> "res/image/home_renwuanniu_2.png".
std::string pressedImage(const std::string& normal);

// A button callback that runs `action` once the touch ends on the button; the click
// sound of the touch's beginning is the button hook's.
engine::Button::Callback onTap(std::function<void()> action);

// A tap action that takes the node off its parent, if the node is still alive: the close
// button of most panels and popups.
std::function<void()> removeWhenAlive(std::weak_ptr<engine::Node> node);

// The text of a text-table key.
std::string text(std::string_view key);

// Whether the loaded channel is a desktop one (platform name "win32").
bool isDesktopChannel();

}  // namespace entry
