// The arena, the challenge tower and the ranking boards across accounts on one server:
// who is offered to whom, a result the server never handed a fight out for, the rank a
// win takes from another account, the bought challenges, the tower's climb, reset and
// sweep, every ranking board computed from the accounts the server holds, and a stored
// board read seat by seat: saved back in its own shape, a seat that names no one passed
// over and kept.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>

#include "Harness.h"
#include "arenaprotocol.h"
#include "rules/Arena.h"
#include "server/Rules.h"

namespace {

using engine::Value;
using herogrid::test::Event;
using herogrid::test::Harness;
namespace rules = herogrid::server::rules;

// Each test builds its own harness and server. h_.net is the client currently speaking: newPlayer
// and as both replace it, so center, game and arena act for whichever account entered last. record
// and savedBoard bypass the client and look into the server's store, which lets a test check a
// reply and the state behind it separately.
class ArenaTower : public testing::Test {
protected:
    ArenaTower() : h_(options(&clock_)) {}
    static herogrid::server::ServerOptions options(int64_t* clock) {
        auto o = Harness::ephemeral(clock);
        o.designFolder = Harness::shippedDesignFolder();
        return o;
    }
    // Leaves the new account as the one h_.net speaks for. The password is derived from the
    // account name, which is what lets as log in again with nothing but that name. The id comes
    // from the store, so entering the role must have created the account first.
    int64_t newPlayer(const std::string& account, const std::string& role) {
        h_.net = h_.makeClient();
        h_.enterNewRole(account, "pw-" + account, role, 1);
        int64_t id = h_.server.store().findAccount(account)->userId;
        // Written straight into the stored record after the role has entered, so a test needs no
        // battles to reach level 20.
        h_.server.store().player(id)->record.mLevel = 20;
        return id;
    }
    // Switches to an account newPlayer has already made. The login is pumped through before
    // EnterConfirm is sent, and the final take discards what the login brought back, so a test
    // goes on from its own requests.
    void as(const std::string& account) {
        h_.net = h_.makeClient();
        h_.net->Login(account, "pw-" + account);
        h_.pump();
        h_.net->EnterConfirm();
        h_.pump();
        h_.take();
    }
    // The last argument of request is what separates center from game. In these tests the arena,
    // fight, result and ranking messages go through center, while the tower messages and the
    // bought challenge go through game.
    std::vector<Event> center(int id, kz::Args values) { return h_.request(id, std::move(values), true); }
    std::vector<Event> game(int id, kz::Args values = {}) { return h_.request(id, std::move(values), false); }
    Value arena() { return Harness::value(center(MSG_ID::protoLoadArena, {Value(0)}), MSG_ID::protoLoadArena, 0); }
    // Indexing a Value list by number counts from 1, so row[1] is the row's first entry, the name,
    // and row[2] is its rank.
    static std::set<std::string> names(const Value& record) {
        std::set<std::string> out;
        for (const Value& row : record["msg"].asList()) out.insert(row[1].asText());
        return out;
    }
    static int64_t rankOfName(const Value& record, const std::string& name) {
        for (const Value& row : record["msg"].asList())
            if (row[1].asText() == name) return row[2].asInt();
        // Ranks start at 1, so 0 cannot be mistaken for the rank of a listed name.
        return 0;
    }
    // Hands out a reference into the store, so a test can read what a request changed and also set
    // up the state for the next one.
    PlayerRecord& record(int64_t id) { return h_.server.store().player(id)->record; }
    // A stored board: the challengers in order, with `seated` put at their ranks (the
    // challengers they displace go to the end).
    static Value storedBoard(const std::map<int64_t, Value>& seated) {
        // A challenger is stored as its negated number and a role as its positive user id. Seating
        // ann at 3 gives -1, -2, ann, -4 and so on down to -kArenaBots, then -3, so the board
        // grows by one seat for each role. Ranks in seated outside 1 to kArenaBots are ignored.
        Value::List seats, displaced;
        for (int64_t rank = 1; rank <= rules::kArenaBots; ++rank) {
            auto it = seated.find(rank);
            seats.push_back(it == seated.end() ? Value(-rank) : it->second);
            if (it != seated.end()) displaced.push_back(Value(-rank));
        }
        seats.insert(seats.end(), displaced.begin(), displaced.end());
        return Value(std::move(seats));
    }
    // Replaces the shared document directly, as if this board had been saved earlier; the next
    // arena request then has to read it.
    void seatBoard(const Value& board) { h_.server.store().shared("arena") = board; }
    const Value& savedBoard() { return h_.server.store().readShared("arena"); }
    // Keeps the order of the list, so comparing the result checks the order of the offers as well
    // as their ranks.
    static std::vector<int64_t> ranks(const Value& list) {
        std::vector<int64_t> out;
        for (const Value& row : list["msg"].asList()) out.push_back(row[2].asInt());
        return out;
    }
    // Ranking rows are keyed by field name, unlike the arena's opponent rows, which are read by
    // position.
    static std::vector<std::string> boardNames(const Value& rows) {
        std::vector<std::string> out;
        for (const Value& row : rows.asList()) out.push_back(row["mName"].asText());
        return out;
    }

    // Must stay declared before h_. Members are initialised in declaration order, and the harness
    // is constructed from options that were given this clock's address.
    int64_t clock_ = 1717243200;
    Harness h_;
};

TEST_F(ArenaTower, ALonePlayerHasFiveOpponentsAndTwoAccountsMeet) {
    newPlayer("ann", "安");
    Value first = arena();
    // The challengers hold ranks 1 to kArenaBots, so the first account to open the arena comes in
    // one place behind them.
    EXPECT_EQ(first["rank"], Value(rules::kArenaBots + 1));
    ASSERT_EQ(first["msg"].size(), 5u) << "five opponents beside the own row";
    for (const Value& row : first["msg"].asList()) {
        ASSERT_EQ(row.size(), 5u);
        EXPECT_NE(row[2].asInt(), first["rank"].asInt()) << "the player is not its own opponent";
    }

    newPlayer("bob", "鲍");
    Value second = arena();
    // Ann opened the arena first and took kArenaBots + 1, which puts bob one place further down.
    // Swapping the two loads would swap these ranks.
    EXPECT_EQ(second["rank"], Value(rules::kArenaBots + 2));
    EXPECT_TRUE(names(second).contains("安"));
    EXPECT_EQ(second["msg"].size(), 5u);
    // Bob stands one place below ann, so her offers have to reach below her own rank for his name
    // to appear.
    as("ann");
    EXPECT_TRUE(names(arena()).contains("鲍")) << "the better-ranked player is offered the other account too";
}

TEST_F(ArenaTower, AResultForAFightNeverHandedOutIsRefused) {
    int64_t ann = newPlayer("ann", "安");
    Value board = arena();
    // The fifth and last opponent offered. Taking the rank from the list keeps the test
    // independent of which ranks the server chooses to offer.
    int64_t target = board["msg"][5][2].asInt();
    int64_t left = record(ann).mPvpDekaronNum;
    const kz::Args refused{Value(false)};
    // No fight has been requested yet, so a report naming a rank that really was offered is still
    // refused.
    EXPECT_EQ(Harness::replyOf(center(MSG_ID::protoResult, {Value(target), Value(true)}), MSG_ID::protoResult), refused);
    // A fight that is handed out answers with a map, while a refusal is the single value false, so
    // isMap tells the two apart.
    ASSERT_TRUE(Harness::value(center(MSG_ID::protoFight, {Value(target), Value(1)}), MSG_ID::protoFight, 0).isMap());
    // A rank other than the opponent's is no result of that fight.
    EXPECT_EQ(Harness::replyOf(center(MSG_ID::protoResult, {Value(target - 1), Value(true)}), MSG_ID::protoResult), refused);
    // Neither the refused reports nor asking for the fight has used up a challenge. The count
    // drops by one with the accepted result below.
    EXPECT_EQ(record(ann).mPvpDekaronNum, left);
    // The report with the wrong rank must not have used up the pending fight: the right rank is
    // still accepted afterwards.
    auto es = center(MSG_ID::protoResult, {Value(target), Value(true)});
    EXPECT_EQ(Harness::value(es, MSG_ID::protoResult, 0), Value(left - 1)) << "the reply carries the count left";
    EXPECT_TRUE(Harness::value(es, MSG_ID::protoResult, 1).isMap());
    // Once reported, the same fight is not paid twice.
    EXPECT_EQ(Harness::replyOf(center(MSG_ID::protoResult, {Value(target), Value(true)}), MSG_ID::protoResult), refused);
    EXPECT_EQ(arena()["rank"], Value(target)) << "the win took the better rank";
}

TEST_F(ArenaTower, AWinOverAnotherAccountSwapsTheirRanksAndTheFightCarriesItsLineUp) {
    newPlayer("ann", "安");
    // Loading the arena here also gives ann her place before bob arrives; the fight below
    // addresses her by this rank.
    int64_t annRank = arena()["rank"].asInt();
    newPlayer("bob", "鲍");
    Value board = arena();
    int64_t bobRank = board["rank"].asInt();
    // Ann has to be among bob's offers, at the rank she saw herself, before he can challenge her
    // there.
    ASSERT_EQ(rankOfName(board, "安"), annRank);
    Value fight = Harness::value(center(MSG_ID::protoFight, {Value(annRank), Value(1)}), MSG_ID::protoFight, 0);
    EXPECT_EQ(fight["mHeroData"]["mName"], Value("安"));
    EXPECT_GE(fight["mGeneralData"].size(), 1u) << "the account's own partners";
    ASSERT_TRUE(Harness::value(center(MSG_ID::protoResult, {Value(annRank), Value(true)}), MSG_ID::protoResult, 1).isMap());
    // Ann came in at kArenaBots + 1 and bob at kArenaBots + 2. After the win he holds the first of
    // these and she the second, which is checked from her own login as well.
    EXPECT_EQ(arena()["rank"], Value(annRank));
    as("ann");
    EXPECT_EQ(arena()["rank"], Value(bobRank));
}

TEST_F(ArenaTower, BoughtChallengesCostTheArenaPriceWithinTheDaysPurchases) {
    int64_t ann = newPlayer("ann", "安");
    // Enough for exactly one purchase: the 10 diamonds left over are what makes the second one
    // fail.
    record(ann).mDiamond = arena::kChallengePrice + 10;
    int64_t left = record(ann).mPvpDekaronNum;
    auto es = game(MSG_ID::protoPvpDekaronCountBuy);
    // The reply carries the challenges now available, then 1 for a purchase made or 0 for one
    // refused.
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoPvpDekaronCountBuy), (kz::Args{Value(left + 1), Value(1)}));
    EXPECT_EQ(record(ann).mDiamond, 10);
    EXPECT_TRUE(Harness::find(es, MSG_ID::protoSetPvpDekaronCountBuy));
    // Too few diamonds: refused with the count as it was.
    es = game(MSG_ID::protoPvpDekaronCountBuy);
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoPvpDekaronCountBuy), (kz::Args{Value(left + 1), Value(0)}));
    record(ann).mDiamond = 10000;
    // mPvpDekaronCount holds the purchases left, while mPvpDekaronNum holds the challenges left.
    // With 10000 diamonds in hand, the refusal that follows comes from the spent purchases and not
    // from the price.
    record(ann).mPvpDekaronCount = 0;
    es = game(MSG_ID::protoPvpDekaronCountBuy);
    EXPECT_EQ(Harness::value(es, MSG_ID::protoPvpDekaronCountBuy, 1), Value(0)) << "no purchases left today";
}

TEST_F(ArenaTower, TheTowerClimbsInOrderAndResetsAndSweepsWithinItsRules) {
    int64_t ann = newPlayer("ann", "安");
    // Reads the stored progress in the order the reset reply uses: the highest level reached, the
    // current level, the resets left. It looks at the record on each call, so it must be called
    // after the request it is compared with.
    auto climb = [&] {
        return kz::Args{Value(record(ann).mCurMaxTiaoZhanID), Value(record(ann).mCurTiaoZhanID), Value(record(ann).mTiaoZhan)};
    };
    const kz::Args refused{Value(false)};
    EXPECT_EQ(Harness::replyOf(game(MSG_ID::protoTiaoZhanReset), MSG_ID::protoTiaoZhanReset), refused) << "nothing to reset";
    EXPECT_EQ(Harness::replyOf(game(MSG_ID::protoTiaoZhanSaoDang), MSG_ID::protoTiaoZhanSaoDang), refused) << "nothing to sweep";
    // A new role stands at level 1, so level 2 cannot be won yet.
    EXPECT_EQ(Harness::replyOf(game(MSG_ID::protoTiaoZhan, {Value(2)}), MSG_ID::protoTiaoZhan), refused) << "not the current level";
    for (int64_t level = 1; level <= 3; ++level) {
        auto reply = Harness::replyOf(game(MSG_ID::protoTiaoZhan, {Value(level)}), MSG_ID::protoTiaoZhan);
        // A refusal has one value and a win has four, so this must hold before reply[1], the next
        // current level, is read.
        ASSERT_EQ(reply.size(), 4u) << level;
        EXPECT_EQ(reply[1], Value(level + 1));
    }
    int64_t resets = record(ann).mTiaoZhan;
    auto reset = Harness::replyOf(game(MSG_ID::protoTiaoZhanReset), MSG_ID::protoTiaoZhanReset);
    // Three wins brought both levels to 4. The reset puts the current level back to 1, keeps the
    // highest at 4 and uses one reset.
    EXPECT_EQ(reset, (kz::Args{Value(4), Value(1), Value(resets - 1)}));
    EXPECT_EQ(reset, climb());
    int64_t gold = record(ann).mGold;
    auto sweep = Harness::replyOf(game(MSG_ID::protoTiaoZhanSaoDang), MSG_ID::protoTiaoZhanSaoDang);
    // The sweep takes the current level from 1 back up to 4, paying for levels 1 to 3, and leaves
    // the number of resets alone.
    EXPECT_EQ(sweep, (kz::Args{Value(4), Value(4), Value(resets - 1)}));
    EXPECT_GT(record(ann).mGold, gold) << "the swept levels pay their rewards";
    EXPECT_EQ(Harness::replyOf(game(MSG_ID::protoTiaoZhanSaoDang), MSG_ID::protoTiaoZhanSaoDang), refused) << "already at the top";
    // The current level is 4 here, so neither number matches it, and a text has to be refused in
    // the same way as a wrong number.
    for (const Value& bad : {Value(0), Value(16), Value("x")})
        EXPECT_EQ(Harness::replyOf(game(MSG_ID::protoTiaoZhan, {bad}), MSG_ID::protoTiaoZhan), refused) << bad.toString();
}

TEST_F(ArenaTower, EveryRankingBoardComesFromTheAccountsHeld) {
    newPlayer("ann", "安");
    // Opening the arena gives each of the two accounts a place on its board. Cid, added further
    // down, skips this on purpose.
    arena();
    newPlayer("bob", "鲍");
    arena();
    for (int type = 1; type <= 4; ++type) {
        auto reply = Harness::replyOf(center(MSG_ID::protoLoadRankingList, {Value(type)}), MSG_ID::protoLoadRankingList);
        ASSERT_EQ(reply.size(), 4u) << type;
        EXPECT_EQ(reply[0], Value(true)) << type;
        EXPECT_EQ(reply[1], Value(type)) << type;
        EXPECT_TRUE(reply[2].isList()) << type;
    }
    // The arena board in board order: the bots hold the first places until beaten.
    Value arenaBoard = Harness::value(center(MSG_ID::protoLoadRankingList, {Value(2)}), MSG_ID::protoLoadRankingList, 2);
    ASSERT_GE(arenaBoard.size(), 1u);
    EXPECT_EQ(arenaBoard[1]["mName"], Value("挑战者1"));
    // The strongest account leads the combat-power board and its summary row, whether
    // or not it ever opened the arena.
    newPlayer("cid", "齐");
    // The other two accounts stay at level 20, so level 90 is enough to put cid in front.
    record(h_.server.store().findAccount("cid")->userId).mLevel = 90;
    // newPlayer left cid as the speaker. Asking as bob shows that the leader does not depend on
    // who asks.
    as("bob");
    Value power = Harness::value(center(MSG_ID::protoLoadRankingList, {Value(1)}), MSG_ID::protoLoadRankingList, 2);
    EXPECT_EQ(power[1]["mName"], Value("齐"));
    Value summary = Harness::value(center(MSG_ID::protoLoadRankingList, {Value(4)}), MSG_ID::protoLoadRankingList, 2);
    std::map<int64_t, std::string> first;
    // The summary's rows are told apart by mType, here 1 for combat power and 2 for the arena, the
    // same numbers that request those boards.
    for (const Value& row : summary.asList()) first[row["mType"].asInt()] = row["mName"].asText();
    EXPECT_EQ(first[1], "齐");
    EXPECT_EQ(first[2], "挑战者1");
}

TEST_F(ArenaTower, AStoredBoardIsReadSeatBySeatAndSavedBackInItsOwnShape) {
    int64_t ann = newPlayer("ann", "安");
    const Value before = storedBoard({{3, Value(ann)}});
    seatBoard(before);
    Value list = arena();
    EXPECT_EQ(list["rank"], Value(3)) << "the stored rank";
    // Rank 3 is ann's own, so the offers step over it and five opponents still come back.
    EXPECT_EQ(ranks(list), (std::vector<int64_t>{1, 2, 4, 5, 6}));
    EXPECT_EQ(list["msg"][1], (Value(Value::List{Value("挑战者1"), Value(1), Value(30000), Value(1), Value(30)})));
    EXPECT_EQ(savedBoard().toJson(true), before.toJson(true)) << "a list request writes nothing";

    ASSERT_TRUE(Harness::value(center(MSG_ID::protoFight, {Value(1), Value(1)}), MSG_ID::protoFight, 0).isMap());
    ASSERT_TRUE(Harness::value(center(MSG_ID::protoResult, {Value(1), Value(true)}), MSG_ID::protoResult, 1).isMap());
    // The two seats changed places and every other seat is as it was stored.
    Value after = before;
    // list() is the plain list counted from 0, so ranks 1 and 3 are entries 0 and 2. The board
    // goes from -1, -2, ann to ann, -2, -1.
    std::swap(after.list()[0], after.list()[2]);
    EXPECT_EQ(savedBoard().toJson(true), after.toJson(true));
}

// A seat that does not read, or reads as no challenger and no role, is logged and seats
// no one: no list offers it, no board shows a row for it, no fight is handed out against
// it, and it stays where it was stored while the seats around it change hands.
TEST_F(ArenaTower, AStoredSeatThatNamesNoOneIsPassedOverAndKept) {
    int64_t ann = newPlayer("ann", "安");
    // Every case below wins one fight, so the challenges must last for all six of them.
    record(ann).mPvpDekaronNum = 100;
    const kz::Args refused{Value(false)};
    // The first three seats are not whole numbers and are logged as dropped. The other three are,
    // but lead to no one: 0, an id with no account, and a negative number far beyond the
    // challengers. INT64_MIN also has no positive counterpart in int64_t, so simply negating it to
    // get a challenger number would overflow.
    const struct {
        const char* what;
        Value seat;
        const char* logged;
    } cases[] = {
        {"a text", Value("x"), "arena seat at rank 2 dropped"},
        {"a record", Value(Value::Map{}), "arena seat at rank 2 dropped"},
        {"a real", Value(1.5), "arena seat at rank 2 dropped"},
        {"no one", Value(0), "arena seat at rank 2 names no challenger and no role"},
        {"an account without a role", Value(int64_t(424242)), "arena seat at rank 2 names no challenger and no role"},
        {"a number past the challengers", Value(int64_t(INT64_MIN)), "arena seat at rank 2 names no challenger"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a message logged by an earlier case could satisfy the check on c.logged.
        h_.logCapture.clear();
        // Reseating the board in every round undoes the swap of the round before. The seats are
        // -1, the bad one, -3, ann, -5 and so on, with -2 and -4 at the end.
        const Value before = storedBoard({{2, c.seat}, {4, Value(ann)}});
        seatBoard(before);
        // Rank 2 is missing because its seat names no one, rank 4 because it is ann's own.
        EXPECT_EQ(ranks(arena()), (std::vector<int64_t>{1, 3, 5, 6, 7}));
        EXPECT_EQ(Harness::replyOf(center(MSG_ID::protoFight, {Value(2), Value(1)}), MSG_ID::protoFight), refused);

        Value board = Harness::value(center(MSG_ID::protoLoadRankingList, {Value(2)}), MSG_ID::protoLoadRankingList, 2);
        std::vector<std::string> names = boardNames(board);
        ASSERT_GE(names.size(), 3u);
        // The board closes up over the bad seat: rank 3 follows rank 1 directly, with no blank row
        // between them.
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
                  (std::vector<std::string>{"挑战者1", "挑战者3", "安"}));
        Value power = Harness::value(center(MSG_ID::protoLoadRankingList, {Value(1)}), MSG_ID::protoLoadRankingList, 2);
        EXPECT_EQ(power.size(), size_t(rules::kArenaBots)) << "a full board";
        EXPECT_EQ(Harness::replyOf(center(MSG_ID::protoLoadRankingList, {Value(4)}), MSG_ID::protoLoadRankingList)[0],
                  Value(true));
        EXPECT_TRUE(h_.logCapture.contains(c.logged)) << h_.logCapture.all();

        ASSERT_TRUE(Harness::value(center(MSG_ID::protoFight, {Value(1), Value(1)}), MSG_ID::protoFight, 0).isMap());
        ASSERT_TRUE(Harness::value(center(MSG_ID::protoResult, {Value(1), Value(true)}), MSG_ID::protoResult, 1).isMap());
        Value after = before;
        // Ann moves from rank 4 to rank 1, entries 3 and 0. The bad seat at entry 1 lies between
        // them and must come through the save unchanged.
        std::swap(after.list()[0], after.list()[3]);
        EXPECT_EQ(savedBoard().toJson(true), after.toJson(true)) << "the seat that names no one is kept as stored";
    }
}

}  // namespace
