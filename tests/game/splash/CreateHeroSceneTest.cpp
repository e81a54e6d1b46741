// Leader creation: the first choice, choosing another head, the random names, and what
// entering sends and shows when the server link reports a refusal.
#include "game/menu/EntryFixture.h"
#include "commonData/NameData.h"
#include "splash/CreateHeroScene.h"
#include "rules/GameRandom.h"

namespace entrytest {
namespace {

// Drives the leader creation scene through taps and direct calls, and reads the outcome from the
// scene, the log and the calls recorded by the scripted server link. Each test starts from the
// link's OnCreateRole event, which has to bring up the scene before anything else can be used.
// Entering goes out as a CreateRole call, and refusals come back as OnCreateRoleError events.
class CreateHeroSceneTest : public EntryTest {
protected:
    void SetUp() override {
        native().fire("OnCreateRole", {1, 7001});
        boot.step();
        // The accessors below use hero() unchecked. A fatal failure here keeps the test body from
        // running on a null scene.
        ASSERT_NE(hero(), nullptr);
    }
    // Looks up the current scene on every call and gives null when it is of another type.
    CreateHeroScene* hero() { return dynamic_cast<CreateHeroScene*>(scene()); }
    std::vector<ScriptedNet::Call> creations() {
        std::vector<ScriptedNet::Call> out;
        for (const auto& c : native().calls)
            if (c.op == "CreateRole") out.push_back(c);
        return out;
    }
    // The chosen head is told by its frame image, so the tests compare resource names.
    bool framed(int h) { return hero()->headFrame(h)->getResourceName() == "res/image/hero/hero_head_box_2.png"; }
};

TEST_F(CreateHeroSceneTest, HeroOneIsChosenWhenBuilt) {
    EXPECT_EQ(hero()->chosenHero(), 1);
    for (int h = 1; h <= 4; ++h) EXPECT_EQ(framed(h), h == 1) << h;
    EXPECT_EQ(hero()->figure()->getResourceName(), "res/image/hero/hero_feature_1.png");
    EXPECT_FLOAT_EQ(hero()->figure()->getScale(), 0.6f);
    // The heads stand 150 apart, at x = 159, 309, 459 and 609.
    for (int h = 1; h <= 4; ++h) EXPECT_FLOAT_EQ(hero()->headButton(h)->getPositionX(), 9 + 150.0f * float(h));
    EXPECT_FALSE(hero()->nameField()->getString().empty());
    EXPECT_EQ(hero()->nameField()->getMaxLength(), 15);
}

TEST_F(CreateHeroSceneTest, TouchingAnotherHeadMovesTheFrameAndSwapsTheFigure) {
    // Kept so that the last check can see the old figure detached from the scene, not merely
    // covered by the new one.
    auto first = hero()->figure();
    ASSERT_TRUE(tap(hero()->headButton(1)));
    EXPECT_EQ(hero()->figure(), first);  // the chosen head changes nothing
    ASSERT_TRUE(tap(hero()->headButton(3)));
    EXPECT_EQ(hero()->chosenHero(), 3);
    for (int h = 1; h <= 4; ++h) EXPECT_EQ(framed(h), h == 3) << h;
    EXPECT_EQ(hero()->figure()->getResourceName(), "res/image/hero/hero_feature_3.png");
    EXPECT_EQ(first->getParent(), nullptr);
}

TEST_F(CreateHeroSceneTest, NamesJoinAFirstAndASecondPartAndTheDiceDrawsAgain) {
    auto names = Global::instance().LoadLua<NameData>("src.commonData.nameData");
    ASSERT_NE(names, nullptr);
    // Tries every pair of the two lists, since a joined name does not show where the first part
    // ends.
    auto composed = [&](const std::string& name) {
        for (const auto& a : names->man_name_first)
            for (const auto& b : names->man_name_last)
                if (a + b == name) return true;
        return false;
    };
    EXPECT_TRUE(composed(hero()->nameField()->getString()));
    GameRandom::instance().seed(3);
    std::string expected = hero()->getName();
    // Seeding again with 3 makes the dice repeat the draw getName() just made, so the expected
    // name is known in advance.
    GameRandom::instance().seed(3);
    // A known text lets the harness find the field on screen, and its height then gives the tap
    // position for the dice.
    hero()->nameField()->setString("typed");
    auto found = boot.harness().findText("typed");
    ASSERT_TRUE(found.has_value());
    // The dice: the button right of the field.
    boot.harness().tap(engine::Vec2(584, found->box.midY()));
    EXPECT_EQ(hero()->nameField()->getString(), expected);
    EXPECT_TRUE(composed(expected));
}

TEST_F(CreateHeroSceneTest, EnteringSendsTheNameAsTypedWithTheChosenHero) {
    hero()->clickRole(2);
    hero()->nameField()->setString("");
    auto enter = boot.harness().findText("进入游戏");
    ASSERT_TRUE(enter.has_value());
    boot.harness().tap(engine::Vec2(enter->box.midX(), enter->box.midY()));
    ASSERT_EQ(creations().size(), 1u);
    // The arguments are the name and then the hero number; 2 differs from the initial choice of 1.
    EXPECT_EQ(creations()[0].values, (kz::Args{Value(""), Value(2)}));
    EXPECT_TRUE(gameData.IS_FIRST_ENTER);
    EXPECT_FALSE(boot.harness().hasTextContaining("通信中"));
}

TEST_F(CreateHeroSceneTest, EachRefusalShowsTheHintOnceAndKeepsTheChoices) {
    hero()->clickRole(4);
    hero()->createRole("甲");
    hero()->createRole("乙");
    native().fire("OnCreateRoleError", {1, 2});
    native().fire("OnCreateRoleError", {1, 3});
    // Two attempts and two refusals leave one hint in the log.
    EXPECT_EQ(boot.log().count("创建角色失败"), 1u);
    EXPECT_EQ(hero()->chosenHero(), 4);
    EXPECT_NE(hero(), nullptr);
}

}  // namespace
}  // namespace entrytest
