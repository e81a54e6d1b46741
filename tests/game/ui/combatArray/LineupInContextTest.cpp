// The equipment choice built over a context of its own, with no start-up of the game: the
// list comes from the context's mirror and tables through the line-up rules, and wearing
// a piece changes that mirror, goes out on the context's link and asks the line-up to
// redraw through the context's bus, leaving the game's own mirror as it was.
#include "arenaprotocol.h"
#include "game/ui/ContextFixture.h"
#include "ui/combatArray/SelectEquipLayer.h"

namespace {

// Hero 1 is of class 1. Items: 1 sword (main hand, class 1), 3 bow (main hand, class 2),
// 2 shield (off hand, class 1).
std::shared_ptr<ItemRecord> piece(int64_t itemId, int64_t wearer) {
    auto item = std::make_shared<ItemRecord>();
    item->mType = 1, item->mItemID = itemId, item->mColor = 2, item->mItemNum = 1, item->mID = wearer;
    return item;
}

class LineupInContext : public screentest::InContext {
protected:
    void SetUp() override {
        InContext::SetUp();
        data.USER_MSG->heroid = 1;
        data.EQUIPS_MSG = {{21, piece(1, 1)}, {22, piece(1, 0)}, {23, piece(3, 0)}, {24, piece(2, 0)}};
        events->registerFn("showHero", [this](const CallManger::Args&) { ++redraws; });
    }

    int redraws = 0;
};

TEST_F(LineupInContext, TheChoiceListsAndWearsFromItsOwnMirror) {
    const size_t gameEquips = gameData.EQUIPS_MSG.size();
    auto mode = SelectEquipLayer::readArgs({int64_t(1), int64_t(1), int64_t(21), data.EQUIPS_MSG.at(21)}, context);
    ASSERT_TRUE(mode);
    auto choice = show(SelectEquipLayer::create(std::move(*mode), context));
    // The worn sword first, then the unworn main-hand piece that suits hero 1.
    std::vector<int64_t> listed;
    for (const auto& e : choice->entries()) listed.push_back(e.bagKey);
    EXPECT_EQ(listed, (std::vector<int64_t>{21, 22}));

    ASSERT_TRUE(harness.tap(*choice->entryButton(1)));
    EXPECT_EQ(data.EQUIPS_MSG.at(21)->mID, 0);
    EXPECT_EQ(data.EQUIPS_MSG.at(22)->mID, 1);
    ASSERT_EQ(link->sent.size(), 2u);
    for (const auto& s : link->sent) {
        EXPECT_EQ(s.messageId, MSG_ID::protoChangeItemPos);
        EXPECT_FALSE(s.center);
    }
    EXPECT_EQ(link->sent[0].values, (engine::Value::List{engine::Value(int64_t(21)), engine::Value(int64_t(0))}));
    EXPECT_EQ(link->sent[1].values, (engine::Value::List{engine::Value(int64_t(22)), engine::Value(int64_t(1))}));
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(choice->getParent(), nullptr);
    EXPECT_EQ(gameData.EQUIPS_MSG.size(), gameEquips) << "the game's mirror is not touched";
}

}  // namespace
