// The detail of one guild dungeon: attempts left today (read once, when it opens), the
// rewards, the boss, and the dungeon team with its editor and the fight button. Opening
// it starts a new team of the leader alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "commonData/combatInfo/UnionPveInfo.h"
#include "engine/Scene.h"
#include "engine/Value.h"
#include "engine/ui/Button.h"
#include "manager/ScreenContext.h"

class FuBenGonghuiLayer : public engine::Layer {
public:
    static constexpr int kEditorZ = 10;
    static constexpr int kPlaces = 5;
    static constexpr float kPlaceSpacing = 110;

    static std::shared_ptr<FuBenGonghuiLayer> create(const UnionPveInfoRow& row,
                                                     const ScreenContext& context = ScreenContext::game());
    bool init(const UnionPveInfoRow& row);

    // The handler of "union_selectHero": draws the strip of team heads again.
    void selectHero(const engine::Value::List& args = {});
    void adjustTeam();
    void fight();

    void onEnter() override;
    void onExit() override;

    // For tests and the scripted runner.
    int64_t attempts() const { return attempts_; }
    const engine::NodePtr& strip() const { return strip_; }
    engine::ButtonPtr button(const std::string& name) const;

private:
    ScreenContext context_;
    UnionPveInfoRow row_;
    int64_t attempts_ = 0;
    engine::NodePtr strip_;
};
