// The hero sheet: a scrolling overlay over the lower part of the line-up screen with all
// there is to know of one hero (the leader or a partner): name, VIP or class, level and
// experience, the leader's personal values, description, base and combat attributes,
// talents and current skills. A partner's sheet opens training, the leader's the skill
// screen. It swallows touches below the hero strip's line, so the line-up's controls there
// rest while it is open, and lets those above it through, so heads can still be picked.
// While on the scene it rebuilds on "HeroDetailMsgLayer_updataUI".
#pragma once

#include <memory>

#include "engine/Scene.h"
#include "engine/Touch.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "manager/CallManger.h"
#include "manager/ScreenContext.h"

struct HeroRecord;

class HeroDetailMsgLayer : public engine::Layer {
public:
    static constexpr float kLeaderContent = 1260;
    static constexpr float kPartnerContent = 1160;
    static constexpr float kSkillRow = 74;
    static constexpr int kSkillRows = 4;

    static std::shared_ptr<HeroDetailMsgLayer> create(std::shared_ptr<HeroRecord> record,
                                                      const ScreenContext& context = ScreenContext::game());
    bool init(std::shared_ptr<HeroRecord> record);
    // Builds the children again from the same record.
    void updataUI();

    void onEnter() override;
    void onExit() override;

    // The line below which the sheet swallows touches: the strip's line, top-anchored.
    static float swallowLineY();
    bool isLeaderSheet() const { return leader_; }
    float contentHeight() const;
    const engine::ButtonPtr& closeButton() const { return close_; }
    const engine::ButtonPtr& trainButton() const { return train_; }
    const engine::ButtonPtr& changeButton() const { return change_; }
    const std::shared_ptr<engine::ScrollView>& scroll() const { return scroll_; }
    const std::shared_ptr<HeroRecord>& record() const { return record_; }

private:
    ScreenContext context_;
    void build();
    void onUpdataUI(const CallManger::Args& args);

    std::shared_ptr<HeroRecord> record_;
    bool leader_ = false;
    std::shared_ptr<engine::ScrollView> scroll_;
    engine::ButtonPtr close_, train_, change_;
    engine::TouchListenerPtr listener_;
};
