// The `herogrid` client: opens the window (or, without a display, runs offscreen with one
// log line), starts the audio device, boots the client through the shared start-up
// sequence and runs the frame loop until the window closes. A failed start-up leaves the
// window open on an empty screen; the log holds the error and its trace.
#include "AppStartup.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

int main() {
    // A portrait window at two thirds of the design canvas fits a desktop screen.
    constexpr int kWindowWidth = 512;
    constexpr int kWindowHeight = 757;

    auto& director = engine::Director::instance();
    auto renderer = engine::Renderer::createWindow("herogrid", kWindowWidth, kWindowHeight);
    bool windowed = renderer != nullptr;
    if (!windowed) {
        engine::log("no display: running offscreen");
        renderer = engine::Renderer::createOffscreen(kWindowWidth, kWindowHeight);
    }
    director.setRenderer(std::move(renderer));
    engine::Audio::instance().init(windowed);

    runStartup();
    director.mainLoop();
    engine::Audio::instance().shutdown();
    return 0;
}
