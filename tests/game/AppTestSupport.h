// What the application-core tests share: a recording stand-in for the native network
// module and its tool object, and the one-time boot of the registry (settings kept in
// memory, the fake module installed) so that the router, the wait cover and the hints
// find their managers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameInit.h"
#include "Global.h"
#include "engine/UserDefault.h"
#include "native/kz.h"
#include "support/GameBoot.h"
#include "support/MessageShapes.h"

namespace apptest {

struct SentMessage {
    bool center = false;
    int id = 0;
    kz::Args values;
};

// Records what the client asks of the native module; answers nothing by itself.
class FakeNet : public kz::NewNetManager {
public:
    struct Journal {
        std::vector<std::string> initArgs;
        int inits = 0;
        std::vector<SentMessage> sent;
        std::vector<std::string>* steps = nullptr;  // shared with a start-up observer
    };
    explicit FakeNet(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}

    void init(const std::string& login, const std::string& reg, const std::string& game, const std::string& platform,
              const std::string& channel) override {
        ++journal_->inits;
        journal_->initArgs = {login, reg, game, platform, channel};
        if (journal_->steps) journal_->steps->push_back("native init");
    }
    void Login(const std::string&, const std::string&) override {}
    void Register(const std::string&, const std::string&) override {}
    void SdkLogin(const std::string&, const std::string&) override {}
    void CreateRole(const std::string&, int64_t) override {}
    void EnterConfirm() override {}
    void Send(int64_t, int id, const kz::Args& values) override { record(false, id, values); }
    void Send2Center(int64_t, int id, const kz::Args& values) override { record(true, id, values); }
    bool poll() override { return false; }
    bool isIdle() const override { return true; }

private:
    // Every request is held to the catalogue: the client sends only what it declares.
    void record(bool center, int id, const kz::Args& values) {
        journal_->sent.push_back({center, id, values});
        if (std::string why = herogrid::test::requestMismatch(center, id, values); !why.empty())
            ADD_FAILURE() << "the client sent " << why;
    }

    std::shared_ptr<Journal> journal_;
};

// Installs a fresh fake and returns its journal.
inline std::shared_ptr<FakeNet::Journal> installFakeNet() {
    auto journal = std::make_shared<FakeNet::Journal>();
    kz::NewNetManager::setInstance(std::make_unique<FakeNet>(journal));
    return journal;
}

class FakeExTool : public kz::ExTool {
public:
    std::vector<std::pair<int64_t, std::string>> startCalls;
    void luaCallCpp(int64_t number, const std::string& text) override { startCalls.emplace_back(number, text); }
    void callJava(const std::string&, const std::string&, const std::string&) override {}
};

// Sets the registry up once per process (later calls only reinstall a fresh fake module)
// and returns the fake's journal.
// True once this process's registry was set up in full.
inline bool registryStarted = false;

// Throws herogrid::test::StartupFailed, naming the step, when start-up stops; a later
// call tries again.
inline std::shared_ptr<FakeNet::Journal> bootRegistry() {
    engine::UserDefault::instance().useMemoryOnly();
    auto journal = installFakeNet();
    if (!registryStarted) {
        std::string stoppedAt;
        if (!GameInit({}, &stoppedAt)) throw herogrid::test::StartupFailed("GameInit stopped at " + stoppedAt);
        registryStarted = true;
    }
    return journal;
}

}  // namespace apptest
