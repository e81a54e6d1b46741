// The home screen: the first screen of the main scene and the hub for what the bottom
// menu does not reach (guild, arena, special challenge, smelting, rankings, tasks,
// sign-in, mail, settings). It lays the leader's picture under its widgets and carries
// the bottom menu with the home tab current and the top bar. It draws the task, sign-in
// and mail dots from their flags each time it is built, gates the guild and the arena
// behind level 20, and rebuilds itself whole on the event "updataHome". While it is on
// screen it is the guide's window `MainCity`.
#pragma once

#include <memory>
#include <string>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "manager/ScreenContext.h"

class HomeLayer : public engine::Layer {
public:
    // The level from which the guild and the arena open.
    static constexpr int64_t kGateLevel = 20;
    // The bottom row: x = 384 + k * 50 for k = -5, -3, ..., 5 on y 175 (bottom-anchored).
    static constexpr float kBottomRowY = 175;
    static constexpr float bottomRowX(int place) { return 384.0f + float(2 * place - 7) * 50.0f; }

    static std::shared_ptr<HomeLayer> create(const ScreenContext& context = ScreenContext::game());
    // Builds the screen, removing whatever it held first; also the "updataHome" handler.
    bool init();

    void onEnter() override;
    void onExit() override;

    // A button by its name ("guild", "signIn", ...), for tests and the guide.
    engine::ButtonPtr button(const std::string& name) const;

private:
    // Opens `key` at level 20 and above; below it shows the text under the key `refusal`.
    static void openGated(const ScreenContext& context, const char* key, const char* refusal);

    ScreenContext context_;
};
