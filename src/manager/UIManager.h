// The screen router (`UIManager` of the registry): turns a screen key into a screen on the
// running scene. Each key names one screen module and one way of attaching it: the main
// screen slot (the running scene's child tagged `UI_TAG`, z 2, "home" z 1), a panel (z 5),
// a popup (z 100) or a pushed scene (the battle); a few keys first ask the center server
// for the screen's data and attach the screen from the reply, and only while the main
// scene runs. A key the table lacks does nothing. Screens of one subsystem open another's
// only through these keys.
//
// Screen arguments are a `ScreenArgs`: a list of `std::any`, so a key can carry plain
// numbers, texts and `engine::Value`s (server data as it came) as well as typed records
// (an `ItemRecord`, a `MapInfoRow`, a shared widget). The router hands them to the
// screen's `create` unchanged; the helpers below read them leniently.
//
// A screen module exports a `ScreenClass`, whose `create` makes screen instances; the
// router reaches it with `LoadLua` by the module's dotted path, so whichever module is
// registered under that path at first use is the one the key opens.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Node.h"
#include "engine/Value.h"

using ScreenArgs = std::vector<std::any>;

// The argument at `index` as a T, or null when it is absent or of another type.
template <class T>
const T* argAs(const ScreenArgs& args, size_t index) {
    if (index >= args.size()) return nullptr;
    return std::any_cast<T>(&args[index]);
}
// A whole number from any integer type, a `Value` holding one, or a digit text.
std::optional<int64_t> argInt(const ScreenArgs& args, size_t index);
// The argument as a `Value` when it is one or a plain number, text or flag.
std::optional<engine::Value> argValue(const ScreenArgs& args, size_t index);

// What a screen module exports: its class, whose `create` makes a new screen (a layer, or
// a scene for the battle and the splash).
class ScreenClass {
public:
    using Make = std::function<engine::NodePtr(const ScreenArgs&)>;
    explicit ScreenClass(Make make) : make_(std::move(make)) {}
    engine::NodePtr create(const ScreenArgs& args = {}) const { return make_ ? make_(args) : nullptr; }

private:
    Make make_;
};

// Registers a screen module under its dotted path, replacing an earlier registration.
void registerScreenClass(const std::string& modulePath, ScreenClass::Make make);

class UIManager {
public:
    enum class Attach { MainSlot, Panel, Popup, PushedScene };
    static constexpr int kMainSlotZ = 2;
    static constexpr int kHomeZ = 1;
    static constexpr int kPanelZ = 5;
    static constexpr int kPopupZ = 100;
    static constexpr int kDisconnectZ = 999;

    // One screen the router reaches: the key that opens it (or whose request's reply
    // does), the module path, the class name the screen goes by (not always the last
    // part of its path), and how it is attached. The one list every screen path comes
    // from, so the stand-ins of screens still to come cover exactly what the keys open.
    struct Route {
        const char* key;
        const char* modulePath;
        const char* screen;
        Attach attach;
        // The key opens the screen plainly; false where the key has an opener of its
        // own (music, a gate, a request first).
        bool plain = true;
    };
    static std::span<const Route> routes();
    // The module path of a key's screen; empty for a key that opens no screen.
    static std::string_view modulePathOf(std::string_view key);

    UIManager();

    // Logs the key, then runs its opening operation with `args`; unknown keys do nothing.
    void openui(std::string_view key, const ScreenArgs& args = {});
    bool hasKey(std::string_view key) const { return keys_.count(key) != 0; }
    std::vector<std::string> keys() const;

    // The attach modes, for the keys and for tests. The main slot runs in the order that
    // lets a screen replace one of its own class: the new screen is created first, the
    // old one removed (its exit runs), and only then the new one added (its enter runs).
    static void putInMainSlot(const std::function<engine::NodePtr()>& create, int z = kMainSlotZ);
    static void addToRunningScene(const engine::NodePtr& screen, int z);
    static void pushScene(const engine::NodePtr& sceneOrLayer);

    // The screen class registered under a module path, or null (and a log line).
    static std::shared_ptr<ScreenClass> screenClass(std::string_view modulePath);

private:
    using Opener = std::function<void(const ScreenArgs&)>;
    void screenKey(const std::string& key, const std::string& modulePath, Attach attach);
    void requestKeys();
    static void onRankingReply(const engine::Value::List& values);
    static void onUnionList(const engine::Value::List& values);
    static void openDisconnectDialog();

    std::map<std::string, Opener, std::less<>> keys_;
};
