// The talent raise popup: a panel over the talent screen with the talent's current and
// next level, the rune stones a raise costs (the talent's level, in the stones of the
// hero's RowClass) and the raise button. A raise that the server confirms lowers the
// stones across the bag's stacks, writes the new key into the hero's talent entry,
// rebuilds the popup and tells the talent screen beneath. A level-10 talent whose next
// row is missing still opens, with a top-level plate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Scene.h"
#include "engine/Value.h"
#include "engine/ui/Button.h"
#include "rules/LineupRules.h"
#include "manager/ScreenContext.h"

struct TalentRecord;

// Which talent entry the popup works on: the hero's list and the place in it, with the
// key it held when last seen, so a list replaced meanwhile is never written into.
struct TalentRef {
    int64_t heroId = 0;
    size_t index = 0;  // 0-based place in the hero's talent list
    std::string key;
    TalentRecord* resolve(const ScreenContext& context = ScreenContext::game()) const;
};

class UpTalentLayer : public engine::Layer {
public:
    static constexpr int kTopLevel = int(lineup::kTalentTopLevel);
    static constexpr int kNoRunesHint = 183;
    static constexpr int kTopLevelHint = 187;
    static constexpr int kRaisedHint = 192;

    static std::shared_ptr<UpTalentLayer> create(TalentRef talent, int rowClass, int64_t positionId, int64_t heroId,
                                                 const ScreenContext& context = ScreenContext::game());
    bool init(TalentRef talent, int rowClass, int64_t positionId, int64_t heroId);

    void onRaise();

    // The rune prop of a RowClass (5, 6, 7; 0 for none) and the stones owned, summed
    // over every bag entry of that prop.
    static int runeProp(int rowClass);
    static int64_t runesOwned(int rowClass, const GameData& data);
    // Takes `count` stones off the stacks of the prop in bag order, none below 0.
    static void takeRunes(int rowClass, int64_t count, GameData& data);

    // For tests.
    const engine::ButtonPtr& raiseButton() const { return raise_; }
    const TalentRef& talent() const { return talent_; }

private:
    ScreenContext context_;
    static void applyReply(const ScreenContext& context, TalentRef talent, int rowClass, int64_t positionId,
                           int64_t heroId, int64_t cost, const std::weak_ptr<UpTalentLayer>& popup,
                           const engine::Value::List& values);

    TalentRef talent_;
    int rowClass_ = 0;
    int64_t positionId_ = 0;
    int64_t heroId_ = 0;
    engine::ButtonPtr raise_;
};
