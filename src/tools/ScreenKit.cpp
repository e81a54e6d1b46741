/*
 * Builds the common pieces of a screen: buttons, labels, the title frame, windows and grid lists.
 * The small helpers make or position one node, and the larger ones create several, add them to the
 * parent they are given and return what the caller needs to go on with the layout, such as an edge
 * height. Overloads differ in what they accept and end in one shared builder, so a change there
 * reaches every form. Children are added from back to front, and that order is part of the result.
 */
#include "tools/ScreenKit.h"

#include "Global.h"
#include "commonData/GameData.h"
#include "dialog/KillMessageDialog.h"
#include "engine/Sprite.h"
#include "manager/ScreenAdapterManager.h"
#include "tools/UITool.h"

namespace kit {

// Without an adapter the point comes back as given, so layout code can run before one is set.
// fitTop does the same with the opposite direction.
engine::Vec2 fitBottom(float x, float y) {
    auto adcp = Global::instance().ADcp;
    return adcp ? adcp->fitPointY(x, y, engine::Vec2(0, 1)) : engine::Vec2(x, y);
}

engine::Vec2 fitTop(float x, float y) {
    auto adcp = Global::instance().ADcp;
    return adcp ? adcp->fitPointY(x, y, engine::Vec2(0, -1)) : engine::Vec2(x, y);
}

// Turns a/b.png into a/b_2.png. A name with another ending comes back unchanged, so the button
// shows the same image when pressed. The length is tested first because the subtraction would wrap
// round on a shorter name.
std::string pressedImage(const std::string& normal) {
    constexpr std::string_view kExtension = ".png";
    if (normal.size() < kExtension.size() || normal.compare(normal.size() - kExtension.size(), kExtension.size(),
                                                            kExtension) != 0)
        return normal;
    return normal.substr(0, normal.size() - kExtension.size()) + "_2" + std::string(kExtension);
}

// Runs the action when the touch ends and ignores the other phases, so one press does not fire it
// several times. An empty action is allowed and does nothing.
engine::Button::Callback onTap(std::function<void()> action) {
    return [action = std::move(action)](engine::Button&, engine::TouchPhase phase) {
        if (phase == engine::TouchPhase::Ended && action) action();
    };
}

// Holds the node weakly, so a stored or delayed callback neither keeps it alive nor touches it
// once it is gone. The locked pointer keeps it alive while it is being removed.
std::function<void()> removeWhenAlive(std::weak_ptr<engine::Node> node) {
    return [node = std::move(node)] {
        if (auto alive = node.lock()) alive->removeFromParent();
    };
}

engine::ButtonPtr imageButton(const ButtonImages& images, const std::string& name, std::function<void()> action) {
    return touchButton(images, name, onTap(std::move(action)));
}

// The callback gets the touch phases unfiltered; imageButton comes through here with one already
// narrowed by onTap.
engine::ButtonPtr touchButton(const ButtonImages& images, const std::string& name, engine::Button::Callback callback) {
    auto button = UITool::createBut(images.normal, images.pressed, 0, std::move(callback));
    button->setName(name);
    return button;
}

engine::LabelPtr label(const std::string& text, float size, float x, float y, float anchorX) {
    auto l = UITool::createLabel(text, size);
    l->setAnchorPoint(engine::Vec2(anchorX, 0.5f));
    l->setPosition(x, y);
    return l;
}

engine::LabelPtr label(const std::string& text, const Text& look, float x, float y) {
    auto l = UITool::createLabel(text, look.size);
    // An unset colour or outline leaves what createLabel chose.
    if (look.colour) l->setTextColor(*look.colour);
    if (look.outline) l->enableOutline(*look.outline, look.outlineWidth);
    // One positive side is enough to set the box, and the other is passed on as it is.
    if (look.box.width > 0 || look.box.height > 0) l->setDimensions(look.box.width, look.box.height);
    l->setAnchorPoint(look.anchor);
    l->setPosition(x, y);
    return l;
}

engine::LabelPtr addLabel(const engine::NodePtr& parent, const std::string& text, const Text& look, float x, float y,
                          int z) {
    auto l = label(text, look, x, y);
    parent->addChild(l, z);
    return l;
}

std::shared_ptr<engine::LabelAtlas> digits(int64_t value, const DigitSheet& sheet) {
    // The last argument names the character of the sheet's first cell, so the digits must follow
    // it in order from 0.
    return engine::LabelAtlas::create(std::to_string(value), sheet.image, sheet.width, sheet.height, '0');
}

namespace {

// Gives 0 while there is no USER_MSG, so a frame can be built before the user's data is present.
int64_t leaderOf(const GameData& data) { return data.USER_MSG ? data.USER_MSG->heroid : 0; }

// The screen's context, or none for the game's own.
float addFrame(const ScreenContext* context, const engine::NodePtr& parent, const engine::LabelPtr& title,
               const ScreenFrame& frame) {
    // A null context means the global game data. The background goes in first so that everything
    // added later lies over it.
    UITool::addShadedRoleBackground(parent, leaderOf(context ? *context->data : gameData));
    // Both sides must be positive; a panel with either at zero is left out.
    if (frame.panel.width > 0 && frame.panel.height > 0) {
        auto panel = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban2.png", frame.panel.width,
                                           frame.panel.height);
        panel->setPosition(384, frame.panelY);
        parent->addChild(panel);
    }
    if (frame.menu) UITool::addComMenu(parent, frame.tab, context);
    auto bar = engine::Sprite::create("res/image/conmmon_taitoudiban.png");
    bar->setName("titleBar");
    bar->setPosition(fitTop(384, frame.titleY));
    parent->addChild(bar, 2);
    if (title) {
        title->setPosition(fitTop(384, frame.titleY));
        // Shares z 2 with the bar and is added after it, so it is not covered.
        parent->addChild(title, 2);
    }
    // The bar's lower edge, after fitting, is where the caller's content can begin. It moves with
    // the fitted position, so it should not be replaced by a constant.
    return bar->getBoundingBox().minY();
}

}  // namespace

float addScreenFrame(const engine::NodePtr& parent, const engine::LabelPtr& title, const ScreenFrame& frame) {
    return addFrame(nullptr, parent, title, frame);
}

float addScreenFrame(const ScreenContext& context, const engine::NodePtr& parent, const engine::LabelPtr& title,
                     const ScreenFrame& frame) {
    return addFrame(&context, parent, title, frame);
}

float addScreenFrame(const ScreenContext& context, const engine::NodePtr& parent, const std::string& title,
                     const ScreenFrame& frame) {
    // An empty string still makes a label; only the overloads that take a label can leave the
    // title out, by passing null.
    return addFrame(&context, parent, UITool::createLabel(title, 30), frame);
}

float addScreenFrame(const engine::NodePtr& parent, const std::string& title, const ScreenFrame& frame) {
    return addScreenFrame(parent, UITool::createLabel(title, 30), frame);
}

// The frame, inner panel and close button all become children of the parent, not of the frame.
// Their positions are therefore in the parent's coordinates, and removing the frame alone leaves
// the others in place.
WindowParts addWindow(const engine::NodePtr& parent, const Window& window) {
    WindowParts parts;
    // Added before the frame, so the window's own parts come over it.
    if (window.guard) parent->addChild(KillMessageDialog::create(0x88));
    parts.frame = UITool::create9Sprite(window.image, window.width, window.height);
    parts.frame->setPosition(window.centre);
    parent->addChild(parts.frame);
    parts.top = window.centre.y + window.height / 2;
    if (!window.title.empty()) UITool::addWindowTitle(parent, parts.top, window.title, window.titleSize);
    if (window.innerPanel) {
        // Leaves 20 free on each side. With the centre 25 lower, the 110 taken from the height
        // splits into 80 above, where the title sits, and 30 below.
        auto inner = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban1.png", window.width - 40,
                                           window.height - 110);
        inner->setPosition(window.centre.x, window.centre.y - 25);
        parent->addChild(inner);
    }
    // Without a close action there is no button and parts.close stays null, so a caller must test
    // it before use.
    if (window.onClose) {
        parts.close = UITool::createBut(kCloseImage, pressedImage(kCloseImage), 0, onTap(window.onClose));
        parts.close->setName(window.closeName);
        // Measured from the top right corner inwards: centre x 384, width 600 and inset 30 give
        // 654.
        parts.close->setPosition(window.centre.x + window.width / 2 - window.closeInset.x,
                                 parts.top - window.closeInset.y);
        parent->addChild(parts.close, window.closeZ);
    }
    return parts;
}

// Short form for the usual window: fields not set here keep the defaults of Window, and only the
// top edge is returned.
float addWindow(const engine::NodePtr& parent, float width, float height, const std::string& title,
                std::function<void()> onClose, float titleSize, const std::string& closeName) {
    Window window;
    window.width = width;
    window.height = height;
    window.title = title;
    window.titleSize = titleSize;
    window.onClose = std::move(onClose);
    window.closeName = closeName;
    return addWindow(parent, window).top;
}

engine::Scale9SpritePtr addWindowFrame(const engine::NodePtr& parent, float width, float height) {
    Window window;
    window.width = width;
    window.height = height;
    return addWindow(parent, window).frame;
}

// Calls make once for each place, in ascending order and before returning, so it may refer to the
// caller's locals. The grid needs at least one column, because the loop advances by that number.
std::shared_ptr<engine::ListView> gridList(const Grid& grid, size_t places,
                                           const std::function<engine::NodePtr(size_t)>& make) {
    auto list = engine::ListView::create(grid.size);
    list->setBounceEnabled(false);
    // Centres the columns in the width: 600 wide with 3 columns at step 150 starts at 300 - 150 =
    // 150, giving 150, 300 and 450. With 4 columns it starts at 75.
    const float firstX = grid.size.width / 2 - float(grid.columns - 1) / 2 * grid.step;
    for (size_t first = 0; first < places; first += size_t(grid.columns)) {
        auto row = engine::Node::create();
        row->setContentSize(engine::Size(grid.size.width, grid.rowHeight));
        // The last row may be short: 7 places in 3 columns give rows of 3, 3 and 1, and the single
        // box stays in the first column.
        for (size_t i = first; i < std::min(places, first + size_t(grid.columns)); ++i) {
            engine::NodePtr box = make(i);
            if (!box) {
                auto empty = engine::Sprite::create(kEmptyBoxImage);
                empty->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
                box = empty;
            }
            // Applies to made boxes too, so a scale or position set inside make is overwritten.
            box->setScale(grid.scale);
            box->setPosition(firstX + float(i - first) * grid.step, grid.rowHeight / 2 + grid.raise);
            row->addChild(box);
        }
        list->pushBackCustomItem(row);
    }
    return list;
}

}  // namespace kit
