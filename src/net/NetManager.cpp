#include "net/NetManager.h"

#include "Global.h"
#include "arenaprotocol.h"
#include "commonData/GameData.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "manager/ScreenClass.h"
#include "native/kz.h"
#include "net/PushHandlers.h"
#include "net/Refusal.h"
#include "net/WaitDialog.h"

namespace {

// The first value as the link id the events carry; 0 when the module sent none.
int64_t linkOf(const NetManager::Values& args) { return push::whole(args, 0).value_or(0); }

// A value of a native event, as the server sent it, fit for the log.
std::string valueText(const NetManager::Values& args, size_t index) {
    if (index >= args.size()) return "nil";
    const engine::Value& v = args[index];
    return v.isText() ? "\"" + engine::peerText(v.asText()) + "\"" : engine::peerText(v.toString());
}

// Replaces the running scene with a new scene of the module at `path` (or runs it when
// nothing runs yet); logs and does nothing when the module makes no scene.
void replaceRunningScene(const char* path) {
    auto cls = findScreenClass(path);
    auto scene = cls ? std::dynamic_pointer_cast<engine::Scene>(cls->create()) : nullptr;
    if (!scene) {
        engine::log("net: ", path, " made no scene");
        return;
    }
    auto& director = engine::Director::instance();
    if (director.getRunningScene())
        director.replaceScene(scene);
    else
        director.runWithScene(scene);
}

}  // namespace

NetManager::NetManager() {
    registerPlayerPushes(*this);
    registerGoodsPushes(*this);
}

const std::vector<std::string>& NetManager::eventNames() {
    static const std::vector<std::string> names = {"OnProtocol", "OnConnecting", "OnLogout", "OnCreateRoleError",
                                                   "OnCreateRole", "OnRoleInfoComplete", "OnRoleInfo", "OnPrepareScene",
                                                   "OnRedirectScene", "OnEnterComplete", "OnVerifyUser",
                                                   "OnConnectFault", "OnDisconnect", "OnLoginProData",
                                                   // Registration reports its outcome through an event of its own.
                                                   "OnRegister"};
    return names;
}

void NetManager::init() {
    // A fresh start: nothing is awaited yet.
    dict_.clear();
    loginCallback_ = registerCallback_ = sdkLoginCallback_ = createRoleCallback_ = nullptr;
    std::weak_ptr<NetManager> weak = weak_from_this();
    if (weak.expired()) engine::log("net: NetManager::init on an object nobody owns; events will find no one");
    using Handler = void (NetManager::*)(const Values&);
    const std::map<std::string, Handler> handlers = {
        {"OnProtocol", &NetManager::OnProtocol},
        {"OnConnecting", &NetManager::OnConnecting},
        {"OnRegister", &NetManager::OnRegister},
        {"OnCreateRole", &NetManager::OnCreateRole},
        {"OnCreateRoleError", &NetManager::OnCreateRoleError},
        {"OnPrepareScene", &NetManager::OnPrepareScene},
        {"OnEnterComplete", &NetManager::OnEnterComplete},
        {"OnDisconnect", &NetManager::OnDisconnect},
    };
    auto* native = kz::NewNetManager::getInstance();
    for (const std::string& event : eventNames()) {
        auto handler = handlers.find(event);
        kz::GlobalFunction fn;
        if (handler != handlers.end()) {
            fn = [weak, method = handler->second](const kz::Args& args) {
                if (auto self = weak.lock()) ((*self).*method)(args);
            };
        } else {
            fn = [weak, event](const kz::Args& args) {
                if (auto self = weak.lock()) self->logEvent(event, args);
            };
        }
        kz::setGlobal(event, std::move(fn));
        native->SetGlobalEvent(event, event);
    }
    // A login must not hand the new account the replies the old one was waiting for.
    setPerAccountResetHook("NetManager.replies", [weak] {
        if (auto self = weak.lock()) self->dropPendingCallbacks();
    });
    engine::Director::instance().addFrameHook("kz.NewNetManager.poll",
                                              [] { kz::NewNetManager::getInstance()->poll(); });
}

// --- requests -------------------------------------------------------------------------------

void NetManager::keepReplyCallback(Callback callback, int messageId, bool showCover) {
    if (!callback) return;
    dict_[messageId] = std::move(callback);
    if (showCover) add_wait_dialog();
}

void NetManager::send(Callback callback, int messageId, Values values) {
    // Skill upgrades and training are pressed again and again; they never cover the screen.
    bool cover = messageId != MSG_ID::protoSkillLevelUp && messageId != MSG_ID::protoGeneralTrain;
    keepReplyCallback(std::move(callback), messageId, cover);
    kz::NewNetManager::getInstance()->Send(0, messageId, values);
    sent_.add({false, messageId, std::move(values)});
}

void NetManager::send2Center(Callback callback, int messageId, Values values) {
    keepReplyCallback(std::move(callback), messageId, true);
    kz::NewNetManager::getInstance()->Send2Center(0, messageId, values);
    sent_.add({true, messageId, std::move(values)});
}

void NetManager::addCllBack(int messageId, Callback handler) {
    if (handler)
        com_dict_[messageId] = std::move(handler);
    else
        com_dict_.erase(messageId);
}

void NetManager::OnProtocol(const Values& args) {
    auto id = push::whole(args, 1);
    if (!id || *id < 0 || *id > INT32_MAX) {
        engine::log("net: a message without a usable id was dropped");
        return;
    }
    const int messageId = int(*id);
    engine::log("net: message ", MSG_ID::describe(messageId));
    const Values values(args.size() > 2 ? args.begin() + 2 : args.end(), args.end());

    bool handled = false;
    if (auto slot = dict_.find(messageId); slot != dict_.end()) {
        // Out of its slot before it runs: a request of the same id sent from inside the
        // callback keeps its own callback.
        Callback callback = std::move(slot->second);
        dict_.erase(slot);
        remove_wait_dialog();
        // Said apart so a run's log shows which refusals the player was told of: the
        // callback's hint follows this line.
        if (isRefusal(values)) engine::log("net: refused: ", MSG_ID::describe(messageId));
        if (callback) callback(messageId, values);
        handled = true;
    }
    if (auto handler = com_dict_.find(messageId); handler != com_dict_.end()) {
        Callback push = handler->second;  // a copy: a handler may replace itself
        push(messageId, values);
        handled = true;
    }
    if (!handled) engine::log("net: nothing waits for ", MSG_ID::describe(messageId), "; dropped");
}

// --- signing in -----------------------------------------------------------------------------

void NetManager::resetForLogin() {
    resetPerAccountState();
    dropPendingCallbacks();
}

void NetManager::login(LoginCallback callback, const std::string& account, const std::string& password) {
    loginCallback_ = std::move(callback);
    engine::log("net: login of account \"", engine::peerText(account), "\"");
    resetForLogin();
    kz::NewNetManager::getInstance()->Login(account, password);
}

void NetManager::register_(LoginCallback callback, const std::string& account, const std::string& password) {
    registerCallback_ = std::move(callback);
    engine::log("net: registration of account \"", engine::peerText(account), "\"");
    kz::NewNetManager::getInstance()->Register(account, password);
}

void NetManager::SdkLogin(LoginCallback callback, const std::string& channelName, const std::string& token) {
    sdkLoginCallback_ = std::move(callback);
    engine::log("net: channel login on \"", engine::peerText(channelName), "\"");
    resetForLogin();
    kz::NewNetManager::getInstance()->SdkLogin(channelName, token);
}

void NetManager::createRole(LoginCallback callback, const std::string& roleName, int64_t leaderHeroId) {
    createRoleCallback_ = std::move(callback);
    engine::log("net: role creation of \"", engine::peerText(roleName), "\" with hero ", leaderHeroId);
    kz::NewNetManager::getInstance()->CreateRole(roleName, leaderHeroId);
}

// --- native events ----------------------------------------------------------------------------

void NetManager::OnConnecting(const Values& args) {
    const int64_t link = linkOf(args);
    auto status = push::whole(args, 1);
    engine::log("net: OnConnecting link ", link, " status ", status ? std::to_string(*status) : std::string("none"));
    // A status the module did not give is no success.
    if (loginCallback_) {
        LoginCallback callback = loginCallback_;  // it may log in again from inside
        callback(link, status.value_or(0));
    }
}

void NetManager::OnRegister(const Values& args) {
    const int64_t link = linkOf(args);
    auto status = push::whole(args, 1);
    engine::log("net: OnRegister link ", link, " status ", status ? std::to_string(*status) : std::string("none"));
    // One registration, one outcome: the slot is emptied before the callback runs, which
    // may well register or log in again.
    LoginCallback callback = std::move(registerCallback_);
    registerCallback_ = nullptr;
    if (callback) callback(link, status.value_or(0));
}

void NetManager::OnCreateRole(const Values& args) {
    engine::log("net: OnCreateRole link ", linkOf(args), " user ", valueText(args, 1));
    replaceRunningScene(kCreateHeroScenePath);
}

void NetManager::OnCreateRoleError(const Values& args) {
    const int64_t link = linkOf(args);
    auto code = push::whole(args, 1);
    engine::log("net: OnCreateRoleError link ", link, " code ", valueText(args, 1));
    LoginCallback callback = std::move(createRoleCallback_);
    createRoleCallback_ = nullptr;
    if (callback) callback(link, code.value_or(0));
}

void NetManager::OnPrepareScene(const Values& args) {
    engine::log("net: OnPrepareScene link ", linkOf(args), " scene ", valueText(args, 1), " resource ",
                valueText(args, 2));
    kz::NewNetManager::getInstance()->EnterConfirm();
}

void NetManager::OnEnterComplete(const Values& args) {
    engine::log("net: OnEnterComplete link ", linkOf(args), " user ", valueText(args, 1), " role ", valueText(args, 2),
                " name ", valueText(args, 3));
    remove_wait_dialog();
    replaceRunningScene(kMainScenePath);
}

void NetManager::OnDisconnect(const Values& args) {
    engine::log("net: OnDisconnect link ", linkOf(args));
    Global::instance().applyEvent("OnDisconnect", {engine::Value(linkOf(args))});
}

void NetManager::logEvent(std::string_view event, const Values& args) {
    if (event == "OnLoginProData") {
        // Its data is a whole record; the ids say enough.
        engine::log("net: ", event, " link ", linkOf(args), " message ", valueText(args, 1), " user ",
                    valueText(args, 2));
        return;
    }
    std::string line;
    for (size_t i = 1; i < args.size(); ++i) line += " " + args[i].toString();
    engine::log("net: ", event, " link ", linkOf(args), engine::peerText(line));
}

void registerNetManager() {
    registerModule<NetManager>("src.net.NetManager");
}
