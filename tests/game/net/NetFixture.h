// The fixture of the server link's game tests: the client booted headless over the
// scripted native module, with shortcuts for delivering messages and native events, for
// counting named events and for finding the wait cover and the disconnect dialog.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Global.h"
#include "arenaprotocol.h"
#include "commonData/GameData.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "manager/CallManger.h"
#include "net/NetManager.h"
#include "net/WaitDialog.h"
#include "support/GameBoot.h"
#include "game/net/NetTestData.h"

namespace nettest {

using herogrid::test::GameBoot;
using herogrid::test::ScriptedNet;
using Values = engine::Value::List;

// Counts how often each named event is applied while it lives.
class EventCounter {
public:
    explicit EventCounter(std::vector<std::string> names) : names_(std::move(names)) {
        for (const auto& name : names_)
            Global::instance().CallManger->registerFn(name, [this, name](const CallManger::Args&) { ++counts_[name]; });
    }
    ~EventCounter() {
        for (const auto& name : names_) Global::instance().CallManger->unRegisterFn(name);
    }
    int operator[](const std::string& name) const {
        auto it = counts_.find(name);
        return it == counts_.end() ? 0 : it->second;
    }

private:
    std::vector<std::string> names_;
    std::map<std::string, int> counts_;
};

class NetTest : public testing::Test {
protected:
    ScriptedNet& native() { return *boot.scripted(); }
    NetManager& net() { return boot.net(); }

    // Delivers a message at once, as the module's poll would.
    void deliver(int messageId, Values values = {}) { native().fireMessage(messageId, std::move(values)); }
    void loginPush(const Value& player = playerRecord()) { deliver(MSG_ID::protoLoginProData, {7001, player}); }
    // The road's last event, then one frame for the scene change.
    void enterMainScene() {
        native().fire("OnEnterComplete", {1, 7001, 1, "勇者", 1, 1, 1, 0, 0});
        boot.step();
    }

    static engine::NodePtr coverOn(engine::Scene* scene) {
        return scene ? scene->getChildByTag(wait_dialog_tag) : nullptr;
    }
    bool disconnectDialogShown() { return boot.harness().hasTextContaining("网络连接断开"); }
    // The hint layer put exactly `text` on screen.
    bool hinted(const std::string& text) const {
        for (const std::string& shown : HintLabelDialog::shown().items())
            if (shown == text) return true;
        return false;
    }

    GameBoot boot;
};

}  // namespace nettest
