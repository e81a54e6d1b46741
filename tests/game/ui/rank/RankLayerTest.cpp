// The ranking boards: the hub by the summary (order kept, rows of an unknown board or
// hero left out, guild levels from experience, each button opening its board), the full
// boards with every row, medals on the first three and digits after, the panel a reply
// opens following the type it carries, and the replies that open nothing.
#include "game/ui/ArenaFixture.h"
#include "engine/LabelAtlas.h"
#include "ui/rank/RankBoardLayer.h"
#include "ui/rank/RankLayer.h"

namespace arenatest {
namespace {

Value summary(int64_t type, int64_t hero, const char* name, int64_t value) {
    Value r = record({{"mType", type}, {"mFraction", hero}});
    if (type == 3) {
        r.set("mUnionName", name);
        r.set("mLevel", value);
    } else {
        r.set("mName", name);
        r.set("mCapality", value);
    }
    return r;
}

Value boardRows(int n) {
    Value rows(Value::List{});
    for (int i = 1; i <= n; ++i)
        rows.push(record({{"mName", "玩家" + std::to_string(i)}, {"mLevel", 30 - i}, {"mFraction", (i - 1) % 4 + 1},
                          {"mCapality", 10000 - 10 * i}}));
    return rows;
}

class RankTest : public ArenaTest {
protected:
    void SetUp() override {
        ArenaTest::SetUp();
        enterMainScene();
    }
    void reply(int type, const Value& rows, bool state = true) {
        deliver(MSG_ID::protoLoadRankingList, {Value(state), Value(type), rows, Value("")});
    }
};

TEST_F(RankTest, TheHubShowsTheSummaryInItsOrderAndSkipsRowsItCannotShow) {
    openui("rank");
    EXPECT_EQ(lastSent(MSG_ID::protoLoadRankingList), (Value::List{Value(4)}));
    Value rows = list({summary(3, 1, "铁骑会", 1999), summary(9, 1, "谁", 5), summary(1, 2, "强者", 8000),
                       record({{"mFraction", 1}, {"mName", "无类型"}}), summary(2, 999, "无名英雄", 7000),
                       summary(2, 3, "冠军", 7500)});
    reply(4, rows);
    auto hub = slot<RankLayer>();
    ASSERT_NE(hub, nullptr);
    std::vector<int64_t> types;
    for (const auto& r : hub->rows()) types.push_back(r.mType);
    EXPECT_EQ(types, (std::vector<int64_t>{3, 1, 2}));
    ASSERT_EQ(hub->list()->getItems().size(), 3u);
    auto& h = boot.harness();
    EXPECT_TRUE(h.findText("第一公会：铁骑会"));
    EXPECT_TRUE(h.findText("第一战力：强者"));
    EXPECT_TRUE(h.findText("竞技冠军：冠军"));
    EXPECT_FALSE(h.hasTextContaining("无名英雄"));
    EXPECT_FALSE(h.hasTextContaining("无类型"));
    EXPECT_TRUE(h.findText("公会等级："));

    // Each button opens its own board.
    const std::pair<size_t, int> buttons[] = {{0, 3}, {1, 1}, {2, 2}};
    for (auto [index, type] : buttons) {
        ASSERT_TRUE(tap(hub->moreButton(index))) << index;
        EXPECT_EQ(lastSent(MSG_ID::protoLoadRankingList), (Value::List{Value(type)})) << index;
        reply(type, Value(Value::List{}));
        auto panel = scene()->getChildren().back();
        ASSERT_NE(panel, hub) << index;
        EXPECT_EQ(panel->getName(), type == 3 ? "GonghuiPaihangLayer" : type == 1 ? "AtkRankLayer" : "PvpRankLayer");
        panel->removeFromParent();
    }
}

TEST_F(RankTest, TheGuildCellShowsALevelNotTheExperience) {
    const std::pair<int64_t, int> cases[] = {{1999, 1}, {2000, 2}, {1000000, 10}, {5000000, 10}};
    for (auto [exp, level] : cases) {
        openui("rank");
        reply(4, list({summary(3, 1, "铁骑会", exp)}));
        auto hub = slot<RankLayer>();
        ASSERT_NE(hub, nullptr);
        auto cell = hub->list()->getItems().at(0);
        auto value = cell->getChildByName("value");
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->readableText().value_or(""), std::to_string(level)) << exp;
    }
}

TEST_F(RankTest, ABoardShowsEveryRowWithMedalsOnTheFirstThree) {
    openui("rank_atk");
    EXPECT_EQ(lastSent(MSG_ID::protoLoadRankingList), (Value::List{Value(1)}));
    reply(1, boardRows(25));
    auto board = onScene<AtkRankLayer>();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->list()->getItems().size(), 25u);
    for (int place = 1; place <= 25; ++place) {
        auto cell = board->list()->getItems()[size_t(place - 1)];
        EXPECT_EQ(cell->getName(), "place" + std::to_string(place));
        bool medal = cell->getChildByName("medal") != nullptr;
        EXPECT_EQ(medal, place <= 3) << place;
        if (!medal) {
            auto plate = cell->getChildByName("digits");
            ASSERT_NE(plate, nullptr) << place;
            auto digits = std::dynamic_pointer_cast<engine::LabelAtlas>(plate->getChildByName("place"));
            ASSERT_NE(digits, nullptr) << place;
            EXPECT_EQ(digits->getString(), std::to_string(place));
        }
    }
    EXPECT_TRUE(boot.harness().findText("显示服务器战力榜前20名"));
    ASSERT_TRUE(tap(board->getChildByName("close")));
    EXPECT_EQ(onScene<AtkRankLayer>(), nullptr);
}

TEST_F(RankTest, TheBoardOpenedIsTheTypeTheReplyCarries) {
    // Asked for the combat-power board, answered with the arena one.
    openui("rank_atk");
    reply(2, boardRows(4));
    EXPECT_EQ(onScene<AtkRankLayer>(), nullptr);
    auto board = onScene<PvpRankLayer>();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(boot.harness().findText("竞技榜"));
    board->removeFromParent();

    // A row of an unknown hero or without a power is left out; the others keep their places.
    Value rows = boardRows(4);
    rows.list()[1].set("mFraction", Value(999));
    rows.list()[2].map().erase(Value::Key(std::string("mCapality")));
    openui("rank_pvp");
    reply(2, rows);
    board = onScene<PvpRankLayer>();
    ASSERT_NE(board, nullptr);
    std::vector<int64_t> places;
    for (const auto& r : board->rows()) places.push_back(r.place);
    EXPECT_EQ(places, (std::vector<int64_t>{1, 4}));
    board->removeFromParent();

    // An empty list is a board with no rows; a false state opens nothing.
    openui("rank_pvp");
    reply(2, Value(Value::List{}));
    board = onScene<PvpRankLayer>();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->list()->getItems().empty());
    board->removeFromParent();
    openui("rank_pvp");
    reply(2, boardRows(3), false);
    EXPECT_EQ(onScene<PvpRankLayer>(), nullptr);
}

}  // namespace
}  // namespace arenatest
