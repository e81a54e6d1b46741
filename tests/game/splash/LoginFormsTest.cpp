// The login and registration forms: prefill from the remembered login, the checks
// before anything is sent, what a login status stores, the registration checks and the
// login that follows a registration, the field limit, and the empty phone-channel layer.
#include "game/menu/EntryFixture.h"
#include "commonData/Errors.h"
#include "commonData/Strings.h"
#include "commonData/channel/CHANNEL_WIN32_INFO.h"
#include "engine/UserDefault.h"
#include "manager/LocalDataManager.h"
#include "net/WaitDialog.h"
#include "splash/LogInLayer.h"
#include "splash/RegisterLayer.h"
#include "splash/SplashScene.h"

namespace entrytest {
namespace {

// Looks through the scene's direct children only and returns the first one whose dynamic cast to
// Layer succeeds. A null scene or no match gives null, so a test can read null as proof that a
// form has been taken off the scene.
template <class Layer>
std::shared_ptr<Layer> layerOn(engine::Scene* scene) {
    if (!scene) return nullptr;
    for (const auto& child : scene->getChildren())
        if (auto layer = std::dynamic_pointer_cast<Layer>(child)) return layer;
    return nullptr;
}

// The accessors search the running scene on each call instead of keeping a pointer, because the
// forms replace each other and reopenLogin changes the whole scene. A pointer kept from before
// such a change still names the old form.
class LoginFormsTest : public EntryTest {
protected:
    // The login form appears on the thirtieth loading frame, and start-up has already run the
    // first, so thirty steps go one frame past it. The fatal assertion keeps a test body from
    // running, and dereferencing null, when the form did not come up.
    void SetUp() override {
        boot.step(30);
        ASSERT_NE(login(), nullptr);
    }
    std::shared_ptr<LogInLayer> login() { return layerOn<LogInLayer>(scene()); }
    std::shared_ptr<RegisterLayer> registration() { return layerOn<RegisterLayer>(scene()); }
    LocalDataManager& settings() { return *Global::instance().LocalDataManager; }
    // Copies the matching calls in recorded order, so index 0 is the earliest one. The copy is a
    // snapshot: a test has to ask again after firing an event or pressing a button.
    std::vector<ScriptedNet::Call> callsOf(const std::string& op) {
        std::vector<ScriptedNet::Call> out;
        for (const auto& c : native().calls)
            if (c.op == op) out.push_back(c);
        return out;
    }
    // The tap comes first because the typed text names no field; it goes to whichever has the
    // focus. A failed assertion here leaves only this helper, and the test goes on.
    void typeInto(const engine::TextFieldPtr& field, const std::string& text) {
        ASSERT_TRUE(tap(field));
        boot.harness().type(text);
    }
    // Finds the caption on screen and taps the middle of its box, so the press takes the real
    // touch path and fails to arrive if a cover lies over the button. Calling logIn or register_
    // directly skips that path.
    void press(const char* caption) {
        auto found = boot.harness().findText(caption);
        ASSERT_TRUE(found.has_value()) << caption;
        boot.harness().tap(engine::Vec2(found->box.midX(), found->box.midY()));
    }
    static std::string errorText(int code) { return *Global::instance().STRINGS->errors->text(code); }
    // Login mode shows the form without the loading frames, so a single step is enough. Layers
    // fetched before this call belong to the replaced scene.
    void reopenLogin() {
        engine::Director::instance().replaceScene(SplashScene::create(SplashScene::kLoginMode));
        boot.step();
    }
};

TEST_F(LoginFormsTest, AFirstStartShowsEmptyFieldsWithTheirPlaceholders) {
    // The placeholders are on screen while getString stays empty, so a placeholder can never be
    // sent as an account or password.
    EXPECT_EQ(login()->accountField()->getString(), "");
    EXPECT_EQ(login()->passwordField()->getString(), "");
    EXPECT_TRUE(boot.harness().findText("请输入账号").has_value());
    EXPECT_TRUE(boot.harness().findText("请输入密码").has_value());
    EXPECT_TRUE(boot.harness().findText("账号：").has_value());
    EXPECT_TRUE(boot.harness().findText("密码：").has_value());
    EXPECT_TRUE(login()->passwordField()->isPasswordEnabled());
    EXPECT_FALSE(login()->accountField()->isPasswordEnabled());
}

TEST_F(LoginFormsTest, EmptyFieldsAreRefusedInOrderAndNothingIsSent) {
    login()->logIn("", "");
    EXPECT_TRUE(hinted("请输入账号"));
    // With both fields empty only the account is reported: the check stops at the first fault.
    EXPECT_FALSE(hinted("请输入密码"));
    login()->logIn("alice", "");
    EXPECT_TRUE(hinted("请输入密码"));
    EXPECT_TRUE(callsOf("Login").empty());
    // Blanks are not empty: they go as typed.
    login()->logIn(" ", " ");
    // Exactly one call in total also shows that neither refused attempt above was sent late.
    ASSERT_EQ(callsOf("Login").size(), 1u);
    EXPECT_EQ(callsOf("Login")[0].values, (kz::Args{Value(" "), Value(" ")}));
}

TEST_F(LoginFormsTest, TypedLoginSucceedsStoresTheAccountAndTheProtectedPasswordAndShowsTheCover) {
    typeInto(login()->accountField(), "alice");
    typeInto(login()->passwordField(), "s3cret");
    // The six characters of the password are drawn as six asterisks, while the call below still
    // carries the plain text.
    EXPECT_TRUE(boot.harness().findText("******").has_value());
    press("登录");
    ASSERT_EQ(callsOf("Login").size(), 1u);
    EXPECT_EQ(callsOf("Login")[0].values, (kz::Args{Value("alice"), Value("s3cret")}));
    // Sending alone stores nothing. The account is written only when a success status comes back,
    // so a mistyped login cannot replace a remembered one.
    EXPECT_EQ(settings().getStringForKey(LocalDataManager::kUserName), "");

    // The second value carries the outcome: 1 is a success here, while 2 and 0 are failures in the
    // tests below.
    native().fire("OnConnecting", {0, 1});
    EXPECT_EQ(settings().getStringForKey(LocalDataManager::kUserName), "alice");
    EXPECT_EQ(settings().getStringForKey(LocalDataManager::kUserPassword), "s3cret");
    // Stored sealed: the raw store never holds the password.
    EXPECT_NE(engine::UserDefault::instance().getStringForKey(LocalDataManager::kUserPassword), "s3cret");
    EXPECT_TRUE(wait_dialog_shown());
    // Goes through the log line by line, so a password written out while sending or storing fails
    // the test and the offending line is printed.
    for (const auto& line : boot.log().lines()) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;

    // The next login form shows them.
    reopenLogin();
    // The form reads through the same settings object that sealed the password, so the field gets
    // the plain text back and can be sent as it stands.
    EXPECT_EQ(login()->accountField()->getString(), "alice");
    EXPECT_EQ(login()->passwordField()->getString(), "s3cret");
}

TEST_F(LoginFormsTest, AFailedLoginHintsAndKeepsTheRememberedLogin) {
    // An earlier login is put in place first; with an empty store, a failure that wiped the values
    // could not be told from one that left them alone.
    settings().setStringForKey(LocalDataManager::kUserName, std::string("old"));
    settings().setStringForKey(LocalDataManager::kUserPassword, std::string("oldpw"));
    login()->logIn("alice", "wrong");
    native().fire("OnConnecting", {0, 2});
    EXPECT_TRUE(hinted("登录失败"));
    EXPECT_FALSE(wait_dialog_shown());
    EXPECT_EQ(settings().getStringForKey(LocalDataManager::kUserName), "old");
    EXPECT_EQ(settings().getStringForKey(LocalDataManager::kUserPassword), "oldpw");
    // The form is still usable.
    login()->logIn("alice", "right");
    EXPECT_EQ(callsOf("Login").size(), 2u);
}

// The native module gives a login up when the server goes quiet after welcoming it (no
// role, no scene): a second report, a failure, after the first success.
TEST_F(LoginFormsTest, AFailureAfterTheFirstSuccessTakesTheCoverAwayHintsAndLeavesTheFormUsable) {
    login()->logIn("alice", "pw");
    native().fire("OnConnecting", {1, 1});
    // Asserted so that the later check for a missing cover means something: it would pass
    // trivially had the cover never been shown.
    ASSERT_TRUE(wait_dialog_shown());
    native().fire("OnConnecting", {1, 0});
    boot.step();
    EXPECT_TRUE(hinted("登录失败"));
    EXPECT_FALSE(wait_dialog_shown());
    // Taps reach the form again: no cover swallows them.
    typeInto(login()->accountField(), "alice");
    typeInto(login()->passwordField(), "pw");
    press("登录");
    // One call comes from logIn at the top and one from the button, so a count of 2 proves that
    // the press got through.
    EXPECT_EQ(callsOf("Login").size(), 2u);
}

TEST_F(LoginFormsTest, NoFieldTakesASixteenthCharacter) {
    // Seventeen letters are typed and the first fifteen, a to o, remain: the surplus is dropped at
    // the end and the earlier text is kept.
    typeInto(login()->accountField(), "abcdefghijklmnopq");
    EXPECT_EQ(login()->accountField()->getString(), "abcdefghijklmno");
    // Sixteen Chinese characters, which take three bytes each in UTF-8. A length of 15 shows that
    // the limit counts characters; a limit of 15 bytes would stop after five.
    typeInto(login()->passwordField(), "一二三四五六七八九十一二三四五六");
    EXPECT_EQ(login()->passwordField()->getStringLength(), 15u);
    press("注册");
    ASSERT_NE(registration(), nullptr);
    for (const auto& field : {registration()->accountField(), registration()->passwordField(),
                              registration()->confirmationField()}) {
        typeInto(field, "1234567890123456");
        EXPECT_EQ(field->getStringLength(), 15u);
    }
}

TEST_F(LoginFormsTest, TheRegisterButtonSwapsTheFormForTheRegistrationForm) {
    press("注册");
    // The login form has to leave the scene, not just be covered, or both forms would be present
    // at once.
    EXPECT_EQ(login(), nullptr);
    ASSERT_NE(registration(), nullptr);
    EXPECT_TRUE(boot.harness().findText("密码确认：").has_value());
    EXPECT_TRUE(boot.harness().findText("请再次输入密码").has_value());
    EXPECT_TRUE(boot.harness().findText("确定").has_value());
    EXPECT_TRUE(boot.harness().findText("重置").has_value());
    EXPECT_TRUE(registration()->confirmationField()->isPasswordEnabled());
}

TEST_F(LoginFormsTest, RegistrationChecksItsFieldsAndSendsNothingOnAFault) {
    press("注册");
    auto form = registration();
    ASSERT_NE(form, nullptr);
    struct Case {
        const char *account, *password, *confirmation;
        int code;
    };
    // The emptiness check comes before the comparison: "pw" against an empty confirmation differs
    // too, yet reports the empty field, and two empty passwords match but are still refused. The
    // comparison is exact, so "pw" and "pW" differ, and so do "pw1" and "pw".
    const Case cases[] = {
        {"", "pw", "pw", Errors::kRegisterEmptyField},
        {"bob", "", "", Errors::kRegisterEmptyField},
        {"bob", "pw", "", Errors::kRegisterEmptyField},
        {"bob", "pw", "pW", Errors::kRegisterPasswordMismatch},
        {"bob", "pw1", "pw", Errors::kRegisterPasswordMismatch},
    };
    for (const Case& c : cases) {
        // Several rows expect the same text, so a hint left over from one row would satisfy the
        // next; each row starts with the record emptied.
        boot.forget();
        form->register_(c.account, c.password, c.confirmation);
        EXPECT_TRUE(hinted(errorText(c.code))) << c.account << "/" << c.password << "/" << c.confirmation;
    }
    EXPECT_TRUE(callsOf("Register").empty());
    EXPECT_EQ(settings().getStringForKey(LocalDataManager::kUserName), "");
}

TEST_F(LoginFormsTest, ResetEmptiesTheThreeFields) {
    press("注册");
    auto form = registration();
    form->reset();  // on empty fields nothing changes
    typeInto(form->accountField(), "bob");
    typeInto(form->passwordField(), "pw");
    typeInto(form->confirmationField(), "pw");
    press("重置");
    EXPECT_EQ(form->accountField()->getString(), "");
    EXPECT_EQ(form->passwordField()->getString(), "");
    EXPECT_EQ(form->confirmationField()->getString(), "");
}

TEST_F(LoginFormsTest, ARegisteredAccountLogsInAndOnlyThatLoginRemembersIt) {
    press("注册");
    auto form = registration();
    typeInto(form->accountField(), "bob");
    typeInto(form->passwordField(), "pw9");
    typeInto(form->confirmationField(), "pw9");
    press("确定");
    ASSERT_EQ(callsOf("Register").size(), 1u);
    EXPECT_EQ(callsOf("Register")[0].values, (kz::Args{Value("bob"), Value("pw9")}));
    // After the registration is sent there is neither a stored name nor a login; both wait for the
    // server's answer.
    EXPECT_EQ(settings().getStringForKey(LocalDataManager::kUserName), "");
    EXPECT_TRUE(callsOf("Login").empty());

    // A successful registration sends the login by itself, with the account and password just
    // registered and no further press. Storing them is left to the login status fired below.
    native().fire("OnRegister", {0, 1});
    ASSERT_EQ(callsOf("Login").size(), 1u);
    EXPECT_EQ(callsOf("Login")[0].values, (kz::Args{Value("bob"), Value("pw9")}));
    native().fire("OnConnecting", {0, 1});
    EXPECT_EQ(settings().getStringForKey(LocalDataManager::kUserName), "bob");
    EXPECT_EQ(settings().getStringForKey(LocalDataManager::kUserPassword), "pw9");
    EXPECT_TRUE(wait_dialog_shown());
}

TEST_F(LoginFormsTest, ARefusedRegistrationHintsAndLeavesTheFormUsable) {
    press("注册");
    auto form = registration();
    form->register_("bob", "pw", "pw");
    native().fire("OnRegister", {0, 2});
    EXPECT_TRUE(hinted("登录失败"));
    EXPECT_TRUE(callsOf("Login").empty());
    // The registration form stays in place after a refusal, so the player can try another name at
    // once, as the second register_ call does.
    EXPECT_NE(registration(), nullptr);
    form->register_("bob2", "pw", "pw");
    EXPECT_EQ(callsOf("Register").size(), 2u);
}

// Boots the game itself instead of deriving from EntryTest, because the channel has to be handed
// over when the game is created.
class PhoneChannelLoginTest : public testing::Test {
protected:
    // Only the platform name differs from the Windows channel, so the empty layer can be put down
    // to that name alone.
    static ChannelInfo phoneChannel() {
        ChannelInfo c = CHANNEL_WIN32_INFO();
        c.PLATFORM_NAME = "android";
        return c;
    }
    GameBoot boot{GameBoot::Options{nullptr, phoneChannel()}};
};

TEST_F(PhoneChannelLoginTest, TheLayerStaysEmptyAndTakesNoTouch) {
    boot.step(30);
    auto layer = layerOn<LogInLayer>(boot.scene());
    // The layer itself is still created and added to the scene; only its contents are left out.
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_FALSE(boot.harness().hasTextContaining("登录"));
    boot.harness().tap(engine::Vec2(384, 300));
    boot.harness().tap(engine::Vec2(484, 180));
    for (const auto& op : boot.scripted()->ops()) EXPECT_NE(op, "Login");
}

}  // namespace
}  // namespace entrytest
