// What the five battle result panels share: the common frame (touch guard, framed box,
// victory or defeat banner, three star slots), the OK button that leaves the battle, the
// row positions of heads and drops, the reward line and the level-up heads. Each panel is
// its own class; this is the one place their common drawing lives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Value.h"
#include "tools/ScreenKit.h"

struct ScreenContext;

namespace finishframe {

constexpr int kButtonZ = 2;
// The panels' headings over a row of heads or drops, centred across the panel.
constexpr kit::Text kHeading{.size = 26};
constexpr float kHeadingX = 384;

// Guard, box, banner and stars (`fullStars` of the three filled, from the left).
void build(engine::Layer& panel, bool victory, int fullStars);
// The OK button at (384, y): leaves the battle scene.
void addOkButton(engine::Layer& panel, float y);
// Leaves the battle scene when it is the one on screen.
void popBattleScene();
// The x positions of a row of n items (1 to 5); an empty list for other counts.
std::vector<float> rowPositions(size_t n);
// One icon with its amount right of it, the pair centred on (x, y).
void addAmount(engine::Layer& panel, const std::string& icon, float iconScale, int64_t amount, float x, float y);
// The heading "角色升级" and one head per HeroLevelUp of the list, the heroes found in the
// context's tables.
void addLevelUps(engine::Layer& panel, const ScreenContext& context, const engine::Value& upgrade);
// A number from a reward record; 0 when absent or not a number.
int64_t amountOf(const engine::Value& record, const char* field);
// The top of a won stage or challenge panel: the frame with the reward's stars, its gold
// and experience, and the level-ups.
void buildRewardTop(engine::Layer& panel, const ScreenContext& context, const engine::Value& reward);

}  // namespace finishframe
