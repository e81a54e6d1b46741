/*
 * Builds the leader creation screen and sends the player's choice to the server link. The chosen
 * hero number drives the head frames, the figure and the request, so clickRole changes all of its
 * traces together. Button actions hold the scene weakly and read the name field only when pressed.
 * The name lists live from init to onExit, and random names can be drawn only between the two.
 */
#include "splash/CreateHeroScene.h"

#include "Global.h"
#include "commonData/GameData.h"
#include "commonData/NameData.h"
#include "engine/Log.h"
#include "manager/ScreenClass.h"
#include "menu/EntryWidgets.h"
#include "net/NetManager.h"
#include "tools/LuaTool.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "dialog/DialogTool.h"

namespace {

const char* const kChosenFrame = "res/image/hero/hero_head_box_2.png";
const char* const kPlainFrame = "res/image/hero/hero_head_box_1.png";
// The figure stands behind every widget, in front of the background.
constexpr int kBackgroundZ = -2;
constexpr int kFigureZ = -1;

}  // namespace

std::shared_ptr<CreateHeroScene> CreateHeroScene::create(const ScreenContext& context) {
    // The scene is owned by a shared pointer before init runs, because init hands weak references
    // to itself to the buttons.
    auto scene = std::make_shared<CreateHeroScene>();
    scene->context_ = context;
    scene->init();
    return scene;
}

bool CreateHeroScene::init() {
    setName("CreateHeroScene");
    // Loaded before the widgets, since the name field is prefilled from these lists further down.
    names_ = Global::instance().LoadLua<NameData>("src.commonData.nameData");
    chosen_ = 1;

    auto background = engine::Sprite::create("res/image/chuangjianjuese_bg.jpg");
    background->setPosition(384, 568);
    background->setScale(1.2f);
    addChild(background, kBackgroundZ);

    // The scene owns the buttons and they own their actions; a strong reference in an action would
    // close a cycle and keep the scene alive for good.
    auto weak = weakSelf<CreateHeroScene>();
    for (int hero = 1; hero <= kHeroes; ++hero) {
        // Heads 1 to 4 are laid out from x = 159, 309, 459 and 609, before fitTop adjusts the
        // point.
        engine::Vec2 at = kit::fitTop(headX(hero), kHeadsY);
        std::string head = LuaTool::format("res/image/hero/hero_head_%d.png", {engine::Value(hero)});
        auto button = kit::imageButton(kit::sameImage(head), "", [weak, hero] {
            if (auto self = weak.lock()) self->clickRole(hero);
        });
        button->setPosition(at);
        addChild(button);
        heads_[size_t(hero - 1)] = button;
        auto frame = engine::Sprite::create(hero == chosen_ ? kChosenFrame : kPlainFrame);
        frame->setPosition(at);
        addChild(frame);
        frames_[size_t(hero - 1)] = frame;
    }
    showFigure();

    engine::Vec2 row = kit::fitBottom(384, kNameRowY);
    auto plate = engine::Sprite::create("res/image/chuangjianjuese_nichengtupian.png");
    // Only the height of the fitted point is used; the plate, the field and the dice have fixed x
    // positions along the row.
    plate->setPosition(184, row.y);
    addChild(plate);
    auto backing = engine::Sprite::create("res/image/chuangjianjuese_shurukuang.png");
    backing->setPosition(384, row.y);
    addChild(backing);
    nameField_ = engine::TextField::create(entry::text("please_input_role_name"), UITool::fontFile(), 30);
    nameField_->setMaxLength(15);
    nameField_->setTouchSize(engine::Size(260, 44));
    nameField_->setPosition(384, row.y);
    nameField_->setString(getName());
    addChild(nameField_);
    // A new draw replaces whatever the player has typed.
    auto dice = kit::imageButton("res/image/chuangjianjuese_shaizi.png", "", [weak] {
        if (auto self = weak.lock()) self->nameField_->setString(self->getName());
    });
    dice->setPosition(584, row.y);
    addChild(dice);

    auto enter = kit::imageButton("res/image/home_qianwanganniu.png", "", [weak] {
        if (auto self = weak.lock()) self->createRole(self->nameField_->getString());
    });
    enter->setTitleFontName(UITool::fontFile());
    enter->setTitleFontSize(20);
    enter->setTitleText(entry::text("into_game"));
    enter->setPosition(384, row.y - 100);
    addChild(enter);
    return true;
}

void CreateHeroScene::showFigure() {
    // There is no figure on the first call from init. Later the old one must leave the scene
    // first, or the figures would pile up.
    if (figure_) figure_->removeFromParent();
    figure_ =
        engine::Sprite::create(LuaTool::format("res/image/hero/hero_feature_%d.png", {engine::Value(chosen_)}));
    figure_->setPosition(384, 568);
    figure_->setScale(0.6f);
    addChild(figure_, kFigureZ);
}

void CreateHeroScene::clickRole(int hero) {
    // The range test guards the array indexes below; a second click on the chosen head changes
    // nothing.
    if (hero < 1 || hero > kHeroes || hero == chosen_) return;
    // The old frame is found through chosen_, so it must be reset before chosen_ changes. Going
    // from hero 1 to 3 makes frames_[0] plain and frames_[2] chosen.
    frames_[size_t(chosen_ - 1)]->setTexture(kPlainFrame);
    frames_[size_t(hero - 1)]->setTexture(kChosenFrame);
    chosen_ = hero;
    showFigure();
}

std::string CreateHeroScene::getName() const {
    // Without the lists, as after onExit, the name is empty.
    if (!names_) return "";
    return names_->randomRoleName();
}

void CreateHeroScene::createRole(const std::string& name) {
    context_.data->IS_FIRST_ENTER = true;
    // Creating the role is the game link's own session call, as logging in is.
    auto net = std::dynamic_pointer_cast<NetManager>(context_.link.lock());
    // The cast gives null both when the link is gone and when it is of another kind; no request is
    // sent then.
    if (!net) return;
    // Sent as typed, even empty: the server is the judge of names.
    net->createRole([](int64_t, int64_t) { DialogTool::hintByStr(entry::text("create_role_failed")); }, name, chosen_);
}

void CreateHeroScene::onEnter() {
    engine::Scene::onEnter();
    engine::log("CreateHeroScene enter");
}

void CreateHeroScene::onExit() {
    engine::log("CreateHeroScene exit");
    // The name lists are needed only while the scene is up.
    names_.reset();
    engine::Scene::onExit();
}

void registerCreateHeroScene() {
    registerScreenClass("src.splash.CreateHeroScene", createScreen<CreateHeroScene>);
}
