// The two cell boards under the combatants (`RoleBgLayer`), own first and enemy second:
// nine cell pictures each, coloured green for the player's swap selection and red while a
// skill's danger warning is up. Warnings stack per cell, so a cell aimed at by two skills
// stays red until both have landed or lost their caster. The boards listen to four named
// events while they are on screen and keep no handler after the battle.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "combat/CombatTypes.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "manager/ScreenContext.h"

class RoleBgLayer : public engine::Layer {
public:
    struct Cell {
        engine::SpritePtr sprite;
        int hit = 0;
        engine::Color3B old_color = engine::Color3B::white();
    };
    struct Board {
        engine::LayerPtr layer;
        std::array<Cell, 9> cells;
        bool bShow = false;
    };

    static std::shared_ptr<RoleBgLayer> create(const ScreenContext& context = ScreenContext::game());
    const char* kindName() const override { return "RoleBgLayer"; }

    void init();
    // Removes both boards and builds them anew (no warnings, all white).
    void buildBoards();

    // The handlers of the four events, callable directly.
    void showRoleBg(bool benemy, engine::Color3B color, const std::vector<std::pair<int, int>>* cells);
    void hideRoleBg();
    void showWarn(bool benemy, bool show, const std::vector<CellRef>& cells);

    const Board& board(bool benemy) const { return boards_[benemy ? 1 : 0]; }

    void onEnter() override;
    void onExit() override;

private:
    ScreenContext context_;
    std::array<Board, 2> boards_;
};
