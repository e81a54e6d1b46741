// The registry every part of the client goes through: one `Global` object that holds the
// managers and tools as members and hands out modules by their dotted path (`LoadLua`).
// Modules register a factory under their canonical path; the cache keys on the path text
// exactly as the caller wrote it, so "src.a.B", "src.a.B.lua" and "src/a/B.lua" reach the
// same factory but each text gets its own, independently set-up object.
// Nothing here throws: a path with no module yields null and one log line, and the
// start-up sequence stops at the first step that yields null.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "engine/Log.h"
#include "engine/Value.h"

class CallManger;
class DataManager;
class LocalDataManager;
class LuaTool;
class Strings;
class TextEntry;
class UIManager;
class ScreenAdapterManager;
class MusicManager;
class GameTool;
class UITool;
class SkillTool;
class EffectTool;
class BuffTool;
class AttributeTool;
class TalentTool;
class CppHelper;
class NetManager;
class HttpManager;

// What a record module exports: nothing of use. Setting one up only marks that the shared
// records it declares (`APP_DATA`, `gameData`, ...) may now be used.
struct RecordModule {
    std::string path;
};

// The module cache: path text as passed -> the object its module's set-up produced.
class LuaManager {
public:
    // One set-up module: its object and the type it was registered with.
    struct Module {
        std::shared_ptr<void> object;
        std::type_index type = typeid(void);
    };
    // Sets a module up once; an empty `object` means the set-up failed.
    using Factory = std::function<Module()>;

    // Registers the factory of the module at `canonicalPath` (dotted, no extension),
    // replacing an earlier one. Process-wide: every cache sees it.
    static void registerModule(const std::string& canonicalPath, Factory factory);
    template <class T>
    static void registerType(const std::string& canonicalPath, std::function<std::shared_ptr<T>()> make) {
        registerModule(canonicalPath, [make = std::move(make)]() -> Module {
            std::shared_ptr<T> object = make();
            return {std::static_pointer_cast<void>(object), typeid(T)};
        });
    }
    static bool hasModule(std::string_view anyForm);
    // "src/ui/home/HomeLayer.lua" and "src.ui.home.HomeLayer.lua" -> "src.ui.home.HomeLayer".
    static std::string canonicalPath(std::string_view anyForm);

    // The cached object under the exact text, setting the module up on a miss; null
    // (and one log line) when no module answers to the path or its set-up failed.
    const Module* load(std::string_view path);
    void remove(std::string_view path);
    void clean();
    void init();
    size_t size() const { return cache_.size(); }

private:
    std::map<std::string, Module, std::less<>> cache_;
};

class Global {
public:
    static Global& instance();

    // Untyped look-up, for modules whose object nobody keeps (record modules).
    const ::LuaManager::Module* LoadLua(std::string_view path) { return LuaManager.load(path); }
    // Typed look-up: null, with a log line, when the module's object is of another type.
    template <class T>
    std::shared_ptr<T> LoadLua(std::string_view path) {
        const ::LuaManager::Module* module = LuaManager.load(path);
        if (!module) return nullptr;
        if (module->type != std::type_index(typeid(T))) {
            engine::log("registry: module ", path, " is not of the requested kind");
            return nullptr;
        }
        return std::static_pointer_cast<T>(module->object);
    }
    // Loads `path` into a member: the building block of the start-up sequence, which runs
    // its steps joined by && so that it stops at the first missing module.
    template <class T>
    bool bind(std::shared_ptr<T>& slot, std::string_view path) {
        slot = LoadLua<T>(path);
        return slot != nullptr;
    }

    // Start-up step 2: loads the channel configuration named by the build into
    // `APP_DATA.CHANNEL_INFO` (a test override takes its place). False when the name
    // names no configuration; then nothing may follow.
    bool loadChannel();

    // Runs the handler of the named event, if the event dispatcher is there (start-up
    // makes it at step 7; a screen built in a test without it simply has no listener) and
    // a handler is registered under the name. The one way code tells of an event.
    void applyEvent(std::string_view name, const engine::Value::List& args = {}) const;

    // The text table entry under `key`, or the one under "default" (the text "default")
    // and one log line per key the table lacks.
    const TextEntry& getStr(std::string_view key) const;
    // The image file name of an image-catalogue row ("ID_1" -> "hero_1.png"); an empty
    // text (and one log line per key) for a row the catalogue lacks.
    std::string getImg(std::string_view key) const;
    // Reads the catalogue from elsewhere than `ImageInfo` (tests); an empty function goes
    // back to `ImageInfo`. Returns null for a missing row.
    using ImageLookup = std::function<const std::string*(std::string_view key)>;
    void setImageLookup(ImageLookup lookup) { imageLookup_ = std::move(lookup); }

    // The members, filled by the start-up sequence in its order. A member is null until
    // its step has run.
    ::LuaManager LuaManager;
    std::shared_ptr<::Strings> STRINGS;
    std::shared_ptr<::CallManger> CallManger;
    std::shared_ptr<::UIManager> UIManager;
    std::shared_ptr<::ScreenAdapterManager> ADcp;
    std::shared_ptr<::DataManager> DataManager;
    std::shared_ptr<::MusicManager> MusicManager;
    std::shared_ptr<::LocalDataManager> LocalDataManager;
    std::shared_ptr<::LuaTool> LuaTool;
    std::shared_ptr<::GameTool> GameTool;
    std::shared_ptr<::UITool> UITool;
    std::shared_ptr<::SkillTool> SkillTool;
    std::shared_ptr<::EffectTool> EffectTool;
    std::shared_ptr<::BuffTool> BuffTool;
    std::shared_ptr<::AttributeTool> AttributeTool;
    std::shared_ptr<::TalentTool> TalentTool;
    std::shared_ptr<::CppHelper> CppHelper;
    std::shared_ptr<::NetManager> netManager;
    std::shared_ptr<::HttpManager> http;

private:
    Global();
    Global(const Global&) = delete;
    Global& operator=(const Global&) = delete;

    ImageLookup imageLookup_;
};

// Registering a module: its factory under its canonical path. Each module's source file
// ends with one registration function named after the file, which start-up's one list
// calls before the first look-up (GameModules.h):
//   void registerUITool() { registerModule<UITool>("src.tools.UITool"); }  // made by `std::make_shared`
// and a screen's the same with `registerScreenClass` (manager/ScreenClass.h).
// Nothing registers itself, so the programs link the game library as any other. The
// modules the registry itself reads (texts, records, channels, the event dispatcher and
// the settings stores) sit below it and include no part of it, so their registrations
// stand in Global.cpp (`registerRegistryModules`); the design tables, which know no
// client at all, are registered from their one list by `registerApplicationModules`.
template <class T>
void registerModule(const std::string& canonicalPath, std::function<std::shared_ptr<T>()> make) {
    LuaManager::registerType<T>(canonicalPath, std::move(make));
}
// A module made by `std::make_shared<T>()`; a record module carries its path alone.
template <class T>
void registerModule(const std::string& canonicalPath) {
    if constexpr (std::is_same_v<T, RecordModule>) {
        LuaManager::registerType<T>(canonicalPath,
                                    [canonicalPath] { return std::make_shared<RecordModule>(RecordModule{canonicalPath}); });
    } else {
        LuaManager::registerType<T>(canonicalPath, [] { return std::make_shared<T>(); });
    }
}

// Registers the modules below the registry; the first entry of start-up's list.
void registerRegistryModules();
