// The stand-in for a screen whose own work is still to come: it shows the screen's class
// name so that every screen key routes and can be looked at, and it never strands the
// player: in the main screen slot it carries the bottom menu (its own tab pressed when
// the screen has one), so home is one tap away; as a panel or popup a touch guard and a
// close button that removes it; as a pushed scene a back button that pops it. Each
// screen replaces its stand-in by registering its own module under the same path;
// nothing else refers to this class.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/Scene.h"
#include "manager/UIManager.h"

class StandInLayer : public engine::Layer {
public:
    enum class Kind { MainSlot, Closable, Scene };

    // `menuTab`: the bottom-menu tab of a main-slot screen, shown pressed.
    static std::shared_ptr<StandInLayer> create(const std::string& screenName, Kind kind, const ScreenArgs& args,
                                                std::optional<int> menuTab = std::nullopt);
    bool init(const std::string& screenName, Kind kind, const ScreenArgs& args, std::optional<int> menuTab);

    const std::string& screenName() const { return screenName_; }
    const ScreenArgs& args() const { return args_; }

    // Registers the route's module path as a stand-in screen of the kind its attach mode
    // needs, unless a real module already answers to it. A scene stand-in's `create`
    // returns a scene holding the layer.
    static void registerIfAbsent(const UIManager::Route& route);

private:
    std::string screenName_;
    ScreenArgs args_;
};
