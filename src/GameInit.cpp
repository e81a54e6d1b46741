#include "GameInit.h"

#include <filesystem>
#include <memory>

#include "GameModules.h"
#include "Global.h"
#include "commonData/AppData.h"
#include "commonData/Errors.h"
#include "commonData/ImageInfo.h"
#include "commonData/Strings.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "manager/CallManger.h"
#include "manager/DataManager.h"
#include "manager/LocalDataManager.h"
#include "manager/MusicManager.h"
#include "manager/ScreenAdapterManager.h"
#include "manager/UIManager.h"
#include "native/kz.h"
#include "net/HttpManager.h"
#include "net/NetManager.h"
#include "tools/AttributeTool.h"
#include "tools/BuffTool.h"
#include "tools/CppHelper.h"
#include "tools/EffectTool.h"
#include "tools/GameTool.h"
#include "tools/LuaTool.h"
#include "tools/SerializeTool.h"
#include "tools/SkillTool.h"
#include "tools/TalentTool.h"
#include "tools/UITool.h"
#include "ui/StandInLayer.h"

namespace {

// A process-wide object handed out by the registry without being owned by it.
template <class T>
std::shared_ptr<T> unowned(T& object) {
    return std::shared_ptr<T>(std::shared_ptr<T>(), &object);
}

std::filesystem::path designDataDir() { return engine::Resources::instance().root() / "res" / "data"; }

std::string tablePath(std::string_view name) { return "src.commonData.combatInfo." + std::string(name); }

// A design table module loads its table into the catalogue when it is set up and exports
// the table itself.
template <class Table>
void tableIfAbsent(Table& table) {
    const std::string name(tableName(table));
    if (LuaManager::hasModule(tablePath(name))) return;
    LuaManager::registerType<Table>(tablePath(name), [&table, name]() -> std::shared_ptr<Table> {
        std::string error;
        if (!loadTable(designDataDir(), table, &error)) {
            engine::log("design tables: ", name, " did not load: ", error);
            return nullptr;
        }
        return unowned(table);
    });
}

void registerDesignTables() {
    if (!LuaManager::hasModule("src.commonData.ImageInfo")) {
        LuaManager::registerType<ImageInfoTable>("src.commonData.ImageInfo", []() -> std::shared_ptr<ImageInfoTable> {
            std::string error;
            if (!ImageInfo.load(designDataDir(), &error)) {
                engine::log("design tables: ImageInfo did not load: ", error);
                return nullptr;
            }
            return unowned(ImageInfo);
        });
    }
    if (!LuaManager::hasModule(tablePath("CombatInfo"))) {
        // The grid is the catalogue's own content; its tables follow one by one.
        LuaManager::registerType<CombatInfo>(tablePath("CombatInfo"), [] { return unowned(COMBAT_INFO); });
    }
    CombatInfo::eachTable(COMBAT_INFO, [](auto& table) {
        tableIfAbsent(table);
        return true;
    });
}

// Every screen a key can open that has no module of its own yet: the router's list is
// the one source, so a key can never lead to a path nobody answers.
void registerStandInScreens() {
    for (const UIManager::Route& route : UIManager::routes()) StandInLayer::registerIfAbsent(route);
}

// One step: its observer call, then the step; a failed step names itself.
class Steps {
public:
    Steps(const GameInitObserver& observer, std::string* stoppedAt) : observer_(observer), stoppedAt_(stoppedAt) {}

    bool run(std::string_view label, const std::function<bool()>& step) {
        if (observer_) observer_(label);
        if (step()) return true;
        engine::log("start-up: stopped at ", label);
        if (stoppedAt_) *stoppedAt_ = std::string(label);
        return false;
    }
    bool load(std::string_view path) {
        return run(path, [path] { return Global::instance().LoadLua(path) != nullptr; });
    }
    template <class T>
    bool bind(std::shared_ptr<T>& slot, std::string_view path) {
        return run(path, [&slot, path] { return Global::instance().bind(slot, path); });
    }

private:
    const GameInitObserver& observer_;
    std::string* stoppedAt_;
};

}  // namespace

void registerApplicationModules() {
    registerGameModules();
    registerDesignTables();
    registerStandInScreens();
}

bool GameInit(const GameInitObserver& observer, std::string* stoppedAt) {
    Global& g = Global::instance();
    registerApplicationModules();
    Steps s(observer, stoppedAt);

    // 1 to 3: the constants, then the channel, whose addresses go to the native module
    // before anything else is set up.
    if (!s.load("src.commonData.CommonData")) return false;
    if (!s.run("src.commonData.channel." + APP_DATA.PACKAGE_CHANNEL_NAME, [&g] { return g.loadChannel(); })) return false;
    if (!s.run("kz.NewNetManager:init", [] {
            const ChannelInfo& channel = *APP_DATA.CHANNEL_INFO;
            kz::NewNetManager::getInstance()->init(channel.ADDRESS, channel.REGISTER_ADDRESS, channel.CONNECT_ADDRESS,
                                                   channel.PLATFORM_NAME, channel.AUTH_NAME);
            return true;
        }))
        return false;

    // 4 to 6: the texts (the error texts inside them), the mutable records, the images.
    if (!s.bind(g.STRINGS, "src.commonData.strings")) return false;
    if (!s.run("src.commonData.errors", [&g] {
            auto errors = g.LoadLua<Errors>("src.commonData.errors");
            if (!errors) return false;
            g.STRINGS->errors = errors;
            return true;
        }))
        return false;
    if (!s.load("src.commonData.GameData")) return false;
    if (!s.load("src.commonData.ImageInfo")) return false;

    // 7: the managers; the sound manager reads its switches through the settings manager
    // at once, under the same path text the next step uses.
    if (!s.bind(g.CallManger, "src.manager.CallManger") || !s.bind(g.UIManager, "src.manager.UIManager") ||
        !s.bind(g.ADcp, "src.manager.ScreenAdapterManager") || !s.bind(g.DataManager, "src.manager.DataManager") ||
        !s.bind(g.MusicManager, "src.manager.MusicManager"))
        return false;
    if (!s.run("MusicManager:initMusicManager", [&g] {
            g.MusicManager->initMusicManager();
            return true;
        }))
        return false;
    if (!s.bind(g.LocalDataManager, "src.manager.LocalDataManager")) return false;

    // 8: the tools, then the native message queue starts draining.
    std::shared_ptr<SerializeTool> serializer;
    if (!s.bind(g.LuaTool, "src.tools.LuaTool") || !s.bind(g.GameTool, "src.tools.GameTool") ||
        !s.bind(g.UITool, "src.tools.UITool") || !s.bind(g.SkillTool, "src.tools.SkillTool") ||
        !s.bind(g.EffectTool, "src.tools.EffectTool") || !s.bind(g.BuffTool, "src.tools.BuffTool") ||
        !s.bind(serializer, "src.tools.SerializeTool") || !s.bind(g.AttributeTool, "src.tools.AttributeTool") ||
        !s.bind(g.TalentTool, "src.tools.TalentTool") || !s.bind(g.CppHelper, "src.tools.CppHelper"))
        return false;
    if (!s.run("CppHelper:init", [&g] {
            g.CppHelper->init();
            return true;
        }))
        return false;

    // 9 to 11: the message catalogue before the server link, whose handlers it keys.
    if (!s.load("src.arenaprotocol")) return false;
    if (!s.bind(g.netManager, "src.net.NetManager")) return false;
    if (!s.run("NetManager:init", [&g] {
            g.netManager->init();
            return true;
        }))
        return false;
    if (!s.bind(g.http, "src.net.HttpManager")) return false;

    // 12 to 15: the design tables, the resource paths (loaded among them, before the task
    // tables), then the guide.
    if (!s.load(tablePath("CombatInfo"))) return false;
    bool tables = CombatInfo::eachTable(COMBAT_INFO, [&s](const auto& table) {
        if (tableName(table) == DayTaskInfoRow::TABLE && !s.load("src.ResourcePathInfo")) return false;
        return s.load(tablePath(tableName(table)));
    });
    if (!tables) return false;
    for (const char* path : {"src.guide.GuideInfo", "src.guide.GuideManager"}) {
        if (!s.load(path)) return false;
    }
    return true;
}
