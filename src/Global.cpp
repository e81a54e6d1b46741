/*
 * Keeps the table from module paths to the factories that set modules up, and gives the client its
 * shared access to modules, channel, texts and images. Registration fills one process-wide table
 * under dotted paths; a load converts the requested path to that form, runs the factory and caches
 * the result under the text the caller used. Registrations must therefore come before the first
 * load, and they survive a clearing of the cache. Rule events also pass through here on their way
 * to CallManger.
 */
#include "Global.h"

#include "commonData/AppData.h"
#include "commonData/Errors.h"
#include "commonData/ImageInfo.h"
#include "commonData/NameData.h"
#include "commonData/Strings.h"
#include "commonData/channel/CHANNEL_OUTER_NET_INFO.h"
#include "commonData/channel/CHANNEL_VYN_INFO.h"
#include "commonData/channel/CHANNEL_WIN32_INFO.h"
#include "manager/CallManger.h"
#include "manager/DataManager.h"
#include "manager/LocalDataManager.h"
#include "rules/RuleEvents.h"
#include "tools/LuaTool.h"

namespace {

std::map<std::string, LuaManager::Factory, std::less<>>& factories() {
    // Being a local static, the table is built on first use, so it exists however early a
    // registration comes.
    static std::map<std::string, LuaManager::Factory, std::less<>> table;
    return table;
}

constexpr std::string_view kScriptExtension = ".lua";

// Make is a template argument, so the returned factory captures nothing, and each call of it
// builds a new ChannelInfo.
template <ChannelInfo (*Make)()>
std::function<std::shared_ptr<ChannelInfo>()> channel() {
    return [] { return std::make_shared<ChannelInfo>(Make()); };
}

}  // namespace

void registerRegistryModules() {
    // The modules below the registry: it reads them, and they include no part of it.
    registerModule<RecordModule>("src.commonData.CommonData");
    // All three channels are registered, but loadChannel sets up only the one that
    // PACKAGE_CHANNEL_NAME names.
    registerModule<ChannelInfo>("src.commonData.channel.CHANNEL_VYN_INFO", channel<CHANNEL_VYN_INFO>());
    registerModule<ChannelInfo>("src.commonData.channel.CHANNEL_OUTER_NET_INFO", channel<CHANNEL_OUTER_NET_INFO>());
    registerModule<ChannelInfo>("src.commonData.channel.CHANNEL_WIN32_INFO", channel<CHANNEL_WIN32_INFO>());
    registerModule<Strings>("src.commonData.strings");
    registerModule<Errors>("src.commonData.errors");
    registerModule<RecordModule>("src.commonData.GameData");
    registerModule<NameData>("src.commonData.nameData");
    registerModule<CallManger>("src.manager.CallManger");
    registerModule<DataManager>("src.manager.DataManager");
    registerModule<LocalDataManager>("src.manager.LocalDataManager");
    registerModule<LuaTool>("src.tools.LuaTool");
    registerModule<RecordModule>("src.ResourcePathInfo");
    // The message catalogue is shared with the local server, and the guide's table is a
    // header: neither has a file of the client's own to hold its registration.
    registerModule<RecordModule>("src.arenaprotocol");
    registerModule<RecordModule>("src.guide.GuideInfo");
}

void LuaManager::registerModule(const std::string& canonicalPath, Factory factory) {
    // A second registration of a path replaces the first, though a module already cached stays as
    // it is. The key is stored as given, so it must already be in dotted form or no look-up will
    // match it.
    factories()[canonicalPath] = std::move(factory);
}

void Global::applyEvent(std::string_view name, const engine::Value::List& args) const {
    // Events that arrive before GameInit has bound CallManger are dropped, not queued.
    if (CallManger) CallManger->applyFn(name, args);
}

// True means that a factory is registered, not that the module has been set up or that its set-up
// would succeed.
bool LuaManager::hasModule(std::string_view anyForm) { return factories().count(canonicalPath(anyForm)) != 0; }

// "src/splash/SplashScene.lua" loses its ending and becomes "src.splash.SplashScene". The ending
// is tested before the slashes change, so "x/lua" becomes "x.lua" and keeps its last part.
std::string LuaManager::canonicalPath(std::string_view anyForm) {
    std::string path(anyForm);
    if (path.size() > kScriptExtension.size() &&
        path.compare(path.size() - kScriptExtension.size(), kScriptExtension.size(), kScriptExtension) == 0)
        path.resize(path.size() - kScriptExtension.size());
    for (char& c : path) {
        if (c == '/') c = '.';
    }
    return path;
}

const LuaManager::Module* LuaManager::load(std::string_view path) {
    // The cache is keyed by the exact text, so the slashed and the dotted spelling of one path run
    // the factory twice and hold separate entries.
    if (auto it = cache_.find(path); it != cache_.end()) return &it->second;
    auto factory = factories().find(canonicalPath(path));
    if (factory == factories().end()) {
        engine::log("registry: no module named ", path);
        return nullptr;
    }
    // Nothing is cached until the factory returns, so a factory that loads its own path under the
    // same text would recurse without end.
    Module module = factory->second();
    // A failed set-up leaves no entry, so the next load of the path tries again.
    if (!module.object) {
        engine::log("registry: module ", path, " failed to set up");
        return nullptr;
    }
    // The pointer leads into the cache and must not be used after remove, clean or init has
    // dropped the entry.
    return &cache_.emplace(std::string(path), std::move(module)).first->second;
}

void LuaManager::remove(std::string_view path) {
    // Only this spelling is forgotten; an entry cached under another form of the path remains.
    if (auto it = cache_.find(path); it != cache_.end()) cache_.erase(it);
}

void LuaManager::clean() { cache_.clear(); }

void LuaManager::init() { cache_.clear(); }

Global& Global::instance() {
    static Global global;
    return global;
}

Global::Global() {
    LuaManager.init();
    // The rules tell of mirror changes by name; here they reach the event dispatcher.
    ruleevents::setSink([](std::string_view name) { Global::instance().applyEvent(name); });
}

// GameInit runs this before it passes the channel's addresses to the native network manager, so a
// false result stops start-up before they are read.
bool Global::loadChannel() {
    if (const auto& channel = channelOverrideForTests()) {
        APP_DATA.CHANNEL_INFO = *channel;
        return true;
    }
    auto channel = LoadLua<ChannelInfo>("src.commonData.channel." + APP_DATA.PACKAGE_CHANNEL_NAME);
    if (!channel) {
        engine::log("start-up: no channel configuration named ", APP_DATA.PACKAGE_CHANNEL_NAME);
        return false;
    }
    APP_DATA.CHANNEL_INFO = *channel;
    return true;
}

const TextEntry& Global::getStr(std::string_view key) const {
    // Static because the function returns a reference, which must outlive the call.
    static const TextEntry fallback(std::string("default"));
    if (!STRINGS) return fallback;
    if (const TextEntry* entry = STRINGS->find(key)) return *entry;
    engine::logOnce("texts." + std::string(key),
                    "texts: the text table has no text under " + std::string(key) + "; the screen shows \"default\"");
    // A missing key falls back to the table's own "default" entry, and to the built-in one only if
    // that is missing too.
    if (const TextEntry* entry = STRINGS->find("default")) return *entry;
    return fallback;
}

std::string Global::getImg(std::string_view key) const {
    // When imageLookup_ is set it replaces the catalogue entirely: a name it does not know is not
    // looked up in ImageInfo, and the caller gets an empty string.
    const std::string* name = imageLookup_ ? imageLookup_(key) : ImageInfo.fileName(key);
    if (name) return *name;
    engine::logOnce("getImg." + std::string(key), "images: the catalogue has no row " + std::string(key));
    return {};
}
