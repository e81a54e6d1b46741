// The road into the game against the in-process server: registration, login, role
// creation, scene preparation, the login pushes and enter complete, with the faults a
// player can meet on the way.

#include "Harness.h"
#include "TempFolder.h"

#include "arenaprotocol.h"
#include "support/TempDir.h"

#include <fstream>
#include <unistd.h>

namespace {

using herogrid::test::Event;
using herogrid::test::Harness;
using engine::Value;
namespace link = kz::link;

// The outcome comes back as an event whose first argument is a link and whose second is the
// status. Registering belongs to no link, so the first holds kNoLink, and the checks on the
// outcome read args[1].
TEST(Registration, ReportsItsOutcomeThroughOnRegister) {
    Harness h;
    h.registerAccount("alice", "correct horse");
    // The password differs from the first one, so the refusal rests on the name alone and not on a
    // repeat of the same pair.
    h.registerAccount("alice", "another one");
    auto es = h.take();
    ASSERT_EQ(Harness::names(es), (std::vector<std::string>{"OnRegister", "OnRegister"}));
    EXPECT_EQ(es[0].args, (kz::Args{Value(link::kNoLink), Value(link::kStatusOk)}));
    EXPECT_EQ(es[1].args[1], Value(link::kStatusRefused));  // the name is taken
}

// An account the disk will not keep is no "name taken": the player is asked to try
// again, the name stays free, and it registers once the disk takes it.
TEST(Registration, AnAccountTheDiskWillNotKeepIsATryAgainNotANameTaken) {
    // Declared before the harness and so destroyed after it: the folder of the data file outlasts
    // the server using it. The same order keeps the clock alive, whose address goes into the
    // options.
    herogrid::test::TempFolder dir;
    int64_t clock = 1717243200;
    auto options = Harness::ephemeral(&clock);
    options.dataFile = dir / "server.db";
    Harness h(options);
    // Ann serves twice: saving her account brings the journal file into being for the check below,
    // and hers is the taken name tried while the disk refuses. Taking her event away leaves es[0]
    // to es[2] for the three later attempts.
    h.registerAccount("ann", "pw-ann");
    h.take();
    // On a path, += joins text without a separator, which gives server.db-wal, the name SQLite
    // uses for its write-ahead journal. The / operator would name an entry inside server.db
    // instead.
    auto wal = options.dataFile;
    wal += "-wal";
    ASSERT_TRUE(std::filesystem::exists(wal));
    // From here on the journal cannot grow: the next commit fails.
    herogrid::test::FullJournal full(wal);
    // Without the fault in force bob would simply register and the statuses below would mean
    // nothing, so the test stops here.
    ASSERT_TRUE(full.holds());
    h.registerAccount("bob", "pw-bob");
    h.registerAccount("ann", "pw-other");  // a taken name is still "taken"
    // The lift has to come before bob's second attempt. The three statuses then follow the order
    // of the calls: not saved, name taken, registered.
    full.lift();
    h.registerAccount("bob", "pw-bob");
    auto es = h.take();
    ASSERT_EQ(Harness::names(es), (std::vector<std::string>{"OnRegister", "OnRegister", "OnRegister"}));
    EXPECT_EQ(es[0].args[1], Value(link::kStatusTransportFailed));
    EXPECT_EQ(es[1].args[1], Value(link::kStatusRefused));
    EXPECT_EQ(es[2].args[1], Value(link::kStatusOk));
    EXPECT_TRUE(h.logContains("registration of \"bob\" not saved; asked to try again"));
    // Logging in shows that the retried account is really there: the password is accepted, and
    // OnCreateRole says that it has no role yet.
    h.net->Login("bob", "pw-bob");
    h.pump();
    EXPECT_EQ(Harness::names(h.take()), (std::vector<std::string>{"OnConnecting", "OnCreateRole"}));
}

// Each step waits for the server's answer to the one before: pump carries the call through and
// take empties the list of events, so every comparison sees the events of one step only.
TEST(Login, FollowsTheRoadToANewRole) {
    Harness h;
    h.registerAccount("bob", "pw-bob-123");
    h.take();
    h.net->Login("bob", "pw-bob-123");
    h.pump();
    auto es = h.take();
    ASSERT_EQ(Harness::names(es), (std::vector<std::string>{"OnConnecting", "OnCreateRole"}));
    EXPECT_EQ(es[0].args, (kz::Args{Value(link::kGameLink), Value(link::kStatusOk)}));
    // Kept from the role creation event to be compared with OnEnterComplete at the end, so both
    // must speak of the same user.
    int64_t userId = es[1].args[1].asInt();
    EXPECT_GT(userId, 0);

    h.net->CreateRole("骑士", 2);
    h.pump();
    es = h.take();
    ASSERT_EQ(Harness::names(es), (std::vector<std::string>{"OnPrepareScene"}));
    // The pushes start only after this confirmation; creating the role gave nothing but
    // OnPrepareScene.
    h.net->EnterConfirm();
    h.pump();
    es = h.take();
    // Every login push comes before OnEnterComplete; the welcome mail makes 25010 due.
    EXPECT_EQ(Harness::names(es), (std::vector<std::string>{"1111", "2005", "19000", "28001", "4001", "3007", "18011",
                                                             "25010", "OnEnterComplete"}));
    const Event& enter = es.back();
    // An assert rather than an expect, because the lines below index into the arguments.
    ASSERT_EQ(enter.args.size(), 9u);
    EXPECT_EQ(enter.args[1], Value(userId));
    EXPECT_EQ(enter.args[3], Value("骑士"));
}

// The role made by enterNewRole is found again on the second login, so OnPrepareScene follows
// OnConnecting directly and no OnCreateRole comes between them.
TEST(Login, ARoleEntersAgainWithoutRoleCreation) {
    Harness h;
    h.enterNewRole("carol", "pw-carol", "法师", 3);
    h.net->Login("carol", "pw-carol");
    h.pump();
    auto es = h.take();
    ASSERT_EQ(Harness::names(es), (std::vector<std::string>{"OnConnecting", "OnPrepareScene"}));
    h.net->EnterConfirm();
    h.pump();
    es = h.take();
    // Calling back() on an empty vector is undefined, so an empty list must end the test here.
    ASSERT_FALSE(es.empty());
    EXPECT_EQ(es.back().name, "OnEnterComplete");
    // The first login already ran; the new login closed the old links silently.
    for (const auto& e : es) EXPECT_NE(e.name, "OnDisconnect");
    // The name and the 3 handed over at creation must come back in the player record, the 3 as
    // mFraction.
    Value player = Harness::value(es, MSG_ID::protoLoginProData, 1);
    EXPECT_EQ(player["mFraction"], Value(3));
    EXPECT_EQ(player["mRoleName"], Value("法师"));
}

// One row of the table below. The name becomes part of the test's name, and status is what
// OnConnecting must carry.
struct RefusedLogin {
    const char* name;
    std::string account, password;
    int status;
};

class LoginRefusal : public testing::TestWithParam<RefusedLogin> {};

TEST_P(LoginRefusal, RaisesOnConnectingWithAStatusOtherThanOne) {
    Harness h;
    h.registerAccount("dave", "the-right-one");
    h.take();
    h.net->Login(GetParam().account, GetParam().password);
    h.pump();
    auto es = h.take();
    ASSERT_EQ(Harness::names(es), (std::vector<std::string>{"OnConnecting"}));
    EXPECT_EQ(es[0].args[1], Value(GetParam().status));
    // This checks the table, not the server: a row that expected kStatusOk would describe a login
    // that succeeds and has no place here.
    EXPECT_NE(GetParam().status, link::kStatusOk);
}

// A wrong password and an unknown account share one status, so the answer does not tell whether an
// account exists. An empty password is told apart as a bad request. GoogleTest accepts only
// letters, digits and underscores in the generated names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, LoginRefusal,
                         testing::Values(RefusedLogin{"WrongPassword", "dave", "the-wrong-one", link::kStatusRefused},
                                         RefusedLogin{"UnknownAccount", "erin", "whatever", link::kStatusRefused},
                                         RefusedLogin{"EmptyPassword", "dave", "", link::kStatusBadRequest}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Login, NeverWritesThePasswordOrTheTicketToTheLog) {
    Harness h;
    const std::string password = "Pa55-w0rd-that-must-not-leak";
    h.enterNewRole("frank", password);
    // The wrong password ends with the right one, so the single search below would also find a
    // refused attempt written to the log.
    h.net->Login("frank", "a-wrong-" + password);
    h.pump();
    for (const auto& line : h.log) {
        EXPECT_EQ(line.find(password), std::string::npos) << line;
        // The search includes a closing quote, so it matches a quoted key or text ending in that
        // word, while a plain mention of a ticket in a sentence passes.
        EXPECT_EQ(line.find("ticket\""), std::string::npos) << line;
    }
    // Shows that the login did reach the log; over an empty log the loop above would pass without
    // checking anything.
    EXPECT_TRUE(h.logContains("login of \"frank\""));
}

// One refused attempt: the role name and hero number sent, and the code expected as the second
// argument of OnCreateRoleError.
struct BadRole {
    const char* name;
    std::string role;
    int64_t hero;
    int code;
};

class RoleCreationRefusal : public testing::TestWithParam<BadRole> {};

TEST_P(RoleCreationRefusal, RaisesOnCreateRoleErrorAndLetsThePlayerTryAgain) {
    Harness h;
    h.enterNewRole("taken", "pw", "占用", 1);  // a role whose name the case may collide with
    h.registerAccount("gina", "pw-gina");
    h.take();
    h.net->Login("gina", "pw-gina");
    h.pump();
    // Drops the login's own events, so that the answer to CreateRole stands alone in the next
    // list.
    h.take();
    h.net->CreateRole(GetParam().role, GetParam().hero);
    h.pump();
    auto es = h.take();
    ASSERT_EQ(Harness::names(es), (std::vector<std::string>{"OnCreateRoleError"}));
    EXPECT_EQ(es[0].args[1], Value(GetParam().code));
    // Sent without a new login, so a refusal must leave the session at role creation. The two hero
    // rows used this very name, so a refused attempt must not reserve it either.
    h.net->CreateRole("吉娜", 4);
    h.pump();
    EXPECT_EQ(Harness::names(h.take()), (std::vector<std::string>{"OnPrepareScene"}));
}

// Each row breaks one rule: the hero rows use a free, valid name, and the name rows use hero 1,
// which the setup already entered with. TooLong has 13 characters. BrokenUtf8 holds two bytes of a
// three-byte character. Literals such as "\x85" "b" are split because a hex escape takes in every
// hex digit after it, and the b would become part of the number.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoleCreationRefusal,
    testing::Values(BadRole{"EmptyName", "", 1, link::kRoleNameInvalid},
                    BadRole{"BlankName", "   ", 1, link::kRoleNameInvalid},
                    BadRole{"TooLong", "一二三四五六七八九十一二三", 1, link::kRoleNameInvalid},
                    BadRole{"ControlCharacter", "a\nb", 1, link::kRoleNameInvalid},
                    BadRole{"BrokenUtf8", "\xe4\xb8", 1, link::kRoleNameInvalid},
                    BadRole{"C1Control", "a\xc2\x85" "b", 1, link::kRoleNameInvalid},
                    BadRole{"DirectionOverride", "a\xe2\x80\xae" "b", 1, link::kRoleNameInvalid},
                    BadRole{"DirectionIsolate", "\xe2\x81\xa6" "x", 1, link::kRoleNameInvalid},
                    BadRole{"OnlyZeroWidth", "\xe2\x80\x8b\xe2\x80\x8b", 1, link::kRoleNameInvalid},
                    BadRole{"OnlyIdeographicSpaces", "\xe3\x80\x80\xe3\x80\x80", 1, link::kRoleNameInvalid},
                    BadRole{"OnlyNoBreakSpace", "\xc2\xa0", 1, link::kRoleNameInvalid},
                    BadRole{"LineSeparator", "a\xe2\x80\xa8" "b", 1, link::kRoleNameInvalid},
                    BadRole{"ParagraphSeparator", "a\xe2\x80\xa9", 1, link::kRoleNameInvalid},
                    BadRole{"OnlySoftHyphen", "\xc2\xad", 1, link::kRoleNameInvalid},
                    BadRole{"OnlyBrailleBlank", "\xe2\xa0\x80", 1, link::kRoleNameInvalid},
                    BadRole{"InterlinearAnnotation", "\xef\xbf\xb9" "x", 1, link::kRoleNameInvalid},
                    BadRole{"NameTaken", "占用", 1, link::kRoleNameTaken},
                    BadRole{"NotALeader", "吉娜", 9, link::kRoleHeroInvalid},
                    BadRole{"NoHero", "吉娜", 0, link::kRoleHeroInvalid}),
    [](const auto& info) { return std::string(info.param.name); });

// One new role's login pushes are checked field by field. Lists are indexed from 1 here, as the
// client's scripts count: a skill of size 3 has its last entry at s[3], and star, of size 5, has
// its last chapter at [5].
TEST(Login, PushesRecordsInTheShapesTheClientReads) {
    Harness h;
    auto es = h.enterNewRole("hana", "pw-hana", "花", 4);
    const Value record = Harness::value(es, MSG_ID::protoLoginProData, 1);
    for (const char* field : {"mRoleName", "mEntityID", "mFraction", "mLevel", "mExp", "mVIPLevel", "mPos", "mGold",
                              "mDiamond", "mPrestige", "mLiveness", "mTaskBox", "mMapData", "mSaoDang", "mMaxSaoDang",
                              "mCurTiaoZhanID", "mCurMaxTiaoZhanID", "mTiaoZhan", "mPvpDekaronNum", "mPvpDekaronCount",
                              "mPvpBuyItemCount", "mRonglian", "mEquipRefresh", "mUnionID"})
        EXPECT_NE(record.find(field), nullptr) << field;
    EXPECT_GT(record["mGold"].asInt(), 0);
    EXPECT_GT(record["mDiamond"].asInt(), 0);
    const Value& map = record["mMapData"];
    EXPECT_EQ(map["bigMapId"], Value(1));
    EXPECT_EQ(map["smallMapId"], Value(1));
    EXPECT_EQ(map["star"].size(), 5u);
    EXPECT_EQ(map["star"][5].size(), 10u);
    EXPECT_EQ(map["box"][1], Value(Value::List{Value(false), Value(false), Value(false)}));
    EXPECT_GT(map["times"][1][1].asInt(), 0);
    EXPECT_EQ(record["mTaskBox"].size(), 4u);

    const Value skills = Harness::value(es, MSG_ID::protoLoginSkillData, 0);
    ASSERT_GE(skills.size(), 1u);
    // Counted over the whole list, so that both no equipped skill and two of them fail the check.
    int equipped = 0;
    for (const auto& s : skills.asList()) {
        ASSERT_EQ(s.size(), 3u);
        EXPECT_TRUE(s[1].isText());
        equipped += s[3].asBool() ? 1 : 0;
    }
    EXPECT_EQ(equipped, 1);  // the skill screen expects exactly one

    const Value roster = Harness::value(es, MSG_ID::protoLoadGeneral, 0);
    // An id from 1 to 9 counts as fielded. Heroes not yet owned carry 0, which lies outside that
    // range.
    int fielded = 0;
    for (const auto& hero : roster["HaveGetGenral"].asList()) {
        for (const char* f : {"id", "heroid", "Level", "Exp", "skills", "talent"}) EXPECT_NE(hero.find(f), nullptr) << f;
        fielded += hero["id"].asInt() >= 1 && hero["id"].asInt() <= 9;
    }
    EXPECT_GE(fielded, 1);
    for (const auto& hero : roster["NoHave"].asList()) EXPECT_EQ(hero["id"], Value(0));

    const auto bag = Harness::find(es, MSG_ID::protoLoginItemData)->values();
    // The size is asserted first because both values are read by position below.
    ASSERT_EQ(bag.size(), 2u);
    EXPECT_GT(bag[0].asInt(), 0);
    // The loop gathers with |=, since the two items may stand under any key; each flag needs just
    // one match.
    bool equipment = false, potion = false;
    for (const auto& [key, item] : bag[1].asMap()) {
        EXPECT_TRUE(std::holds_alternative<int64_t>(key));  // bag keys are numbers on the wire too
        equipment |= item["mType"] == Value(1);
        potion |= item["mType"] == Value(2) && item["mItemID"] == Value(4);
    }
    EXPECT_TRUE(equipment);
    EXPECT_TRUE(potion);

    const Value tasks = Harness::value(es, MSG_ID::protoLoginTaskData, 0);
    ASSERT_TRUE(tasks.isMap());
    EXPECT_NE(tasks.find(int64_t(1)), nullptr);
    // The key is given as a number, so a task table keyed by text would not pass.
    EXPECT_EQ(tasks[int64_t(1)]["mTaskState"], Value(1));
    EXPECT_EQ(Harness::find(es, MSG_ID::protoRefreshUnionID)->values(), (kz::Args{Value(false)}));
}

TEST(Login, BringsAPendingIdleResultAfterALongAbsence) {
    Harness h;
    h.enterNewRole("ivan", "pw-ivan");
    // Win stage 1 of chapter 1, leave, come back three hours later.
    h.request(MSG_ID::protoCombatFinish, {Value(1), Value(1), Value(1), Value(3)});
    h.net->Login("ivan", "pw-ivan");  // replaces the session; the server notes the departure
    h.pump();
    h.take();
    // The departure is noted by the login before this line, so the clock must move after it. The
    // next login then sees 3 * 3600 = 10800 seconds of absence.
    h.clock += 3 * 3600;
    h.net->Login("ivan", "pw-ivan");
    h.pump();
    h.net->EnterConfirm();
    h.pump();
    auto es = h.take();
    const Event* idle = Harness::find(es, MSG_ID::protoSaoDangResult);
    // The result is read through this pointer, so a missing push has to end the test here.
    ASSERT_TRUE(idle);
    auto v = idle->values();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0], Value(1));
    EXPECT_EQ(v[1], Value(1));
    for (const char* f : {"time", "win", "fail", "gold", "exp", "upgrade", "equip"}) EXPECT_NE(v[2].find(f), nullptr) << f;
    EXPECT_EQ(es.back().name, "OnEnterComplete");
    // Handed over once: the next login has none.
    h.net->Login("ivan", "pw-ivan");
    h.pump();
    h.net->EnterConfirm();
    h.pump();
    EXPECT_FALSE(Harness::find(h.take(), MSG_ID::protoSaoDangResult));
}

TEST(ChannelLogin, ATokenTheServerKnowsLogsItsAccountIn) {
    int64_t clock = 1717243200;
    auto options = Harness::ephemeral(&clock);
    // Ties the token to an account name and must be set before the harness is built from the
    // options. The account itself comes from enterNewRole below, which is why the channel login
    // finds a role.
    options.channelTokens["token-for-nina-0042"] = "nina";
    Harness h(options);
    h.enterNewRole("nina", "pw-nina");
    h.net->SdkLogin("vyn", "token-for-nina-0042");
    h.pump();
    EXPECT_EQ(Harness::names(h.take()), (std::vector<std::string>{"OnConnecting", "OnPrepareScene"}));
    h.net->SdkLogin("vyn", "a-token-nobody-issued");
    h.pump();
    auto es = h.take();
    ASSERT_EQ(Harness::names(es), (std::vector<std::string>{"OnConnecting"}));
    EXPECT_EQ(es[0].args[1], Value(link::kStatusRefused));
    // The search is for fragments of both tokens, so a log line with a shortened token would fail
    // as well, whether the token was accepted or refused.
    for (const auto& line : h.log) {
        EXPECT_EQ(line.find("token-for-nina"), std::string::npos) << line;
        EXPECT_EQ(line.find("nobody-issued"), std::string::npos) << line;
    }
}

TEST(Links, ALostServerRaisesOnDisconnectOnce) {
    Harness h;
    h.enterNewRole("jack", "pw-jack");
    h.server.world().closeAll();
    h.pump();
    auto es = h.take();
    // The whole list is compared, so a second OnDisconnect would fail the test just as a missing
    // one would.
    ASSERT_EQ(Harness::names(es), (std::vector<std::string>{"OnDisconnect"}));
    EXPECT_TRUE(h.net->isIdle());
    // Sending after the loss is no error to the caller: the message is dropped and the log names
    // it by number, 35001 for protoSign.
    h.net->Send(0, MSG_ID::protoSign, {});
    EXPECT_TRUE(h.logContains("game link is not open; message 35001 dropped"));
}

TEST(Links, ASecondLoginElsewhereEndsTheFirstSession) {
    Harness h;
    h.enterNewRole("kate", "pw-kate");
    // A second client on the same server, so both sessions are alive when the second login
    // arrives.
    auto other = h.makeClient();
    other->Login("kate", "pw-kate");
    for (int i = 0; i < 2000; ++i) {
        // The single | is needed: || would stop at the first side that did something and leave the
        // others without their turn in that round.
        bool any = other->poll() | h.net->poll() | h.server.poll();
        // Ends only when a round moved nothing and all three sides are idle, as a quiet round
        // alone may just mean that data is still under way. The bound of 2000 rounds keeps a stuck
        // exchange from hanging the test.
        if (!any && other->isIdle() && h.net->isIdle() && h.server.isIdle()) break;
        if (!any) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Events of both clients land in this one list, so the checks ask only whether each name is
    // present and not in which order.
    auto names = Harness::names(h.take());
    // The first client hears the logout, then loses its links; the second logs in.
    EXPECT_NE(std::find(names.begin(), names.end(), "OnLogout"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "OnDisconnect"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "OnConnecting"), names.end());
}

// The login stops at role creation, where neither a game message nor a confirmation fits. The
// empty list also rules out OnDisconnect: the server ignores them and keeps the links.
TEST(Links, MessagesBeforeEnteringAreIgnored) {
    Harness h;
    h.registerAccount("liam", "pw-liam");
    h.net->Login("liam", "pw-liam");
    h.pump();
    h.take();
    h.net->Send(0, MSG_ID::protoSign, {});
    h.net->EnterConfirm();  // no role yet: out of place
    h.pump();
    EXPECT_TRUE(h.take().empty());
    EXPECT_TRUE(h.logContains("before the role entered"));
}

// Both harnesses get the same options and so the same data file. The inner scopes destroy the
// first server before the second opens that file, which makes it a restart.
TEST(Persistence, AccountsAndProgressSurviveARestart) {
    auto dir = herogrid::test::freshTempDir("server");
    int64_t clock = 1717243200;
    auto options = Harness::ephemeral(&clock);
    options.dataFile = dir / "server.db";
    {
        Harness h(options);
        h.enterNewRole("mia", "pw-mia", "米娅", 2);
        h.request(MSG_ID::protoSign, {});
    }
    auto perms = std::filesystem::status(options.dataFile).permissions();
    // The mask keeps only the rights of group and others. Mode 0600 leaves nothing, while 0640
    // would leave the group's read bit and fail.
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    {
        Harness h(options);
        h.net->Login("mia", "pw-mia");
        h.pump();
        EXPECT_EQ(Harness::names(h.take()), (std::vector<std::string>{"OnConnecting", "OnPrepareScene"}));
        h.net->EnterConfirm();
        h.pump();
        auto es = h.take();
        const Value record = Harness::value(es, MSG_ID::protoLoginProData, 1);
        EXPECT_EQ(record["mRoleName"], Value("米娅"));
        EXPECT_EQ(record["mSignCount"], Value(1));
    }
    std::string saved;
    {
        // Read after both servers are gone, and as raw bytes, since a password kept anywhere in
        // the file would show up as plain text.
        std::ifstream in(options.dataFile);
        saved.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(saved.find("pw-mia"), std::string::npos);  // only the hash is kept
    std::filesystem::remove_all(dir);
}

}  // namespace
