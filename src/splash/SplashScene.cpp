/*
 * Shows the splash backdrop and either runs the loading steps or goes straight to the account
 * layer. Loading is a task called by a scheduled callback, one step a call, so the bar can move
 * between atlas loads. The last step clears the task and calls initGame, where both modes meet.
 */
#include "splash/SplashScene.h"

#include "engine/Resources.h"
#include "manager/ScreenClass.h"
#include "tools/ScreenKit.h"
#include "splash/LogInLayer.h"
#include "tools/Texts.h"
#include "tools/UITool.h"

namespace {

const char* const kFrameKey = "SplashScene.frame";
constexpr float kTroughY = 100;
// The fill starts at the trough's left end, 306 points left of its centre.
constexpr float kFillFromCentre = 306;

}  // namespace

std::shared_ptr<SplashScene> SplashScene::create(int uiType, const ScreenContext& context) {
    auto scene = std::make_shared<SplashScene>();
    // The context must be set before init, which in login mode already passes it to the account
    // layer.
    scene->context_ = context;
    scene->init(uiType);
    return scene;
}

bool SplashScene::init(int uiType) {
    mode_ = uiType;
    setName("SplashScene");
    auto background = engine::Layer::create();
    auto backdrop = engine::Sprite::create("res/image/login_bg.jpg");
    backdrop->setPosition(384, 568);
    background->addChild(backdrop);
    addChild(background);

    // Any mode other than kLoadingMode opens the account layer at once.
    if (mode_ == kLoadingMode) loading();
    else initGame();
    return true;
}

// Steps outside 25 to 29 load nothing and only advance the bar.
std::vector<const char*> SplashScene::atlasesOfStep(int step) {
    switch (step) {
    case 25: return {"res/image/eff/TalentImgEff.plist"};
    case 26: return {"res/image/eff/uiImgEff.plist"};
    case 27: return {"res/image/eff/buffImgEff.plist"};
    case 28: return {"res/image/eff/beAtkImgEff_1.plist", "res/image/eff/beAtkImgEff_2.plist"};
    case 29:
        return {"res/image/eff/xhSkillEff.plist", "res/image/eff/atkImgEff_1.plist", "res/image/eff/atkImgEff_2.plist"};
    default: return {};
    }
}

void SplashScene::loading() {
    loadingLayer_ = engine::Layer::create();
    engine::Vec2 trough = kit::fitBottom(384, kTroughY);
    auto troughSprite = engine::Sprite::create("res/image/home_jingyancao.png");
    troughSprite->setPosition(trough);
    loadingLayer_->addChild(troughSprite);
    auto text = UITool::createLabel(texts::get("splash_loading"), 30);
    text->setPosition(trough.x, trough.y - 30);
    loadingLayer_->addChild(text);
    fill_ = engine::Sprite::create("res/image/home_jingyanjindutiao.png");
    // With the anchor at the left end, scaling along x makes the fill grow to the right from a
    // fixed edge.
    fill_->setAnchorPoint(engine::Vec2(0, 0.5f));
    fill_->setPosition(trough.x - kFillFromCentre, trough.y);
    fill_->setScaleX(0);
    loadingLayer_->addChild(fill_);
    addChild(loadingLayer_);

    // Step and task are only prepared here; nothing runs until onEnter schedules the callback.
    step_ = 1;
    auto weak = weakSelf<SplashScene>();
    task_ = [weak] {
        if (auto self = weak.lock()) self->loadingStepTask();
    };
}

void SplashScene::loadingStepTask() {
    // Tested before any work, so the final step loads no atlas and swaps the layers instead.
    // Clearing the task makes later callbacks return early, so initGame runs once.
    if (step_ == kLoadingSteps) {
        task_ = nullptr;
        initGame();
        return;
    }
    for (const char* atlas : atlasesOfStep(step_)) engine::Resources::instance().addSpriteFrames(atlas);
    // The casts matter: integer division would give 0 for every step drawn here.
    fill_->setScaleX(float(step_) / float(kLoadingSteps));
    ++step_;
}

void SplashScene::initGame() {
    // In login mode there is no loading layer. The fill belongs to that layer, so its pointer is
    // dropped along with it.
    if (loadingLayer_) {
        loadingLayer_->removeFromParent();
        loadingLayer_.reset();
        fill_.reset();
    }
    addChild(LogInLayer::create(context_));
}

void SplashScene::onEnter() {
    engine::Scene::onEnter();
    auto weak = weakSelf<SplashScene>();
    // Paired with the unschedule in onExit through the same key. Step and task outlive an exit, so
    // entering again resumes where loading stopped.
    schedule(
        [weak](float) {
            auto self = weak.lock();
            if (!self || !self->task_) return;
            // The task may clear itself; run a copy.
            auto task = self->task_;
            task();
        },
        0, kFrameKey);
}

void SplashScene::onExit() {
    unschedule(kFrameKey);
    engine::Scene::onExit();
}

void registerSplashScene() {
    // Requested as "src/splash/SplashScene.lua"; every form of the path reaches this.
    registerScreenClass("src.splash.SplashScene", [](const ScreenContext& context,
                                                     const ScreenArgs& args) -> engine::NodePtr {
        // A missing first argument opens the scene in loading mode.
        return SplashScene::create(int(argInt(args, 0).value_or(SplashScene::kLoadingMode)), context);
    });
}
