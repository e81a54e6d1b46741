// The kit's calls to the router and the server link (declared in tools/ScreenKit.h), kept
// apart from its widgets so the dialog layer can build on those without the router.
#include "Global.h"
#include "engine/Log.h"
#include "manager/UIManager.h"
#include "net/NetManager.h"
#include "net/Refusal.h"
#include "tools/ScreenKit.h"

namespace kit {

void open(std::string_view key, const ScreenArgs& args) {
    if (auto ui = Global::instance().UIManager) ui->openui(key, args);
}

void open(const ScreenContext& context, std::string_view key, const ScreenArgs& args) {
    if (auto ui = context.router.lock()) ui->openui(key, args);
}

namespace {

void send(Peer peer, NetManager::Callback callback, int messageId, engine::Value::List values) {
    auto net = Global::instance().netManager;
    if (peer == Peer::Center) net->send2Center(std::move(callback), messageId, std::move(values));
    else net->send(std::move(callback), messageId, std::move(values));
}

}  // namespace

bool request(int messageId, engine::Value::List values, Reply reply, std::function<void()> refused, Peer peer) {
    if (!Global::instance().netManager) {
        engine::log("request ", messageId, ": no server link; not sent");
        return false;
    }
    send(peer, [reply = std::move(reply), refused = std::move(refused)](int, const engine::Value::List& v) {
        if (refused && isRefusal(v)) return refused();
        if (reply) reply(v);
    }, messageId, std::move(values));
    return true;
}

bool notify(int messageId, engine::Value::List values, Peer peer) {
    if (!Global::instance().netManager) {
        engine::log("notify ", messageId, ": no server link; not sent");
        return false;
    }
    send(peer, nullptr, messageId, std::move(values));
    return true;
}

}  // namespace kit
