// Requests, reply slots, push handlers and the wait cover: which sends show the cover and
// keep a callback, and how incoming messages reach callbacks and handlers in the cases
// where timing matters (same id twice, two ids pending, a reply after the cover's
// time-out, a cover left under a pushed scene). Timing runs on the scripted module.

#include "game/net/NetFixture.h"
#include "net/Refusal.h"

namespace {

using namespace nettest;

// A push handler installed for one test on an id that has none of its own.
class TemporaryHandler {
public:
    // The handler often captures locals of the test by reference, so the object must be declared
    // after them and is then destroyed before them.
    TemporaryHandler(NetManager& net, int id, NetManager::Callback handler) : net_(net), id_(id) {
        net_.addCllBack(id_, std::move(handler));
    }
    // Setting a null handler empties the slot again, so no later message can call into a test that
    // has ended.
    ~TemporaryHandler() { net_.addCllBack(id_, nullptr); }

private:
    // Held by reference: the manager must outlive this object, as the one owned by the fixture
    // does.
    NetManager& net_;
    int id_;
};

// The catalogue says what the server pushes: each such message has its standing push
// handler from the start, and nothing else has one (a handler under a request's id would
// run on every reply as well).
TEST_F(NetTest, EveryMessageTheServerPushesHasAPushHandlerAndNoOtherHas) {
    // Comparing the two booleans checks both directions at once: a pushed message without a
    // handler fails, and so does a handler under an id the server does not push.
    for (const MSG_ID::Entry& e : MSG_ID::all())
        EXPECT_EQ(net().hasPushHandler(e.id), e.serverPushes()) << MSG_ID::describe(e.id);
}

// One row of the send rules. `center` picks send2Center over send, and without a callback the
// request counts as a notify, which leaves no reply slot behind.
struct CoverCase {
    const char* name;
    int messageId;
    bool center;
    bool withCallback;
    bool coverShown;
};

// The cover and the reply slots hold for any id and any values: these send made-up ones.
class SendRules : public NetTest, public testing::WithParamInterface<CoverCase> {
protected:
    void SetUp() override { native().holdToCatalogue = false; }
};

TEST_P(SendRules, KeepTheCallbackAndShowTheCoverAsTheIdRequires) {
    const CoverCase& c = GetParam();
    // Stays empty for a notify. The same empty callback goes through the normal send path, so the
    // test also shows that it does not fill a slot.
    NetManager::Callback callback;
    if (c.withCallback) callback = [](int, const Values&) {};
    if (c.center)
        net().send2Center(callback, c.messageId, {3, "x"});
    else
        net().send(callback, c.messageId, {3, "x"});

    // A count of two also proves that a request goes out exactly once, whether or not a cover is
    // shown with it.
    ASSERT_EQ(native().calls.size(), 2u);  // init, then the send
    const auto& sent = native().calls.back();
    EXPECT_EQ(sent.op, c.center ? "Send2Center" : "Send");
    EXPECT_EQ(sent.messageId, c.messageId);
    EXPECT_EQ(sent.values, (Values{3, "x"}));
    EXPECT_EQ(net().hasPendingCallback(c.messageId), c.withCallback);
    EXPECT_EQ(coverOn(boot.scene()) != nullptr, c.coverShown);
}

// The rows separate the two conditions for a cover. Without a callback there is none on either
// route. With one, the skill upgrade and training ids are exempt on the game route, but the same
// skill upgrade id sent to the center does cover, so the exemption belongs to send and not to the
// id alone.
INSTANTIATE_TEST_SUITE_P(
    Requests, SendRules,
    testing::Values(CoverCase{"GameRequest", MSG_ID::protoSign, false, true, true},
                    CoverCase{"SkillUpgradeNeverCovers", MSG_ID::protoSkillLevelUp, false, true, false},
                    CoverCase{"TrainingNeverCovers", MSG_ID::protoGeneralTrain, false, true, false},
                    CoverCase{"GameNotify", MSG_ID::protoChangeItemPos, false, false, false},
                    CoverCase{"CenterRequest", MSG_ID::protoLoadMail, true, true, true},
                    CoverCase{"CenterRequestOfAnUncoveredIdStillCovers", MSG_ID::protoSkillLevelUp, true, true, true},
                    CoverCase{"CenterNotify", MSG_ID::protoContribute, true, false, false}),
    [](const testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

// There is one reply slot per id. The second send overwrites the first callback, the reply {1}
// runs only "second 1" and empties the slot, and the reply {2} then finds just the push handler.
// The handler runs for both, so pushes ends at 2 while ran stays at one entry.
TEST_F(NetTest, ASecondRequestOfTheSameIdReplacesTheFirstCallback) {
    std::vector<std::string> ran;
    int pushes = 0;
    TemporaryHandler handler(net(), MSG_ID::protoSign, [&](int, const Values&) { ++pushes; });
    net().send([&](int, const Values&) { ran.push_back("first"); }, MSG_ID::protoSign);
    // Kept to compare by identity: the second send must leave this very node standing, not put up
    // a new cover in its place.
    auto cover = coverOn(boot.scene());
    net().send([&](int, const Values& v) { ran.push_back("second " + v[0].toString()); }, MSG_ID::protoSign);
    EXPECT_EQ(coverOn(boot.scene()), cover) << "one cover, not restarted";

    deliver(MSG_ID::protoSign, {1});
    EXPECT_EQ(ran, (std::vector<std::string>{"second 1"}));
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(coverOn(boot.scene()), nullptr);

    deliver(MSG_ID::protoSign, {2});
    EXPECT_EQ(ran.size(), 1u) << "the second reply reaches only the push handler";
    EXPECT_EQ(pushes, 2);
}

TEST_F(NetTest, RepeatedSkillUpgradesSendRepeatedlyAndTheirCallbackStillRuns) {
    native().holdToCatalogue = false;  // the dispatch, with made-up values
    int ran = 0;
    // Three sends go out but share one slot, each replacing the callback before it. A single reply
    // therefore raises ran to 1, not 3.
    for (int i = 0; i < 3; ++i) net().send([&](int, const Values&) { ++ran; }, MSG_ID::protoSkillLevelUp, {"ID_2"});
    EXPECT_EQ(native().sentIds(), (std::vector<int>(3, MSG_ID::protoSkillLevelUp)));
    EXPECT_EQ(coverOn(boot.scene()), nullptr);
    deliver(MSG_ID::protoSkillLevelUp, {true});
    EXPECT_EQ(ran, 1);
}

// The cover does not count open requests: any reply takes it down, even while another id still
// waits. The reply slots are independent of it, so the later protoSign reply still finds its
// callback.
TEST_F(NetTest, TheFirstOfTwoPendingRepliesRemovesTheCoverAndTheSecondStillRuns) {
    std::vector<int> ran;
    net().send([&](int id, const Values&) { ran.push_back(id); }, MSG_ID::protoSign);
    net().send2Center([&](int id, const Values&) { ran.push_back(id); }, MSG_ID::protoLoadMail);
    ASSERT_NE(coverOn(boot.scene()), nullptr);

    // Answered in the reverse order of sending, which shows that replies are matched by id and not
    // by their place in a queue.
    deliver(MSG_ID::protoLoadMail, {Value(Value::List{})});
    EXPECT_EQ(ran, (std::vector<int>{MSG_ID::protoLoadMail}));
    EXPECT_EQ(coverOn(boot.scene()), nullptr) << "removed although a callback still waits";
    EXPECT_TRUE(net().hasPendingCallback(MSG_ID::protoSign));

    deliver(MSG_ID::protoSign, {20240101, 1});
    EXPECT_EQ(ran, (std::vector<int>{MSG_ID::protoLoadMail, MSG_ID::protoSign}));
}

TEST_F(NetTest, AReplyAfterTheCoverTimedOutStillRunsItsCallback) {
    loginPush();
    enterMainScene();
    ASSERT_TRUE(gameData.BMAIN_SCENE);
    int ran = 0;
    net().send([&](int, const Values&) { ++ran; }, MSG_ID::protoSign);
    ASSERT_NE(coverOn(boot.scene()), nullptr);

    // Two seconds past the cover's limit of 10, so the time-out has surely fired. It removes the
    // cover and raises the disconnect dialog but leaves the reply slot alone, which is why the
    // late reply below still counts.
    boot.advance(12.0f);
    EXPECT_EQ(coverOn(boot.scene()), nullptr) << "the cover gave up after 10 s";
    EXPECT_TRUE(disconnectDialogShown());
    EXPECT_TRUE(net().hasPendingCallback(MSG_ID::protoSign));

    deliver(MSG_ID::protoSign, {20240102, 2});
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(net().hasPendingCallback(MSG_ID::protoSign));
}

TEST_F(NetTest, TheAnswerToANotifyReachesOnlyThePushHandler) {
    native().holdToCatalogue = false;  // the dispatch, with made-up values
    loginPush();
    // Starting from 0 makes the 9 below proof that the standing push handler ran, since no
    // callback was given that could have set it.
    ASSERT_EQ(gameData.USER_MSG->mUnionID, 0);
    net().send2Center(nullptr, MSG_ID::protoJoinUnion, {42, 7002});
    EXPECT_FALSE(net().hasPendingCallback(MSG_ID::protoJoinUnion));
    EXPECT_EQ(coverOn(boot.scene()), nullptr);

    deliver(MSG_ID::protoJoinUnion, {9, "群英会"});
    EXPECT_EQ(gameData.USER_MSG->mUnionID, 9);
}

TEST_F(NetTest, ARequestWithoutARunningSceneKeepsItsCallbackAndSendsWithoutACover) {
    // Drops the running scene, so there is nothing to hang a cover on. The request must still go
    // out and keep its slot; only the cover is skipped.
    engine::Director::instance().reset();
    ASSERT_EQ(boot.scene(), nullptr);
    int ran = 0;
    net().send([&](int, const Values&) { ++ran; }, MSG_ID::protoSign);
    EXPECT_EQ(native().sentIds(), (std::vector<int>{MSG_ID::protoSign}));
    EXPECT_FALSE(wait_dialog_shown());
    deliver(MSG_ID::protoSign, {20240102, 2});
    EXPECT_EQ(ran, 1);
}

// The dispatcher has to empty the slot before it calls the callback. If it cleared the slot
// afterwards, it would erase the "again" callback stored during the call, and the reply {2} would
// reach nobody. The same holds for the cover: the old one goes first, so the one raised by the
// inner send stays.
TEST_F(NetTest, ACallbackThatSendsTheSameIdAgainKeepsItsNewCallback) {
    std::vector<std::string> ran;
    net().send(
        [&](int, const Values&) {
            ran.push_back("first");
            net().send([&](int, const Values&) { ran.push_back("again"); }, MSG_ID::protoSign);
        },
        MSG_ID::protoSign);
    deliver(MSG_ID::protoSign, {1});
    EXPECT_TRUE(net().hasPendingCallback(MSG_ID::protoSign));
    EXPECT_NE(coverOn(boot.scene()), nullptr) << "the new request covers again";
    deliver(MSG_ID::protoSign, {2});
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "again"}));
}

TEST_F(NetTest, TheCallbackRunsBeforeThePushHandlerWithTheSameValues) {
    native().holdToCatalogue = false;  // the dispatch, with made-up values
    loginPush();
    // The push handler keeps applicants only for a player in a guild. Without this line the list
    // would be empty at the end too and would say nothing about the order.
    gameData.USER_MSG->mUnionID = 5;  // a guild leader
    std::vector<std::string> order;
    net().send2Center(
        [&](int id, const Values& v) {
            order.push_back("callback " + std::to_string(id) + " " + Value(v).toString());
            // Reading the list from inside the callback shows the order: it is still empty here
            // and holds one applicant once deliver returns.
            order.push_back("applicants " + std::to_string(gameData.JOIN_PERSON_VALUE.size()));
        },
        MSG_ID::protoApplyUnion, {1});
    deliver(MSG_ID::protoApplyUnion, {7003, "阿青", 12, 0, 3400, 2});
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "callback 18027 " + Value(Values{7003, "阿青", 12, 0, 3400, 2}).toString());
    EXPECT_EQ(order[1], "applicants 0") << "the push handler runs after the callback";
    ASSERT_EQ(gameData.JOIN_PERSON_VALUE.size(), 1u);
    EXPECT_EQ(gameData.JOIN_PERSON_VALUE[0], (UnionApplicant{7003, "阿青", 12, 0, 3400, 2}));
}

// The counterpart of the test above with mUnionID left at its login value: the callback runs all
// the same, while the push handler ignores the applicant and leaves the notice flag down.
TEST_F(NetTest, AnApplicantWithoutAGuildSeesItsCallbackAndNoApplicantIsKept) {
    native().holdToCatalogue = false;  // the dispatch, with made-up values
    loginPush();
    int ran = 0;
    net().send2Center([&](int, const Values&) { ++ran; }, MSG_ID::protoApplyUnion, {1});
    deliver(MSG_ID::protoApplyUnion, {7003, "阿青", 12, 0, 3400, 2});
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(gameData.JOIN_PERSON_VALUE.empty());
    EXPECT_FALSE(gameData.IS_PERSON_JOIN);
}

TEST_F(NetTest, AMessageNobodyWaitsForIsLoggedAndDropped) {
    // The fingerprint is taken before four messages that must all be dropped: a known id without
    // callback or handler, an unknown id, a text where the id belongs, and no id at all. The first
    // two are logged with their number, the last two as having no usable id, hence the count of 2.
    std::string before = mirrorFingerprint();
    deliver(MSG_ID::protoSign, {1});
    deliver(99999, {1, 2});
    native().fire("OnProtocol", {1, "not an id"});
    native().fire("OnProtocol", {1});
    EXPECT_EQ(mirrorFingerprint(), before);
    EXPECT_TRUE(boot.log().contains("nothing waits for 35001 protoSign"));
    EXPECT_TRUE(boot.log().contains("nothing waits for 99999"));
    EXPECT_EQ(boot.log().count("without a usable id"), 2u);
}

// One cover in the process: a reply that comes while a pushed scene covers the scene the
// cover stands on still removes it, so it never times out later into a false disconnect.
TEST_F(NetTest, ACoverLeftUnderAPushedSceneGoesWithTheReplyAndNeverTimesOut) {
    loginPush();
    enterMainScene();
    // The scene stays on the director's stack below the pushed one, so this pointer can still be
    // used to look for the cover while another scene runs.
    engine::Scene* mainScene = boot.scene();
    int ran = 0;
    net().send([&](int, const Values&) { ++ran; }, MSG_ID::protoCombatFinish, {3, 1, 3, 3});
    ASSERT_NE(coverOn(mainScene), nullptr);

    engine::Director::instance().pushScene(engine::Scene::create());
    boot.step();
    ASSERT_NE(boot.scene(), mainScene);
    // Shows that the main scene has really been left, so the reply below arrives while the cover's
    // scene is not the running one.
    EXPECT_FALSE(gameData.BMAIN_SCENE);

    deliver(MSG_ID::protoCombatFinish, {true});
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(coverOn(mainScene), nullptr);

    engine::Director::instance().popScene();
    boot.step();
    ASSERT_EQ(boot.scene(), mainScene);
    // Longer than the cover's 10 seconds. A cover still alive under the main scene would time out
    // in this span and raise the disconnect dialog.
    boot.advance(11.0f);
    EXPECT_FALSE(disconnectDialogShown());
}

// The second request finds the cover on a scene that no longer runs. Since only one may exist, it
// is taken off the main scene and shown on the running one, where the player can see it.
TEST_F(NetTest, ARequestSentUnderAPushedSceneMovesTheCoverOntoIt) {
    loginPush();
    enterMainScene();
    engine::Scene* mainScene = boot.scene();
    net().send([](int, const Values&) {}, MSG_ID::protoSign);
    engine::Director::instance().pushScene(engine::Scene::create());
    boot.step();
    net().send([](int, const Values&) {}, MSG_ID::protoTiaoZhan, {4});
    EXPECT_EQ(coverOn(mainScene), nullptr);
    EXPECT_NE(coverOn(boot.scene()), nullptr);
    EXPECT_TRUE(wait_dialog_shown());
}

}  // namespace

// Uses no fixture, because isRefusal looks only at the values it is given and needs no booted
// client.
TEST(NetRefusal, OnlyASingleFalseIsARefusal) {
    using engine::Value;
    struct Case {
        const char* name;
        NetManager::Values reply;
        bool refusal;
    };
    // The rows near a refusal matter most: 0 is a number and not the boolean false, an empty reply
    // is not a refusal, and false followed by a second value is an ordinary reply.
    const Case cases[] = {
        {"a single false", {Value(false)}, true},
        {"no values", {}, false},
        {"a single true", {Value(true)}, false},
        {"a single zero", {Value(0)}, false},
        {"false with a record", {Value(false), Value(1)}, false},
        {"a record", {Value(Value::Map{})}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(isRefusal(c.reply), c.refusal) << c.name;
}
