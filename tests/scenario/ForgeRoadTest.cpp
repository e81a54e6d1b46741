// Forging end to end against the local server: the forge view's cost line names the
// smelting value the forge really takes, so a player holding exactly that amount forges
// and one holding a point less is refused, by the view and by the server alike.
#include "PlayerServerFixture.h"

#include <optional>

#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/Strings.h"
#include "engine/Label.h"
#include "ui/smelt/SmeltLayer.h"

namespace scenario {
namespace {

class ForgeRoad : public LocalServerGame {
protected:
    void SetUp() override { enterNewRole("forgetester"); }

    std::shared_ptr<SmeltLayer> screen() { return std::dynamic_pointer_cast<SmeltLayer>(mainSlot()); }
    // Both copies of the smelting value, the server's and the mirror's, set to `value`,
    // and the forging view of the normal offer opened anew.
    std::shared_ptr<SmeltLayer> forgeViewWith(int64_t value) {
        serverPlayer().record.mRonglian = value;
        gameData.USER_MSG->mRonglian = value;
        openui("smelt");
        auto s = screen();
        if (!s || !tap(s->control("forgeTab"))) return nullptr;
        return screen();
    }
    // The two figures of the cost line: the price shown and the value held.
    static std::optional<std::pair<int64_t, int64_t>> costLine(const SmeltLayer& s) {
        auto label = std::dynamic_pointer_cast<engine::Label>(s.control("cost"));
        if (!label) return std::nullopt;
        const std::string& text = label->getString();
        auto slash = text.find('/');
        if (slash == std::string::npos) return std::nullopt;
        return std::make_pair(std::stoll(text.substr(0, slash)), std::stoll(text.substr(slash + 1)));
    }
    std::string hintText(int code) { return *Global::instance().STRINGS->errors->text(code); }
    size_t equipmentPieces() { return gameData.EQUIPS_MSG.size(); }
};

TEST_F(ForgeRoad, TheShownPriceForgesAndOneShortIsRefused) {
    auto s = forgeViewWith(0);
    ASSERT_NE(s, nullptr);
    auto line = costLine(*s);
    ASSERT_TRUE(line);
    const int64_t price = line->first;
    ASSERT_GT(price, 500) << "the offer adds a cost of its own to the base";

    // One short: the view refuses, and the server, asked all the same, refuses too.
    s = forgeViewWith(price - 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(costLine(*s), std::make_pair(price, price - 1));
    boot->forget();
    ASSERT_TRUE(tap(s->control("forge")));
    EXPECT_TRUE(hinted(hintText(612)));
    std::optional<Value::List> answer;
    net().send([&](int, const Value::List& values) { answer = values; }, MSG_ID::protoEquipForge,
               {Value(int64_t(1))});
    pump();
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->size(), 4u);
    EXPECT_EQ((*answer)[2], Value(price - 1)) << "nothing taken";
    EXPECT_EQ((*answer)[3], Value(612));

    // Exactly the shown price: forged, and all of it spent.
    s = forgeViewWith(price);
    ASSERT_NE(s, nullptr);
    size_t pieces = equipmentPieces();
    boot->forget();
    ASSERT_TRUE(tap(s->control("forge")));
    EXPECT_TRUE(hinted(hintText(610)));
    EXPECT_FALSE(hinted(hintText(612)));
    EXPECT_EQ(gameData.USER_MSG->mRonglian, 0);
    EXPECT_EQ(serverPlayer().record.mRonglian, 0);
    EXPECT_EQ(equipmentPieces(), pieces + 1) << "the forged piece is in the bag";
}

}  // namespace
}  // namespace scenario
