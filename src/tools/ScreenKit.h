// The screen kit: the scaffolding every screen is built on, so a screen file keeps only
// its layout constants and its behaviour. Beside `UITool` (the game's widgets and
// equipment rules) and `DialogTool` (hints), it holds the points kept at the visible
// edges, the buttons that act when a touch ends on them, the placed and digit labels,
// the full-screen frame of the main screens (the leader's figure, the shade, the title
// bar at the top edge and the bottom menu), the modal window with its guard, title
// plate and close button, the grid list of boxes, and the one way to open a screen and
// to ask the server.
// The router and link calls live in ScreenKitLink.cpp: the dialog layer, which the
// router itself uses, builds its windows from this kit without reaching the router.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/LabelAtlas.h"
#include "engine/Node.h"
#include "engine/Value.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Scale9Sprite.h"
#include "manager/ScreenClass.h"

namespace kit {

// --- placing -------------------------------------------------------------------------
// A point kept at its distance from the visible bottom (top) edge; the unfitted point
// before start-up has set the fitting up.
engine::Vec2 fitBottom(float x, float y);
engine::Vec2 fitTop(float x, float y);

// --- buttons -------------------------------------------------------------------------
// "res/image/home_renwuanniu.png" -> "res/image/home_renwuanniu_2.png".
std::string pressedImage(const std::string& normal);
// A button callback that runs `action` once the touch ends on the button; the click
// sound of the touch's beginning is the button hook's.
engine::Button::Callback onTap(std::function<void()> action);
// A tap action that takes the node off its parent, if the node is still alive: the close
// button of most panels and popups.
std::function<void()> removeWhenAlive(std::weak_ptr<engine::Node> node);
// What a button shows at rest and pressed. An image alone is pressed as its "_2" image;
// a pair names the pressed one.
struct ButtonImages {
    std::string normal;
    std::string pressed;
    ButtonImages(const char* image) : ButtonImages(std::string(image)) {}
    ButtonImages(const std::string& image) : normal(image), pressed(pressedImage(image)) {}
    ButtonImages(std::string normalImage, std::string pressedImage)
        : normal(std::move(normalImage)), pressed(std::move(pressedImage)) {}
};
// The image of a box or picture that keeps its look under the finger.
inline ButtonImages sameImage(const std::string& image) { return {image, image}; }
// A named button that acts when a touch ends on it.
engine::ButtonPtr imageButton(const ButtonImages& images, const std::string& name, std::function<void()> action);
// A named button that hears every phase of a touch, for one that acts as the touch begins
// or repeats while held; without a callback it answers nothing.
engine::ButtonPtr touchButton(const ButtonImages& images, const std::string& name, engine::Button::Callback callback);

// --- labels --------------------------------------------------------------------------
// A label in the game's font at (x, y), its left edge (anchorX 0) to its right edge
// (anchorX 1) there, vertically centred.
engine::LabelPtr label(const std::string& text, float size, float x, float y, float anchorX = 0.5f);
// How a label looks beyond its size: the point of it that stands at (x, y), the colour
// of its glyphs (none: white), a rim around them, and a box its lines wrap in (a width
// of 0: one line; a height of 0: as tall as the text). A screen keeps the looks of its
// texts as constants of its layout, and `sized` / `coloured` vary one of them.
struct Text {
    float size = 24;
    engine::Vec2 anchor{0.5f, 0.5f};
    std::optional<engine::Color4B> colour;
    std::optional<engine::Color4B> outline;
    int outlineWidth = 1;
    engine::Size box{0, 0};
    constexpr Text sized(float fontSize) const {
        Text t = *this;
        t.size = fontSize;
        return t;
    }
    constexpr Text coloured(engine::Color4B c) const {
        Text t = *this;
        t.colour = c;
        return t;
    }
};
engine::LabelPtr label(const std::string& text, const Text& look, float x, float y);
// The same label added to `parent` at `z`.
engine::LabelPtr addLabel(const engine::NodePtr& parent, const std::string& text, const Text& look, float x, float y,
                          int z = 0);
// A sheet of digit glyphs of one size, starting at "0".
struct DigitSheet {
    std::string image;
    int width = 20;
    int height = 22;
};
// A number drawn with a digit sheet.
std::shared_ptr<engine::LabelAtlas> digits(int64_t value, const DigitSheet& sheet);

// --- the full-screen frame -----------------------------------------------------------
struct ScreenFrame {
    // The bottom menu, with that tab lit (none: every button live); without it the
    // screen lies over one that has it.
    bool menu = true;
    std::optional<int> tab;
    // A lighter panel over the shade, centred at (384, panelY), when it has a size.
    engine::Size panel{0, 0};
    float panelY = 545;
    // Where the title bar stands before the fitting keeps it at the top edge.
    float titleY = 1105;
};
// The frame of a main screen added to `parent` in drawing order: the leader's figure,
// the shade over the whole canvas, the panel, the bottom menu at z 100 and the title
// bar (named "titleBar") with the title on it at z 2. The title is a label of the
// screen's; the text form makes it in the game's font at size 30. Returns the bar's
// lower edge, where a layout under it starts.
float addScreenFrame(const engine::NodePtr& parent, const engine::LabelPtr& title, const ScreenFrame& frame = {});
float addScreenFrame(const engine::NodePtr& parent, const std::string& title, const ScreenFrame& frame = {});
// The same with the leader of a screen's context's mirror, and the bottom menu made with
// that context.
float addScreenFrame(const ScreenContext& context, const engine::NodePtr& parent, const engine::LabelPtr& title,
                     const ScreenFrame& frame = {});
float addScreenFrame(const ScreenContext& context, const engine::NodePtr& parent, const std::string& title,
                     const ScreenFrame& frame = {});

// --- the window ----------------------------------------------------------------------
constexpr const char* kWindowImage = "res/image/conmmon_dian9tanchukuang.png";
constexpr const char* kCloseImage = "res/image/conmmon_guanbianniu.png";
struct Window {
    float width = 0;
    float height = 0;
    engine::Vec2 centre{384, 568};
    // The dimming layer (alpha 0x88) under the frame that swallows touches behind it;
    // off where the screen has put its own guard beneath something else.
    bool guard = true;
    std::string image = kWindowImage;
    // The title plate on the upper edge; none for an empty title.
    std::string title;
    float titleSize = 30;
    // The close button, when it has an action: named `closeName`, its centre `closeInset`
    // in from the frame's upper-right corner, at `closeZ`; pressed, it shows its "_2" image.
    std::function<void()> onClose;
    engine::Vec2 closeInset{20, 20};
    int closeZ = 10;
    std::string closeName = "close";
    // A lighter panel inside the frame, 20 in from its sides, 80 under its upper edge (clear
    // of the title plate) and 30 over its lower one: the bag popups wear it.
    bool innerPanel = false;
};
struct WindowParts {
    float top = 0;  // the frame's upper edge, where a layout starts
    engine::Scale9SpritePtr frame;
    engine::ButtonPtr close;  // null without an action
};
// The window added to `parent` in drawing order: guard, frame, title plate and title,
// inner panel, close button.
WindowParts addWindow(const engine::NodePtr& parent, const Window& window);
// The common window centred on the canvas with its guard, title and close button.
float addWindow(const engine::NodePtr& parent, float width, float height, const std::string& title,
                std::function<void()> onClose, float titleSize = 30, const std::string& closeName = "close");
// The guard and the frame alone, centred on the canvas.
engine::Scale9SpritePtr addWindowFrame(const engine::NodePtr& parent, float width, float height);

// --- the grid list -------------------------------------------------------------------
// A bounceless list of rows of `columns` boxes, `step` apart and centred across the
// list's width, rows of `rowHeight`: the places are filled by `make(i)` in order, and
// a place it leaves null shows the empty box. The caller names, places and adds it.
struct Grid {
    engine::Size size;
    int columns = 5;
    float step = 100;
    float rowHeight = 100;
    // The boxes' raise above their row's middle, and their scale.
    float raise = 0;
    float scale = 1;
};
constexpr const char* kEmptyBoxImage = "res/image/equip_box.png";
std::shared_ptr<engine::ListView> gridList(const Grid& grid, size_t places,
                                           const std::function<engine::NodePtr(size_t)>& make);

// --- the router and the link ---------------------------------------------------------
// Opens the screen of a router key; nothing before start-up has made the router.
void open(std::string_view key, const ScreenArgs& args = {});

// Which server a request goes to: the game server or the center server.
enum class Peer { Game, Center };
using Reply = std::function<void(const engine::Value::List& values)>;
// Sends a request with a reply (the wait cover shows until it comes). Without a link
// nothing is sent and false is returned. A refusal (a lone `false`) goes to `refused`
// when one is given, and the reply then sees only answers.
bool request(int messageId, engine::Value::List values, Reply reply, std::function<void()> refused = nullptr,
             Peer peer = Peer::Center);
// Sends a notify: no reply is asked for.
bool notify(int messageId, engine::Value::List values, Peer peer = Peer::Center);

// The same through a screen's context, its router and its link: a screen on a context
// opens and asks through these, so a test's router and link see what it does.
void open(const ScreenContext& context, std::string_view key, const ScreenArgs& args = {});
bool request(const ScreenContext& context, int messageId, engine::Value::List values, Reply reply,
             std::function<void()> refused = nullptr, Peer peer = Peer::Center);
bool notify(const ScreenContext& context, int messageId, engine::Value::List values, Peer peer = Peer::Center);

}  // namespace kit
