// The arena's bought challenge end to end against the local server: the screen lets a
// purchase go exactly when the purse holds what the server then charges, so a purse one
// diamond short is stopped on the screen and a purse of the price is emptied by the
// server's own charge. The price is named only through the rule both sides read.
#include "PlayerServerFixture.h"

#include "commonData/CombatData.h"
#include "commonData/Errors.h"
#include "commonData/Strings.h"
#include "rules/Arena.h"
#include "ui/pvp/PvpLayer.h"

namespace scenario {
namespace {

class ArenaPrice : public LocalServerGame {
protected:
    void SetUp() override {
        COMBAT_DATA.resetBattleSettings();
        enterNewRole("arenabuyer");
    }
    void TearDown() override { COMBAT_DATA.resetBattleSettings(); }

    // The same purse on both sides, as after a diamond push.
    void setDiamonds(int64_t diamonds) {
        serverPlayer().record.mDiamond = diamonds;
        gameData.USER_MSG->mDiamond = diamonds;
    }
    int64_t serverCount(int64_t PlayerRecord::*field) { return serverPlayer().record.*field; }
    static std::string errorText(int code) { return *Global::instance().STRINGS->errors->text(code); }
};

TEST_F(ArenaPrice, TheScreenLetsAPurchaseGoExactlyWhenThePurseHoldsWhatTheServerCharges) {
    struct Case {
        const char* name;
        int64_t diamonds;
        bool bought;
    } cases[] = {
        {"one diamond short of the price", arena::kChallengePrice - 1, false},
        {"the price exactly", arena::kChallengePrice, true},
    };
    for (const Case& c : cases) {
        setDiamonds(c.diamonds);
        const int64_t left = serverCount(&PlayerRecord::mPvpDekaronNum);
        const int64_t purchases = serverCount(&PlayerRecord::mPvpDekaronCount);
        ASSERT_GT(purchases, 0) << c.name << ": a new role may buy challenges today";
        openui("pvp_ui");
        auto screen = std::dynamic_pointer_cast<PvpLayer>(sceneChild("PvpLayer"));
        ASSERT_NE(screen, nullptr) << c.name;
        boot->forget();
        ASSERT_TRUE(tap(screen->content()->getChildByName("buy"))) << c.name;

        const int64_t want = c.bought ? left + 1 : left;
        EXPECT_EQ(hinted(errorText(285)), !c.bought) << c.name << ": the screen's too-few-diamonds hint";
        EXPECT_EQ(serverCount(&PlayerRecord::mDiamond), c.bought ? 0 : c.diamonds) << c.name << ": the server's charge";
        EXPECT_EQ(gameData.USER_MSG->mDiamond, c.bought ? 0 : c.diamonds) << c.name << ": the mirror's purse";
        EXPECT_EQ(serverCount(&PlayerRecord::mPvpDekaronNum), want) << c.name;
        EXPECT_EQ(serverCount(&PlayerRecord::mPvpDekaronCount), c.bought ? purchases - 1 : purchases) << c.name;
        EXPECT_EQ(screen->challengesLeft(), want) << c.name << ": the count the screen shows";
        screen->removeFromParent();
        pump();
    }
}

}  // namespace
}  // namespace scenario
