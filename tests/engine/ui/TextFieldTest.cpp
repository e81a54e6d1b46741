// Text fields: focus by a touch, length limits counted in characters on Chinese text,
// password masking, the input method's composition, backspace and enter, and input
// that is not valid text.
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/ui/TextField.h"
#include "support/RenderHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

struct FieldScene {
    Harness h;
    testsupport::LogCapture quiet;
    std::shared_ptr<Scene> scene = Scene::create();
    TextFieldPtr field = TextField::create("请输入角色名字", "", 24);
    std::vector<TextField::Event> events;

    FieldScene() {
        field->setTouchSize(Size(300, 40));
        field->setPosition(384, 600);
        field->setCallback([this](TextField&, TextField::Event e) { events.push_back(e); });
        scene->addChild(field);
        h.run(scene);
    }
    // The harness tears the scene down after the recorder is gone.
    ~FieldScene() { field->setCallback(nullptr); }
    void focus() { h.tap({384, 600}); }
    std::string shown() const { return field->readableText().value_or(""); }
};

}  // namespace

TEST(WidgetsTextField, LimitsCountCharactersNotBytes) {
    struct Case {
        int limit;
        std::vector<std::string> typed;
        std::string expected;
    } cases[] = {
        {6, {"请输入角色名字"}, "请输入角色名"},                                   // role name
        {6, {"英雄", "abcdef"}, "英雄abcd"},                                       // a later chunk is cut
        {15, {"player中文账号", "0123456789"}, "player中文账号01234"},             // account
        {30, {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十多"},
         "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十"},        // guild notice
        {0, {"不限长度的一段文字"}, "不限长度的一段文字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        FieldScene s;
        s.field->setMaxLength(c.limit);
        s.focus();
        for (const auto& t : c.typed) s.h.type(t);
        EXPECT_EQ(s.field->getString(), c.expected);
        EXPECT_EQ(s.field->getStringLength(), utf8Length(c.expected));
        // Full: more typing changes nothing.
        if (c.limit > 0) {
            s.h.type("满");
            EXPECT_EQ(s.field->getString(), c.expected);
        }
    }
    FieldScene s;
    s.field->setMaxLength(6);
    s.field->setString("一二三四五六七八");
    EXPECT_EQ(s.field->getString(), "一二三四五六");
}

TEST(WidgetsTextField, PasswordModeShowsOneStarPerCharacterAndEmptyShowsThePlaceholder) {
    FieldScene s;
    s.field->setPlaceholder("请输入密码");
    s.field->setPasswordEnabled(true);
    EXPECT_EQ(s.shown(), "请输入密码");
    s.focus();
    s.h.type("密码ab1");
    EXPECT_EQ(s.field->getString(), "密码ab1");
    EXPECT_EQ(s.shown(), "*****");
    EXPECT_FALSE(s.h.hasTextContaining("密码ab1"));  // a reader of the screen never sees it
    s.h.key(Director::Key::Backspace);
    EXPECT_EQ(s.shown(), "****");
}

TEST(WidgetsTextField, TouchFocusCompositionBackspaceAndEnter) {
    FieldScene s;
    s.h.type("无焦点");
    EXPECT_EQ(s.field->getString(), "");  // no focus, no text
    s.focus();
    EXPECT_TRUE(s.field->hasFocus());
    s.h.type("名字");
    // The input method composes pinyin, then commits a character.
    Director::instance().textInputTarget()->setComposition("ni");
    EXPECT_EQ(s.shown(), "名字ni");
    EXPECT_EQ(s.field->getString(), "名字");
    s.h.key(Director::Key::Backspace);  // the input method's own while composing
    EXPECT_EQ(s.field->getString(), "名字");
    s.h.type("你");
    EXPECT_EQ(s.shown(), "名字你");
    s.h.key(Director::Key::Backspace);  // one character, three bytes
    EXPECT_EQ(s.field->getString(), "名字");
    s.h.type("\xff" "a\x01" "b\xe4\xb8");  // stray byte, control character, cut-off character
    EXPECT_EQ(s.field->getString(), "名字ab");
    s.h.key(Director::Key::Enter);
    EXPECT_FALSE(s.field->hasFocus());
    s.h.type("后");
    EXPECT_EQ(s.field->getString(), "名字ab");

    s.focus();
    s.h.tap({100, 100});  // a touch elsewhere takes the keyboard away
    EXPECT_FALSE(s.field->hasFocus());
    EXPECT_EQ(Director::instance().textInputTarget(), nullptr);
    using E = TextField::Event;
    EXPECT_EQ(s.events, (std::vector<E>{E::Attach, E::Insert, E::Insert, E::Delete, E::Insert, E::Detach,
                                        E::Attach, E::Detach}));

    // A focused field that leaves the screen lets the keyboard go with it.
    s.focus();
    s.field->removeFromParent();
    EXPECT_EQ(Director::instance().textInputTarget(), nullptr);
}
