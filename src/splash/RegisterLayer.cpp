/*
 * Builds the registration form from the login form's row and button helpers, checks the three
 * texts and asks the server link to create the account. A success leads straight into
 * LogInLayer::loginAccount with the same account and password. The layer keeps no state beyond its
 * fields and the context it was given.
 */
#include "splash/RegisterLayer.h"

#include "commonData/Errors.h"
#include "manager/ScreenClass.h"
#include "menu/EntryWidgets.h"
#include "net/NetManager.h"
#include "splash/LogInLayer.h"
#include "tools/UITool.h"
#include "dialog/DialogTool.h"

std::shared_ptr<RegisterLayer> RegisterLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<RegisterLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

bool RegisterLayer::init() {
    setName("RegisterLayer");
    // Three rows, the first 50 points above where the login form's account row stands.
    float top = LogInLayer::kAccountRowY + LogInLayer::kRowGap;
    // With the top at 380, the rows stand at 380, 330 and 280, which leaves the buttons at 180
    // clear below them.
    account_ = LogInLayer::addFieldRow(*this, "account", "please_input_account", top, false);
    password_ = LogInLayer::addFieldRow(*this, "password", "please_input_password", top - LogInLayer::kRowGap, true);
    confirmation_ = LogInLayer::addFieldRow(*this, "password_affirm", "please_input_password_again",
                                            top - 2 * LogInLayer::kRowGap, true);

    // The actions hold the form weakly because the form owns the buttons that own them.
    auto weak = weakSelf<RegisterLayer>();
    LogInLayer::addFormButton(*this, "reset", LogInLayer::kLeftButtonX, LogInLayer::kButtonsY, [weak] {
        if (auto self = weak.lock()) self->reset();
    });
    LogInLayer::addFormButton(*this, "confirm", LogInLayer::kRightButtonX, LogInLayer::kButtonsY, [weak] {
        if (auto self = weak.lock())
            self->register_(self->account_->getString(), self->password_->getString(),
                            self->confirmation_->getString());
    });
    return true;
}

void RegisterLayer::reset() {
    account_->setString("");
    password_->setString("");
    confirmation_->setString("");
}

void RegisterLayer::register_(const std::string& account, const std::string& password,
                              const std::string& confirmation) {
    // A typing slip must not create an account nobody can log in to.
    if (account.empty() || password.empty() || confirmation.empty()) {
        DialogTool::hint(Errors::kRegisterEmptyField);
        return;
    }
    // Reached only with all fields filled, so two empty passwords cannot pass as a match.
    if (confirmation != password) {
        DialogTool::hint(Errors::kRegisterPasswordMismatch);
        return;
    }
    // Registering is the game link's own session call, as logging in is.
    auto net = std::dynamic_pointer_cast<NetManager>(context_.link.lock());
    if (!net) return;
    net->register_(
        [account, password, context = context_](int64_t, int64_t status) {
            // The fields are not touched on failure, so the player can correct them and confirm
            // again.
            if (status != 1) {
                DialogTool::hintByStr(entry::text("login_failed"));
                return;
            }
            LogInLayer::loginAccount(context, account, password);
        },
        account, password);
}

void registerRegisterLayer() {
    registerScreenClass("src.splash.RegisterLayer", createScreen<RegisterLayer>);
}
