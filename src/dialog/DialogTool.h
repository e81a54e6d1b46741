// The operations of the dialog layer that screens call: the hint of a code or a text
// (stacked onto an open hint layer), and the screen kit's window of a modal screen under
// the names screens have long called it by.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Node.h"
#include "engine/ui/Scale9Sprite.h"

class DialogTool {
public:
    // Shows the text of a hint code; no code or 0 shows nothing and returns true, anything
    // else returns false. A code the table lacks shows a fallback naming the code.
    static bool hint(std::optional<int64_t> code);
    static bool hintByStr(const std::string& text);
    static void showHint(const std::string& text);
    // `kit::addWindowFrame`: the dimming layer that swallows touches behind it, then the
    // nine-slice frame of the given size centred on the canvas. Returns the frame.
    static engine::Scale9SpritePtr addWindowFrame(const engine::NodePtr& parent, float width, float height);
    // `kit::addWindow`: the frame above, the title plate on its upper edge (none for an
    // empty title) and the close button (named `closeName`, acting when a touch ends on
    // it) at its top-right corner. Returns the window's upper edge, where a layout starts.
    static float addWindow(const engine::NodePtr& parent, float width, float height, const std::string& title,
                           std::function<void()> onClose, float titleSize = 30,
                           const std::string& closeName = "close");
};
