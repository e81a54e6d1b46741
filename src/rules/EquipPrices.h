// The prices and bounds of working on equipment and gems: enhancement, sub-attribute
// refining, hole opening, gem upgrades and forging. The client shows them and the local
// server charges them, so both include this one header and can never disagree.
// Everything is whole-number arithmetic (factors in tenths and hundredths), so no price
// is ever one off through a binary fraction. It reads no table and no record: callers
// pass the figures.
#pragma once

#include <algorithm>
#include <cstdint>

namespace equipprices {

constexpr int64_t kMaxQiangHua = 10;
constexpr int64_t kHoles = 4;

// The slot's share of the enhancement price in tenths: main hand and clothes 1.2, off
// hand and trousers 1, ring and necklace 0.8; 0 for a slot that is none of the six.
constexpr int64_t enhanceSlotTenths(int64_t slot) {
    constexpr int64_t kTenths[] = {12, 10, 12, 10, 8, 8};
    return slot >= 1 && slot <= 6 ? kTenths[slot - 1] : 0;
}

// Gold to enhance from `level` to the next: ((colour − 1) × 25000 + stars × 5000) × slot
// factor × (level + 1) × 1.26, rounded down, from the piece's own colour and stars. At
// the cap it is the price of the step that can no longer be taken (multiplier 11).
constexpr int64_t enhanceCost(int64_t color, int64_t star, int64_t slot, int64_t level) {
    const int64_t base = (color - 1) * 25000 + star * 5000;
    const int64_t product = base * enhanceSlotTenths(slot) * (level + 1) * 126;
    // Floor division: every factor is positive for the records the decoders let through.
    return product >= 0 ? product / 1000 : -((-product + 999) / 1000);
}

// The refine rank k of a design row: (COLOR − 1) × 5 + STAR, 1 for white one-star, 25 for
// orange five-star.
constexpr int64_t refineRank(int64_t rowColor, int64_t rowStar) { return (rowColor - 1) * 5 + rowStar; }
constexpr int64_t attrMax(int64_t k) { return 40 * k; }
constexpr int64_t attrMin(int64_t upper) { return upper / 10; }
constexpr int64_t refineGold(int64_t k) { return 2500 * k; }
// floor(gold / 5000), but never free: the lowest rows would round down to 0 diamonds.
constexpr int64_t refineDiamonds(int64_t k) { return std::max<int64_t>(1, refineGold(k) / 5000); }

// The ranges of one draw: gold −5 to 5, diamonds 0 to 10.
constexpr int64_t drawLow(int64_t mode) { return mode == 2 ? 0 : -5; }
constexpr int64_t drawHigh(int64_t mode) { return mode == 2 ? 10 : 5; }
// A drawn value v + r held to the bounds: first up to the lower, then down to the upper.
constexpr int64_t refineClamp(int64_t drawn, int64_t k) {
    const int64_t upper = attrMax(k);
    int64_t v = drawn;
    if (v < attrMin(upper)) v = attrMin(upper);
    if (v > upper) v = upper;
    return v;
}
// Whether `saved` is a value one draw of `mode` can give from `before`; 0 stays 0.
constexpr bool drawable(int64_t before, int64_t saved, int64_t mode, int64_t k) {
    if (before == 0) return saved == 0;
    for (int64_t r = drawLow(mode); r <= drawHigh(mode); ++r)
        if (refineClamp(before + r, k) == saved) return true;
    return false;
}

// The price of opening hole 1 to 4 of a piece whose row has colour C: C × 10000 gold for
// hole 1, C × 20, 50 and 100 diamonds for holes 2 to 4; 0 for another hole.
constexpr int64_t holePrice(int64_t rowColor, int64_t hole) {
    constexpr int64_t kPerColor[] = {10000, 20, 50, 100};
    return hole >= 1 && hole <= kHoles ? rowColor * kPerColor[hole - 1] : 0;
}
constexpr bool holePaidInDiamonds(int64_t hole) { return hole > 1; }

// The gold to upgrade a gem of level L: 2000 + L × L × 1000.
constexpr int64_t gemUpgradePrice(int64_t level) { return 2000 + level * level * 1000; }
// Gem levels a design row may carry.
constexpr bool usableGemLevel(int64_t level) { return level >= 1 && level <= 15; }

// Forge types 1 normal, 2 advanced and 3 special. Each costs a base in smelting value,
// 500, 3000 and 20000 (0 for another type), and every offer adds a cost of its own.
constexpr int64_t kForgeTypes = 3;
constexpr int64_t forgeBaseCost(int64_t type) {
    constexpr int64_t kBase[] = {500, 3000, 20000};
    return type >= 1 && type <= kForgeTypes ? kBase[type - 1] : 0;
}
// What forging an offer takes: the figure its cost line shows and the check on both sides.
constexpr int64_t forgeCost(int64_t type, int64_t offerCost) { return forgeBaseCost(type) + offerCost; }

}  // namespace equipprices
