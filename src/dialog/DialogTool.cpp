#include "dialog/DialogTool.h"

#include "Global.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/Strings.h"
#include "dialog/HintLabelDialog.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "tools/ScreenKit.h"
#include "tools/Texts.h"

// The window is the screen kit's; these are its names for the screens that call it here.
engine::Scale9SpritePtr DialogTool::addWindowFrame(const engine::NodePtr& parent, float width, float height) {
    return kit::addWindowFrame(parent, width, height);
}

float DialogTool::addWindow(const engine::NodePtr& parent, float width, float height, const std::string& title,
                            std::function<void()> onClose, float titleSize, const std::string& closeName) {
    return kit::addWindow(parent, width, height, title, std::move(onClose), titleSize, closeName);
}

bool DialogTool::hint(std::optional<int64_t> code) {
    if (!code || *code == 0) return true;
    std::string text;
    auto strings = Global::instance().STRINGS;
    const std::string* known = strings && strings->errors ? strings->errors->text(int(*code)) : nullptr;
    if (known) {
        text = *known;
    } else {
        // The table should hold every code a screen shows; a gap still tells the player
        // something happened, and says which code to add.
        text = texts::format("hint_unknown_code", {engine::Value(int64_t(*code))});
        engine::logOnce("hint.missing." + std::to_string(*code),
                        "hint: no text for code " + std::to_string(*code));
    }
    engine::log("hint ", *code, ": ", text);
    showHint(text);
    return false;
}

bool DialogTool::hintByStr(const std::string& text) {
    engine::log("hint: ", engine::peerText(text));  // a hint may carry a name the server sent
    showHint(text);
    return false;
}

void DialogTool::showHint(const std::string& text) {
    auto open = std::static_pointer_cast<HintLabelDialog>(gameData.HINT_ERROR_LAYER.lock());
    if (open && open->isRunning()) {
        open->addHitMsg(text);
        HintLabelDialog::noteShown(text);
        return;
    }
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (!scene) return;
    auto layer = HintLabelDialog::create(text);
    scene->addChild(layer, HintLabelDialog::kDepth);
    gameData.HINT_ERROR_LAYER = layer;
    if (layer->isRunning()) HintLabelDialog::noteShown(text);
}

