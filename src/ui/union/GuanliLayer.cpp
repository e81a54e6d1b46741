/*
 * Draws a window with three plates from one local table; each plate gets its text and a button
 * that builds a child layer and puts it above this one. create() has to own the layer in a shared
 * pointer before init() runs, because init() takes shared and weak pointers to it. The stored
 * context is used only when a press hands it to the child.
 */
#include "ui/union/GuanliLayer.h"

#include <functional>

#include "tools/ScreenKit.h"
#include "ui/union/GonggaoLayer.h"
#include "ui/union/JiesanLayer.h"
#include "ui/union/ShezhiLayer.h"
#include "tools/UITool.h"
#include "ui/union/UnionWidgets.h"
#include "tools/Texts.h"

std::shared_ptr<GuanliLayer> GuanliLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<GuanliLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

bool GuanliLayer::init() {
    setName("GuanliLayer");
    auto weak = weakSelf<GuanliLayer>();
    float top = kit::addWindow(shared_from_this(), 640, 640, texts::get("guild_manage_title"), kit::removeWhenAlive(weak));
    struct Row {
        const char* name;
        const char* line1;
        const char* line2;
        const char* image;
        std::function<engine::NodePtr(const ScreenContext&)> make;
    };
    const Row rows[] = {
        {"condition", texts::get("guild_condition_note").c_str(), nullptr,
         "res/image/gonghui/gonghui_shezhitiaojiananniu.png",
         [](const ScreenContext& c) { return ShezhiLayer::create(c); }},
        {"notice", texts::get("guild_notice_note").c_str(), nullptr, "res/image/gonghui/gonghui_bianjigonghuianniu.png",
         [](const ScreenContext& c) { return GonggaoLayer::create(c); }},
        {"dissolve", texts::get("guild_dissolve_note_1").c_str(), texts::get("guild_dissolve_note_2").c_str(),
         "res/image/gonghui/gonghui_jiesangonghuianniu.png",
         [](const ScreenContext& c) { return JiesanLayer::create(c); }},
    };
    // Plates are 150 high and the step is 170, so 20 stays free between them: the centres fall at
    // top - 120, top - 290 and top - 460.
    float y = top - 120;
    for (const Row& r : rows) {
        auto plate = UITool::create9Sprite(guild::kPlate, 600, 150);
        plate->setPosition(384, y);
        addChild(plate);
        if (r.line2) {
            addChild(kit::label(r.line1, 20, 100, y + 18, 0));
            addChild(kit::label(r.line2, 20, 100, y - 18, 0));
        } else {
            addChild(kit::label(r.line1, 20, 100, y, 0));
        }
        // The table is gone once init() returns, so the button keeps its own copy of the factory.
        // It holds the layer weakly, since a shared pointer inside the layer's own child would
        // form a cycle.
        auto make = r.make;
        auto b = kit::imageButton(r.image, r.name, [weak, make] {
            if (auto self = weak.lock()) self->addChild(make(self->context_), kChildZ);
        });
        b->setPosition(590, y);
        addChild(b);
        y -= 170;
    }
    return true;
}

engine::ButtonPtr GuanliLayer::button(const std::string& name) const {
    return std::dynamic_pointer_cast<engine::Button>(getChildByName(name));
}
