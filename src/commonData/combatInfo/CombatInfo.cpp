#include "commonData/combatInfo/CombatInfo.h"

#include <utility>

CombatInfo::CombatInfo() {
    // Row 1 faces the middle of the screen on both sides; the own side draws over the
    // enemy side, a nearer row over the one behind, and left over centre over right.
    our_cps.cells = {{{engine::Vec2(383, 538), engine::Vec2(210, 538), engine::Vec2(551, 538)},
                      {engine::Vec2(383, 370), engine::Vec2(210, 370), engine::Vec2(551, 370)},
                      {engine::Vec2(383, 202), engine::Vec2(210, 202), engine::Vec2(551, 202)}}};
    enemy_cps.cells = {{{engine::Vec2(383, 723), engine::Vec2(242, 723), engine::Vec2(523, 723)},
                        {engine::Vec2(383, 864), engine::Vec2(242, 864), engine::Vec2(523, 864)},
                        {engine::Vec2(383, 1004), engine::Vec2(242, 1004), engine::Vec2(523, 1004)}}};
    our_scale.cells = {{{0.9f, 0.9f, 0.9f}, {0.95f, 0.95f, 0.95f}, {1.0f, 1.0f, 1.0f}}};
    enemy_scale.cells = {{{0.8f, 0.8f, 0.8f}, {0.75f, 0.75f, 0.75f}, {0.7f, 0.7f, 0.7f}}};
    our_zOrder.cells = {{{420, 430, 410}, {520, 530, 510}, {620, 630, 610}}};
    enemy_zOrder.cells = {{{320, 330, 310}, {220, 230, 210}, {120, 130, 110}}};
}

bool CombatInfo::load(const std::filesystem::path& dataDir, std::string* error) {
    CombatInfo fresh;
    bool ok = fresh.HeroInfo.load(dataDir, error) && fresh.SkillInfo.load(dataDir, error) &&
              fresh.EffectInfo.load(dataDir, error) && fresh.BuffInfo.load(dataDir, error) &&
              loadBigMapInfo(dataDir, fresh.BigMapInfo, error) && fresh.MapInfo.load(dataDir, error) &&
              fresh.BattleArrayInfo.load(dataDir, error) && fresh.EquipInfo.load(dataDir, error) &&
              fresh.GemInfo.load(dataDir, error) && fresh.PropInfo.load(dataDir, error) &&
              fresh.SkillUpInfo.load(dataDir, error) && fresh.SpPveInfo.load(dataDir, error) &&
              fresh.PvpAwardInfo.load(dataDir, error) && fresh.TalentInfo.load(dataDir, error) &&
              fresh.AvaterInfo.load(dataDir, error) && fresh.UnionStoreInfo.load(dataDir, error) &&
              fresh.UnionPveInfo.load(dataDir, error) && fresh.ShopInfo.load(dataDir, error) &&
              fresh.PvpShopInfo.load(dataDir, error) && fresh.DayTaskInfo.load(dataDir, error) &&
              fresh.AchievementsTaskInfo.load(dataDir, error) && fresh.DayTaskRewardInfo.load(dataDir, error);
    if (!ok) return false;
    *this = std::move(fresh);
    return true;
}
