// The client's side of the server link (`netManager` of the registry): requests to the
// game server and the center server with one reply callback per message id, the standing
// push handlers that keep the player mirror and the red dots up to date, the wait cover
// while a reply is awaited, and the account, channel and role operations with the native
// events that answer them. An incoming message runs the pending reply callback of its id
// first (taken out of its slot, the wait cover removed) and then the id's push handler,
// with the same values. Every login starts from a clean mirror and drops every pending
// callback, so a late reply of the previous account never lands in the new one. All
// traffic goes through the native module `kz`, and neither a password nor a channel token
// is ever written to the log.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Value.h"
#include "net/ServerLink.h"
#include "tools/RecentRecord.h"

class NetManager : public ServerLink, public std::enable_shared_from_this<NetManager> {
public:
    using Values = ServerLink::Values;
    // Reply callbacks and push handlers: called with the message id and its values.
    using Callback = ServerLink::Callback;
    // Login, registration, channel login and role creation: called with the link id
    // (`proxyID`) and the status or error code the native event carries.
    using LoginCallback = std::function<void(int64_t proxyID, int64_t status)>;

    // Sets up every push handler; they stand for the life of the object.
    NetManager();

    // Forgets every pending callback, registers the native event globals (the fourteen
    // events in the module's order, then the registration result) and polls the native
    // module once per frame. Must be called on an object owned by a shared_ptr (the
    // registry's).
    void init();

    // --- requests ---------------------------------------------------------------------------
    // To the game server. With a callback it becomes the one pending reply callback of the
    // id and the wait cover shows, except for the skill upgrade (2006) and the partner
    // training (28009). Without one (a notify) nothing is kept and no cover shows.
    void send(Callback callback, int messageId, Values values = {}) override;
    // To the center server; with a callback the wait cover always shows.
    void send2Center(Callback callback, int messageId, Values values = {}) override;
    // Sets or replaces the push handler of an id (an empty handler removes it).
    void addCllBack(int messageId, Callback handler);

    // The global `OnProtocol`: (link id, message id, values...).
    void OnProtocol(const Values& args);

    // --- signing in -------------------------------------------------------------------------
    // Account login: the callback becomes the login callback (kept after it runs, replaced
    // by the next login); every `OnConnecting` runs it with (link id, status), 1 success.
    // The per-account state is reset just before the native module takes over.
    void login(LoginCallback callback, const std::string& account, const std::string& password);
    // Registration (`register` is a word the language keeps for itself). The callback runs
    // once, on the registration result `OnRegister`, with (link id, status), 1 success.
    void register_(LoginCallback callback, const std::string& account, const std::string& password);
    // Channel login with the token the channel's account service delivered; the callback
    // is kept but no event runs it. Resets the per-account state like `login`.
    void SdkLogin(LoginCallback callback, const std::string& channelName, const std::string& token);
    // Role creation with a leader hero id 1 to 4; no wait cover. `OnCreateRoleError` runs
    // the callback once with (link id, error code).
    void createRole(LoginCallback callback, const std::string& roleName, int64_t leaderHeroId);

    // --- native events (arguments as the module passes them, the link id first) -----------
    void OnConnecting(const Values& args);
    void OnRegister(const Values& args);
    void OnCreateRole(const Values& args);
    void OnCreateRoleError(const Values& args);
    void OnPrepareScene(const Values& args);
    void OnEnterComplete(const Values& args);
    void OnDisconnect(const Values& args);
    // The events the client only logs: OnLogout, OnRoleInfoComplete, OnRoleInfo,
    // OnRedirectScene, OnVerifyUser, OnConnectFault, OnLoginProData.
    void logEvent(std::string_view event, const Values& args);

    // The events `init` registers, in order.
    static const std::vector<std::string>& eventNames();

    // What went out, newest last: the message, its values and whether it went to the
    // center server. A short record for tests, not read by the game.
    struct Sent {
        bool center = false;
        int messageId = 0;
        Values values;
    };
    using SentRecord = RecentRecord<Sent>;
    const SentRecord& sent() const { return sent_; }
    void forgetSent() { sent_.clear(); }

    bool hasPendingCallback(int messageId) const override { return dict_.count(messageId) != 0; }
    bool hasPushHandler(int messageId) const { return com_dict_.count(messageId) != 0; }
    // Forgets every pending reply callback (a new login must not receive the old replies).
    void dropPendingCallbacks() { dict_.clear(); }

    // Where leader creation and the main scene are found.
    static constexpr const char* kCreateHeroScenePath = "src.splash.CreateHeroScene";
    static constexpr const char* kMainScenePath = "src.menu.ComMainScene";

private:
    void keepReplyCallback(Callback callback, int messageId, bool showCover);
    void resetForLogin();

    // Reply slots and push handlers by message id.
    std::map<int, Callback> dict_;
    std::map<int, Callback> com_dict_;
    // The login slots.
    LoginCallback loginCallback_;
    LoginCallback registerCallback_;
    LoginCallback sdkLoginCallback_;
    LoginCallback createRoleCallback_;
    SentRecord sent_;
};
