/*
 * Records what the client asks of its network module, raises the events a test supplies, and steps
 * frames until everything is quiet. Operations append to `calls`, which sentIds and ops read back.
 * Queued events wait in `queue_` until poll raises them, and pumpFrames sees that same queue
 * through isIdle when a ScriptedNet is installed.
 */
#include "GameBoot.h"

#include "support/MessageShapes.h"

namespace herogrid::test {

void ScriptedNet::init(const std::string& loginAddress, const std::string& registerAddress,
                       const std::string& gameAddress, const std::string& platformName,
                       const std::string& channelName) {
    calls.push_back(
        {"init",
         0,
         {Value(loginAddress), Value(registerAddress), Value(gameAddress), Value(platformName), Value(channelName)}});
}

void ScriptedNet::Login(const std::string& account, const std::string& password) {
    calls.push_back({"Login", 0, {Value(account), Value(password)}});
}

void ScriptedNet::Register(const std::string& account, const std::string& password) {
    calls.push_back({"Register", 0, {Value(account), Value(password)}});
}

void ScriptedNet::SdkLogin(const std::string& channelName, const std::string& token) {
    calls.push_back({"SdkLogin", 0, {Value(channelName), Value(token)}});
}

void ScriptedNet::CreateRole(const std::string& roleName, int64_t leaderHeroId) {
    calls.push_back({"CreateRole", 0, {Value(roleName), Value(leaderHeroId)}});
}

void ScriptedNet::EnterConfirm() { calls.push_back({"EnterConfirm", 0, {}}); }

void ScriptedNet::Send(int64_t, int messageId, const kz::Args& values) {
    // Recorded first, so a request that fails the check still appears in `calls`, and onSend
    // already finds it there. ADD_FAILURE does not stop the test, so the hook still runs after a
    // mismatch.
    calls.push_back({"Send", messageId, values});
    if (std::string why = requestMismatch(false, messageId, values); holdToCatalogue && !why.empty())
        ADD_FAILURE() << "the client sent " << why;
    if (onSend) onSend(false, messageId, values);
}

void ScriptedNet::Send2Center(int64_t, int messageId, const kz::Args& values) {
    calls.push_back({"Send2Center", messageId, values});
    if (std::string why = requestMismatch(true, messageId, values); holdToCatalogue && !why.empty())
        ADD_FAILURE() << "the client sent " << why;
    if (onSend) onSend(true, messageId, values);
}

bool ScriptedNet::poll() {
    // Tells whether events were due on entry; those queued by the handlers do not count.
    bool any = !queue_.empty();
    // Events queued while these are delivered wait for the next poll, as a frame would.
    auto due = std::move(queue_);
    // A moved-from deque is valid but not promised to be empty, so it is cleared before handlers
    // can add to it.
    queue_.clear();
    for (auto& [event, args] : due) raise(event, args);
    return any;
}

void ScriptedNet::queue(std::string event, kz::Args args) { queue_.emplace_back(std::move(event), std::move(args)); }

void ScriptedNet::queueMessage(int messageId, kz::Args values) {
    // The link id and message id go in front: message 7 with one value x is raised as {1, 7, x}.
    values.insert(values.begin(), {Value(1), Value(messageId)});
    queue("OnProtocol", std::move(values));
}

void ScriptedNet::fireMessage(int messageId, kz::Args values) {
    values.insert(values.begin(), {Value(1), Value(messageId)});
    fire("OnProtocol", values);
}

std::vector<int> ScriptedNet::sentIds() const {
    std::vector<int> ids;
    for (const auto& c : calls) {
        if (c.op == "Send") ids.push_back(c.messageId);
        // Send of 5 and then Send2Center of 7 give {5, -7}; other operations are left out.
        if (c.op == "Send2Center") ids.push_back(-c.messageId);
    }
    return ids;
}

std::vector<std::string> ScriptedNet::ops() const {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.op);
    return out;
}

bool pumpFrames(engine::Harness& harness, const std::function<bool()>& extra, const std::function<bool()>& extraIdle) {
    constexpr int kMaxFrames = 20000;
    // Bounds rounds, not frames, since a round that looks idle steps twice.
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        harness.step();
        bool busy = extra ? extra() : false;
        auto* net = kz::NewNetManager::getInstance();
        if (!busy && net->isIdle() && (!extraIdle || extraIdle())) {
            harness.step();  // a scene change asked for in the last frame takes effect now
            // The extra frame may have started new work, so idleness is asked again before success
            // is reported.
            if (net->isIdle() && (!extraIdle || extraIdle())) return true;
            continue;
        }
        // Gives work on other threads time to progress; 20000 rounds of 200 microseconds request
        // at most 4 seconds of sleep.
        if (!busy) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ADD_FAILURE() << "the client never became idle";
    return false;
}

}  // namespace herogrid::test
