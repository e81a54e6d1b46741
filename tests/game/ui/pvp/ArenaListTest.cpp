// The arena list the screen is opened with: the player's own row goes first, built from
// the player record and the rank the reply gives, and a reply without its record opens
// nothing.
#include <gtest/gtest.h>

#include "commonData/Records.h"
#include "support/LogCapture.h"
#include "ui/pvp/ArenaList.h"

namespace {

using engine::Value;

// Calls the list builder as a plain function, with no screen or server: a reply, a player record
// and a number go in, and a record with "rank" and "msg" or an empty optional comes out. Rows are
// lists read by position, so whole rows are compared and a swapped field fails.
Value opponent(const std::string& name, int64_t rank) {
    return Value(Value::List{Value(name), Value(rank), Value(900), Value(2), Value(12)});
}

Value arenaRecord(Value rank, Value::List rows) {
    Value record(Value::Map{});
    record.set("rank", std::move(rank));
    record.set("msg", Value(std::move(rows)));
    return record;
}

TEST(ArenaList, TheOwnRowGoesFirstBeforeTheOpponents) {
    PlayerRecord player;
    player.mRoleName = "勇者";
    player.heroid = 3;
    player.mLevel = 25;
    struct Case {
        const char* what;
        const PlayerRecord* player;
        Value::List opponents;
        Value expectOwn;
    };
    const Case cases[] = {
        {"two opponents", &player, {opponent("甲", 4), opponent("乙", 9)},
         Value(Value::List{Value("勇者"), Value(7), Value(1234), Value(3), Value(25)})},
        {"no opponents yet", &player, {}, Value(Value::List{Value("勇者"), Value(7), Value(1234), Value(3), Value(25)})},
        {"no player record: a nameless level-1 row", nullptr, {opponent("甲", 4)},
         Value(Value::List{Value(""), Value(7), Value(1234), Value(0), Value(1)})},
    };
    for (const Case& c : cases) {
        // In the first case 7 comes from the reply, 1234 from the last argument, and the name, 3
        // and 25 from the player, giving ("勇者", 7, 1234, 3, 25).
        auto list = arena::listWithOwnRow({arenaRecord(Value(7), c.opponents)}, c.player, 1234);
        ASSERT_TRUE(list.has_value()) << c.what;
        const Value::List& rows = (*list)["msg"].asList();
        ASSERT_EQ(rows.size(), c.opponents.size() + 1) << c.what;
        EXPECT_EQ(rows[0], c.expectOwn) << c.what;
        // Opponents move down one place and keep their order and contents.
        for (size_t i = 0; i < c.opponents.size(); ++i) EXPECT_EQ(rows[i + 1], c.opponents[i]) << c.what;
        EXPECT_EQ((*list)["rank"], Value(7)) << c.what;
    }
}

TEST(ArenaList, AReplyWithoutItsRecordGivesNoList) {
    // Must exist before the calls, so that their log lines are counted.
    herogrid::test::LogCapture log;
    // No value at all, a number, and a bare string that merely equals a key's name: each is
    // dropped with one log line, hence 3.
    for (const Value::List& reply : {Value::List{}, Value::List{Value(1)}, Value::List{Value("msg")}})
        EXPECT_FALSE(arena::listWithOwnRow(reply, nullptr, 0).has_value()) << Value(reply).toString();
    EXPECT_EQ(log.count("arena: list reply without its record dropped"), 3u);
}

}  // namespace
