/*
 * Builds the whole text table in memory when a Strings object is constructed, then answers lookups
 * by key. Both lookups end in the same map: text() goes through find() and adds a fallback, while
 * find() reports a miss as null and leaves the choice to its caller. Results point into the map,
 * so they last no longer than the Strings object.
 */
#include "commonData/Strings.h"

#include "engine/Log.h"

// Marks such as %d and %s are stored raw; nothing in this class fills them in. The errors pointer
// starts null here.
Strings::Strings()
    : entries_{
        {"TYPE", TextEntry(std::string("res/fonts/yuanti.ttf"))},
        {"default", TextEntry(std::string("default"))},
        {"account", TextEntry(std::string("账号："))},
        {"password", TextEntry(std::string("密码："))},
        {"password_affirm", TextEntry(std::string("密码确认："))},
        {"please_input_account", TextEntry(std::string("请输入账号"))},
        {"please_input_password", TextEntry(std::string("请输入密码"))},
        {"please_input_password_again", TextEntry(std::string("请再次输入密码"))},
        {"please_input_role_name", TextEntry(std::string("请输入角色名字"))},
        {"login_failed", TextEntry(std::string("登录失败"))},
        {"into_game", TextEntry(std::string("进入游戏"))},
        {"create_role_failed", TextEntry(std::string("创建角色失败"))},
        {"combat_map_enemy_lv_str", TextEntry(std::string("怪物等级：LV%d"))},
        {"combat_open_gk_tj_str", TextEntry(std::string("挑战本地图关卡胜利后开启下一关地图"))},
        {"combat_atk_boss_times_str", TextEntry(std::string("今日剩余挑战BOSS次数：%d次"))},
        {"combat_self_sell_1", TextEntry(std::string("自动卖出一星装备"))},
        {"combat_self_sell_2", TextEntry(std::string("自动卖出二星装备"))},
        {"combat_self_sell_3", TextEntry(std::string("自动卖出三星装备"))},
        {"combat_self_sell_4", TextEntry(std::string("自动卖出四星装备"))},
        {"conbat_finish_get_exp", TextEntry(std::string("恭喜获得%d经验"))},
        {"conbat_finish_get_gold", TextEntry(std::string("恭喜获得%d金币"))},
        {"combat_finish_get_equip", TextEntry(std::string("恭喜获得%d星装备：%s"))},
        {"conbat_saodang_str", TextEntry(std::string("对本章地图进行扫荡将消耗%d钻石，点击确定开始扫荡（今日已扫荡%d/%d次）。"))},
        {"login_str", TextEntry(std::string("登录"))},
        {"register_str", TextEntry(std::string("注册"))},
        {"confirm", TextEntry(std::string("确定"))},
        {"reset", TextEntry(std::string("重置"))},
        {"cancel", TextEntry(std::string("取消"))},
        {"hero_beAtk_strs", TextEntry(std::vector<std::string>{"敌方 ", "攻击我方 ", " , 对其造成 ", " 伤害"})},
        {"enemy_beAtk_strs", TextEntry(std::vector<std::string>{"我方 ", "攻击敌方 ", " , 对其造成 ", " 伤害"})},
        {"enemy_die_strs", TextEntry(std::vector<std::string>{"敌方 ", " 作恶多端，死有余辜。"})},
        {"hero_die_strs", TextEntry(std::vector<std::string>{"我方 ", " 鞠躬尽瘁，壮烈牺牲。"})},
        {"combat_remain_time", TextEntry(std::string("%02d:%02d"))},
      } {
    // Copied in the body because TYPE is declared before entries_ and so is constructed first,
    // when the map does not exist yet. Without a "TYPE" entry, at() throws and construction fails.
    TYPE = entries_.at("TYPE").text();
}

const TextEntry* Strings::find(std::string_view key) const {
    // The map's std::less<> comparator lets a string_view be looked up without building a
    // std::string.
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

const std::string& Strings::text(std::string_view key) const {
    const TextEntry* entry = find(key);
    // A list entry has an empty text(), so "enemy_die_strs" takes the fallback below instead of
    // returning a blank.
    if (entry && !entry->isList()) return entry->text();
    engine::logOnce("texts." + std::string(key), "texts: the text table has no text under " + std::string(key) +
                                                    "; the screen shows \"default\"");
    // The "default" entry must stay in the table as a plain text: at() throws if it is gone, and a
    // list there would give an empty string.
    return entries_.at("default").text();
}
