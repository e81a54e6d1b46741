#include "guide/GuideInfo.h"

#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "tools/Texts.h"

namespace {

// The leader of the scripted first battle.
constexpr int64_t kBattleLeaderHero = 1;
// Roster cell 8 of the formation editor: with the leader in cell 1 it shows the seventh
// partner in hero-id order, a hero a new leader does not own yet.
constexpr int64_t kFirstHeroToBuy = 11;

const char* kBattleCell = "res/image/combat/hero_box_1_2.png";
const char* kRosterCell = "res/image/conmmon_wupinkuang1.png";
const char* kYesButton = "res/image/conmmon_quedinganniu.png";
const engine::Vec2 kYesAt{484, 508};
const GuideAnchor kBottom = engine::Vec2(0, 1);
const GuideAnchor kTop = engine::Vec2(0, -1);

DialogueLine line(float x, float y, std::string text, int64_t hero = 0) {
    return DialogueLine{engine::Vec2(x, y), std::move(text), std::nullopt, hero};
}

std::map<std::string, std::vector<DialogueLine>> buildDialogues() {
    std::map<std::string, std::vector<DialogueLine>> d;
    d["ID_1"] = {
        line(384, 515, "这些该死的哥布林，看我消灭他们!"),
        line(384, 515, "敌人数量众多，看来要释放技能!"),
        line(384, 515, "英雄有几率释放各种强大的技能,可以给敌人造成致命的伤害。"),
        line(384, 515, "该死！受到了不少的伤害，情况不妙啊……"),
        line(384, 290, "%s受了重伤！快把他拖到后排去，前面的攻击由我来替他抵挡！", kBattleLeaderHero),
        line(384, 515, "点击这里，选中%s。", kBattleLeaderHero),
        line(384, 135, "再点击这里，把%s移动过来。", kBattleLeaderHero),
        line(40, 525, "移动操作需要消耗命令次数，次数用光后就无法移动了。战斗中灵活利用这些命令是胜利的关键。"),
        line(384, 580, "成功击退了敌人，我们先后撤去整理一下阵容再继续吧。"),
    };
    d["ID_3"] = {line(325, 150,
                      "你击退了哥布林，并且获得大量哥布林掠夺来的物资。为迎接接下来更加严峻的挑战，让我们来调整一下阵容，"
                      "增加咱们的战斗力吧。")};
    d["ID_4"] = {line(384, 580, "在阵容界面你可以更改角色阵容，为你的角色们穿戴装备，培养他们的天赋")};
    d["ID_5"] = {line(615, 290, "点击这里可以直接将可用装备装套到对应英雄身上。")};
    // The line-up screen shows the player's own leader when the one-click step equips it,
    // whoever led the scripted battle.
    d["ID_11"] = {line(150, 585, "武器已经装备上了，%s变得更强大了！点击装备图标，还可以对装备进行强化、洗练和镶嵌。",
                       DialogueLine::kPlayersLeader)};
    d["ID_6"] = {line(640, 1065,
                      "光有强大的主角还是不够的，配置更多的佣兵可以让部队更加强大。点击布阵来强化你的队伍吧。")};
    d["ID_7"] = {line(375, 290, "花费金币可以解锁更多的英雄。点击这里，解锁%s吧！", kFirstHeroToBuy)};
    d["ID_8"] = {line(485, 510, "点击确定即可解锁英雄")};
    d["ID_9"] = {line(485, 568,
                      "点击这里让英雄上阵，每个英雄根据自己天赋的不同，在不同位置上使用的技能和作用将会不同。"
                      "灵活配置英雄的位置将很大程度上左右战斗的胜负。")};
    return d;
}

GuideStep dialogue(int window, const std::string& key) {
    GuideStep s;
    s._type = GuideType::DIALOGUE;
    s.winId = window;
    s.chars = DialogueInfo().at(key);
    return s;
}

GuideStep click(int window, std::string image, engine::Vec2 point, GuideAnchor anchor = std::nullopt) {
    GuideStep s;
    s._type = GuideType::CLICK;
    s.winId = window;
    s.IMG = std::move(image);
    s.CP = point;
    s.ADT = anchor;
    return s;
}

std::vector<GuideStep> buildSteps() {
    using namespace WinID;
    std::vector<GuideStep> steps = {
        dialogue(COMBAT, "ID_1"),
        click(COMBAT, kBattleCell, {383, 538}),  // own front middle cell: the leader
        click(COMBAT, kBattleCell, {383, 202}),  // own back middle cell: swap with it
        dialogue(MainCity, "ID_3"),
        click(MainCity, "res/image/conmmon_zhenronganniu.png", {331, 53}, kBottom),  // line-up tab
        dialogue(ZHENRONG, "ID_4"),
        dialogue(ZHENRONG, "ID_5"),
        click(ZHENRONG, "res/image/zhenrong/zhenrong_yijianhuanzhuanganniu.png", {610, 286}, kBottom),
        dialogue(ZHENRONG, "ID_11"),
        dialogue(ZHENRONG, "ID_6"),
        click(ZHENRONG, "res/image/zhenrong/zhenrong_buzhenanniu.png", {640, 1075}, kTop),
        dialogue(ZHENRONG, "ID_7"),
        click(BUZHEN, kRosterCell, {382, 290}),  // roster cell 8: unlock
        dialogue(AFFIRM_BOX, "ID_8"),
        click(AFFIRM_BOX, kYesButton, kYesAt),
        click(BUZHEN, kRosterCell, {382, 290}),  // roster cell 8: select
        dialogue(BUZHEN, "ID_9"),
        click(BUZHEN, kRosterCell, {280, 776}),  // grid slot 2
        click(BUZHEN, kRosterCell, {492, 290}),  // roster cell 9: unlock
        click(AFFIRM_BOX, kYesButton, kYesAt),
        click(BUZHEN, kRosterCell, {492, 290}),  // roster cell 9: select
        click(BUZHEN, kRosterCell, {490, 570}),  // grid slot 9
        click(BUZHEN, kRosterCell, {602, 290}),  // roster cell 10: unlock
        click(AFFIRM_BOX, kYesButton, kYesAt),
        click(BUZHEN, kRosterCell, {602, 290}),  // roster cell 10: select
        click(BUZHEN, kRosterCell, {490, 778}),  // grid slot 3
        click(BUZHEN, "res/image/conmmon_guanbianniu.png", {690, 910}),  // the editor's close button
        click(ZHENRONG, "res/image/conmmon_zhandouanniu.png", {225, 53}, kBottom),  // battle tab
    };
    for (size_t i = 0; i < steps.size(); ++i) steps[i].id = int(i + 1);
    return steps;
}

}  // namespace

std::string DialogueLine::text(const GameData& data, const CombatInfo& tables) const {
    if (namedHero == 0) return str;
    int64_t hero = namedHero;
    if (hero == kPlayersLeader) hero = data.USER_MSG ? data.USER_MSG->heroid : 0;
    std::string name = texts::get("guide_hero_fallback");
    if (const HeroInfoRow* row = tables.HeroInfo.find(hero)) name = row->NAME;
    std::string out = str;
    if (size_t at = out.find("%s"); at != std::string::npos) out.replace(at, 2, name);
    return out;
}

const std::map<std::string, std::vector<DialogueLine>>& DialogueInfo() {
    static const auto table = buildDialogues();
    return table;
}

const std::vector<GuideStep>& GuideInfo() {
    static const auto table = buildSteps();
    return table;
}
