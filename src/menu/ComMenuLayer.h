// The bottom menu: the strip of six tabs (home, battle map, line-up, bag, skills, store)
// that every full screen, and a few panels, carries along the bottom edge. The screen
// passes its own tab, which shows pressed and takes no touches; the other tabs open their
// screen keys. The line-up, bag, skill and store tabs show the red dots their flags hold
// when the menu is built and clear their flag when tapped. The line-up and battle tabs
// are targets of the novice guide, so their places are fixed points of the layout.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "manager/ScreenContext.h"

class ComMenuLayer : public engine::Layer {
public:
    static constexpr int kTabs = 6;
    // Tab centres: x = 384 + k * 53 for k = -5, -3, ..., 5, on y 53 (bottom-anchored).
    static constexpr float kTabY = 53;
    static constexpr float tabX(int tab) { return 384.0f + float(2 * tab - 7) * 53.0f; }

    static std::shared_ptr<ComMenuLayer> create(std::optional<int> tab = std::nullopt,
                                                const ScreenContext& context = ScreenContext::game());
    bool init(std::optional<int> tab);

    // The tab whose button opens `key`, if one does.
    static std::optional<int> tabOfKey(std::string_view key);

    // The button of tab 1 to 6 (null outside), for tests and the guide.
    engine::ButtonPtr tabButton(int tab) const;
    std::optional<int> currentTab() const { return tab_; }

    // A panel or popup that carries this menu over a screen names itself here: a tab press
    // then takes it off the scene before the tab's key opens, so it never stays over the
    // screen that key builds.
    void closesOnTab(std::weak_ptr<engine::Node> owner) { owner_ = std::move(owner); }

    void onEnter() override;
    void onExit() override;

private:
    // A touch ended on an enabled tab: open its key, then clear its flag (tabs 3 to 6).
    static void openTab(const ScreenContext& context, int tab);

    ScreenContext context_;
    std::optional<int> tab_;
    std::weak_ptr<engine::Node> owner_;
    std::array<engine::ButtonPtr, kTabs> buttons_{};
};
