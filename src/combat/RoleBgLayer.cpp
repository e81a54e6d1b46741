/*
 * Draws the two 3 by 3 cell boards and colours their cells on named events. Each cell keeps
 * `old_color`, the tint last set by `showRoleBg` or `hideRoleBg`, and `hit`, the number of
 * warnings on it. `showWarn` paints red over the tint while `hit` is above 0 and brings the tint
 * back at 0. The events are handled only between `onEnter` and `onExit`.
 */
#include "combat/RoleBgLayer.h"

#include <cstdio>

#include "commonData/combatInfo/CombatInfo.h"
#include "manager/CallManger.h"

namespace {

constexpr float kBoardDrop = 22;
const char* const kEvents[] = {"showRoleBg", "hideRoleBg", "showWarn", "RoleBgLayer_updataUI"};

engine::Color3B colorFrom(const engine::Value& v) {
    // Channels are counted from 1. One without a number reads 255 and the others are held to 0 to
    // 255, so 300 becomes 255 and -5 becomes 0.
    auto channel = [&](int64_t i) { return uint8_t(std::clamp<int64_t>(v[i].toInt().value_or(255), 0, 255)); };
    return engine::Color3B(channel(1), channel(2), channel(3));
}

}  // namespace

std::shared_ptr<RoleBgLayer> RoleBgLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<RoleBgLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

void RoleBgLayer::init() { buildBoards(); }

void RoleBgLayer::buildBoards() {
    // On the first build the layers are still null; on a rebuild the old ones must go, or their
    // cells would stay under the new ones.
    for (Board& b : boards_)
        if (b.layer) b.layer->removeFromParent();
    for (int side = 0; side < 2; ++side) {
        Board& board = boards_[size_t(side)];
        // A fresh record also drops the old tints and warning counts.
        board = Board{};
        board.layer = engine::Layer::create();
        for (int slot = 1; slot <= 9; ++slot) {
            int row = gridRow(slot), column = gridColumn(slot);
            char file[64];
            // The same row and column pick the picture and the cell's point: row 2, column 3 on
            // our side is `hero_box_2_3.png` at `our_cps[2][3]`.
            std::snprintf(file, sizeof file, side == 0 ? "res/image/combat/hero_box_%d_%d.png"
                                                       : "res/image/combat/enemy_box_%d_%d.png",
                          row, column);
            auto sprite = engine::Sprite::create(file);
            sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            const CombatInfo& tables = *context_.tables;
            engine::Vec2 p = side == 0 ? tables.our_cps[row][column] : tables.enemy_cps[row][column];
            sprite->setPosition(p.x, p.y - kBoardDrop);
            board.layer->addChild(sprite, 0, slot);
            board.cells[size_t(slot - 1)].sprite = sprite;
        }
        addChild(board.layer);
    }
}

void RoleBgLayer::showRoleBg(bool benemy, engine::Color3B color, const std::vector<std::pair<int, int>>* cells) {
    Board& board = boards_[benemy ? 1 : 0];
    board.layer->setVisible(true);
    board.bShow = true;
    // A null `cells` tints the whole board; a list, even an empty one, whitens it first and then
    // tints just the listed cells.
    engine::Color3B base = cells ? engine::Color3B::white() : color;
    for (Cell& cell : board.cells) {
        cell.sprite->setColor(base);
        cell.old_color = base;
    }
    if (!cells) return;
    for (auto [x, y] : *cells) {
        // Cells off the grid are skipped. The event's handler reads a missing x or y as 0, so such
        // entries end here.
        if (x < 1 || x > 3 || y < 1 || y > 3) continue;
        Cell& cell = board.cells[size_t(gridSlot(y, x) - 1)];
        cell.sprite->setColor(color);
        cell.old_color = color;
    }
}

// Both boards turn white but stay visible. Warning counts are kept, so the next `showWarn` on a
// board paints its warned cells red again.
void RoleBgLayer::hideRoleBg() {
    for (Board& board : boards_) {
        for (Cell& cell : board.cells) {
            cell.sprite->setColor(engine::Color3B::white());
            cell.old_color = engine::Color3B::white();
        }
    }
}

void RoleBgLayer::showWarn(bool benemy, bool show, const std::vector<CellRef>& cells) {
    if (cells.empty()) return;
    Board& board = boards_[benemy ? 1 : 0];
    for (const CellRef& ref : cells) {
        Cell& cell = board.cells[size_t(gridSlot(ref.y, ref.x) - 1)];
        // Warnings can overlap: with two on a cell `hit` is 2, and taking one back leaves 1, so
        // the cell stays red. Taking back more than was shown stops at 0.
        cell.hit = show ? cell.hit + 1 : std::max(0, cell.hit - 1);
    }
    for (Cell& cell : board.cells) cell.sprite->setColor(cell.hit > 0 ? engine::Color3B(255, 0, 0) : cell.old_color);
}

void RoleBgLayer::onEnter() {
    engine::Layer::onEnter();
    auto calls = context_.events.lock();
    if (!calls) return;
    auto weak = weakSelf<RoleBgLayer>();
    std::weak_ptr<void> owner = weak;
    calls->registerFn("showRoleBg", owner, [weak](const CallManger::Args& args) {
        auto self = weak.lock();
        if (!self || args.empty()) return;
        engine::Color3B color = args.size() > 1 ? colorFrom(args[1]) : engine::Color3B::white();
        // With anything but a list as the third argument, the whole board takes the colour.
        if (args.size() > 2 && args[2].isList()) {
            std::vector<std::pair<int, int>> cells;
            for (const engine::Value& c : args[2].asList())
                cells.push_back({int(c["x"].toInt().value_or(0)), int(c["y"].toInt().value_or(0))});
            self->showRoleBg(args[0].asBool(), color, &cells);
        } else {
            self->showRoleBg(args[0].asBool(), color, nullptr);
        }
    });
    calls->registerFn("hideRoleBg", owner, [weak](const CallManger::Args&) {
        if (auto self = weak.lock()) self->hideRoleBg();
    });
    calls->registerFn("showWarn", owner, [weak](const CallManger::Args& args) {
        auto self = weak.lock();
        if (!self || args.size() < 3) return;
        self->showWarn(args[0].asBool(), args[1].asBool(), cellsFromValue(args[2]));
    });
    calls->registerFn("RoleBgLayer_updataUI", owner, [weak](const CallManger::Args&) {
        if (auto self = weak.lock()) self->buildBoards();
    });
}

void RoleBgLayer::onExit() {
    if (auto calls = context_.events.lock())
        for (const char* name : kEvents) calls->unRegisterFn(name);
    engine::Layer::onExit();
}
