// The kit's calls to the router and the server link (declared in tools/ScreenKit.h), kept
// apart from its widgets so the dialog layer can build on those without the router. The
// forms without a context use the game's own.
#include "engine/Log.h"
#include "manager/UIManager.h"
#include "net/Refusal.h"
#include "net/ServerLink.h"
#include "tools/ScreenKit.h"

namespace kit {

void open(std::string_view key, const ScreenArgs& args) { open(ScreenContext::game(), key, args); }

void open(const ScreenContext& context, std::string_view key, const ScreenArgs& args) {
    if (auto ui = context.router.lock()) ui->openui(key, args);
}

namespace {

void send(ServerLink& link, Peer peer, ServerLink::Callback callback, int messageId, engine::Value::List values) {
    if (peer == Peer::Center) link.send2Center(std::move(callback), messageId, std::move(values));
    else link.send(std::move(callback), messageId, std::move(values));
}

}  // namespace

bool request(int messageId, engine::Value::List values, Reply reply, std::function<void()> refused, Peer peer) {
    return request(ScreenContext::game(), messageId, std::move(values), std::move(reply), std::move(refused), peer);
}

bool request(const ScreenContext& context, int messageId, engine::Value::List values, Reply reply,
             std::function<void()> refused, Peer peer) {
    auto link = context.link.lock();
    if (!link) {
        engine::log("request ", messageId, ": no server link; not sent");
        return false;
    }
    send(*link, peer, [reply = std::move(reply), refused = std::move(refused)](int, const engine::Value::List& v) {
        if (refused && isRefusal(v)) return refused();
        if (reply) reply(v);
    }, messageId, std::move(values));
    return true;
}

bool notify(int messageId, engine::Value::List values, Peer peer) {
    return notify(ScreenContext::game(), messageId, std::move(values), peer);
}

bool notify(const ScreenContext& context, int messageId, engine::Value::List values, Peer peer) {
    auto link = context.link.lock();
    if (!link) {
        engine::log("notify ", messageId, ": no server link; not sent");
        return false;
    }
    send(*link, peer, nullptr, messageId, std::move(values));
    return true;
}

}  // namespace kit
