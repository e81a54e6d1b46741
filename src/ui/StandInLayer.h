// The stand-in for a screen whose own work is still to come: it shows the screen's class
// name so that every screen key routes and can be looked at. As a panel or popup it
// carries a touch guard and a close button that removes it; as a pushed scene a back
// button that pops it. Each screen replaces its stand-in by registering its own module
// under the same path; nothing else refers to this class.
#pragma once

#include <memory>
#include <string>

#include "engine/Scene.h"
#include "manager/UIManager.h"

class StandInLayer : public engine::Layer {
public:
    enum class Kind { MainSlot, Closable, Scene };

    static std::shared_ptr<StandInLayer> create(const std::string& screenName, Kind kind, const ScreenArgs& args);
    bool init(const std::string& screenName, Kind kind, const ScreenArgs& args);

    const std::string& screenName() const { return screenName_; }
    const ScreenArgs& args() const { return args_; }

    // Registers `modulePath` as a stand-in screen unless a real module already answers
    // to it. A scene stand-in's `create` returns a scene holding the layer.
    static void registerIfAbsent(const std::string& modulePath, const std::string& screenName, Kind kind);

private:
    std::string screenName_;
    ScreenArgs args_;
};
