#include "AppStartup.h"

#include <execinfo.h>

#include <cstdlib>
#include <exception>
#include <memory>

#include "GameInit.h"
#include "Global.h"
#include "commonData/AppData.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "manager/ScreenAdapterManager.h"
#include "manager/UIManager.h"
#include "native/kz.h"
#include "rules/GameRandom.h"

namespace {

// The steps after the platform's own set-up; throws nothing itself, but anything a module
// throws while it is set up ends start-up the same way.
StartupResult startupSteps() {
    kz::ExTool::getInstance()->luaCallCpp(1, "lxlga");

    std::string stoppedAt;
    if (!GameInit({}, &stoppedAt)) return {false, "GameInit stopped at " + stoppedAt};

    auto& director = engine::Director::instance();
    Global::instance().ADcp->fitToScreen();
    // A window dragged to another shape is fitted again by the same rule.
    director.setResizeListener("screen fitting", [](engine::Size) {
        if (auto fit = Global::instance().ADcp) fit->fitToScreen();
    });
    GameRandom::instance().seedFromClock();

    auto splashClass = UIManager::screenClass("src/splash/SplashScene.lua");
    auto splash = splashClass ? std::dynamic_pointer_cast<engine::Scene>(splashClass->create({1})) : nullptr;
    if (!splash) return {false, "the splash scene could not be made"};
    if (director.getRunningScene()) director.replaceScene(splash);
    else director.runWithScene(splash);
    return {true, {}};
}

}  // namespace

void logStartupError(const std::string& error) {
    engine::log("start-up error: ", error);
    void* frames[64];
    int count = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, count);
    engine::log("stack traceback:");
    for (int i = 0; i < count; ++i) engine::log("    ", symbols ? symbols[i] : "?");
    std::free(symbols);
    engine::log(error);
}

StartupResult runStartup() {
    StartupResult result;
    try {
        result = startupSteps();
    } catch (const std::exception& e) {
        result = {false, e.what()};
    } catch (...) {
        result = {false, "an unknown error"};
    }
    if (!result.ok) logStartupError(result.error);
    return result;
}
