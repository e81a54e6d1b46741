// The text tables: the text table's keys and lists, what a lookup of a lost key shows and
// logs, the hint texts (every code a screen shows has one), the formats filled as the
// screens fill them, and random role names.
#include <gtest/gtest.h>

#include <set>

#include "Global.h"
#include "commonData/Errors.h"
#include "commonData/NameData.h"
#include "commonData/Strings.h"
#include "rules/GameRandom.h"
#include "tools/LuaTool.h"
#include "tools/Texts.h"
#include "engine/Log.h"
#include "support/LogCapture.h"

namespace {

// Counts characters in UTF-8 text by skipping continuation bytes, whose top two bits are 10. A
// character such as 龙 takes three bytes, of which only the first is counted, giving 1 instead of
// 3. The text is expected to be valid UTF-8.
size_t characters(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// Checks the table in three ways: that the listed keys exist, that no entry is empty, and that
// selected texts match byte for byte, since screens look them up by key and show them unchanged.
TEST(TextTable, KeysTextsAndLists) {
    const Strings strings;
    // The table's first keys stay, whatever the screens added after them.
    for (const char* key : {"TYPE",
                            "default",
                            "account",
                            "password",
                            "password_affirm",
                            "please_input_account",
                            "please_input_password",
                            "please_input_password_again",
                            "please_input_role_name",
                            "login_failed",
                            "into_game",
                            "create_role_failed",
                            "combat_map_enemy_lv_str",
                            "combat_open_gk_tj_str",
                            "combat_atk_boss_times_str",
                            "combat_self_sell_1",
                            "combat_self_sell_2",
                            "combat_self_sell_3",
                            "combat_self_sell_4",
                            "conbat_finish_get_exp",
                            "conbat_finish_get_gold",
                            "combat_finish_get_equip",
                            "conbat_saodang_str",
                            "login_str",
                            "register_str",
                            "confirm",
                            "reset",
                            "cancel",
                            "hero_beAtk_strs",
                            "enemy_beAtk_strs",
                            "enemy_die_strs",
                            "hero_die_strs",
                            "combat_remain_time"})
        EXPECT_NE(strings.find(key), nullptr) << key;
    // A screen never shows an empty label for a key the table holds.
    for (const auto& [key, entry] : strings.entries())
        EXPECT_FALSE(entry.isList() ? entry.pieces().empty() : entry.text().empty()) << key;
    EXPECT_EQ(strings.TYPE, "res/fonts/yuanti.ttf");
    struct Case {
        const char* key;
        const char* text;
    };
    // Formats are compared with their placeholders still in them. Changing the number, kind or
    // order of the %d and %s here would no longer fit the values the callers pass.
    const Case cases[] = {
        {"default", "default"},
        {"account", "账号："},
        {"password_affirm", "密码确认："},
        {"login_failed", "登录失败"},
        {"conbat_saodang_str", "对本章地图进行扫荡将消耗%d钻石，点击确定开始扫荡（今日已扫荡%d/%d次）。"},
        {"combat_finish_get_equip", "恭喜获得%d星装备：%s"},
        {"combat_remain_time", "%02d:%02d"},
    };
    for (const Case& c : cases) {
        const TextEntry* entry = strings.find(c.key);
        // Must be fatal, as the next line reads through the pointer.
        ASSERT_NE(entry, nullptr) << c.key;
        EXPECT_EQ(entry->text(), c.text) << c.key;
    }
    // Adds 1 for each list entry. A list added to the table, or one turned into a single text,
    // changes this count and has to be reflected here.
    int lists = 0;
    for (const auto& [key, entry] : strings.entries()) lists += entry.isList();
    EXPECT_EQ(lists, 4);
    // The spaces at the ends of the pieces belong to the text, because names and numbers are
    // placed between them.
    EXPECT_EQ(strings.find("hero_die_strs")->pieces(), (std::vector<std::string>{"我方 ", " 鞠躬尽瘁，壮烈牺牲。"}));
    EXPECT_EQ(strings.find("hero_beAtk_strs")->pieces(),
              (std::vector<std::string>{"敌方 ", "攻击我方 ", " , 对其造成 ", " 伤害"}));
    // find reports a missing key with a null pointer. The fallback text comes from text(), which
    // the lost key test covers.
    EXPECT_EQ(strings.find("missing"), nullptr);
}

TEST(TextTable, FormatsFillAsTheScreensShowThem) {
    const Strings strings;
    // Each value is padded to two digits, so 2 and 5 give 02:05. In the next check the three
    // numbers are used in the order given: cost, sweeps done, sweeps allowed.
    EXPECT_EQ(LuaTool::format(strings.find("combat_remain_time")->text(), {2, 5}), "02:05");
    EXPECT_EQ(LuaTool::format(strings.find("conbat_saodang_str")->text(), {50, 1, 3}),
              "对本章地图进行扫荡将消耗50钻石，点击确定开始扫荡（今日已扫荡1/3次）。");
}

TEST(TextTable, ALostKeyShowsTheFallbackAndNamesItselfOnceInTheLog) {
    const Strings strings;
    // Clears the memory of messages already logged once. Without it, an earlier lookup of the same
    // key in this test program could keep the expected line from appearing.
    engine::resetLogOnce();
    herogrid::test::LogCapture log;
    // A key the table lacks, and a key that holds a list where a screen wants one text.
    for (const char* key : {"no_such_screen_title", "hero_die_strs"}) {
        EXPECT_EQ(strings.text(key), "default") << key;
        // The repeated lookup is intended: the text must be the same again, while the log still
        // holds one line for the key.
        EXPECT_EQ(strings.text(key), "default") << key;
        EXPECT_EQ(log.count(std::string("texts: the text table has no text under ") + key), 1u) << log.all();
    }
    EXPECT_EQ(strings.text("login_str"), "登录");
    // Two lost keys give two lines, and the successful lookup of login_str adds none. The check
    // has to stay before the registry lookup below, which logs a line of its own.
    EXPECT_EQ(log.lines().size(), 2u) << log.all();

    // The registry's lookup says the same about a key it lacks.
    auto& global = Global::instance();
    // The registry needs a bound table before getStr can be asked. The missing key used next is a
    // new one, so its line is not held back by the keys already reported above.
    ASSERT_TRUE(global.bind(global.STRINGS, "src.commonData.strings"));
    EXPECT_EQ(global.getStr("no_such_hint_title").text(), "default");
    EXPECT_EQ(log.count("texts: the text table has no text under no_such_hint_title"), 1u) << log.all();
}

TEST(TextTable, ScreensReadTheRegistrysTable) {
    auto& global = Global::instance();
    // Keeps the table other tests may have bound, then empties the registry to reproduce the state
    // before start-up. The last line of the test puts it back.
    auto bound = global.STRINGS;
    global.STRINGS.reset();
    // Before start-up binds it (a screen built alone), the table as the loader builds it.
    EXPECT_EQ(texts::get("into_game"), "进入游戏");
    ASSERT_TRUE(global.bind(global.STRINGS, "src.commonData.strings"));
    // Compares addresses, not texts: get must return a reference into the registry's own table. A
    // copy, or a text from the separate fallback table, would read the same but fail here.
    EXPECT_EQ(&texts::get("into_game"), &global.STRINGS->find("into_game")->text());
    if (bound) global.STRINGS = bound;
}

// The texts that used to be pieces glued around a number read the same as formats.
TEST(TextTable, FormatsOfTheScreensGiveTheSameBytes) {
    struct Case {
        const char* key;
        engine::Value::List args;
        const char* shown;
    };
    // Numbers and texts may be mixed in the argument list and are used in order. The rows include
    // a 0, which must be shown and not left blank, and texts whose line breaks and runs of spaces
    // are part of the layout.
    const Case cases[] = {
        {"mail_date", {2015, 3, 7}, "2015年3月7日"},
        {"mail_unread", {3}, "您有3封未读邮件"},
        {"mail_salutation", {"尊敬的", "勇者"}, "尊敬的勇者："},
        {"lineup_board_cell", {"生命", 1200}, "生命：1200"},
        {"socket_open_hole_confirm", {500, "钻石"}, " \n\n               开孔将消耗500钻石"},
        {"socket_open_earlier_hole", {2}, "请先开第2孔"},
        {"train_need_exp", {0}, "培养英雄需要消耗0经验道具"},
        {"skill_unlock_level", {10}, "技能10级解锁"},
        {"talent_unlock_level", {5}, "5级解锁"},
        {"talent_level", {3}, "3级天赋"},
        {"smelt_free_refreshes", {2}, "免费的剩余刷新次数：2次"},
        {"onhook_battles", {12}, "12场"},
        {"small_map_stars", {3}, "3星"},
        {"my_guild_position", {1}, "1名"},
        {"hint_unknown_code", {777}, "提示(777)"},
        {"arena_opponent_row", {7, 3000}, "排名:7       战力:3000 "},
        {"guild_dungeon_stage", {20, 5}, "地图等级：20级\n挑战人数：5"},
    };
    // The key is added to the message because the rows share this one check, and the failing text
    // alone would be hard to trace.
    for (const Case& c : cases) EXPECT_EQ(texts::format(c.key, c.args), c.shown) << c.key;
}

TEST(HintTexts, ClassicRowsAndEveryCodeTheScreensShow) {
    const Errors errors;
    ASSERT_NE(errors.text(13), nullptr);
    ASSERT_NE(errors.text(15), nullptr);
    // The texts of 13 and 15 differ only in the comma, an ASCII one and a full-width one. They
    // look alike in an editor, so take care not to unify them.
    EXPECT_EQ(*errors.text(13), "服务器连接失败,错误码:");
    EXPECT_EQ(*errors.text(15), "服务器连接失败，错误码:");
    EXPECT_EQ(*errors.text(120), "钻石不足,请充值");
    EXPECT_EQ(*errors.text(151), "扫荡次数不足,请刷新扫荡次数或提升VIP等级增加扫荡次数");
    // Codes without a text, here 0 and 152, give a null pointer, so a caller has to check before
    // it reads the text.
    EXPECT_EQ(errors.text(0), nullptr);
    EXPECT_EQ(errors.text(152), nullptr);

    // This list is kept by hand. A code that a screen starts to show is covered only once it is
    // added here.
    const int shown[] = {142, 143, 144, 182, 183, 185, 187, 189, 190, 191, 192, 200, 201, 203, 204, 236, 237,
                         241, 246, 247, 248, 249, 250, 251, 252, 253, 281, 284, 285, 287, 288, 289, 290, 291,
                         292, 453, 454, 455, 460, 462, 473, 474, 500, 502, 509, 514, 515, 516, 517, 600, 601,
                         602, 610, 611, 612, 613, Errors::kGenericFailure, Errors::kRegisterEmptyField,
                         Errors::kRegisterPasswordMismatch};
    std::set<std::string> texts;
    for (int code : shown) {
        const std::string* text = errors.text(code);
        // Stops at the first code without a text, since the lines below read through the pointer.
        ASSERT_NE(text, nullptr) << code;
        EXPECT_FALSE(text->empty()) << code;
        texts.insert(*text);
    }
    // Success and failure texts of one screen must not read alike.
    EXPECT_NE(*errors.text(288), *errors.text(289));
    EXPECT_NE(*errors.text(453), *errors.text(454));
    EXPECT_NE(*errors.text(610), *errors.text(611));
    // The smelting gain is written right after 601.
    EXPECT_EQ(errors.text(601)->substr(errors.text(601)->size() - 3), "：");
}

// Checks the two name lists first and the drawn names after that, because the second part relies
// on the entries being whole and free of spaces.
TEST(NameData, ListsAndRandomNames) {
    const NameData names;
    EXPECT_GE(names.man_name_first.size(), 178u);
    EXPECT_FALSE(names.man_name_last.empty());
    for (const auto* list : {&names.man_name_first, &names.man_name_last}) {
        for (const std::string& entry : *list) {
            // Lengths are counted in characters and not in bytes; two Chinese characters are
            // already six bytes, so size() would break the limit of 5.
            EXPECT_GE(characters(entry), 1u) << entry;
            EXPECT_LE(characters(entry), 5u) << entry;
            EXPECT_EQ(entry.find(' '), std::string::npos) << entry;
        }
    }
    std::set<std::string> first(names.man_name_first.begin(), names.man_name_first.end());
    std::set<std::string> last(names.man_name_last.begin(), names.man_name_last.end());
    // The generator is a single shared instance. A fixed seed makes the 200 draws repeatable,
    // which the replay at the end depends on.
    GameRandom::instance().seed(42);
    std::vector<std::string> drawn;
    for (int i = 0; i < 200; ++i) {
        std::string name = names.randomRoleName();
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(name.find(' '), std::string::npos);
        bool split = false;
        // Tries the entries of the first list as a beginning and looks for the rest in the last
        // list. A match that fails does not end the search, because one entry may itself begin
        // with a shorter one, and only one valid split is needed.
        for (const std::string& f : first)
            if (name.compare(0, f.size(), f) == 0 && last.count(name.substr(f.size()))) split = true;
        EXPECT_TRUE(split) << name;
        drawn.push_back(name);
    }
    // The same seed draws the same names.
    GameRandom::instance().seed(42);
    // Has to repeat the same calls in the same order after seeding. Another draw from the shared
    // generator in between would shift the names that follow.
    for (const std::string& name : drawn) EXPECT_EQ(names.randomRoleName(), name);
    // Gives the shared generator a varying seed again, so later tests do not carry on with the
    // fixed sequence.
    GameRandom::instance().seedFromClock();
}

}  // namespace
