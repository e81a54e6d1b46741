// The registry: the module cache keyed by the exact path text, typed look-ups, and the
// text and image look-ups.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Global.h"
#include "support/LogCapture.h"
#include "commonData/Strings.h"
#include "manager/CallManger.h"

using herogrid::test::LogCapture;

namespace {

// The factory numbers each object it makes, starting at 1 once a test has zeroed gSetUps, so two
// objects from different set-ups differ in content as well as in address.
struct CountedModule {
    int serial = 0;
};
int gSetUps = 0;

// The type is registered under the dotted path alone. The other spellings reach the same factory
// because the cache resolves them to that path, while it still stores each result under the text
// it was given.
void registerCounted() {
    LuaManager::registerType<CountedModule>("src.testing.Counted",
                                            [] { return std::make_shared<CountedModule>(CountedModule{++gSetUps}); });
}

TEST(ModuleCache, SameTextIsOneSetUpAndEveryOtherFormItsOwn) {
    registerCounted();
    // The counter belongs to the whole process, so it starts from zero here and the totals below
    // count this test's set-ups alone.
    gSetUps = 0;
    LuaManager cache;
    cache.init();

    const auto* dotted = cache.load("src.testing.Counted");
    ASSERT_NE(dotted, nullptr);
    // The same text gives back the same entry, compared by address, and the count stays at 1.
    EXPECT_EQ(cache.load("src.testing.Counted"), dotted);
    EXPECT_EQ(gSetUps, 1);

    const auto* withExtension = cache.load("src.testing.Counted.lua");
    const auto* slashed = cache.load("src/testing/Counted.lua");
    ASSERT_NE(withExtension, nullptr);
    ASSERT_NE(slashed, nullptr);
    // One set-up for the dotted form plus one each for the two new spellings makes 3. All three
    // resolve to one registered module and still hold separate objects, so state kept in one form
    // is not seen through another.
    EXPECT_EQ(gSetUps, 3);
    EXPECT_NE(withExtension->object, dotted->object);
    EXPECT_NE(slashed->object, dotted->object);
    EXPECT_NE(slashed->object, withExtension->object);
    EXPECT_EQ(cache.load("src/testing/Counted.lua")->object, slashed->object);
    EXPECT_EQ(gSetUps, 3);
    EXPECT_EQ(cache.size(), 3u);

    // Forgetting one entry sets that form up again; the others stay.
    cache.remove("src.testing.Counted.lua");
    // The removed form has to be built anew, which takes the count from 3 to 4.
    EXPECT_NE(cache.load("src.testing.Counted.lua")->object, nullptr);
    EXPECT_EQ(gSetUps, 4);
    EXPECT_EQ(cache.load("src.testing.Counted")->object, dotted->object);
}

// A trailing ".lua" is dropped and slashes become dots, so "src/splash/SplashScene.lua" ends as
// "src.splash.SplashScene". A path already in that form comes back unchanged.
TEST(ModuleCache, CanonicalPathOfEveryForm) {
    EXPECT_EQ(LuaManager::canonicalPath("src.ui.home.HomeLayer"), "src.ui.home.HomeLayer");
    EXPECT_EQ(LuaManager::canonicalPath("src.dialog.ConfirmDialog.lua"), "src.dialog.ConfirmDialog");
    EXPECT_EQ(LuaManager::canonicalPath("src/splash/SplashScene.lua"), "src.splash.SplashScene");
    EXPECT_EQ(LuaManager::canonicalPath("src/guide/GuideManager"), "src.guide.GuideManager");
}

TEST(ModuleCache, UnknownPathYieldsNothingAndSaysSo) {
    LogCapture log;
    LuaManager cache;
    EXPECT_EQ(cache.load("src.testing.NoSuchModule"), nullptr);
    EXPECT_TRUE(log.contains("src.testing.NoSuchModule"));
    // A miss leaves no empty entry behind, so the size counts only modules that were really set
    // up.
    EXPECT_EQ(cache.size(), 0u);
}

TEST(ModuleCache, FailedSetUpIsNotCached) {
    int attempts = 0;
    LuaManager::registerModule("src.testing.Failing", [&attempts] {
        ++attempts;
        // A Module with no object in it is how a factory reports failure. It is not stored, so the
        // second load runs the factory again and attempts reaches 2.
        return LuaManager::Module{};
    });
    LogCapture log;
    LuaManager cache;
    EXPECT_EQ(cache.load("src.testing.Failing"), nullptr);
    EXPECT_EQ(cache.load("src.testing.Failing"), nullptr);
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(log.contains("failed to set up"));
}

TEST(Registry, TypedLookUpChecksTheKind) {
    auto& global = Global::instance();
    auto events = global.LoadLua<CallManger>("src.manager.CallManger");
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(global.LoadLua<CallManger>("src.manager.CallManger"), events);

    LogCapture log;
    // The path is known but holds another type, so the look-up gives null instead of a wrongly
    // cast pointer. The capture opens after the good look-ups, so the logged line comes from this
    // mismatch.
    EXPECT_EQ(global.LoadLua<Strings>("src.manager.CallManger"), nullptr);
    EXPECT_FALSE(log.lines().empty());

    std::shared_ptr<CallManger> slot;
    EXPECT_TRUE(global.bind(slot, "src.manager.CallManger"));
    EXPECT_EQ(slot, events);
    // A failed bind also empties the slot. A caller that ignores the result then holds null, not
    // the module of an earlier bind.
    EXPECT_FALSE(global.bind(slot, "src.manager.NoSuchManager"));
    EXPECT_EQ(slot, nullptr);
}

TEST(Registry, CoreModulesAreRegistered) {
    for (const char* path : {"src.commonData.CommonData", "src.commonData.channel.CHANNEL_VYN_INFO",
                             "src.commonData.channel.CHANNEL_OUTER_NET_INFO", "src.commonData.channel.CHANNEL_WIN32_INFO",
                             "src.commonData.strings", "src.commonData.errors", "src.commonData.GameData",
                             "src.commonData.nameData", "src.manager.CallManger", "src.manager.DataManager",
                             "src.manager.LocalDataManager", "src.tools.LuaTool", "src.ResourcePathInfo"}) {
        Global::instance();  // registers the core
        EXPECT_TRUE(LuaManager::hasModule(path)) << path;
    }
}

TEST(Registry, GetStrReturnsTextsListsAndTheFallback) {
    auto& global = Global::instance();
    // getStr reads through the STRINGS slot, so the slot is filled here and the test does not
    // depend on start-up or on another test having done it.
    ASSERT_TRUE(global.bind(global.STRINGS, "src.commonData.strings"));

    EXPECT_EQ(global.getStr("login_str").text(), "登录");
    EXPECT_FALSE(global.getStr("login_str").isList());
    EXPECT_EQ(global.getStr("no_such_key").text(), "default");

    // One key can hold a list of pieces to be joined around values. The spaces at their edges are
    // part of the text and have to survive loading.
    const TextEntry& pieces = global.getStr("enemy_beAtk_strs");
    ASSERT_TRUE(pieces.isList());
    EXPECT_EQ(pieces.pieces(), (std::vector<std::string>{"我方 ", "攻击敌方 ", " , 对其造成 ", " 伤害"}));
}

TEST(Registry, GetImgReadsTheCatalogue) {
    auto& global = Global::instance();
    // The transparent comparator lets find take a string_view without building a std::string for
    // each look-up.
    std::map<std::string, std::string, std::less<>> catalogue{{"ID_1", "hero_1.png"}};
    global.setImageLookup([&](std::string_view key) -> const std::string* {
        auto it = catalogue.find(key);
        return it == catalogue.end() ? nullptr : &it->second;
    });
    EXPECT_EQ(global.getImg("ID_1"), "hero_1.png");

    // Log-once memory outlives a single test. Without the reset, an earlier miss of the same key
    // would swallow the one line expected here.
    engine::resetLogOnce();
    LogCapture log;
    EXPECT_EQ(global.getImg("ID_99999"), "");
    EXPECT_EQ(global.getImg("ID_99999"), "");
    EXPECT_EQ(log.lines().size(), 1u);  // once per missing row
    // The look-up refers to the local catalogue, and the registry outlives this test, so it is
    // taken out before the map goes.
    global.setImageLookup(nullptr);
}

}  // namespace

// Code tells of an event through the registry whether or not start-up has made the
// dispatcher: with none, and for a name nobody registered, nothing runs and nothing fails.
TEST(Registry, EventApplyRunsOnlyARegisteredHandler) {
    Global& g = Global::instance();
    // The dispatcher is shared by the whole process, so it is put aside here and put back at the
    // end.
    auto saved = g.CallManger;
    g.CallManger.reset();
    g.applyEvent("updataHome", {engine::Value(1)});

    g.CallManger = std::make_shared<CallManger>();
    std::vector<engine::Value::List> calls;
    // The handler listens to a different name from the first event sent, so an apply that fell
    // back to some other handler would show up in calls.
    g.CallManger->registerFn("updataPack", [&](const CallManger::Args& args) { calls.push_back(args); });
    g.applyEvent("updataHome");
    EXPECT_TRUE(calls.empty()) << "an absent event reached another name's handler";
    g.applyEvent("updataPack", {engine::Value(7), engine::Value("x")});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (engine::Value::List{engine::Value(7), engine::Value("x")}));
    g.CallManger = saved;
}
