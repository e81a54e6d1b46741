// One row of the skill screen as the upgrade popup receives it: which skill record it
// shows (a leader skill by its place in the leader's list, a partner's skill through its
// hero record), the hero reference the upgrade request names, and the operation that
// draws the row again after a reply. The record is looked up afresh on every use, so a
// row kept by a popup never points into a list that the login pushes have replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "commonData/Records.h"
#include "manager/ScreenContext.h"

struct SkillRow {
    bool leader = true;
    // Leader rows: the 1-based place in the leader's skill list, and whether the row is
    // the equipped one.
    size_t position = 0;
    bool equipped = false;
    // Partner rows: the hero whose `skills` the row shows.
    std::shared_ptr<HeroRecord> hero;
    // Draws the row again from its record; does nothing once the screen is gone.
    std::function<void()> redraw;

    // The record the row shows, or null when it is no longer there.
    SkillRecord* record(const ScreenContext& context = ScreenContext::game()) const;
    // Who the upgrade request names: the leader by 1 wherever it stands, a partner by
    // its position id. A partner on slot 1 is named 1 as well; the skill key the request
    // carries tells the two apart, for leader and partner skills are different rows.
    static constexpr int64_t kLeaderReference = 1;
    int64_t heroReference() const;
};

struct SkillInfoRow;
namespace engine {
class Node;
}

// The skill frame of a row's level with the row's icon at its centre (the frame of
// level 1 and no icon for a key without a row); `scale` sizes the whole box.
std::shared_ptr<engine::Node> makeSkillFrame(const SkillInfoRow* row, float scale = 1);
