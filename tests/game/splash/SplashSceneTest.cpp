// The splash scene: thirty loading frames with the atlases put into the cache on the
// five frames before the last, then the login form; login mode shows the form at once
// and loads nothing.
#include "game/menu/EntryFixture.h"
#include "engine/Resources.h"
#include "splash/LogInLayer.h"
#include "splash/SplashScene.h"

namespace entrytest {
namespace {

class SplashSceneTest : public EntryTest {
protected:
    SplashScene* splash() { return dynamic_cast<SplashScene*>(scene()); }
    bool loginShown() {
        for (const auto& child : scene()->getChildren())
            if (std::dynamic_pointer_cast<LogInLayer>(child)) return true;
        return false;
    }
    static bool cached(const char* frame) { return engine::Resources::instance().hasSpriteFrame(frame); }
};

TEST_F(SplashSceneTest, AtlasesByLoadingStep) {
    using V = std::vector<std::string>;
    auto of = [](int step) {
        V names;
        for (const char* n : SplashScene::atlasesOfStep(step)) names.push_back(n);
        return names;
    };
    EXPECT_EQ(of(25), V{"res/image/eff/TalentImgEff.plist"});
    EXPECT_EQ(of(26), V{"res/image/eff/uiImgEff.plist"});
    EXPECT_EQ(of(27), V{"res/image/eff/buffImgEff.plist"});
    EXPECT_EQ(of(28), (V{"res/image/eff/beAtkImgEff_1.plist", "res/image/eff/beAtkImgEff_2.plist"}));
    EXPECT_EQ(of(29), (V{"res/image/eff/xhSkillEff.plist", "res/image/eff/atkImgEff_1.plist",
                         "res/image/eff/atkImgEff_2.plist"}));
    for (int step : {1, 24, 30}) EXPECT_TRUE(of(step).empty()) << step;
}

TEST_F(SplashSceneTest, LoadingFillsTheBarOverThirtyFramesThenShowsTheLoginForm) {
    // Start-up ran the first frame: step 1 is done.
    ASSERT_NE(splash(), nullptr);
    EXPECT_EQ(splash()->mode(), SplashScene::kLoadingMode);
    ASSERT_NE(splash()->loadingFill(), nullptr);
    EXPECT_FLOAT_EQ(splash()->loadingFill()->getScaleX(), 1.0f / 30);
    EXPECT_TRUE(boot.harness().hasTextContaining("玩命加载中..."));

    // Which sample frame of each atlas is cached after each of the frames 24 to 29.
    const std::pair<int, const char*> arrivals[] = {{25, "talent_1_1.png"}, {26, "10001.png"},  {27, "buff_1_1.png"},
                                                   {28, "be_atk_1_1.png"}, {28, "be_atk_2_1.png"}, {29, "skill_1_1.png"},
                                                   {29, "atk_1_1.png"},    {29, "atk_2_1.png"}};
    for (int frame = 2; frame <= 29; ++frame) {
        boot.step();
        for (auto [step, sample] : arrivals) EXPECT_EQ(cached(sample), frame >= step) << sample << " at frame " << frame;
        EXPECT_FALSE(loginShown()) << "frame " << frame;
    }
    EXPECT_FLOAT_EQ(splash()->loadingFill()->getScaleX(), 29.0f / 30);

    boot.step();  // the thirtieth
    EXPECT_TRUE(loginShown());
    EXPECT_EQ(splash()->loadingLayer(), nullptr);
    EXPECT_FALSE(boot.harness().hasTextContaining("玩命加载中..."));
    EXPECT_TRUE(boot.harness().findText("登录").has_value());
}

TEST_F(SplashSceneTest, LoginModeShowsTheFormAtOnceAndLoadsNothing) {
    engine::Director::instance().replaceScene(SplashScene::create(SplashScene::kLoginMode));
    boot.step();
    ASSERT_NE(splash(), nullptr);
    EXPECT_TRUE(loginShown());
    EXPECT_EQ(splash()->loadingLayer(), nullptr);
    boot.step(40);
    EXPECT_FALSE(cached("10001.png"));
    EXPECT_FALSE(boot.harness().hasTextContaining("玩命加载中..."));
}

}  // namespace
}  // namespace entrytest
