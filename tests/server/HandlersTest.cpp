// The stand-in server's answers to the game's messages, through a real client on
// loopback: what comes back, in which order, and that a refusal changes nothing.

#include "Harness.h"

#include "arenaprotocol.h"
#include "rules/Bag.h"
#include "rules/Campaign.h"
#include "server/Rules.h"

#include <array>
#include <ctime>
#include <random>
#include <set>

namespace {

using engine::Value;
using herogrid::test::Event;
using herogrid::test::Harness;
namespace rules = herogrid::server::rules;

// googletest builds a new fixture for each test, so each one starts with its own server, clock and
// newly created role, and nothing a test spends or wins reaches the next. Tests act through send()
// and then check two sides: the events the client received, and the stored state read back through
// record() or the store.
class Handlers : public testing::Test {
protected:
    // The login's events are kept because the starting roster, skills and bag arrive in them;
    // tests pick their ids and keys from there instead of hard-coding them.
    void SetUp() override { login_ = h_.enterNewRole("player", "pw-player", "玩家", 1); }

    // Takes the first stored player, so a role must have been entered before the call; SetUp sees
    // to that. The record is encoded afresh on each call, so a value read before a request stays
    // as it was and can be compared with a later one.
    Value record() {
        // The server's own copy, as the next login would send it.
        const auto& players = h_.server.store().players();
        return records::encode(players.begin()->second.record);
    }

    // Here the mail and arena messages go out with center set; the others use the default.
    std::vector<Event> send(int id, kz::Args values, bool center = false) { return h_.request(id, std::move(values), center); }

    Harness h_;
    std::vector<Event> login_;
};

// The catalogue says who sends what: every message the client sends is handled, and the
// server handles nothing else (a handler filed under a push's or an unused id is one the
// client's request never reaches).
TEST_F(Handlers, EveryMessageTheClientSendsHasAHandlerAndNoOtherHas) {
    // Counts the catalogue entries the client sends, adding the bool as 0 or 1, for the size check
    // after the loop.
    size_t sent = 0;
    for (const MSG_ID::Entry& e : MSG_ID::all()) {
        // Comparing for equality checks both directions at once: a sent message without a handler
        // fails, and so does a handler under an id the client doesn't send.
        const bool handled = h_.server.world().handlers().find(e.id) != nullptr;
        EXPECT_EQ(handled, e.clientSends()) << MSG_ID::describe(e.id);
        sent += e.clientSends();
    }
    // The loop sees only ids in the catalogue. If it passed, exactly `sent` of them have handlers,
    // so a larger table must hold an id the catalogue doesn't list.
    EXPECT_EQ(h_.server.world().handlers().size(), sent) << "a handler under an id outside the catalogue";
}

// Packs a local calendar day into one number, year * 10000 + month * 100 + day. tm_year counts
// from 1900 and tm_mon from 0, hence the two additions: tm_year 100, tm_mon 0 and tm_mday 9 give
// 20000109. The result depends on the process's time zone, as the date in the sign-in reply must
// too.
int64_t localDate(int64_t seconds) {
    std::time_t t = std::time_t(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

TEST_F(Handlers, SignInOncePerDay) {
    auto es = send(MSG_ID::protoSign, {});
    ASSERT_FALSE(es.empty());
    EXPECT_EQ(es.back().messageId(), MSG_ID::protoSign);  // the money push comes first
    EXPECT_EQ(Harness::find(es, MSG_ID::protoObtainMoney)->values()[0], Value("mGold"));
    // A successful sign-in answers with the day and the running count; a refused one answers with
    // a lone false, as the second try on the same day shows.
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoSign), (kz::Args{Value(localDate(h_.clock)), Value(1)}));
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoSign, {}), MSG_ID::protoSign), (kz::Args{Value(false)}));
    // Moving the harness clock is enough to reach the next day; the count then goes on from 1 to
    // 2.
    h_.clock += 24 * 3600;
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoSign, {}), MSG_ID::protoSign),
              (kz::Args{Value(localDate(h_.clock)), Value(2)}));
}

TEST_F(Handlers, AStageWinPaysAndOpensTheNextStage) {
    // Read before the fight, so the later check is on the difference and doesn't depend on how
    // much gold a new role starts with.
    int64_t gold = record()["mGold"].asInt();
    // The first and third arguments both carry the stage and must agree, and the last is the
    // number of stars, at most 3; the Refusals table below covers a mismatch and a fourth star.
    auto es = send(MSG_ID::protoCombatFinish, {Value(1), Value(1), Value(1), Value(3)});
    Value reward = Harness::value(es, MSG_ID::protoCombatFinish, 0);
    for (const char* f : {"gold", "exp", "upgrade", "equip"}) EXPECT_NE(reward.find(f), nullptr) << f;
    EXPECT_EQ(reward["gold"], Value(campaign::stageGold(1)));
    EXPECT_GT(reward["equip"].asInt(), 0);  // the first clear drops a piece
    EXPECT_EQ(record()["mGold"].asInt(), gold + campaign::stageGold(1));
    EXPECT_TRUE(Harness::find(es, MSG_ID::protoObtainItem));
    EXPECT_TRUE(Harness::find(es, MSG_ID::protoUpdateTaskState));  // the stage task became claimable
    // The nested maps are indexed from 1. After one win with three stars the open stage moves from
    // 1 to 2, the stars are stored under [1][1], and `times` holds the attempts left, not those
    // used.
    Value map = record()["mMapData"];
    EXPECT_EQ(map["smallMapId"], Value(2));
    EXPECT_EQ(map["star"][1][1], Value(3));
    EXPECT_EQ(map["times"][1][1], Value(rules::kStageAttemptsPerDay - 1));
    // Stage 3 is still locked; stage 2 is open now.
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoCombatFinish, {Value(3), Value(1), Value(3), Value(1)}),
                               MSG_ID::protoCombatFinish),
              (kz::Args{Value(false)}));
    // A win is answered with a reward map, so anything other than false means the stage was
    // accepted.
    EXPECT_NE(Harness::value(send(MSG_ID::protoCombatFinish, {Value(2), Value(1), Value(2), Value(1)}),
                             MSG_ID::protoCombatFinish, 0),
              Value(false));
}

TEST_F(Handlers, AStageRunsOutOfAttempts) {
    // ASSERT stops the test at the first refused win; otherwise the check after the loop could
    // pass for the wrong reason.
    for (int64_t i = 0; i < rules::kStageAttemptsPerDay; ++i)
        ASSERT_NE(Harness::value(send(MSG_ID::protoCombatFinish, {Value(1), Value(1), Value(1), Value(1)}),
                                 MSG_ID::protoCombatFinish, 0),
                  Value(false));
    // One more than the daily allowance, on a stage that is open and already won, so only the
    // attempts can be the ground for refusing.
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoCombatFinish, {Value(1), Value(1), Value(1), Value(1)}),
                               MSG_ID::protoCombatFinish),
              (kz::Args{Value(false)}));
    h_.clock += 24 * 3600;  // a new day renews them
    EXPECT_NE(Harness::value(send(MSG_ID::protoCombatFinish, {Value(1), Value(1), Value(1), Value(1)}),
                             MSG_ID::protoCombatFinish, 0),
              Value(false));
}

TEST_F(Handlers, ASweepIsPaidRepliedAndThenPushed) {
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoSaoDang, {Value(1), Value(1), Value(1)}), MSG_ID::protoSaoDang),
              (kz::Args{Value(false)}));  // never won
    // Two stars suffice: the sweep needs an earlier win, not a perfect one.
    send(MSG_ID::protoCombatFinish, {Value(1), Value(1), Value(1), Value(2)});
    int64_t diamonds = record()["mDiamond"].asInt();
    auto es = send(MSG_ID::protoSaoDang, {Value(1), Value(1), Value(1)});
    auto order = Harness::names(es);
    // The positions in the event list are compared, so both ids must be found first. A missing
    // result would leave its iterator at end(), and the reply would then seem to come before it.
    auto reply = std::find(order.begin(), order.end(), "5002");
    auto result = std::find(order.begin(), order.end(), "5003");
    ASSERT_NE(reply, order.end());
    ASSERT_NE(result, order.end());
    EXPECT_LT(reply, result);
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoSaoDang), (kz::Args{Value(1)}));
    EXPECT_EQ(Harness::find(es, MSG_ID::protoRemoveMoney)->values(), (kz::Args{Value("mDiamond"), Value(30)}));
    // The push tells the client what was taken; this checks that the stored balance fell by the
    // same amount.
    EXPECT_EQ(record()["mDiamond"].asInt(), diamonds - 30);
    auto idle = Harness::find(es, MSG_ID::protoSaoDangResult)->values();
    EXPECT_EQ(idle[0], Value(1));
    EXPECT_EQ(idle[2]["win"], Value(campaign::kSweepBattles));
}

TEST_F(Handlers, TasksAndChestsAreClaimedOnce) {
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoUserEndTask, {Value(2)}), MSG_ID::protoUserEndTask),
              (kz::Args{Value(2), Value(0)}));  // not finished yet
    // Three stages fought finish task 2; two are not enough.
    for (int won = 1; won <= 3; ++won) {
        // The same stage is fought each time, so the task counts wins and not different stages.
        // The claims tried after wins one and two also show that an early claim doesn't spoil the
        // task.
        send(MSG_ID::protoCombatFinish, {Value(1), Value(1), Value(1), Value(1)});
        if (won < 3) {
            EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoUserEndTask, {Value(2)}), MSG_ID::protoUserEndTask),
                      (kz::Args{Value(2), Value(0)})) << won;
        }
    }
    auto es = send(MSG_ID::protoUserEndTask, {Value(2)});
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoUserEndTask), (kz::Args{Value(2), Value(1)}));
    // State 3 marks the task as claimed. The day-turn test below sees the same task go back to
    // state 1.
    EXPECT_EQ(Harness::find(es, MSG_ID::protoUpdateTaskState)->values(), (kz::Args{Value(2), Value(3)}));
    EXPECT_EQ(Harness::find(es, MSG_ID::protoObtainLiveness)->values(), (kz::Args{Value(rules::kTaskLiveness)}));
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoUserEndTask, {Value(2)}), MSG_ID::protoUserEndTask),
              (kz::Args{Value(2), Value(0)}));
    // 10 liveness does not open the first chest (20).
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoGetDayTaskReward, {Value(1)}), MSG_ID::protoGetDayTaskReward),
              (kz::Args{Value(1), Value(0)}));
    // The sweep is possible because stage 1 was won above. Claiming task 7 adds a second
    // kTaskLiveness, and 10 + 10 reaches the first chest's 20.
    send(MSG_ID::protoSaoDang, {Value(1), Value(1), Value(1)});  // task 7: a sweep
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoUserEndTask, {Value(7)}), MSG_ID::protoUserEndTask),
              (kz::Args{Value(7), Value(1)}));
    es = send(MSG_ID::protoGetDayTaskReward, {Value(1)});
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoGetDayTaskReward), (kz::Args{Value(1), Value(1)}));
    // The flag is true for an opened chest; when the day turns, the same push carries false.
    EXPECT_EQ(Harness::find(es, MSG_ID::protoUpdateBoxState)->values(), (kz::Args{Value(1), Value(true)}));
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoGetDayTaskReward, {Value(1)}), MSG_ID::protoGetDayTaskReward),
              (kz::Args{Value(1), Value(0)}));
}

// A new role has fought no arena fight, so its box holds no arena reward or report: only
// the welcome and the starter supplies, both from the system, both with a gift.
TEST_F(Handlers, ANewRolesMailIsAWelcomeAndAStarterGiftOnly) {
    // The list is indexed from 1, so its two mails are [1] and [2].
    auto mails = Harness::value(send(MSG_ID::protoLoadMail, {}, true), MSG_ID::protoLoadMail, 0);
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails[1]["mTitle"], Value("欢迎"));
    EXPECT_EQ(mails[2]["mTitle"], Value("新手补给"));
    for (const auto& m : mails.asList()) {
        SCOPED_TRACE(m["mTitle"].toString());
        EXPECT_EQ(m["mSenderName"], Value("系统"));
        EXPECT_EQ(m["mIsHaveItem"], Value(1));
        // A mail is opened by its own mIndex, not by its place in the list.
        Value opened = Harness::value(send(MSG_ID::protoOpenMail, {m["mIndex"]}, true), MSG_ID::protoOpenMail, 0);
        EXPECT_EQ(opened["mType"], Value(0)) << "no arena mail";
        EXPECT_EQ(opened["mOtherData"].find("mUserID"), nullptr) << "no attacker to take revenge on";
        EXPECT_EQ(opened["mOtherData"]["mPrestige"], Value(0)) << "prestige comes from the arena";
    }
}

// Past midnight in play, the first message renews the day: the client is told that
// yesterday's claimed and claimable daily tasks are open again, that the liveness is
// gone and the chest shut, so it never offers a claim the server would refuse.
TEST_F(Handlers, ADayTurningInPlayIsToldToTheClient) {
    // Sets up a day with something to renew in each part: tasks 2 and 7 finished and claimed, and
    // the first chest opened with the liveness they gave.
    for (int i = 0; i < 3; ++i) send(MSG_ID::protoCombatFinish, {Value(1), Value(1), Value(1), Value(1)});
    send(MSG_ID::protoSaoDang, {Value(1), Value(1), Value(1)});
    send(MSG_ID::protoUserEndTask, {Value(2)});
    send(MSG_ID::protoUserEndTask, {Value(7)});
    send(MSG_ID::protoGetDayTaskReward, {Value(1)});
    // Still the full amount after the chest was claimed: opening a chest needs liveness but
    // doesn't spend it.
    ASSERT_EQ(record()["mLiveness"], Value(2 * rules::kTaskLiveness));
    send(MSG_ID::protoSaoDang, {Value(1), Value(1), Value(1)});  // nothing more to finish

    h_.clock += 24 * 3600;
    // The first message of the new day is itself a claim on task 2. It is refused because the
    // renewal runs before the claim is handled; in the other order yesterday's finished fights
    // would still be in play.
    auto es = send(MSG_ID::protoUserEndTask, {Value(2)});
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoUserEndTask), (kz::Args{Value(2), Value(0)}));
    // A set, so the order of the pushes doesn't matter, while a push for some other task or with
    // another state would still fail the comparison.
    std::set<std::pair<int64_t, int64_t>> states;
    for (const auto& e : es)
        if (e.messageId() == MSG_ID::protoUpdateTaskState)
            states.emplace(e.values().at(0).asInt(), e.values().at(1).asInt());
    EXPECT_EQ(states, (std::set<std::pair<int64_t, int64_t>>{{2, 1}, {7, 1}}));
    ASSERT_TRUE(Harness::find(es, MSG_ID::protoRemoveLiveness));
    // The push names the amount removed, here all of yesterday's liveness, rather than the new
    // total.
    EXPECT_EQ(Harness::find(es, MSG_ID::protoRemoveLiveness)->values(), (kz::Args{Value(2 * rules::kTaskLiveness)}));
    ASSERT_TRUE(Harness::find(es, MSG_ID::protoUpdateBoxState));
    EXPECT_EQ(Harness::find(es, MSG_ID::protoUpdateBoxState)->values(), (kz::Args{Value(1), Value(false)}));
    EXPECT_EQ(record()["mLiveness"], Value(0));

    // The same day goes on quietly.
    es = send(MSG_ID::protoUserEndTask, {Value(2)});
    // Only the message that finds the day changed carries the renewal pushes; the next one must
    // not send them again.
    EXPECT_FALSE(Harness::find(es, MSG_ID::protoUpdateTaskState));
    EXPECT_FALSE(Harness::find(es, MSG_ID::protoRemoveLiveness));
}

TEST_F(Handlers, TheWelcomeMailGivesItsAttachmentOnce) {
    auto mails = Harness::value(send(MSG_ID::protoLoadMail, {}, true), MSG_ID::protoLoadMail, 0);
    // The welcome mail stands first.
    ASSERT_EQ(mails.size(), 2u);
    ASSERT_EQ(mails[1]["mTitle"], Value("欢迎"));
    // The requests that follow all name the mail by this index, so it is taken from the list
    // instead of being assumed.
    Value index = mails[1]["mIndex"];
    EXPECT_EQ(mails[1]["mIsOpen"], Value(0));
    Value opened = Harness::value(send(MSG_ID::protoOpenMail, {index}, true), MSG_ID::protoOpenMail, 0);
    EXPECT_NE(opened.find("mOtherData"), nullptr);
    auto es = send(MSG_ID::protoGetItem, {index}, true);
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoGetItem), (kz::Args{index}));
    EXPECT_TRUE(Harness::find(es, MSG_ID::protoObtainMoney));
    EXPECT_TRUE(Harness::find(es, MSG_ID::protoObtainItem));
    // Once the attachment is taken, the single request is refused with false, while the request
    // for several mails answers with the list of those it paid out, here an empty one.
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoGetItem, {index}, true), MSG_ID::protoGetItem), (kz::Args{Value(false)}));
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoGetAllItem, {Value(Value::List{index})}, true), MSG_ID::protoGetAllItem),
              (kz::Args{Value(Value::List{})}));
    // Deleting succeeds after the attachment was collected, and a second delete finds no such
    // mail.
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoDeleteMail, {index}, true), MSG_ID::protoDeleteMail), (kz::Args{index}));
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoDeleteMail, {index}, true), MSG_ID::protoDeleteMail),
              (kz::Args{Value(false)}));
}

TEST_F(Handlers, RecruitingWithdrawingAndTheFormation) {
    Value roster = Harness::value(login_, MSG_ID::protoLoadGeneral, 0);
    // NoHave lists the generals the role can still recruit, so its first entry is one that can be
    // bought.
    int64_t notOwned = roster["NoHave"][1]["heroid"].asInt();
    auto es = send(MSG_ID::protoAddGeneral, {Value(notOwned)});
    int64_t place = Harness::value(es, MSG_ID::protoAddGeneral, 0).asInt();
    // Grid slots run up to 9 and reserve places lie above 100, so this shows that a recruit starts
    // in the reserve.
    EXPECT_GT(place, 100);
    EXPECT_EQ(Harness::find(es, MSG_ID::protoRemoveMoney)->values()[0], Value("mGold"));
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoAddGeneral, {Value(notOwned)}), MSG_ID::protoAddGeneral),
              (kz::Args{Value(false)}));  // owned already
    // Onto an empty cell, then back to the reserve.
    EXPECT_TRUE(send(MSG_ID::protoChangeGeneral, {Value(place), Value(9)}).empty());
    int64_t reserve = Harness::value(send(MSG_ID::protoGeneralDown, {Value(9)}), MSG_ID::protoGeneralDown, 0).asInt();
    EXPECT_GT(reserve, 100);
    // Slot 9 is empty again, so there is nobody to withdraw.
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoGeneralDown, {Value(9)}), MSG_ID::protoGeneralDown),
              (kz::Args{Value(false)}));
    // The leader moves on the grid but never into the reserve.
    send(MSG_ID::protoChangeGeneral, {Value(rules::kLeaderStartSlot), Value(reserve)});
    EXPECT_EQ(record()["mPos"], Value(rules::kLeaderStartSlot));
    send(MSG_ID::protoChangeGeneral, {Value(rules::kLeaderStartSlot), Value(5)});
    EXPECT_EQ(record()["mPos"], Value(5));
}

// A new role fields the leader and one partner and owns a second in the reserve; the
// novice guide then buys three partners and puts them on grid slots 2, 9 and 3, which
// has to fill the grid's five places exactly, and a sixth is refused.
TEST_F(Handlers, ANewRoleHasRoomForTheGuidesThreePartners) {
    // Goes through the store on each call and returns a reference, so the checks see the heroes as
    // they stand after the latest request.
    auto heroes = [this]() -> const std::vector<HeroRecord>& { return h_.server.store().players().begin()->second.heroes; };
    // Finds a hero's current slot or reserve place; -1 means the role has no such hero, a value no
    // slot uses.
    auto placeOf = [&](int64_t heroId) {
        for (const auto& h : heroes())
            if (h.heroid == heroId) return h.id;
        return int64_t(-1);
    };
    Value roster = Harness::value(login_, MSG_ID::protoLoadGeneral, 0);
    std::vector<int64_t> grid, reserve;
    // Sorts the roster by id, up to 9 for the grid and above that for the reserve. The leader
    // isn't in this list: its position is in the record's mPos, so the grid part holds only the
    // partner.
    for (const auto& h : roster["HaveGetGenral"].asList())
        (h["id"].asInt() <= 9 ? grid : reserve).push_back(h["id"].asInt());
    EXPECT_EQ(grid, (std::vector<int64_t>{rules::kStartPartnerSlot}));
    EXPECT_EQ(reserve, (std::vector<int64_t>{rules::kFirstReserveId}));
    EXPECT_EQ(record()["mPos"], Value(rules::kLeaderStartSlot));

    ASSERT_GE(roster["NoHave"].size(), 3u);
    for (size_t i = 1; i <= 3; ++i) {
        int64_t heroId = roster["NoHave"][i]["heroid"].asInt();
        int64_t place = Harness::value(send(MSG_ID::protoAddGeneral, {Value(heroId)}), MSG_ID::protoAddGeneral, 0).asInt();
        // kFirstReserveId is taken by the second starting partner, so each recruit must get a
        // higher place.
        ASSERT_GT(place, rules::kFirstReserveId);
        // i starts at 1 to match the roster's indexing, while the array starts at 0: i = 1, 2, 3
        // gives slots 2, 9, 3. Leader, starting partner and these three make five.
        const int64_t slot = std::array<int64_t, 3>{2, 9, 3}[i - 1];
        send(MSG_ID::protoChangeGeneral, {Value(place), Value(slot)});
        EXPECT_EQ(placeOf(heroId), slot) << "placement " << i;
    }
    // Full now: the reserve partner cannot join, but may still swap with one standing there.
    send(MSG_ID::protoChangeGeneral, {Value(rules::kFirstReserveId), Value(8)});
    // The moves must neither lose nor double a hero: the stored count equals the owned and
    // recruitable entries listed at login.
    EXPECT_EQ(heroes().size(), roster["HaveGetGenral"].size() + roster["NoHave"].size());
    // Stays 0 if nobody is left at the first reserve place, which would mean that the refused move
    // went through.
    int64_t reserveHero = 0;
    for (const auto& h : heroes())
        if (h.id == rules::kFirstReserveId) reserveHero = h.heroid;
    ASSERT_NE(reserveHero, 0) << "the reserve partner joined a full grid";
    // Slot 9 is occupied, so this exchanges two partners and the number on the grid stays at five.
    send(MSG_ID::protoChangeGeneral, {Value(rules::kFirstReserveId), Value(9)});
    EXPECT_EQ(placeOf(reserveHero), 9);
}

TEST_F(Handlers, SkillUpgradeSpendsAPotionAndGold) {
    Value skills = Harness::value(login_, MSG_ID::protoLoginSkillData, 0);
    // The first skill of the first group, which belongs to the leader.
    Value key = skills[1][1];
    auto es = send(MSG_ID::protoSkillLevelUp, {Value(1), key, Value(4)});  // the leader, by 1
    auto reply = Harness::replyOf(es, MSG_ID::protoSkillLevelUp);
    ASSERT_EQ(reply.size(), 4u);
    EXPECT_EQ(reply[0], key);
    EXPECT_EQ(reply[1], Value(true));  // 10000 experience reaches level 2
    EXPECT_EQ(reply[2], Value(rules::kSkillPotionExp));
    // The reply gives the old key first and the new one last. A skill's key changes with its
    // level, so after reaching level 2 the two must differ.
    EXPECT_NE(reply[3], key);
    EXPECT_EQ(Harness::find(es, MSG_ID::protoRemoveMoney)->values(), (kz::Args{Value("mGold"), Value(rules::kSkillGoldPerPotion)}));
    // The client lowers its potion count itself: the server must not push the stack.
    EXPECT_FALSE(Harness::find(es, MSG_ID::protoObtainItem));
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoSkillLevelUp, {Value(1), Value("ID_nope"), Value(4)}),
                               MSG_ID::protoSkillLevelUp),
              (kz::Args{Value(false)}));
}

TEST_F(Handlers, ArenaFightAndResult) {
    Value arena = Harness::value(send(MSG_ID::protoLoadArena, {Value(0)}, true), MSG_ID::protoLoadArena, 0);
    int64_t own = arena["rank"].asInt();
    // The bots fill the ranks above, so a new role enters in last place.
    EXPECT_EQ(own, rules::kArenaBots + 1);
    ASSERT_GE(arena["msg"].size(), 1u);
    Value row = arena["msg"][1];
    ASSERT_EQ(row.size(), 5u);
    // The third field of an opponent's row is its rank, which the fight and result messages use to
    // name the opponent.
    int64_t rank = row[2].asInt();
    // The same message is accepted further down, once a fight with that rank has been asked for,
    // so the win depends on that earlier request.
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoResult, {Value(rank), Value(true)}, true), MSG_ID::protoResult),
              (kz::Args{Value(false)}));  // no fight asked for
    Value fight = Harness::value(send(MSG_ID::protoFight, {Value(rank), Value(1)}, true), MSG_ID::protoFight, 0);
    EXPECT_EQ(fight["mArenaID"], Value(rank));
    EXPECT_EQ(fight["mHeroData"]["mAttribute"].size(), 14u);
    auto es = send(MSG_ID::protoResult, {Value(rank), Value(true)}, true);
    Value award = Harness::value(es, MSG_ID::protoResult, 1);
    EXPECT_EQ(award["sw"], Value(rules::kArenaWinPrestige));
    EXPECT_TRUE(Harness::find(es, MSG_ID::protoObtainPrestige));
    // Loading the arena again shows that the winner took over the beaten opponent's rank.
    EXPECT_EQ(Harness::value(send(MSG_ID::protoLoadArena, {Value(0)}, true), MSG_ID::protoLoadArena, 0)["rank"],
              Value(rank));
    // A loss is a notify: nothing comes back.
    send(MSG_ID::protoFight, {Value(rank - 1), Value(1)}, true);
    EXPECT_TRUE(send(MSG_ID::protoResult, {Value(rank - 1), Value(false)}, true).empty());
}

TEST_F(Handlers, BagExpansionChecksTheCapacityItIsTold) {
    // Argument 0 of this login message is the bag's capacity and argument 1 its contents. The
    // variable has the same name as the namespace `bag`; bag::kCapacityStep still works because a
    // name before :: is never looked up as a variable.
    Value bag = Harness::value(login_, MSG_ID::protoLoginItemData, 0);
    auto es = send(MSG_ID::protoExpandBaggage, {bag});
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoExpandBaggage), (kz::Args{Value(bag.asInt() + bag::kCapacityStep)}));
    EXPECT_EQ(Harness::find(es, MSG_ID::protoRemoveMoney)->values(), (kz::Args{Value("mDiamond"), Value(bag::kExpandDiamonds)}));
    // Sends the old capacity a second time. It no longer matches the enlarged bag, so a repeated
    // request is refused instead of buying another expansion.
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoExpandBaggage, {bag}), MSG_ID::protoExpandBaggage), (kz::Args{Value(false)}));
}

TEST_F(Handlers, EnhancementPaysTheClientsPriceAndPushesThePiece) {
    // Bag key 1 is the first starting piece: white, one star, enhancement 0.
    auto es = send(MSG_ID::protoEquipStar, {Value(1)});
    // The reply holds the bag key, whether it worked, the new enhancement level and an error text,
    // empty on success.
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoEquipStar), (kz::Args{Value(1), Value(true), Value(1), Value("")}));
    auto paid = Harness::find(es, MSG_ID::protoRemoveMoney);
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->values()[0], Value("mGold"));
    // Only that something was paid is checked here, not the exact price.
    EXPECT_GT(paid->values()[1].asInt(), 0);
    // An item push carries the bag key in argument 0 and the item in argument 1.
    Value pushed = Harness::value(es, MSG_ID::protoObtainItem, 1);
    EXPECT_EQ(pushed["mQiangHua"], Value(1));
}

TEST_F(Handlers, GemsGoUpAndComeApart) {
    Value bag = Harness::value(login_, MSG_ID::protoLoginItemData, 1);
    int64_t gemKey = 0;
    // Items of mType 3 are gems. gemKey stays 0 when there is none, which the assertion below
    // catches. std::get throws if a key isn't an integer, so the bag has to be keyed by number.
    for (const auto& [k, item] : bag.asMap())
        if (item["mType"] == Value(3)) gemKey = std::get<int64_t>(k);
    ASSERT_GT(gemKey, 0);
    auto es = send(MSG_ID::protoRecruitOne, {Value(gemKey)});
    auto reply = Harness::replyOf(es, MSG_ID::protoRecruitOne);
    ASSERT_EQ(reply.size(), 4u);
    EXPECT_EQ(reply[1], Value(rules::kStartGems - 2));  // two gems went into the new one
    Value made = Harness::value(es, MSG_ID::protoObtainItem, 1);
    EXPECT_EQ(made["mType"], Value(3));
    // The new gem has a bag key of its own, and that key is what has to be taken apart.
    int64_t madeKey = Harness::value(es, MSG_ID::protoObtainItem, 0).asInt();
    es = send(MSG_ID::protoResloveGem, {Value(madeKey)});
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoResloveGem), (kz::Args{Value(madeKey), Value(0)}));
    Value back = Harness::value(es, MSG_ID::protoObtainItem, 1);
    // kStartGems - 2 were left after the upgrade and two come back, so the stack is at its
    // starting count again.
    EXPECT_EQ(back["mItemNum"], Value(rules::kStartGems));  // the two lower gems, on their old stack
}

// Refusals change nothing: the player's record is the same after them.
struct Refusal {
    // Becomes part of the test's name, so it must be unique and made of characters googletest
    // accepts there.
    const char* name;
    int id;
    kz::Args args;
    kz::Args reply;
    bool center = false;
};

class Refusals : public testing::TestWithParam<Refusal> {};

TEST_P(Refusals, AnswerAsTheClientExpectsAndChangeNothing) {
    Harness h;
    h.enterNewRole("refused", "pw-refused");
    // A copy, not a reference: it has to keep the state from before the request, or the comparison
    // would set the record against itself.
    PlayerRecord before = h.server.store().players().begin()->second.record;
    auto es = h.request(GetParam().id, GetParam().args, GetParam().center);
    EXPECT_EQ(Harness::replyOf(es, GetParam().id), GetParam().reply);
    // Compares the whole record, so a cost taken before the refusal would show. The heroes are
    // stored beside the record and aren't part of this comparison.
    EXPECT_EQ(h.server.store().players().begin()->second.record, before);
    // A bad request must be answered, not punished by dropping the connection.
    for (const auto& e : es) EXPECT_NE(e.name, "OnDisconnect");
}

// Refusals have no common shape, which is why each row spells out its reply: stage 5001 answers
// false, task 3000 repeats the id and adds 0, and 8008 begins with a null value and ends with a
// text. A new row needs the reply the client expects for that very message.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    testing::Values(
        Refusal{"StageIndexMismatch", 5001, {Value(2), Value(1), Value(1), Value(3)}, {Value(false)}},
        Refusal{"StageStarsOutOfRange", 5001, {Value(1), Value(1), Value(1), Value(4)}, {Value(false)}},
        Refusal{"StageNoArguments", 5001, {}, {Value(false)}},
        Refusal{"StageTextArguments", 5001, {Value("a"), Value("b"), Value("c"), Value("d")}, {Value(false)}},
        Refusal{"StarChestWithoutStars", 5011, {Value(1), Value(1)}, {Value(0)}},
        Refusal{"StarChestOutOfRange", 5011, {Value(9), Value(7)}, {Value(0)}},
        Refusal{"ChallengeWrongLevel", 5200, {Value(3)}, {Value(false)}},
        Refusal{"ChallengeResetAtLevelOne", 5202, {}, {Value(false)}},
        Refusal{"ChallengeSweepWithNothingToSweep", 5201, {}, {Value(false)}},
        Refusal{"TaskUnknown", 3000, {Value(55)}, {Value(55), Value(0)}},
        Refusal{"ChestNumberOutOfRange", 3010, {Value(5)}, {Value(0), Value(0)}},
        Refusal{"EnhanceUnknownItem", 8000, {Value(9999)}, {Value(9999), Value(false), Value(0), Value("no such item")}},
        Refusal{"HoleUnknownItem", 8008, {Value(9999)}, {Value(), Value(false), Value("no such item")}},
        Refusal{"GemDetachFromUnknownItem", 9001, {Value(9999), Value(1)}, {Value(), Value(false), Value("该孔没有宝石")}},
        Refusal{"GemUpgradeNotAGem", 9003, {Value(1)}, {Value(false)}},
        Refusal{"TrainUnknownHero", 28009, {Value(1), Value(55)}, {Value(false)}},
        Refusal{"TalentWrongRune", 19001, {Value(4), Value("ID_11"), Value(6)}, {Value("ID_11"), Value(false), Value("ID_11")}},
        Refusal{"ShopBuyWrongItem", 15020, {Value(1), Value(1), Value(1), Value("ID_999"), Value(1)}, {Value(0)}},
        Refusal{"ForgeRefreshBadType", 8004, {Value(7)}, {Value(false)}},
        Refusal{"SmeltWornOrMissing", 4015, {Value(Value::List{Value(999)}), Value(1)}, {Value(false)}},
        Refusal{"PrestigeWithoutPrestige", 15018, {Value("ID_1"), Value(1)}, {Value("ID_1"), Value(0)}},
        Refusal{"PrestigeKindMismatch", 15018, {Value("ID_12"), Value(1)}, {Value("ID_12"), Value(0)}},
        Refusal{"CreateGuildBelowLevelTwenty", 18024, {Value("公会"), Value(1), Value(100), Value(1)}, {Value(false)}, true},
        Refusal{"GuildInfoNoSuchGuild", 18028, {Value(1)}, {Value(false)}, true},
        Refusal{"RankingBadType", 26024, {Value(9)}, {Value(false), Value(9), Value(Value::List{}), Value("bad type")}, true},
        Refusal{"FightWithoutTarget", 26002, {}, {Value(false)}, true},
        Refusal{"OpenMailUnknown", 25003, {Value(42)}, {Value(false)}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Sends random arguments to the registered handlers and asks only that the connection survives and
// a proper request is still answered; the replies themselves aren't checked.
TEST(HandlersFuzz, GarbageArgumentsNeverBreakTheServer) {
    Harness h;
    h.enterNewRole("fuzz", "pw-fuzz");
    // A fixed seed, so that a failing run can be repeated.
    std::mt19937 rng(7);
    // A lambda can't call itself by name, so it receives itself as `self`; the written return type
    // is needed because it calls itself before a return type could be deduced.
    auto randomValue = [&](auto& self, int depth) -> Value {
        // Cases 5 and 6 build containers and are possible only down to depth 2. From depth 3 on
        // the choice is among the five plain values, so the recursion ends.
        switch (rng() % (depth > 2 ? 5 : 7)) {
        case 0: return Value();
        case 1: return Value(bool(rng() % 2));
        // The cast to a signed type comes before the subtraction, so the range is -50 to 149; in
        // unsigned arithmetic the small values would wrap to huge ones.
        case 2: return Value(int64_t(rng() % 200) - 50);
        case 3: return Value(double(rng() % 1000) / 7);
        case 4: return Value(std::string(rng() % 8, char('a' + rng() % 26)));
        case 5: {
            Value l = Value(Value::List{});
            for (size_t i = rng() % 4; i > 0; --i) l.push(self(self, depth + 1));
            return l;
        }
        default: {
            Value m;
            // Mixes an integer key with a text key, so handlers meet maps shaped both like lists
            // and like items.
            m.set(int64_t(rng() % 5), self(self, depth + 1));
            m.set("mItemID", self(self, depth + 1));
            return m;
        }
        }
    };
    std::vector<int> ids;
    // Ids without a handler are left out, so that no round is wasted on a message nothing would
    // handle.
    for (const auto& e : MSG_ID::all())
        if (h.server.world().handlers().find(e.id)) ids.push_back(e.id);
    for (int round = 0; round < 400; ++round) {
        int id = ids[rng() % ids.size()];
        kz::Args args;
        for (size_t i = rng() % 9; i > 0; --i) args.push_back(randomValue(randomValue, 0));
        // The route is picked without regard to the id, so handlers are also addressed over the
        // one the client wouldn't normally use for them.
        if (rng() % 2) h.net->Send(0, id, args);
        else h.net->Send2Center(0, id, args);
        // Pumping only in rounds 0, 20, 40 and so on lets messages pile up and arrive in bursts.
        if (round % 20 == 0) h.pump();
    }
    // Rounds 381 to 399 come after the last pump in the loop and still have to be delivered.
    h.pump();
    for (const auto& e : h.take()) EXPECT_NE(e.name, "OnDisconnect");
    // Still answering.
    EXPECT_FALSE(Harness::replyOf(h.request(MSG_ID::protoLoadMail, {}, true), MSG_ID::protoLoadMail).empty());
}

}  // namespace

// A star chest opens once, and only when the chapter's stars reach its threshold.
TEST_F(Handlers, AStarChestOpensOnceWithEnoughStars) {
    auto open = [this](int64_t chapter, int64_t chest) {
        return Harness::replyOf(send(MSG_ID::protoOpenBox, {Value(chapter), Value(chest)}), MSG_ID::protoOpenBox);
    };
    EXPECT_EQ(open(1, 1), (kz::Args{Value(0)})) << "no stars yet";
    // The stages go in ascending order because each win opens the next. Four wins with three stars
    // each make 12 stars, enough for the first chest but not for the second.
    for (int64_t stage = 1; stage <= 4; ++stage)
        ASSERT_NE(Harness::value(send(MSG_ID::protoCombatFinish, {Value(stage), Value(1), Value(stage), Value(3)}),
                                 MSG_ID::protoCombatFinish, 0),
                  Value(false))
            << stage;
    int64_t diamonds = record()["mDiamond"].asInt();
    EXPECT_EQ(open(1, 2), (kz::Args{Value(0)})) << "12 stars do not open the 20-star chest";
    EXPECT_EQ(open(1, 1), (kz::Args{Value(1)}));
    EXPECT_GT(record()["mDiamond"].asInt(), diamonds);
    // The opened chest is stored under chapter and then chest, which is how the next attempt can
    // be refused.
    EXPECT_TRUE(record()["mMapData"]["box"][1][1].asBool());
    EXPECT_EQ(open(1, 1), (kz::Args{Value(0)})) << "claimed once";
    EXPECT_EQ(open(2, 1), (kz::Args{Value(0)})) << "another chapter's stars are its own";
    // The numbers just outside the valid 1 to 3, and a negative one, get the ordinary refusal of
    // 0.
    for (int64_t chest : {0, 4, -1}) EXPECT_EQ(open(1, chest), (kz::Args{Value(0)})) << chest;
}
