/*
 * Builds the settings popup and passes its switches on to the sound manager. Both switch rows come
 * from one table that names the images, the starting state, the toggle method and the member that
 * keeps the button. Afterwards each toggle decides by the manager's flag and sets the button's
 * highlight to match the new state. The account button closes the popup, changes the scene and,
 * off the desktop channel, calls the host.
 */
#include "ui/control/SystemControlLayer.h"

#include "Global.h"
#include "commonData/GameData.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "manager/MusicManager.h"
#include "manager/ScreenClass.h"
#include "menu/EntryWidgets.h"
#include "native/kz.h"
#include "splash/SplashScene.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "dialog/DialogTool.h"
#include "tools/Texts.h"

namespace {

// The frame: 508 by 408, centred on the canvas.
constexpr float kFrameWidth = 508;
constexpr float kFrameHeight = 408;
constexpr float kMusicRowY = 660;
constexpr float kSoundRowY = 560;
constexpr float kIconX = 250;
constexpr float kSwitchX = 500;
constexpr float kSwitchAccountY = 440;

}  // namespace

std::shared_ptr<SystemControlLayer> SystemControlLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<SystemControlLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

bool SystemControlLayer::init() {
    setName("SystemControlLayer");
    auto weak = weakSelf<SystemControlLayer>();
    DialogTool::addWindow(shared_from_this(), kFrameWidth, kFrameHeight, texts::get("control_title"), kit::removeWhenAlive(weak), 24);
    // The window helper adds the close button as a child named "close", so it can be fetched only
    // after addWindow; the cast gives null if that child is no button.
    close_ = std::dynamic_pointer_cast<engine::Button>(getChildByName("close"));

    // Without a sound manager both switches are drawn as on, and the toggles return without
    // changing anything.
    auto music = Global::instance().MusicManager;
    // The member pointers let one loop build both rows: toggle is the method a tap runs, and slot
    // is the field that receives the finished button.
    struct Row {
        const char* icon;
        const char* on;
        const char* off;
        float y;
        bool isOn;
        void (SystemControlLayer::*toggle)();
        engine::ButtonPtr SystemControlLayer::*slot;
    };
    const Row rows[] = {
        {"res/image/shezhi/shezhi_yinyuetubiao.png", "res/image/shezhi/shezhi_yinyuekaianniu.png",
         "res/image/shezhi/shezhi_yinyueguananniu.png", kMusicRowY, music ? music->bBackGroundMusic : true,
         &SystemControlLayer::toggleMusic, &SystemControlLayer::music_},
        {"res/image/shezhi/shezhi_yinxiaotubiao.png", "res/image/shezhi/shezhi_yinxiaokaianniu.png",
         "res/image/shezhi/shezhi_yinxiaoguananniu.png", kSoundRowY, music ? music->bSound : true,
         &SystemControlLayer::toggleSound, &SystemControlLayer::sound_},
    };
    for (const Row& row : rows) {
        auto icon = engine::Sprite::create(row.icon);
        icon->setPosition(kIconX, row.y);
        addChild(icon);
        // Copied out because the callback outlives the local table; capturing row by reference
        // would leave it dangling.
        auto toggle = row.toggle;
        // One button per switch: its pressed image is the off image, kept while off.
        auto button = kit::imageButton({row.on, row.off}, "", [weak, toggle] {
            if (auto self = weak.lock()) ((*self).*toggle)();
        });
        button->setPosition(kSwitchX, row.y);
        // Highlighted means off: a switch whose flag is false opens with its second image.
        button->setHighlighted(!row.isOn);
        addChild(button);
        this->*row.slot = button;
    }

    switchAccount_ = kit::imageButton("res/image/home_qianwanganniu.png", "", [weak] {
        if (auto self = weak.lock()) self->switchAccount();
    });
    switchAccount_->setTitleFontName(UITool::fontFile());
    switchAccount_->setTitleFontSize(24);
    switchAccount_->setTitleText(texts::get("control_switch_account"));
    switchAccount_->setPosition(384, kSwitchAccountY);
    addChild(switchAccount_);
    return true;
}

// The manager's flag picks the branch, not the button's look, so the two cannot drift apart
// through the look alone. Music is paused rather than ended, so switching it on can resume it.
void SystemControlLayer::toggleMusic() {
    auto music = Global::instance().MusicManager;
    if (!music) return;
    if (music->bBackGroundMusic) {
        music_->setHighlighted(true);
        music->pauseBackgroundMusic();
    } else {
        music_->setHighlighted(false);
        music->resumeBackgroundMusic();
    }
}

void SystemControlLayer::toggleSound() {
    auto music = Global::instance().MusicManager;
    if (!music) return;
    if (music->bSound) {
        sound_->setHighlighted(true);
        music->stopAllEffects();
    } else {
        sound_->setHighlighted(false);
        music->openAllEffects();
    }
}

// The popup leaves its parent first, yet context_ is still read at the end. That works because the
// button's callback holds a shared pointer to the layer for the whole call; another caller must do
// the same.
void SystemControlLayer::switchAccount() {
    removeFromParent();
    engine::Director::instance().replaceScene(SplashScene::create(SplashScene::kLoginMode));
    // The desktop login form takes the next account itself; a phone channel's account
    // service has to be asked to switch.
    if (!entry::isDesktopChannel())
        kz::ExTool::getInstance()->callJava(context_.data->AUTH_CLASS_PATH, "doSdkSwitchAccount", "flase");
}

void SystemControlLayer::onEnter() {
    engine::Layer::onEnter();
    engine::log("SystemControlLayer enter");
}

void SystemControlLayer::onExit() {
    engine::log("SystemControlLayer exit");
    engine::Layer::onExit();
}

void registerSystemControlLayer() {
    registerScreenClass("src.ui.control.SystemControlLayer", createScreen<SystemControlLayer>);
}
