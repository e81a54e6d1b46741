// Signing in as the server link sees it on the scripted module: which operations reach
// the native module with which arguments, which callbacks the native events run and how
// often, the scene changes of the road into the game, and the clean mirror every login
// starts from.

#include "commonData/CombatData.h"
#include "game/net/NetFixture.h"
#include "native/kz.h"

namespace {

using namespace nettest;

// Holds both arguments of one callback run. The defaulted comparison lets a test compare whole
// vectors, so one expectation checks how often a callback ran, in which order and with which
// values.
struct Outcome {
    int64_t link;
    int64_t status;
    bool operator==(const Outcome&) const = default;
};

class LoginTest : public NetTest {
protected:
    // The returned callback keeps a reference to the vector, not a copy. The vector must therefore
    // outlive the last event that can run the callback, which matters for login callbacks because
    // they stay registered after their first run.
    NetManager::LoginCallback recordInto(std::vector<Outcome>& out) {
        return [&out](int64_t link, int64_t status) { out.push_back({link, status}); };
    }
    // Gives the newest recorded call at the moment of asking, so ask again after each operation.
    // There must be at least one recorded call; start-up already leaves the "init" one.
    const ScriptedNet::Call& lastCall() { return native().calls.back(); }
};

TEST_F(LoginTest, InitRegistersEveryEventInTheModulesOrder) {
    const std::vector<std::string> expected = {
        "OnProtocol",         "OnConnecting",   "OnLogout",       "OnCreateRoleError", "OnCreateRole",
        "OnRoleInfoComplete", "OnRoleInfo",     "OnPrepareScene", "OnRedirectScene",   "OnEnterComplete",
        "OnVerifyUser",       "OnConnectFault", "OnDisconnect",   "OnLoginProData",    "OnRegister"};
    // Vector equality makes this a check of order and completeness: an extra, missing or swapped
    // name fails it.
    EXPECT_EQ(NetManager::eventNames(), expected);
    for (const auto& name : expected) EXPECT_TRUE(kz::hasGlobal(name)) << name;
    EXPECT_TRUE(kz::hasGlobal("cppToLua"));
    // Start-up handed the channel's addresses to the module first.
    ASSERT_FALSE(native().calls.empty());
    EXPECT_EQ(native().calls.front().op, "init");
}

TEST_F(LoginTest, TheLoginCallbackRunsOnEveryOnConnectingAndStays) {
    std::vector<Outcome> outcomes;
    native().fire("OnConnecting", {1, 1});  // before any login: logged only
    net().login(recordInto(outcomes), "alice", "pw-alice");
    EXPECT_EQ(lastCall().op, "Login");
    EXPECT_EQ(lastCall().values, (Values{"alice", "pw-alice"}));
    // A status other than 1 is passed on as it came and does not use the callback up, so the
    // success that follows still reaches it.
    native().fire("OnConnecting", {0, 2});
    native().fire("OnConnecting", {1, 1});
    // Exactly two entries: the event fired before the login was not kept and replayed.
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{0, 2}, {1, 1}}));

    std::vector<Outcome> second;
    net().login(recordInto(second), "alice", "pw-alice");
    native().fire("OnConnecting", {1, 1});
    EXPECT_EQ(outcomes.size(), 2u) << "the next login replaced the callback";
    EXPECT_EQ(second, (std::vector<Outcome>{{1, 1}}));
}

TEST_F(LoginTest, AnOnConnectingWithoutAStatusIsNoSuccess) {
    std::vector<Outcome> outcomes;
    net().login(recordInto(outcomes), "alice", "pw-alice");
    // A status that is absent and one that is not a number both arrive as 0. Callers test for 1,
    // so a malformed event cannot pass for a successful login.
    native().fire("OnConnecting", {1});
    native().fire("OnConnecting", {1, "?"});
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{1, 0}, {1, 0}}));
}

TEST_F(LoginTest, RegistrationReportsItsOutcomeOnce) {
    std::vector<Outcome> outcomes;
    net().register_(recordInto(outcomes), "bob", "pw-bob");
    EXPECT_EQ(lastCall().op, "Register");
    EXPECT_EQ(lastCall().values, (Values{"bob", "pw-bob"}));
    native().fire("OnRegister", {0, 1});
    // Unlike the login callback, this one is dropped after its first run: the second event, with
    // status 2, adds no entry.
    native().fire("OnRegister", {0, 2});
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{0, 1}}));
}

TEST_F(LoginTest, ARegistrationCallbackMayLogInWithTheNewAccount) {
    std::vector<Outcome> logins;
    net().register_(
        [&](int64_t, int64_t status) {
            // This login starts while the registration event is still being handled, so finishing
            // that event must not disturb the callback set here.
            if (status == 1) net().login(recordInto(logins), "bob", "pw-bob");
        },
        "bob", "pw-bob");
    native().fire("OnRegister", {0, 1});
    // No frame is stepped since the event, so the login has to be issued from inside the callback
    // itself.
    EXPECT_EQ(native().ops().back(), "Login");
    native().fire("OnConnecting", {1, 1});
    EXPECT_EQ(logins, (std::vector<Outcome>{{1, 1}}));
}

TEST_F(LoginTest, TheRoleCallbackRunsOnceOnTheFirstError) {
    std::vector<Outcome> errors;
    net().createRole(recordInto(errors), "骑士", 2);
    EXPECT_EQ(lastCall().op, "CreateRole");
    EXPECT_EQ(lastCall().values, (Values{"骑士", 2}));
    // coverOn() also gives null when there is no scene.
    EXPECT_EQ(coverOn(boot.scene()), nullptr) << "role creation shows no cover";
    native().fire("OnCreateRoleError", {1, 2});
    native().fire("OnCreateRoleError", {1, 3});
    EXPECT_EQ(errors, (std::vector<Outcome>{{1, 2}}));
}

TEST_F(LoginTest, TheChannelLoginHandsTheTokenOverAndKeepsItsCallbackUnrun) {
    int ran = 0;
    net().SdkLogin([&](int64_t, int64_t) { ++ran; }, "vyn", "token-123");
    EXPECT_EQ(lastCall().op, "SdkLogin");
    EXPECT_EQ(lastCall().values, (Values{"vyn", "token-123"}));
    // Even a successful connection leaves the counter at 0, so code that must run after a channel
    // login cannot rely on this callback.
    native().fire("OnConnecting", {1, 1});
    EXPECT_EQ(ran, 0);
}

TEST_F(LoginTest, PrepareSceneIsConfirmedAtOnce) {
    native().fire("OnPrepareScene", {1, "main", "res"});
    // Read without stepping a frame: the confirmation goes out while the event is being handled.
    EXPECT_EQ(native().ops().back(), "EnterConfirm");
}

TEST_F(LoginTest, CreateRoleReplacesTheSceneWithLeaderCreationEvenOverItself) {
    native().fire("OnCreateRole", {1, 7001});
    // The event only requests the new scene; the change is visible after the next frame.
    boot.step();
    EXPECT_EQ(boot.sceneName(), "CreateHeroScene");
    // Holding the first scene keeps it alive past its replacement. Otherwise the new scene could
    // be allocated at the same address and the pointer comparison below would mean nothing.
    engine::ScenePtr first = engine::Director::instance().getRunningScenePtr();
    native().fire("OnCreateRole", {1, 7001});
    boot.step();
    EXPECT_EQ(boot.sceneName(), "CreateHeroScene");
    EXPECT_NE(boot.scene(), first.get()) << "a new one replaces it";
}

TEST_F(LoginTest, EnterCompleteRemovesTheCoverAndOpensTheMainScene) {
    net().login(
        [](int64_t, int64_t status) {
            if (status == 1) add_wait_dialog();
        },
        "alice", "pw-alice");
    native().fire("OnConnecting", {1, 1});
    // Kept so the splash scene can still be examined after the main scene has taken over.
    engine::ScenePtr splash = engine::Director::instance().getRunningScenePtr();
    // Without a cover here, the later check that it is gone would pass without proving anything.
    ASSERT_NE(coverOn(splash.get()), nullptr);
    enterMainScene();
    // Looks at the old scene on purpose: the cover has to be removed from it, not merely vanish
    // along with the scene change.
    EXPECT_EQ(coverOn(splash.get()), nullptr);
    EXPECT_EQ(boot.sceneName(), "ComMainScene");
    EXPECT_EQ(coverOn(boot.scene()), nullptr) << "the main scene starts without a cover";
    EXPECT_TRUE(gameData.BMAIN_SCENE);
}

TEST_F(LoginTest, DisconnectShowsTheDialogOnlyAwayFromTheLogin) {
    native().fire("OnDisconnect", {1});
    // The frame gives a dialog the chance to appear, so its absence is a real result.
    boot.step();
    EXPECT_FALSE(disconnectDialogShown()) << "the splash scene keeps its form";
    enterMainScene();
    native().fire("OnDisconnect", {1});
    boot.step();
    EXPECT_TRUE(disconnectDialogShown());
}

TEST_F(LoginTest, TheLogOnlyEventsChangeNothing) {
    std::string before = mirrorFingerprint();
    engine::Scene* scene = boot.scene();
    native().fire("OnLogout", {1, "elsewhere"});
    native().fire("OnRoleInfoComplete", {1});
    native().fire("OnRoleInfo", {1, "勇者", 3, 1});
    native().fire("OnRedirectScene", {1, "main", "res"});
    native().fire("OnVerifyUser", {1});
    native().fire("OnConnectFault", {1, 7});
    // The player record comes here as a native event, not as the protoLoginProData message that
    // loginPush() delivers, and it must leave the mirror as it was.
    native().fire("OnLoginProData", {1, 1111, 7001, playerRecord()});
    boot.step();
    EXPECT_EQ(mirrorFingerprint(), before);
    EXPECT_EQ(boot.scene(), scene);
    EXPECT_TRUE(boot.log().contains("OnConnectFault link 1 7"));
    EXPECT_FALSE(boot.log().contains("mRoleName")) << "the login data is not dumped";
}

TEST_F(LoginTest, NeitherThePasswordNorTheTokenReachesTheLog) {
    net().register_(nullptr, "erin", "pw-Secret-1");
    net().login(nullptr, "erin", "pw-Secret-2");
    net().SdkLogin(nullptr, "vyn", "tok-Secret-3");
    kz::callGlobal("cppToLua", {R"({"TYPE":"login","token":"tok-Secret-4"})"});
    // Neither this message nor the plain text after it may lead to a call into the module: the
    // last recorded call must still carry the token of the "login" message.
    kz::callGlobal("cppToLua", {R"({"TYPE":"pay","token":"tok-Secret-5"})"});
    kz::callGlobal("cppToLua", {R"(tok-Secret-6)"});
    boot.step(4);
    native().fire("OnConnecting", {1, 1});
    // Five calls are init, Register, Login, SdkLogin and the one caused by the "login" message.
    // The assertion also guards the back() below.
    ASSERT_GE(native().calls.size(), 5u);
    EXPECT_EQ(native().calls.back().values, (Values{"vyn", "tok-Secret-4"})) << "the token did reach the module";
    EXPECT_TRUE(boot.log().contains("erin")) << "the account may be logged";
    // The passwords and tokens used above share one marker word, so a single search per line
    // covers them all.
    for (const auto& line : boot.log().lines()) EXPECT_EQ(line.find("Secret"), std::string::npos) << line;
}

// A broken or hostile server names its scene, role and reasons as it likes: each line of
// the log stays one bounded line.
TEST_F(LoginTest, StringsFromTheServerAreLoggedCutAndEscaped) {
    const std::string huge(100000, 's');
    // Carries a line break, quotes and an escape byte: written raw, it would start a second line
    // that looks like a genuine log entry.
    const std::string forged = "x\nkz: login of account \"admin\"\x1b[2J";
    boot.forget();
    native().fire("OnPrepareScene", {1, huge, forged});
    native().fire("OnCreateRole", {1, forged});
    native().fire("OnEnterComplete", {1, 7001, 1, forged, 1, 1, 1, 0, 0});
    // Here the forged part sits behind 100000 other characters, so cutting and escaping are
    // exercised together.
    native().fire("OnLogout", {1, huge + forged});
    // A push whose name goes into a hint, and so into the log.
    loginPush();
    native().fireMessage(MSG_ID::protoJoinUnion, {5, std::string(400, 'g') + forged});
    boot.step();
    EXPECT_TRUE(boot.log().contains("hint: 恭喜公会加入公会：ggg"));
    EXPECT_TRUE(boot.log().contains("OnPrepareScene link 1 scene \"sss"));
    EXPECT_TRUE(boot.log().contains("(100000 bytes)")) << "the cut says how long the text was";
    for (const auto& line : boot.log().lines()) {
        EXPECT_LT(line.size(), 1000u) << line.substr(0, 80);
        EXPECT_EQ(line.find_first_of("\n\r\x1b"), std::string::npos) << line.substr(0, 80);
    }
    // The doubled backslash matches a written-out \n, which shows the break was escaped and the
    // text stayed on its line.
    EXPECT_TRUE(boot.log().contains("x\\nkz: login of account"));
}

// Every login starts from a clean mirror and without the old account's pending replies.
TEST_F(LoginTest, EachLoginStartsFromACleanMirror) {
    // Fills the mirror in two ways, through delivered messages and by direct writes, so that the
    // login has something to clear.
    loginPush();
    deliver(MSG_ID::protoLoginItemData, {40, Value(Value::Map{{Value::Key(int64_t(3)), item(1, 1)}})});
    deliver(MSG_ID::protoIshaveMail, {});
    gameData.GUAJI_MSG = PendingIdleResult{};
    gameData.isexistheishi = true;
    gameData.JOIN_PERSON_VALUE.push_back({});
    COMBAT_DATA.combat_type = 3;
    int lateReplies = 0;
    // Leaves a reply outstanding; the login must drop it.
    net().send([&](int, const Values&) { ++lateReplies; }, MSG_ID::protoSign);

    for (bool channel : {false, true}) {
        if (channel)
            net().SdkLogin(nullptr, "vyn", "token-123");
        else
            net().login(nullptr, "carol", "pw-carol");
        EXPECT_FALSE(gameData.USER_MSG);
        EXPECT_TRUE(gameData.EQUIPS_MSG.empty());
        EXPECT_FALSE(gameData.EQUIPS_MAX_SIZE);
        EXPECT_EQ(gameData.NEW_HONGDIAN.get(11), 0);
        EXPECT_FALSE(gameData.GUAJI_MSG);
        EXPECT_FALSE(gameData.isexistheishi);
        EXPECT_TRUE(gameData.JOIN_PERSON_VALUE.empty());
        // The clean value is 1, not zero, so clearing this field means restoring its default.
        EXPECT_EQ(COMBAT_DATA.combat_type, 1);
        EXPECT_FALSE(net().hasPendingCallback(MSG_ID::protoSign));
    }
    // The reply arrives only after the logins, when its callback is no longer registered, so the
    // counter stays at 0.
    deliver(MSG_ID::protoSign, {20240601, 1});
    EXPECT_EQ(lateReplies, 0) << "the old account's reply lands nowhere";
    EXPECT_TRUE(net().hasPushHandler(MSG_ID::protoLoginProData)) << "standing handlers carry over";
}

}  // namespace
