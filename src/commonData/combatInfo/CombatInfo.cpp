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
    bool ok = eachTable(fresh, [&](auto& table) { return loadTable(dataDir, table, error); });
    if (!ok) return false;
    *this = std::move(fresh);
    return true;
}
