// What the guild dungeon screens share: the mercenary a member lends (only a hero the
// design tables know can fight), the head picture of a hero in its frame, and the rules
// of the dungeon team kept in the battle settings (`union_heros_msg`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commonData/Records.h"
#include "engine/Node.h"
#include "ui/union/UnionRecords.h"

struct CombatInfo;
struct GameData;
struct UnionPveInfoRow;

namespace guild {

constexpr const char* kHeadFrame = "res/image/hero/hero_head_box_1.png";
constexpr const char* kHeadFrameLit = "res/image/hero/hero_head_box_2.png";
constexpr const char* kEmptyFrame = "res/image/gonghui/gonghui_kongkuang.png";
constexpr const char* kEmptyFrameLit = "res/image/gonghui/gonghui_kongkuang_2.png";
constexpr const char* kPlus = "res/image/gonghui/gonghui_jiahao.png";
constexpr const char* kLock = "res/image/gonghui/gonghui_suo.png";
constexpr const char* kLeaderBadge = "res/image/gonghui/gonghui_huizhang.png";

// The member's lent hero, when the member lends one the hero table has (a member without
// hero data, or lending an unknown hero, is logged once and lends nothing).
std::optional<UnionHeroEntry> mercenaryOf(const UnionMember& member, const CombatInfo& tables);

// A hero's head picture (its HeroInfo ICON) inside a frame, centred; a hero without a row
// keeps the bare frame.
engine::NodePtr heroHead(int64_t heroId, const CombatInfo& tables, const std::string& frame = kHeadFrame);

// The leader's hero id (`heroid` of the player record), 0 without one.
int64_t leaderHero(const GameData& data);

// Heroes allowed in the dungeon's team: its HERO_NUMBER, at least 1.
int heroLimit(const UnionPveInfoRow* row);

}  // namespace guild
