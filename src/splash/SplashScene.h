// The splash scene: the first scene of the process and the one the player returns to
// after switching account or losing the connection. In loading mode (1) it fills a
// loading bar over 30 frames while it puts the effect atlases into the sprite-frame
// cache, one step's atlases a frame, then shows the login form; in login mode (2) it
// shows the login form at once and loads nothing, relying on the atlases cached at
// start-up. The server link's events replace it with leader creation or the main scene.
#pragma once

#include <functional>
#include <memory>

#include "engine/Scene.h"
#include "manager/ScreenContext.h"
#include "engine/Sprite.h"
#include "splash/SplashModes.h"

class SplashScene : public engine::Scene {
public:
    static constexpr int kLoadingMode = splash::kLoadingMode;
    static constexpr int kLoginMode = splash::kLoginMode;
    static constexpr int kLoadingSteps = 30;

    static std::shared_ptr<SplashScene> create(int uiType, const ScreenContext& context = ScreenContext::game());
    bool init(int uiType);
    const char* kindName() const override { return splash::kSceneKind; }
    int mode() const { return mode_; }

    // Builds the loading layer and makes the loading step the per-frame task.
    void loading();
    // Removes the loading layer, if any, and adds the login form.
    void initGame();

    void onEnter() override;
    void onExit() override;

    // The next loading step (1 to 30), the loading layer while it is shown, its fill.
    int loadingStep() const { return step_; }
    const engine::NodePtr& loadingLayer() const { return loadingLayer_; }
    const engine::SpritePtr& loadingFill() const { return fill_; }

    // The atlases put into the cache at a loading step (none for most steps).
    static std::vector<const char*> atlasesOfStep(int step);

private:
    ScreenContext context_;
    void loadingStepTask();

    int mode_ = kLoadingMode;
    int step_ = 1;
    std::function<void()> task_;
    engine::NodePtr loadingLayer_;
    engine::SpritePtr fill_;
};
