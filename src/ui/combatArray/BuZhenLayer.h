// The formation editor: a panel over the line-up screen in which the player arranges the
// three-by-three grid (at most five heroes, the leader always among them), brings reserve
// partners on, exchanges and withdraws them and buys partners for gold. Every change goes
// to the server and into the mirror at once, then the editor redraws and has the line-up
// beneath rebuild. It is the guide's window `BUZHEN`: the guide taps its roster cells,
// grid cells and close button at fixed canvas points, so those places never move with the
// screen fitting. Cells are pressed by the editor's own touch rule: a tap (under 10 points
// of travel) whose end lies within 50 points of a cell's centre on both axes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "engine/ui/Button.h"
#include "manager/ScreenContext.h"

class BuZhenLayer : public engine::Layer {
public:
    static constexpr float kTapTravel = 10;
    static constexpr float kCellReach = 50;
    static constexpr int64_t kMaxOnGrid = 5;
    static constexpr size_t kRosterPlaces = 10;
    static constexpr size_t kRosterRow = 5;
    static constexpr int kFullHint = 185;
    static constexpr int kLeaderSwapHint = 190;
    static constexpr int kLeaderDownHint = 191;

    struct Cell {
        bool grid = true;
        int64_t positionId = 0;
        int64_t heroId = 0;  // 0: an empty grid cell
        engine::Vec2 centre;
        engine::NodePtr node;
    };
    struct Selection {
        bool grid = true;
        int64_t positionId = 0;
        bool operator==(const Selection&) const = default;
    };

    static std::shared_ptr<BuZhenLayer> create(const ScreenContext& context = ScreenContext::game());
    bool init();
    // Builds every node again from the mirror and clears the selection.
    void redraw();

    void onEnter() override;
    void onExit() override;

    // The centre of GridSlot 1 to 9, and of roster place 1 to 10.
    static engine::Vec2 gridCentre(int64_t slot);
    static engine::Vec2 rosterCentre(size_t place);
    // The cell a tap ending at `point` presses, or null.
    const Cell* cellAt(engine::Vec2 point) const;
    // The touch rule: a tap from `begin` to `end` presses a cell.
    void touchEnded(engine::Vec2 begin, engine::Vec2 end);
    void press(const Cell& cell);
    void removeHero();
    // The roster's first shown row (rosters of more than nine partners scroll by rows).
    void scrollRoster(int rows);

    const std::vector<Cell>& cells() const { return cells_; }
    const std::optional<Selection>& selection() const { return selection_; }
    const engine::ButtonPtr& closeButton() const { return close_; }
    const engine::ButtonPtr& withdrawButton() const { return withdraw_; }
    size_t rosterRowOffset() const { return rowOffset_; }

private:
    ScreenContext context_;
    void build();
    void swopHero(const Cell& selected, const Cell& pressed);
    void buyHero(int64_t heroId);
    const Cell* selectedCell() const;
    bool holdsLeader(const Cell& cell) const;
    static void applyUpdate(const ScreenContext& context = ScreenContext::game());
    size_t rosterRows() const;

    std::vector<Cell> cells_;
    std::optional<Selection> selection_;
    engine::ButtonPtr close_, withdraw_;
    engine::TouchListenerPtr listener_;
    engine::Vec2 begin_;
    size_t rowOffset_ = 0;
};
