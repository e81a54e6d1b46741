/*
 * Converts grid cells to event values and back, and routes random draws through one replaceable
 * function shared by the whole program, with the game's generator behind it.
 */
#include "battle/BattleTypes.h"

#include "rules/GameRandom.h"

engine::Value cellsToValue(const std::vector<CellRef>& cells) {
    engine::Value::List list;
    list.reserve(cells.size());
    for (const CellRef& c : cells) {
        engine::Value cell;
        cell.set("benemy", engine::Value(c.benemy));
        cell.set("x", engine::Value(c.x));
        cell.set("y", engine::Value(c.y));
        list.push_back(std::move(cell));
    }
    return engine::Value(std::move(list));
}

std::vector<CellRef> cellsFromValue(const engine::Value& value) {
    std::vector<CellRef> cells;
    for (const engine::Value& v : value.asList()) {
        auto x = v["x"].toInt();
        auto y = v["y"].toInt();
        // A cell outside the grid names nothing; it is left out rather than clamped.
        if (!x || !y || *x < 1 || *x > 3 || *y < 1 || *y > 3) continue;
        // Both are 1 to 3 by now, so narrowing to int loses nothing.
        cells.push_back(CellRef{v["benemy"].asBool(), int(*x), int(*y)});
    }
    return cells;
}

namespace battle {
namespace {
DrawFn& source() {
    static DrawFn fn;
    return fn;
}
}  // namespace

int64_t draw(int64_t lo, int64_t hi) {
    // An inverted range returns before either source is asked, so it uses up no roll.
    if (hi < lo) return lo;
    if (source()) {
        int64_t v = source()(lo, hi);
        // A replacement's result is clamped: 7 for draw(1, 3) becomes 3.
        return v < lo ? lo : (v > hi ? hi : v);
    }
    return GameRandom::instance().nextInt(lo, hi);
}

void setDrawSource(DrawFn fn) { source() = std::move(fn); }
}  // namespace battle
