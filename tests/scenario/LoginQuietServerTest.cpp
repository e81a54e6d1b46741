// The whole client, with the real native module, against a server that accepts the game
// link and then says nothing (no welcome, or a welcome and no scene): the player gets
// the login failure hint on a login form that takes touches again and logs in anew.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "commonData/channel/CHANNEL_WIN32_INFO.h"
#include "native/QuietLoginServer.h"
#include "net/WaitDialog.h"
#include "splash/LogInLayer.h"
#include "support/GameBoot.h"

namespace {

using namespace std::chrono_literals;
using herogrid::test::Quiet;
using herogrid::test::QuietServer;

std::shared_ptr<LogInLayer> loginForm(engine::Scene* scene) {
    if (!scene) return nullptr;
    for (const auto& child : scene->getChildren())
        if (auto layer = std::dynamic_pointer_cast<LogInLayer>(child)) return layer;
    return nullptr;
}

bool hinted(const herogrid::test::GameBoot& boot, const std::string& text) { return boot.hintShown(text); }

TEST(QuietServerLogin, AQuietGameServerEndsInTheLoginHintWithTheFormUsable) {
    struct Case {
        const char* what;
        Quiet quiet;
    };
    const Case cases[] = {
        {"the link is accepted and never welcomed", Quiet::Welcome},
        {"welcomed, then neither a role nor a scene", Quiet::RoleOrScene},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuietServer server(c.quiet);
        ChannelInfo channel = CHANNEL_WIN32_INFO();
        channel.ADDRESS = server.loginAddress();
        channel.REGISTER_ADDRESS = server.loginAddress();
        channel.CONNECT_ADDRESS = server.gameAddress();
        herogrid::test::GameBoot boot(herogrid::test::GameBoot::Options{kz::createNetClient(300ms), channel});
        ASSERT_TRUE(boot.booted());
        boot.step(30);  // loading, then the login form
        auto form = loginForm(boot.scene());
        ASSERT_NE(form, nullptr);

        form->logIn("alice", "pw");
        // Bounded: a login that never ends fails here instead of hanging the suite.
        for (int i = 0; i < 2500 && !hinted(boot, "登录失败"); ++i) {
            boot.step();
            std::this_thread::sleep_for(2ms);
        }
        ASSERT_TRUE(hinted(boot, "登录失败"));
        EXPECT_EQ(server.hellos(), 1);
        EXPECT_FALSE(wait_dialog_shown());
        ASSERT_EQ(loginForm(boot.scene()), form) << "still on the login form";

        // The form takes a tap again: its login button starts a second login.
        form->accountField()->setString("alice");
        form->passwordField()->setString("pw");
        auto button = boot.harness().findText("登录");
        ASSERT_TRUE(button.has_value());
        boot.harness().tap(engine::Vec2(button->box.midX(), button->box.midY()));
        for (int i = 0; i < 2500 && server.hellos() < 2; ++i) {
            boot.step();
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_EQ(server.hellos(), 2);
    }
}

}  // namespace
