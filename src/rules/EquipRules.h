// The equipment scores, main attributes and guild level, which the bag, the line-up, the
// forge, the guild and the push handlers must all compute identically. They are game
// rules over the design tables and the mirror's records, apart from any widget; the
// widget toolset keeps its old names for them. Scores work in exact integer arithmetic:
// enhancement factors are kept in hundredths, so 100 at enhancement 3 is 115, never the
// 114 a binary fraction would give.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Value.h"

struct ItemRecord;

namespace equiprules {

// The factor of an enhancement level in hundredths: 100 at 0, +5 a level, 150 at 10.
int64_t qiangHuaHundredths(int64_t level);
// value × factor, not rounded.
double qiangHua(int64_t level, double value);
// The base and the enhanced equipment score; 0 (and one log line) for an item whose row
// the table lacks.
int64_t mainCount(const ItemRecord& item);
int64_t maxMainCount(const ItemRecord& item);
// The enhanced score as if the item stood at `level`; the item itself is left alone.
int64_t maxMainCountAt(const ItemRecord& item, int64_t level);
// The main attribute as shown: "MIN~MAX" for a main-hand piece, a number otherwise; nil
// for a row the table lacks.
engine::Value mainAttribute(const std::string& rowKey);
// At an enhancement level, rounded down: "MIN/MAX" for a main-hand piece.
engine::Value mainAttributeQiangHua(const ItemRecord& item, int64_t level);
// The text keys of the slot name and of the bracketed class attribute of the item's row;
// empty when absent. The rules hold no words: the screens look the keys up.
std::string slotKey(const ItemRecord& item);
std::string attributeKey(const ItemRecord& item);
// The guild level 1 to 10 of an amount of guild experience.
int unionLevel(int64_t exp);

}  // namespace equiprules
