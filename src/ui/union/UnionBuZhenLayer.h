// The guild dungeon team editor: the leader and the heroes guild members lend, placed on
// the 3 x 3 battle grid up to the open dungeon's hero number. It edits the shared team
// (`union_heros_msg` of its battle settings) at once, sends nothing, and when it leaves
// the screen tells the dungeon detail to redraw its strip ("union_selectHero").
//
// Grid cells are not buttons: the editor takes every touch its own widgets do not, and a
// touch whose down and up points lie less than 10 points apart is a tap on the cell the
// up point hits (within 50 points of its centre on both axes, edges included).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "manager/ScreenContext.h"
#include "ui/union/UnionRecords.h"

class UnionBuZhenLayer : public engine::Layer {
public:
    static constexpr int kSlots = 9;
    static constexpr float kCellSpacing = 105;
    static constexpr float kHitHalf = 50;
    static constexpr float kTapSlop = 10;

    // Where a selection points: nothing, a grid slot 1..9 or a member head by its place
    // in the list.
    struct Pick {
        enum class Kind { None, Cell, Head } kind = Kind::None;
        int index = 0;
        bool operator==(const Pick&) const = default;
        static Pick cell(int slot) { return {Kind::Cell, slot}; }
        static Pick head(int place) { return {Kind::Head, place}; }
    };

    // The centre of a grid slot on the canvas, and the slot a canvas point hits.
    static engine::Vec2 cellCentre(int slot);
    static std::optional<int> cellAt(engine::Vec2 point);

    static std::shared_ptr<UnionBuZhenLayer> create(std::map<int64_t, UnionMember> members,
                                                    const ScreenContext& context = ScreenContext::game());
    bool init(std::map<int64_t, UnionMember> members);

    // Rebuilds from the shared team; the selection goes.
    void updata();
    // Exchanges the two picks' heroes under the editor's rules.
    void swopHero(Pick first, Pick second);
    // Takes the selected hero off the team.
    void removeHero();

    // The tap rules: on a member head's button, and on the grid by the up point of a tap.
    void tapHead(int place);
    void tapGrid(engine::Vec2 point);

    void onEnter() override;
    void onExit() override;

    // For tests and the scripted runner.
    const Pick& selection() const { return selection_; }
    int heroCount() const { return heroCount_; }
    int limit() const { return limit_; }
    // The members offered, by user id, in the order shown.
    std::vector<int64_t> offered() const;
    engine::ButtonPtr headButton(int place) const;
    engine::NodePtr cellNode(int slot) const;
    engine::ButtonPtr button(const std::string& name) const;

private:
    struct Head {
        int64_t userId = 0;
        UnionHeroEntry hero;
        engine::ButtonPtr button;
    };

    bool holdsLeader(const Pick& p) const;
    bool isEmptyCell(const Pick& p) const;
    // The team entry a pick stands for, if any.
    std::optional<UnionHeroEntry> entryOf(const Pick& p) const;
    void mark(const Pick& p, bool on);

    ScreenContext context_;
    std::map<int64_t, UnionMember> members_;
    std::vector<Head> heads_;
    std::array<engine::NodePtr, kSlots + 1> cells_{};
    engine::NodePtr build_;
    engine::ListViewPtr list_;
    Pick selection_;
    int heroCount_ = 0;
    int limit_ = 1;
    engine::TouchListenerPtr listener_;
};
