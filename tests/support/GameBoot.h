// Boots the whole client headless for game and scenario tests exactly as the `herogrid`
// program does (the shared start-up sequence into the splash scene), over a null backend,
// with settings in memory and the log captured. The native network module is either
// `ScriptedNet`, which records what the client asks of it and delivers the events a test
// queues from inside `poll()` as the real module does, or the real module pointed at a
// server the test runs beside the client. `pumpUntilIdle` steps frames until the client,
// and whatever the test polls beside it, has nothing left to do. Only the boot needs the
// game's headers, so only it is defined here, out of sight of the support library, which
// builds GameBoot.cpp without the game's include path.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "engine/testing/Harness.h"
#include "native/kz.h"
#include "support/LogCapture.h"

#if __has_include("commonData/GameData.h")
#define HEROGRID_GAMEBOOT_WITH_GAME 1
#include "AppStartup.h"
#include "Global.h"
#include "commonData/GameData.h"
#include "commonData/channel/ChannelInfo.h"
#include "dialog/HintLabelDialog.h"
#include "net/NetManager.h"
#endif

namespace engine {
// Readable values in failure messages.
inline void PrintTo(const Value& v, std::ostream* os) { *os << v.toString(); }
}  // namespace engine

namespace herogrid::test {

using engine::Value;

// The native network manager as a script: it answers nothing by itself.
class ScriptedNet : public kz::NewNetManager {
public:
    // One operation the client asked for. `values` holds a message's values, or the
    // operation's arguments as texts and numbers (the password and token included: the
    // native module must receive them).
    struct Call {
        std::string op;  // "init", "Login", "Register", "SdkLogin", "CreateRole", "EnterConfirm", "Send", "Send2Center"
        int messageId = 0;
        kz::Args values;
    };

    void init(const std::string& loginAddress, const std::string& registerAddress, const std::string& gameAddress,
              const std::string& platformName, const std::string& channelName) override;
    void Login(const std::string& account, const std::string& password) override;
    void Register(const std::string& account, const std::string& password) override;
    void SdkLogin(const std::string& channelName, const std::string& token) override;
    void CreateRole(const std::string& roleName, int64_t leaderHeroId) override;
    void EnterConfirm() override;
    void Send(int64_t zero, int messageId, const kz::Args& values) override;
    void Send2Center(int64_t zero, int messageId, const kz::Args& values) override;
    // Delivers every queued event, in order.
    bool poll() override;
    bool isIdle() const override { return queue_.empty(); }

    // Queues an event for the next poll; the link id comes first in `args`.
    void queue(std::string event, kz::Args args);
    // Queues an incoming message on the game link.
    void queueMessage(int messageId, kz::Args values);
    // Raises at once, as if the module were polled right now.
    void fire(const std::string& event, const kz::Args& args) { raise(event, args); }
    void fireMessage(int messageId, kz::Args values);

    // The ids sent, in order; center-server ids negated.
    std::vector<int> sentIds() const;
    std::vector<std::string> ops() const;
    // Called for every Send and Send2Center after it is recorded (a test's auto-answer).
    std::function<void(bool center, int messageId, const kz::Args& values)> onSend;

    std::vector<Call> calls;
    // Every request is held to the message catalogue (arenaprotocol.h): a message the
    // client does not send, the wrong link or values out of their declared shape fail the
    // test. The tests of the dispatch itself, which send made-up values, turn it off.
    bool holdToCatalogue = true;

private:
    std::deque<std::pair<std::string, kz::Args>> queue_;
};

// Thrown by a test's boot when the client did not start. Every step after a failed start-up
// reaches for a manager start-up never made, so the test ends here, failed with the
// start-up's own message (the test framework reports the exception), and not later in a
// crash on a null.
class StartupFailed : public std::runtime_error {
public:
    explicit StartupFailed(const std::string& why) : std::runtime_error("the client did not start: " + why) {}
};

// The boot's own capture of the log, under the name the scenario tests know it by.
using CapturedLog = LogCapture;

// Steps frames, polling `extra` beside the client each frame, until the native module is
// idle, `extraIdle` says the same and one more frame has applied any scene change.
// Bounded: false (and a test failure) when it never settles.
bool pumpFrames(engine::Harness& harness, const std::function<bool()>& extra = {},
                const std::function<bool()>& extraIdle = {});

#ifdef HEROGRID_GAMEBOOT_WITH_GAME
class GameBoot {
public:
    struct Options {
        // The native network manager; a ScriptedNet when none is given.
        std::unique_ptr<kz::NewNetManager> net;
        // The channel record start-up loads in place of the build's.
        std::optional<ChannelInfo> channel;
        // Where the resources are looked up (the folder holding res/).
        std::filesystem::path resourceRoot = HEROGRID_SOURCE_DIR;
        // The window the client starts in, and whether frames are drawn for real.
        engine::Size frame = engine::Size(768, 1136);
        engine::BackendKind backend = engine::BackendKind::Null;
    };

    GameBoot() : GameBoot(Options{}) {}
    explicit GameBoot(Options options) {
        engine::UserDefault::instance().useMemoryOnly();
        engine::Resources::instance().setRoot(options.resourceRoot);
        if (!options.net) {
            auto scripted = std::make_unique<ScriptedNet>();
            scripted_ = scripted.get();
            options.net = std::move(scripted);
        }
        kz::NewNetManager::setInstance(std::move(options.net));
        setChannelOverrideForTests(options.channel);
        harness_ = std::make_unique<engine::Harness>(options.backend, options.frame);
        HintLabelDialog::forgetShown();
        resetPerAccountState();
        gameData.BMAIN_SCENE = false;
        StartupResult result = runStartup();
        booted_ = result.ok;
        if (!booted_) {
            shutDown();  // a destructor does not run for a constructor that throws
            throw StartupFailed(result.error);
        }
        if (auto link = Global::instance().netManager) link->forgetSent();
        harness_->step();
    }
    ~GameBoot() { shutDown(); }
    GameBoot(const GameBoot&) = delete;
    GameBoot& operator=(const GameBoot&) = delete;

    bool booted() const { return booted_; }
    engine::Harness& harness() { return *harness_; }
    // The scripted module, or null when the real one was given.
    ScriptedNet* scripted() const { return scripted_; }
    NetManager& net() const { return *Global::instance().netManager; }
    const CapturedLog& log() const { return log_; }
    CapturedLog& log() { return log_; }

    // Forgets the log lines, the hints shown and the messages sent so far, so a check
    // reads only what follows.
    void forget() {
        log_.clear();
        HintLabelDialog::forgetShown();
        if (auto link = Global::instance().netManager) link->forgetSent();
    }
    // How many of the hints the hint layer put on screen hold `text`; whether one did.
    size_t hintsShowing(std::string_view text) const {
        size_t n = 0;
        for (const std::string& shown : HintLabelDialog::shown().items()) n += shown.find(text) != std::string::npos;
        return n;
    }
    bool hintShown(std::string_view text) const { return hintsShowing(text) > 0; }
    bool anyHintShown() const { return !HintLabelDialog::shown().items().empty(); }

    void step(int frames = 1) { harness_->step(frames); }
    void advance(float seconds) { harness_->advance(seconds); }
    bool pumpUntilIdle(const std::function<bool()>& extra = {}, const std::function<bool()>& extraIdle = {}) {
        return pumpFrames(*harness_, extra, extraIdle);
    }

    engine::Scene* scene() const { return engine::Director::instance().getRunningScene(); }
    std::string sceneName() const { return scene() ? scene()->getName() : std::string(); }

private:
    void shutDown() {
        harness_.reset();  // every scene exits and every timer goes first
        HintLabelDialog::forgetShown();
        resetPerAccountState();
        gameData.BMAIN_SCENE = false;
        setChannelOverrideForTests(std::nullopt);
        kz::NewNetManager::setInstance(nullptr);
    }

    CapturedLog log_;
    std::unique_ptr<engine::Harness> harness_;
    ScriptedNet* scripted_ = nullptr;
    bool booted_ = false;
};
#endif

}  // namespace herogrid::test
