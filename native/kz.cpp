/*
 * Holds the module's process-wide state, which is the table of named globals and the installed
 * manager and tool, and routes events through it. An event passes through two lookups: raise()
 * maps its name to a global's name, then callGlobal() finds the function under that name. A miss
 * at either step is logged and the event is dropped. Nothing here takes a lock, so callers must
 * stay on one thread.
 */
#include "native/kz.h"

#include "engine/Log.h"

#include <map>

namespace kz {
namespace {

// A function-local static is built on first use, so registering from another file's static
// initializer works too.
std::map<std::string, GlobalFunction>& globals() {
    static std::map<std::string, GlobalFunction> table;
    return table;
}

std::unique_ptr<NewNetManager>& netSlot() {
    static std::unique_ptr<NewNetManager> slot;
    return slot;
}

std::unique_ptr<ExTool>& toolSlot() {
    static std::unique_ptr<ExTool> slot;
    return slot;
}

}  // namespace

void setGlobal(const std::string& name, GlobalFunction fn) {
    if (fn) globals()[name] = std::move(fn);
    else globals().erase(name);
}

bool hasGlobal(const std::string& name) { return globals().count(name) > 0; }

void clearGlobals() { globals().clear(); }

bool callGlobal(const std::string& name, const Args& args) {
    auto it = globals().find(name);
    if (it == globals().end()) {
        engine::log("kz: no global ", name, " registered; event dropped");
        return false;
    }
    // A copy, so a global that re-registers itself while it runs stays alive.
    GlobalFunction fn = it->second;
    fn(args);
    return true;
}

NewNetManager* NewNetManager::getInstance() {
    auto& slot = netSlot();
    if (!slot) slot = createNetClient();
    // The slot keeps ownership. The pointer is good only until the next setInstance(), so callers
    // should not hold on to it across one.
    return slot.get();
}

void NewNetManager::setInstance(std::unique_ptr<NewNetManager> manager) { netSlot() = std::move(manager); }

void NewNetManager::SetGlobalEvent(const std::string& eventName, const std::string& globalName) {
    // Remapping overwrites in place, which keeps one entry per event and lets raise() stop at the
    // first match.
    for (auto& [event, global] : eventGlobals_) {
        if (event == eventName) {
            global = globalName;
            return;
        }
    }
    eventGlobals_.emplace_back(eventName, globalName);
}

void NewNetManager::raise(const std::string& eventName, const Args& args) {
    for (const auto& [event, global] : eventGlobals_) {
        if (event == eventName) {
            callGlobal(global, args);
            return;
        }
    }
    engine::log("kz: event ", eventName, " has no global; dropped");
}

// Goes straight to the fixed global name, so no SetGlobalEvent mapping is needed or consulted.
void NewNetManager::raiseCppToLua(const std::string& text) { callGlobal("cppToLua", Args{engine::Value(text)}); }

ExTool* ExTool::getInstance() {
    auto& slot = toolSlot();
    if (!slot) slot = std::make_unique<ExTool>();
    return slot.get();
}

void ExTool::setInstance(std::unique_ptr<ExTool> tool) { toolSlot() = std::move(tool); }

void ExTool::luaCallCpp(int64_t number, const std::string& text) {
    engine::log("kz: luaCallCpp ", number, " \"", text, "\"");
}

void ExTool::callJava(const std::string& classPath, const std::string& method, const std::string& text) {
    engine::log("kz: host call ", classPath, " ", method, " \"", text, "\"");
}

}  // namespace kz
