/*
 * Builds the login form, checks its two texts and hands them to the server link. The row, button
 * and login helpers are static because the registration form uses them too, which keeps both forms
 * alike and gives every login the same callback. Account and password are written to the local
 * settings only when the server reports success. Opening the registration form replaces this layer
 * under the same parent.
 */
#include "splash/LogInLayer.h"

#include "Global.h"
#include "manager/LocalDataManager.h"
#include "manager/ScreenClass.h"
#include "menu/EntryWidgets.h"
#include "net/NetManager.h"
#include "net/WaitDialog.h"
#include "splash/RegisterLayer.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "dialog/DialogTool.h"

namespace {

constexpr float kFieldWidth = 300;
constexpr float kFieldHeight = 44;

}  // namespace

std::shared_ptr<LogInLayer> LogInLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<LogInLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

bool LogInLayer::init() {
    setName("LogInLayer");
    // Off the desktop channel the layer ends here, so both field pointers stay null.
    if (!entry::isDesktopChannel()) return true;

    auto settings = Global::instance().LocalDataManager;
    account_ = addFieldRow(*this, "account", "please_input_account", kAccountRowY, false);
    password_ = addFieldRow(*this, "password", "please_input_password", kAccountRowY - kRowGap, true);
    // Without local settings the form still works; its fields just start blank.
    if (settings) {
        account_->setString(settings->getStringForKey(LocalDataManager::kUserName));
        password_->setString(settings->getStringForKey(LocalDataManager::kUserPassword));
    }

    auto weak = weakSelf<LogInLayer>();
    addFormButton(*this, "register_str", kLeftButtonX, kButtonsY, [weak] {
        if (auto self = weak.lock()) self->openRegister();
    });
    addFormButton(*this, "login_str", kRightButtonX, kButtonsY, [weak] {
        // The texts are read at the moment of the press, not when the button is built.
        if (auto self = weak.lock()) self->logIn(self->account_->getString(), self->password_->getString());
    });
    return true;
}

engine::TextFieldPtr LogInLayer::addFieldRow(engine::Node& parent, const char* labelKey, const char* placeholderKey,
                                             float y, bool masked) {
    auto label = UITool::createLabel(entry::text(labelKey), 30);
    // Anchored at its left middle, the label starts exactly at kLabelX, so adding its width gives
    // the field's left edge: a label 90 wide puts the field at 150 + 90 = 240.
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(kLabelX, y);
    parent.addChild(label);

    auto field = engine::TextField::create(entry::text(placeholderKey), UITool::fontFile(), 30);
    field->setMaxLength(kFieldLength);
    field->setPasswordEnabled(masked);
    field->setTextHorizontalAlignment(engine::TextHAlignment::Left);
    field->setTouchSize(engine::Size(kFieldWidth, kFieldHeight));
    field->setAnchorPoint(engine::Vec2(0, 0.5f));
    field->setPosition(kLabelX + label->getContentSize().width, y);
    parent.addChild(field);
    return field;
}

engine::ButtonPtr LogInLayer::addFormButton(engine::Node& parent, const char* captionKey, float x, float y,
                                            std::function<void()> action) {
    auto button = kit::imageButton("res/image/home_qianwanganniu.png", "", std::move(action));
    button->setTitleFontName(UITool::fontFile());
    button->setTitleFontSize(20);
    button->setTitleText(entry::text(captionKey));
    button->setPosition(x, y);
    parent.addChild(button);
    return button;
}

// The account is checked first, so with both texts empty only the account hint shows.
void LogInLayer::logIn(const std::string& account, const std::string& password) {
    // Only the empty text counts as empty: blanks are sent as typed.
    if (account.empty()) {
        DialogTool::hintByStr(entry::text("please_input_account"));
        return;
    }
    if (password.empty()) {
        DialogTool::hintByStr(entry::text("please_input_password"));
        return;
    }
    loginAccount(context_, account, password);
}

void LogInLayer::loginAccount(const ScreenContext& context, const std::string& account, const std::string& password) {
    auto net = std::dynamic_pointer_cast<NetManager>(context.link.lock());
    if (!net) return;
    net->login(
        [account, password](int64_t, int64_t status) {
            // Status 1 is the only success.
            if (status != 1) {
                // A login may fail after its first success (the server went quiet before
                // the scene): the cover of that success goes, so the form answers again.
                remove_wait_dialog();
                DialogTool::hintByStr(entry::text("login_failed"));
                return;
            }
            // Saved only after a success, so a mistyped password does not replace the remembered
            // one.
            if (auto settings = Global::instance().LocalDataManager) {
                settings->setStringForKey(LocalDataManager::kUserName, account);
                settings->setStringForKey(LocalDataManager::kUserPassword, password);
            }
            add_wait_dialog();
        },
        account, password);
}

void LogInLayer::openRegister() {
    engine::Node* parent = getParent();
    // Without a parent there is nowhere to put the new form, so this one stays.
    if (!parent) return;
    // The parent and the context are both used before this layer is removed, since removal may
    // drop the parent's hold on it. The button's action keeps its own reference until this method
    // returns.
    parent->addChild(RegisterLayer::create(context_));
    removeFromParent();
}

void registerLogInLayer() {
    registerScreenClass("src.splash.LogInLayer", createScreen<LogInLayer>);
}
