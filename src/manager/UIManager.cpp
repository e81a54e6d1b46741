/*
 * Opens screens by key through a table of openers. A plain opener finds the screen's class by
 * module path, makes the screen and attaches it to the running scene, or pushes it as a scene of
 * its own. Other keys send a request to the center server first, and the reply's callback makes
 * the screen from the returned values. Since the player may have moved on before the reply comes,
 * the callbacks check that the main scene still runs before they open anything. All openers are
 * set up in the constructor, and `openui` is the way in.
 */
#include "manager/UIManager.h"

#include "manager/CallManger.h"

#include "Global.h"
#include "arenaprotocol.h"
#include "commonData/CombatData.h"
#include "commonData/ComTag.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/ConfirmDialog.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "guide/GuideManager.h"
#include "manager/MusicManager.h"
#include "net/NetManager.h"
#include "net/Refusal.h"
#include "splash/SplashModes.h"
#include "tools/Texts.h"
#include "ui/pvp/ArenaList.h"
#include "ui/union/UnionRecords.h"
#include "tools/UITool.h"
#include "dialog/DialogTool.h"

namespace {

// Callers test the result for null and attach nothing then.
engine::Scene* runningScene() { return engine::Director::instance().getRunningScene(); }

// Replies of the request keys open their screens only over the main scene; arriving
// anywhere else (a battle pushed meanwhile, the login after a disconnect) they are dropped.
bool mainSceneRuns(std::string_view key) {
    if (gameData.BMAIN_SCENE) return true;
    engine::log("ui: reply for ", key, " dropped: the main scene is not running");
    return false;
}

// The common gate of a reply: dropped away from the main scene, and a refusal shows the
// generic failure hint and changes nothing.
bool replyUsable(std::string_view key, const engine::Value::List& values) {
    // The scene is checked before the refusal, so a refusal that arrives during a battle puts no
    // hint over it.
    if (!mainSceneRuns(key)) return false;
    if (isRefusal(values)) {
        DialogTool::hint(Errors::kGenericFailure);
        return false;
    }
    return true;
}

// 0 stands for no guild, and is also the answer while there is no player record.
int64_t playerUnionId() { return gameData.USER_MSG ? gameData.USER_MSG->mUnionID : 0; }

const char* kSplashModule = "src/splash/SplashScene.lua";

}  // namespace

// The pointers are taken as they stand at this moment. A context made before start-up has filled
// the link, router or bus keeps an empty one, so it should be made when a screen is, not stored
// early. The weak members do not keep those objects alive.
ScreenContext ScreenContext::game() {
    Global& global = Global::instance();
    ScreenContext context;
    context.data = &gameData;
    context.tables = &COMBAT_INFO;
    context.link = std::static_pointer_cast<ServerLink>(global.netManager);
    context.router = global.UIManager;
    context.events = global.CallManger;
    context.battle = &COMBAT_DATA;
    context.guide = &GuideManager::instance();
    return context;
}

std::shared_ptr<ScreenClass> UIManager::screenClass(std::string_view modulePath) { return findScreenClass(modulePath); }

// --- attach modes -------------------------------------------------------------------------

void UIManager::putInMainSlot(const std::function<engine::NodePtr()>& create, int z) {
    engine::Scene* scene = runningScene();
    if (!scene) return;
    // Created before the old screen goes, added after: the old screen's exit removes its
    // registrations first, so a screen of the same class keeps the ones it makes on enter.
    engine::NodePtr screen = create();
    // When no screen could be made the old one stays in the slot, because the removal comes only
    // after this test.
    if (!screen) return;
    scene->removeChildByTag(COM_TAG.UI_TAG);
    scene->addChild(screen, z, COM_TAG.UI_TAG);
}

// Nothing is removed first and no tag is given, so panels and popups pile up over the main-slot
// screen instead of replacing it or each other.
void UIManager::addToRunningScene(const engine::NodePtr& screen, int z) {
    engine::Scene* scene = runningScene();
    if (!scene || !screen) return;
    scene->addChild(screen, z);
}

// The Director is handed a scene here, so a plain layer gets a fresh scene around it, while a
// screen that already is a scene is pushed as it is.
void UIManager::pushScene(const engine::NodePtr& sceneOrLayer) {
    if (!sceneOrLayer) return;
    auto scene = std::dynamic_pointer_cast<engine::Scene>(sceneOrLayer);
    if (!scene) {
        scene = engine::Scene::create();
        scene->addChild(sceneOrLayer);
    }
    engine::Director::instance().pushScene(scene);
}

// --- the key table ------------------------------------------------------------------------

void UIManager::screenKey(const std::string& key, const std::string& modulePath, Attach attach) {
    // The class is looked up at each opening, not when the table is built, so a screen module may
    // be registered after the router is constructed. Without a class the key does nothing.
    keys_[key] = [modulePath, attach](const ScreenArgs& args) {
        auto cls = screenClass(modulePath);
        if (!cls) return;
        // Only the main slot receives a function instead of a finished screen: `putInMainSlot`
        // makes the screen after it has found a running scene. The other modes make it before the
        // call.
        switch (attach) {
        case Attach::MainSlot: putInMainSlot([&] { return cls->create(args); }, kMainSlotZ); break;
        case Attach::Panel: addToRunningScene(cls->create(args), kPanelZ); break;
        case Attach::Popup: addToRunningScene(cls->create(args), kPopupZ); break;
        case Attach::PushedScene: pushScene(cls->create(args)); break;
        }
    };
}

namespace {

using A = UIManager::Attach;
// A last field of false keeps a row away from `screenKey`. The row still gives `classOfKey` its
// module path, but the opener must be assigned by hand in the constructor or in `requestKeys`;
// without one `openui` would ignore the key. Keys must be unique: with a duplicate, `modulePathOf`
// finds the first row while the later plain row would own the opener.
constexpr UIManager::Route kRoutes[] = {
    // main screen slot
    {"home", "src.ui.home.HomeLayer", "HomeLayer", A::MainSlot, false},
    {"combatArray", "src.ui.combatArray.CombatArrayLayer", "CombatArrayLayer", A::MainSlot},
    {"pack", "src.ui.packsack.PacksackLayer", "PacksackLayer", A::MainSlot},
    {"store", "src.ui.store.StoreLayer", "StoreLayer", A::MainSlot},
    {"skill", "src.ui.skill.SkillLayer", "SkillLayer", A::MainSlot},
    {"dekaron", "src.ui.dekaron.DekaronLayer", "DekaronLayer", A::MainSlot, false},
    {"smelt", "src.ui.smelt.SmeltLayer", "SmeltLayer", A::MainSlot},
    {"map_big", "src.ui.map.BigMapLayer", "BigMapLayer", A::MainSlot},
    {"task", "src.ui.task.TaskLayer", "TasklLayer", A::MainSlot},
    {"union", "src.ui.union.UnionMainLayer", "UnionMainLayer", A::MainSlot},
    {"mygonghui", "src.ui.union.MyUnionLayer", "MyUnionLayer", A::MainSlot},
    {"pvp_ui", "src.ui.pvp.PvpLayer", "PvpLayer", A::MainSlot, false},
    {"rank", "src.ui.rank.RankLayer", "RankLayer", A::MainSlot, false},
    // panels
    {"buZhen", "src.ui.combatArray.BuZhenLayer", "BuZhenLayer", A::Panel},
    {"talent_ui", "src.ui.talent.TalentLayer", "TalentLayer", A::Panel},
    {"updatetalent_ui", "src.ui.talent.UpTalentLayer", "UpTalentLayer", A::Panel},
    {"map_small", "src.ui.map.SmallMapLayer", "SmallMapLayer", A::Panel},
    {"map_msg", "src.ui.map.MapMsgLayer", "MapMsgLayer", A::Panel},
    {"juanxian", "src.ui.union.JuanxianLayer", "JuanxianLayer", A::Panel, false},
    {"rank_atk", "src.ui.rank.AtkRankLayer", "AtkRankLayer", A::Panel, false},
    {"rank_pvp", "src.ui.rank.PvpRankLayer", "PvpRankLayer", A::Panel, false},
    {"rank_union", "src.ui.union.GonghuiPaihangLayer", "GonghuiPaihangLayer", A::Panel, false},
    {"mail", "src.ui.mail.MailLayer", "MailLayer", A::Panel, false},
    {"mail_msg", "src.ui.mail.MailMsgLayer", "MailMsgLayer", A::Panel, false},
    // popups
    {"failed", "src.combatFinish.FailedLayer", "FailedLayer", A::Popup},
    {"onHook", "src.combatFinish.OnHookFinishLayer", "OnHookFinishLayer", A::Popup},
    {"signIn", "src.ui.signIn.SignInLayer", "SignInLayer", A::Popup},
    {"control", "src.ui.control.SystemControlLayer", "SystemControlLayer", A::Popup},
    {"skillUpgrade", "src.ui.skill.SkillUpgradeLayer", "SkillUpgradeLayer", A::Popup},
    {"rapidCombat", "src.ui.rapidCombat.RapidCombatLayer", "RapidCombatLayer", A::Popup},
    {"train", "src.ui.combatArray.TrainLayer", "TrainLayer", A::Popup},
    {"retiainbp", "src.ui.packsack.AddbpLayer", "AddbpLayer", A::Popup},
    {"selectbp", "src.ui.packsack.SelectbpLayer", "SelectbpLayer", A::Popup},
    {"salebp", "src.ui.packsack.SalebpLayer", "SalebpLayer", A::Popup},
    {"equipsx", "src.ui.packsack.EquipsxLayer", "EquipsxLayer", A::Popup},
    {"equipqh", "src.ui.packsack.EquipqhLayer", "EquipqhLayer", A::Popup},
    {"equipxl", "src.ui.packsack.XLEquipLayer", "XLEquipLayer", A::Popup},
    {"equipxq", "src.ui.packsack.XQEquipLayer", "XQEquipLayer", A::Popup},
    {"selectEquip", "src.ui.combatArray.SelectEquipLayer", "SelectEquipLayer", A::Popup},
    {"gemshuxing", "src.ui.packsack.GemSxLayer", "GemSxLayer", A::Popup},
    {"gemgrow", "src.ui.packsack.GemGrow", "GemGrow", A::Popup},
    // The module's file name carries a "g" the class name has not.
    {"genfenjie", "src.ui.packsack.GemgFenjie", "GemFenjie", A::Popup},
    {"wupinsxlayer", "src.ui.packsack.ItemSxLayer", "ItemSxLayer", A::Popup},
    {"jinbishop", "src.ui.store.JinbishopLayer", "JinbishopLayer", A::Popup},
    {"zuanshishop", "src.ui.store.ZuanshishopLayer", "ZuanshishopLayer", A::Popup},
    {"zhekoushop", "src.ui.store.ZhekoushopLayer", "ZhekoushopLayer", A::Popup},
    {"shuaxinshop", "src.ui.store.ShuaxinshopLayer", "ShuaxinshopLayer", A::Popup},
    {"storequipsx", "src.ui.store.StoreEquipSxLayer", "StoreEquipSxLayer", A::Popup},
    // pushed scene
    {"combat", "src.combat.CombatScene", "CombatScene", A::PushedScene},
};

// The class of a key's screen; null (and a log line) when nothing answers to its path.
std::shared_ptr<ScreenClass> classOfKey(std::string_view key) {
    return UIManager::screenClass(UIManager::modulePathOf(key));
}

}  // namespace

std::span<const UIManager::Route> UIManager::routes() { return kRoutes; }

// Returns the first matching row's path, or an empty view for a key that has an opener but no row,
// such as "juntuan" or "OnDisconnect".
std::string_view UIManager::modulePathOf(std::string_view key) {
    for (const Route& r : kRoutes)
        if (key == r.key) return r.modulePath;
    return {};
}

// The event bus must be in the registry before the router is constructed; otherwise the disconnect
// event is never tied to its key, and only a direct `openui` call would show the dialog.
UIManager::UIManager() {
    // The server link and the wait cover tell of a lost link by the named event; the
    // router answers it with its "OnDisconnect" key.
    if (auto calls = Global::instance().CallManger) {
        calls->registerFn("OnDisconnect", [](const CallManger::Args& args) {
            // Each event argument is wrapped in a `std::any` of its own, the form that openers
            // take.
            ScreenArgs screenArgs(args.begin(), args.end());
            if (auto ui = Global::instance().UIManager) ui->openui("OnDisconnect", screenArgs);
        });
    }
    for (const Route& r : kRoutes)
        if (r.plain) screenKey(r.key, r.modulePath, r.attach);

    // A battle node in the scene is hidden, not removed, so it remains a child while the home
    // screen shows. The music and the battle flag change even when the home class is not found.
    keys_["home"] = [](const ScreenArgs& args) {
        if (auto music = Global::instance().MusicManager) music->playBackMusicByKey("home");
        if (engine::Scene* scene = runningScene()) {
            if (auto battle = scene->getChildByTag(COM_TAG.COMBAT_TAG)) battle->setVisible(false);
        }
        COMBAT_DATA.b_combat_scene = false;
        auto cls = classOfKey("home");
        if (cls) putInMainSlot([&] { return cls->create(args); }, kHomeZ);
    };
    // Asks for the same track as "home", so moving between the two screens does not restart the
    // music.
    keys_["dekaron"] = [](const ScreenArgs& args) {
        COMBAT_DATA.b_combat_scene = false;
        if (auto music = Global::instance().MusicManager) music->playBackMusicByKey("home");
        auto cls = classOfKey("dekaron");
        if (cls) putInMainSlot([&] { return cls->create(args); }, kMainSlotZ);
    };
    keys_["juanxian"] = [](const ScreenArgs& args) {
        // Giving this panel a guild is a precondition: a player with guild id 0 gets a hint and no
        // screen is made.
        if (playerUnionId() == 0) {
            DialogTool::hintByStr(texts::get("router_join_guild_first"));
            return;
        }
        if (auto cls = classOfKey("juanxian")) addToRunningScene(cls->create(args), kPanelZ);
    };
    // A known key with an empty opener: `openui` finds it and nothing happens.
    keys_["setCombat"] = [](const ScreenArgs&) {};
    keys_["OnDisconnect"] = [](const ScreenArgs&) { openDisconnectDialog(); };
    requestKeys();
}

// Includes the keys that have no row in `routes()`.
std::vector<std::string> UIManager::keys() const {
    std::vector<std::string> all;
    for (const auto& [key, opener] : keys_) all.push_back(key);
    return all;
}

// An unknown key leaves its log line and is otherwise ignored, so a mistyped key shows up only in
// the log.
void UIManager::openui(std::string_view key, const ScreenArgs& args) {
    engine::log("send open ui id is :", key);
    auto it = keys_.find(key);
    if (it == keys_.end()) return;
    Opener opener = it->second;  // an opener may open further keys
    opener(args);
}

// --- keys that ask the center server first -------------------------------------------------

void UIManager::requestKeys() {
    // The openers run long after `requestKeys` has returned, so each keeps its own copy of this
    // helper. The link is looked up at the time of sending. Without one the request is dropped,
    // not queued, and its callback never runs.
    auto sendToCenter = [](NetManager::Callback callback, int messageId, engine::Value::List values) {
        auto net = Global::instance().netManager;
        if (!net) {
            engine::log("ui: no server link yet; request ", messageId, " not sent");
            return;
        }
        net->send2Center(std::move(callback), messageId, std::move(values));
    };
    keys_["pvp_ui"] = [sendToCenter](const ScreenArgs&) {
        sendToCenter(
            [](int, const engine::Value::List& values) {
                if (!replyUsable("pvp_ui", values)) return;
                // Without a record nothing opens, and the battle flag below keeps its value; it is
                // cleared only once there is a list to show.
                auto record = arena::listWithOwnRow(values, gameData);
                if (!record) return;
                COMBAT_DATA.b_combat_scene = false;
                if (auto cls = classOfKey("pvp_ui"))
                    putInMainSlot([&] { return cls->create({*record, 1}); }, kMainSlotZ);
            },
            MSG_ID::protoLoadArena, {engine::Value(COMBAT_DATA.pvp_index)});
    };

    // The number is the ranking type sent to the server. `onRankingReply` switches on the same
    // numbers, so a new ranking needs an entry in both places and a row in the route table.
    const std::pair<const char*, int> rankings[] = {{"rank", 4}, {"rank_atk", 1}, {"rank_pvp", 2}, {"rank_union", 3}};
    for (auto [key, type] : rankings) {
        // The type is copied into the opener because the loop variable is gone when the opener
        // runs.
        keys_[key] = [sendToCenter, type = type](const ScreenArgs&) {
            sendToCenter([](int, const engine::Value::List& values) { onRankingReply(values); },
                         MSG_ID::protoLoadRankingList, {engine::Value(type)});
        };
    }

    keys_["mail"] = [sendToCenter](const ScreenArgs&) {
        sendToCenter(
            [](int, const engine::Value::List& values) {
                if (!replyUsable("mail", values)) return;
                // An empty reply counts as an empty mailbox and still opens the panel, whereas
                // "mail_msg" opens nothing without a value.
                engine::Value mails = values.empty() ? engine::Value(engine::Value::List{}) : values[0];
                if (auto cls = classOfKey("mail")) addToRunningScene(cls->create({mails}), kPanelZ);
            },
            MSG_ID::protoLoadMail, {});
    };
    keys_["mail_msg"] = [sendToCenter](const ScreenArgs& args) {
        // A missing or unreadable argument is sent as a default `Value`; the request goes out all
        // the same.
        engine::Value index = argValue(args, 0).value_or(engine::Value());
        sendToCenter(
            [](int, const engine::Value::List& values) {
                if (!replyUsable("mail_msg", values)) return;
                if (values.empty()) return;
                if (auto cls = classOfKey("mail_msg"))
                    addToRunningScene(cls->create({values[0]}), kPanelZ);
            },
            MSG_ID::protoOpenMail, {index});
    };
    // This key has no screen of its own: `onUnionList` picks "union" or "mygonghui" from the reply
    // and opens that key.
    keys_["juntuan"] = [sendToCenter](const ScreenArgs&) {
        sendToCenter([](int, const engine::Value::List& values) { onUnionList(values); },
                     MSG_ID::protoGetUnionList, {});
    };
}

// Reads the reply by position: a success value, the ranking type, then the rows. A false or
// missing first value shows the failure hint, while absent rows end the call silently. For
// example, true, 2 and a list open "rank_pvp" as a panel with that list as its only argument.
void UIManager::onRankingReply(const engine::Value::List& values) {
    if (!mainSceneRuns("rank")) return;
    if (values.empty() || !values[0].truthy()) {
        DialogTool::hint(Errors::kGenericFailure);
        return;
    }
    if (values.size() < 3 || values[2].isNil()) return;
    const engine::Value& rows = values[2];
    // The panel follows the type the reply names, not the key that asked: two ranking
    // requests share one reply slot.
    auto type = values.size() > 1 ? values[1].toInt() : std::nullopt;
    const char* key = nullptr;
    Attach attach = Attach::Panel;
    // A missing or unreadable type becomes 0, which no case matches, so the reply is logged and
    // dropped.
    switch (type.value_or(0)) {
    case 4: key = "rank", attach = Attach::MainSlot; break;
    case 1: key = "rank_atk"; break;
    case 2: key = "rank_pvp"; break;
    case 3: key = "rank_union"; break;
    default: engine::log("ui: ranking reply of an unknown type dropped"); return;
    }
    auto cls = classOfKey(key);
    if (!cls) return;
    if (attach == Attach::MainSlot) putInMainSlot([&] { return cls->create({rows}); }, kMainSlotZ);
    else addToRunningScene(cls->create({rows}), kPanelZ);
}

// The list is handed to `guild::takeList` before the scene is checked, so a reply that arrives
// away from the main scene still reaches the game data and only the opening is skipped. A reply
// without values is passed on as an empty list.
void UIManager::onUnionList(const engine::Value::List& values) {
    if (isRefusal(values)) {
        if (mainSceneRuns("juntuan")) DialogTool::hint(Errors::kGenericFailure);
        return;
    }
    if (!guild::takeList(gameData, values.empty() ? engine::Value(engine::Value::List{}) : values[0])) return;
    if (!mainSceneRuns("juntuan")) return;
    auto ui = Global::instance().UIManager;
    if (!ui) return;
    // Either no guild or no position in the list leads to the general guild screen. This test also
    // keeps index 0 away from the subtraction below.
    if (playerUnionId() == 0 || gameData.GET_UNION_INDEX == 0) {
        ui->openui("union");
        return;
    }
    // The index counts from 1, so 3 reads element 2; it must not exceed the size of the list.
    const UnionSummary& entry = gameData.UNION_SHUXING[size_t(gameData.GET_UNION_INDEX - 1)];
    // The entry is copied into the argument, so the screen's data does not depend on the list
    // staying unchanged.
    ui->openui("mygonghui", {gameData.GET_UNION_INDEX, entry});
}

// --- the disconnect dialog -------------------------------------------------------------------

void UIManager::openDisconnectDialog() {
    engine::Scene* scene = runningScene();
    // The splash scene keeps its login form usable; every other scene (the main scene, a
    // battle over it, leader creation) gets the way back to the login.
    if (!scene || std::string_view(scene->kindName()) == splash::kSceneKind) return;
    auto box = ConfirmDialog::create(texts::get("router_link_lost"), engine::Color3B(255, 0, 0));
    box->removeBackBtn();
    // The box keeps this callback, so a shared pointer inside it would make the box own itself and
    // never be freed.
    std::weak_ptr<ConfirmDialog> weak = box;
    box->setYesbtn([weak](engine::Button&, engine::TouchPhase phase) {
        // The callback is told of other touch phases too; acting only on the end of the touch
        // makes one press count once.
        if (phase != engine::TouchPhase::Ended) return;
        if (auto self = weak.lock()) self->close();
        auto splash = screenClass(kSplashModule);
        // A missing splash class, or a result that is not a scene, gives null. The box is closed
        // by then, and the current scene simply goes on running.
        auto next = splash ? std::dynamic_pointer_cast<engine::Scene>(splash->create({splash::kLoginMode})) : nullptr;
        // Every pushed scene goes with the stack, so no battle is left beneath the login.
        if (next) engine::Director::instance().resetToScene(next);
    });
    scene->addChild(box, kDisconnectZ, kDisconnectTag);
}

void registerUIManager() {
    registerModule<UIManager>("src.manager.UIManager");
}
