/*
 * Carries native texts from a global callback to the server link in two stages: the callback only
 * queues, and a scheduled entry later parses one text and acts on it. Both hold the object weakly,
 * so neither keeps it alive.
 */
#include "tools/CppHelper.h"

#include "Global.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Value.h"
#include "native/kz.h"
#include "net/NetManager.h"

namespace {
const char* const kHandleKey = "CppHelper.handle";
}

void CppHelper::init() {
    queue_.clear();
    // Both lambdas capture this weak reference; a strong one would leave the object owned by its
    // own callbacks.
    std::weak_ptr<CppHelper> weak = weak_from_this();
    if (weak.expired()) engine::log("CppHelper: init on an object nobody owns; texts will find no one");
    kz::setGlobal("cppToLua", [weak](const kz::Args& args) {
        auto self = weak.lock();
        if (!self) return;
        if (args.empty() || !args[0].isText()) {
            engine::log("CppHelper: a native text that is not a text was dropped");
            return;
        }
        self->cppToLua(args[0].asText());
    });
    // Interval 0 and no delay mean a run on every frame. `destroy` cancels by the same pair, null
    // target and `kHandleKey`, so the two must stay alike.
    engine::Director::instance().getScheduler().schedule(
        nullptr, kHandleKey,
        [weak](float) {
            if (auto self = weak.lock()) self->handle();
        },
        0, engine::kRepeatForever, 0);
}

void CppHelper::cppToLua(std::string text) { queue_.push_back(std::move(text)); }

void CppHelper::handle() {
    if (queue_.empty()) return;
    // The text leaves the queue before it is checked, so a bad one cannot block those behind it,
    // and one dropped below is not tried again.
    std::string text = std::move(queue_.front());
    queue_.pop_front();
    std::string error;
    auto message = engine::Value::fromJson(text, &error);
    if (!message || !message->isMap()) {
        engine::log("CppHelper: a native text that is not a JSON object was dropped");
        return;
    }
    const engine::Value& type = (*message)["TYPE"];
    if (!type.isText() || type.asText() != "login") {
        engine::log("CppHelper: a native text of another type was dropped");
        return;
    }
    const engine::Value& token = (*message)["token"];
    if (!token.isText() || token.asText().empty()) {
        engine::log("CppHelper: a channel login without a token was dropped");
        return;
    }
    auto net = Global::instance().netManager;
    if (!net) {
        engine::log("CppHelper: a channel login came before the server link was set up; dropped");
        return;
    }
    net->SdkLogin(nullptr, kChannelName, token.asText());
}

void CppHelper::destroy() {
    queue_.clear();
    engine::Director::instance().getScheduler().unschedule(nullptr, kHandleKey);
}

void registerCppHelper() {
    registerModule<CppHelper>("src.tools.CppHelper");
}
