// The talent screen: a panel over the line-up screen showing up to six talents of one
// hero (the leader or a partner, bought or not), each with its level or the hero level
// that unlocks it. An unlocked talent opens the raise popup. The screen rebuilds itself
// on "updataTalent", registered only while it is on the scene.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "manager/CallManger.h"
#include "manager/ScreenContext.h"

struct TalentRecord;

class TalentLayer : public engine::Layer {
public:
    static constexpr size_t kMaxCells = 6;

    static std::shared_ptr<TalentLayer> create(int64_t heroId, const ScreenContext& context = ScreenContext::game());
    bool init(int64_t heroId);

    void onEnter() override;
    void onExit() override;

    // How the screen names a hero to the server: the leader by its grid slot, a partner
    // by its HeroRecord `id` (0 for one not bought); and the hero's RowClass.
    static int64_t positionId(int64_t heroId, const ScreenContext& context = ScreenContext::game());
    static int rowClass(int64_t heroId, const ScreenContext& context = ScreenContext::game());
    // The hero's talent list in the mirror itself (the leader's, or the first HeroRecord
    // of that hero id), or null.
    static std::vector<TalentRecord>* talentList(int64_t heroId, const ScreenContext& context = ScreenContext::game());

    // For tests: the cell nodes by list place (null where none), and a cell's button
    // (null for a locked cell).
    engine::NodePtr cell(size_t index) const { return index < cells_.size() ? cells_[index] : nullptr; }
    engine::ButtonPtr cellButton(size_t index) const;
    int64_t heroId() const { return heroId_; }

private:
    ScreenContext context_;
    void onUpdataTalent(const CallManger::Args& args);

    int64_t heroId_ = 0;
    std::array<engine::NodePtr, kMaxCells> cells_{};
};
