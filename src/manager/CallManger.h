// Named events: the one way screens that do not hold each other get told that data they
// show has changed. A name holds at most one handler; a later registration replaces the
// earlier one and `unRegisterFn` removes whatever is there. A handler registered with an
// owner reaches it through a weak handle: an owner that is gone is never kept alive, its
// entry is skipped and dropped. Handlers may register, remove and apply names, their own
// included, while they run.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Value.h"

// An event or store key, compared as text: a number is turned into its decimal text, so
// 5 and "5" are the same name.
class NameKey {
public:
    NameKey(const char* text) : text_(text ? text : "") {}
    NameKey(std::string text) : text_(std::move(text)) {}
    NameKey(std::string_view text) : text_(text) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    NameKey(T number) : text_(std::to_string(number)) {}
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

class CallManger {
public:
    using Args = engine::Value::List;
    using Handler = std::function<void(const Args&)>;

    // A plain function, kept until the name is registered again or removed.
    void registerFn(const NameKey& name, Handler handler);
    // A method and the object it runs on. The object is held weakly: once it is gone the
    // entry behaves as if nothing were stored.
    void registerFn(const NameKey& name, std::weak_ptr<void> owner, Handler handler);
    template <class T>
    void registerFn(const NameKey& name, const std::shared_ptr<T>& owner, void (T::*method)(const Args&)) {
        std::weak_ptr<T> weak = owner;
        registerFn(name, std::weak_ptr<void>(owner), [weak, method](const Args& args) {
            if (auto self = weak.lock()) ((*self).*method)(args);
        });
    }

    bool isRegister(const NameKey& name);
    // Runs the handler under the name, if any, before returning.
    void applyFn(const NameKey& name, const Args& args = {});
    void unRegisterFn(const NameKey& name);
    // Removes the name only while `owner` is the one registered under it, so a screen
    // going for good never takes away a newer screen's handler.
    void unRegisterFn(const NameKey& name, const std::weak_ptr<void>& owner);

private:
    struct Entry {
        Handler handler;
        std::weak_ptr<void> owner;
        bool owned = false;
        bool alive() const { return !owned || !owner.expired(); }
    };
    // Shared entries: a handler being run stays alive even if it replaces itself.
    std::map<std::string, std::shared_ptr<Entry>, std::less<>> table_;
};
