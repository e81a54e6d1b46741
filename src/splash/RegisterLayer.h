// The registration form the login form swaps itself for: account, password and repeated
// password (masked, at most 15 characters each), a reset button that empties them and a
// confirm button. Confirm sends nothing while a field is empty or the two passwords
// differ, and remembers nothing itself; when the server reports the account registered,
// the form logs in with it, and that login remembers it as every successful login does.
// A refused registration shows "登录失败" and leaves the form as it was.
#pragma once

#include <memory>
#include <string>

#include "engine/Scene.h"
#include "engine/ui/TextField.h"
#include "manager/ScreenContext.h"

class RegisterLayer : public engine::Layer {
public:
    static std::shared_ptr<RegisterLayer> create(const ScreenContext& context = ScreenContext::game());
    bool init();

    // The confirm button's action with the three texts.
    void register_(const std::string& account, const std::string& password, const std::string& confirmation);
    // The reset button's action.
    void reset();

    const engine::TextFieldPtr& accountField() const { return account_; }
    const engine::TextFieldPtr& passwordField() const { return password_; }
    const engine::TextFieldPtr& confirmationField() const { return confirmation_; }

private:
    ScreenContext context_;
    engine::TextFieldPtr account_;
    engine::TextFieldPtr password_;
    engine::TextFieldPtr confirmation_;
};
