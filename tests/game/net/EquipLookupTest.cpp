// What a hero wears, by equipment slot, read from the bag mirror.

#include "game/net/NetFixture.h"
#include "net/EquipLookup.h"

namespace {

using namespace nettest;

TEST_F(NetTest, WornEquipmentIsFoundBySlotForItsHeroOnly) {
    // Rows: 1 main hand, 2 off hand, 7 clothes, 19 main hand again.
    deliver(MSG_ID::protoLoginItemData, {40, Value(Value::Map{{Value::Key(int64_t(3)), item(1, 1, 1)},
                                                              {Value::Key(int64_t(5)), item(1, 7, 1)},
                                                              {Value::Key(int64_t(8)), item(1, 2, 6)},
                                                              {Value::Key(int64_t(9)), item(1, 19, 0)},
                                                              {Value::Key(int64_t(11)), item(1, 19, 1)},
                                                              {Value::Key(int64_t(12)), item(1, 99999, 1)},
                                                              {Value::Key(int64_t(20)), item(2, 1, 1, 4)}})});
    // Keys 3 and 11 both fall in the main hand, and 11 wins as the later one. Key 5 is clothes,
    // the third place. Key 20 also names row 1 and hero 1 but is of kind 2, not equipment;
    // otherwise it would have won the main hand instead.
    EXPECT_EQ(getEquipByHero(1), (std::array<int64_t, 6>{11, 0, 5, 0, 0, 0})) << "the later key wins a slot";
    EXPECT_EQ(getEquipByHero(6), (std::array<int64_t, 6>{0, 8, 0, 0, 0, 0}));
    EXPECT_EQ(getEquipByHero(0), (std::array<int64_t, 6>{9, 0, 0, 0, 0, 0})) << "0 is the bag itself";
    // A hero who wears nothing gets six zeros, so 0 in a place means an empty slot and bag keys
    // are expected to be nonzero.
    EXPECT_EQ(getEquipByHero(4), (std::array<int64_t, 6>{}));
    EXPECT_TRUE(boot.log().contains("no slot for item 99999"));
}

}  // namespace
