// The game's native extension module `kz`: the network manager `NewNetManager` (account
// and channel login, registration, role creation, and the links to the game and center
// servers) and `ExTool` (calls into the phone's host activity). The client reaches both
// through getInstance(); tests install fakes with setInstance(), since both are
// interfaces. The module answers with events, which it delivers by calling "globals":
// named functions the client registers with kz::setGlobal, always on the frame thread,
// from inside NewNetManager::poll().
//
// Registering and polling, as the client does it:
//
//     kz::setGlobal("OnProtocol", [](const kz::Args& a) { ... });   // a[0] link id, a[1] message id, a[2..] values
//     auto* net = kz::NewNetManager::getInstance();
//     net->init("http://127.0.0.1:18080", "http://127.0.0.1:12000", "127.0.0.1:10010", "win32", "win32");
//     net->SetGlobalEvent("OnProtocol", "OnProtocol");               // for each event the client handles
//     net->Login(account, password);
//     ... every frame: net->poll();
//     net->Send(0, MSG_ID::protoSign, {});
//
// Events and their arguments (each starts with the link id `proxyID`: 0 for the HTTP
// exchange, 1 the game link, 2 the center link):
//     OnProtocol        (link, message id, values...)   every game message that arrives
//     OnConnecting      (link, status)                   login outcome; 1 success (see LinkProtocol.h)
//     OnRegister        (link, status)                   registration outcome; 1 success
//     OnCreateRole      (link, user id)                  the account has no role yet
//     OnCreateRoleError (link, error code)
//     OnPrepareScene    (link, scene name, resource name) answer with EnterConfirm()
//     OnEnterComplete   (link, user id, role id, role name, line id, seed id, scene id, x, y)
//     OnDisconnect      (link)                           a server link was lost after login
//     OnLogout          (link, reason)                   the server ended the session
// and the global `cppToLua` (one JSON text), which the channel's account service feeds.
// OnRoleInfoComplete, OnRoleInfo, OnRedirectScene, OnVerifyUser, OnConnectFault and
// OnLoginProData may be mapped like the others; the desktop module never raises them.
#pragma once

#include "engine/Value.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kz {

using Args = std::vector<engine::Value>;
using GlobalFunction = std::function<void(const Args&)>;

// The named globals the module calls. Registering under a name replaces what was there;
// an empty function removes it.
void setGlobal(const std::string& name, GlobalFunction fn);
bool hasGlobal(const std::string& name);
void clearGlobals();
// Calls a global; false (and one log line) when nothing is registered under the name.
bool callGlobal(const std::string& name, const Args& args);

class NewNetManager {
public:
    virtual ~NewNetManager() = default;

    // The installed manager; the real one is made on first use.
    static NewNetManager* getInstance();
    // Installs a manager (a test's fake); nullptr drops the current one, and the next
    // getInstance() makes a fresh real one.
    static void setInstance(std::unique_ptr<NewNetManager> manager);

    // Login address, registration address, game-server address ("host:port"),
    // platform name, channel name. An http(s) address without a path gets the
    // module's own path ("/login", "/register"). The login answer names the game and
    // center links; the game address given here serves when it names none.
    virtual void init(const std::string& loginAddress, const std::string& registerAddress,
                      const std::string& gameAddress, const std::string& platformName,
                      const std::string& channelName) = 0;
    // From now on the event `eventName` calls the global `globalName`. An event that
    // was never mapped is logged and dropped.
    void SetGlobalEvent(const std::string& eventName, const std::string& globalName);

    // Closes any open links first, without OnDisconnect; then OnConnecting follows.
    virtual void Login(const std::string& account, const std::string& password) = 0;
    // OnRegister follows.
    virtual void Register(const std::string& account, const std::string& password) = 0;
    // Like Login, with a channel's token in place of the account form.
    virtual void SdkLogin(const std::string& channelName, const std::string& token) = 0;
    virtual void CreateRole(const std::string& roleName, int64_t leaderHeroId) = 0;
    virtual void EnterConfirm() = 0;
    // Game-server and center-server messages, delivered in call order. `zero` is the
    // leading 0 every caller passes; it is ignored.
    virtual void Send(int64_t zero, int messageId, const Args& values) = 0;
    virtual void Send2Center(int64_t zero, int messageId, const Args& values) = 0;

    // Moves everything on without blocking and delivers the events that are due;
    // true if anything happened (so a runner can pump until idle).
    virtual bool poll() = 0;
    // No request in flight, nothing buffered, no event waiting.
    virtual bool isIdle() const = 0;

protected:
    // Calls the global mapped to `eventName`, if any.
    void raise(const std::string& eventName, const Args& args);
    // Calls the global `cppToLua` with one text; the text is not logged.
    void raiseCppToLua(const std::string& text);

private:
    std::vector<std::pair<std::string, std::string>> eventGlobals_;
};

// How long the real manager waits for each step of a login (the HTTP answer, the game
// link's connect and welcome, the role-or-scene answer, the answer to a role creation,
// the scene's completion) before it gives the login up: OnConnecting with the transport
// failure status (link closed), or for a role creation OnCreateRoleError with
// link::kRoleTimedOut (the link stays). No clock runs while the player picks a leader;
// once the player has left the login form for leader creation, a scene that never
// comes ends the link with OnDisconnect instead, whose dialog leads back to the login.
inline constexpr std::chrono::milliseconds kLoginStepTimeout{10000};

// The real manager: libcurl for the HTTP exchange, asio for the two links.
std::unique_ptr<NewNetManager> createNetClient(std::chrono::milliseconds stepTimeout = kLoginStepTimeout);

class ExTool {
public:
    virtual ~ExTool() = default;
    static ExTool* getInstance();
    static void setInstance(std::unique_ptr<ExTool> tool);

    // The start-up call; the desktop module logs it.
    virtual void luaCallCpp(int64_t number, const std::string& text);
    // A call into the phone's host activity; on the desktop it is logged and dropped.
    virtual void callJava(const std::string& classPath, const std::string& method, const std::string& text);
};

}  // namespace kz
