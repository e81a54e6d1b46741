// The account layer of the splash scene. On the desktop channel it is a login form: an
// account field and a masked password field (at most 15 characters each) prefilled with
// the last account that logged in and, opened from its protected form, its password; a
// login button and a button that swaps the form for the registration form. On every other
// channel the layer stays empty and takes no touch: the channel's own account service
// signs the player in. Neither form changes the scene; the server link's events do.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "manager/ScreenContext.h"

class LogInLayer : public engine::Layer {
public:
    // The form's rows and buttons, shared with the registration form.
    static constexpr float kLabelX = 150;
    static constexpr float kAccountRowY = 330;
    static constexpr float kRowGap = 50;
    static constexpr float kButtonsY = 180;
    static constexpr float kLeftButtonX = 284;
    static constexpr float kRightButtonX = 484;
    static constexpr int kFieldLength = 15;

    static std::shared_ptr<LogInLayer> create(const ScreenContext& context = ScreenContext::game());
    bool init();

    // The login button's action: checks the two texts, then hands them to the server link.
    void logIn(const std::string& account, const std::string& password);
    // Hands an account to the context's server link with the login callback every form
    // uses: on success the account and its password (protected) are remembered and the
    // wait cover stays up until the scene changes; a failure shows "登录失败". Logging in
    // is the game link's own session call: a context with another link sends nothing.
    static void loginAccount(const ScreenContext& context, const std::string& account, const std::string& password);

    const engine::TextFieldPtr& accountField() const { return account_; }
    const engine::TextFieldPtr& passwordField() const { return password_; }

    // A form row: the label of `labelKey` at (kLabelX, y) and, directly to its right, a
    // field with the placeholder of `placeholderKey`; masked when `masked`.
    static engine::TextFieldPtr addFieldRow(engine::Node& parent, const char* labelKey, const char* placeholderKey,
                                            float y, bool masked);
    // A form button captioned with the text of `captionKey`.
    static engine::ButtonPtr addFormButton(engine::Node& parent, const char* captionKey, float x, float y,
                                           std::function<void()> action);

private:
    void openRegister();

    ScreenContext context_;
    engine::TextFieldPtr account_;
    engine::TextFieldPtr password_;
};
