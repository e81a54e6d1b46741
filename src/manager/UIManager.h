// The screen router (`UIManager` of the registry): turns a screen key into a screen on the
// running scene. Each key names one screen module and one way of attaching it: the main
// screen slot (the running scene's child tagged `UI_TAG`, z 2, "home" z 1), a panel (z 5),
// a popup (z 100) or a pushed scene (the battle); a few keys first ask the center server
// for the screen's data and attach the screen from the reply, and only while the main
// scene runs. A key the table lacks does nothing. Screens of one subsystem open another's
// only through these keys.
//
// The router hands a key's `ScreenArgs` to the screen's `create` unchanged; screen classes
// are registered and found through the screen-class registry.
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

#include "commonData/ComTag.h"
#include "engine/Node.h"
#include "engine/Value.h"
#include "manager/ScreenClass.h"


class UIManager {
public:
    enum class Attach { MainSlot, Panel, Popup, PushedScene };
    static constexpr int kMainSlotZ = 2;
    static constexpr int kHomeZ = 1;
    static constexpr int kPanelZ = 5;
    static constexpr int kPopupZ = 100;
    static constexpr int kDisconnectZ = 999;
    static constexpr int kDisconnectTag = COM_TAG.DISCONNECT_TAG;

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
