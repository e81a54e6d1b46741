// The line-up screen: the roster as a strip of heads (leader, fielded, reserve, not yet
// bought) and the page of the shown hero: figure, six equipment slots, name, personal
// combat power and four attributes. From here a partner is bought, a hero equipped slot
// by slot or with one press, and the formation editor, talents, training, the hero sheet
// and the equipment popups are opened. It is the guide's window `ZHENRONG`; the guide
// presses its one-click and formation buttons at fixed points, so those stay where they
// are. While on the scene it answers "showHero" (page redrawn) and
// "CombatArrayLayer_updataUi" (whole rebuild, leader shown again).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Scene.h"
#include "engine/Touch.h"
#include "engine/ui/Button.h"
#include "manager/CallManger.h"
#include "manager/ScreenContext.h"

struct HeroRecord;
class HeroDetailMsgLayer;

class CombatArrayLayer : public engine::Layer {
public:
    enum class HeadKind { Fielded, Reserve, NotOwned };
    struct Head {
        std::shared_ptr<HeroRecord> record;
        int64_t heroId = 0;
        int64_t positionId = 0;
        HeadKind kind = HeadKind::Fielded;
        engine::ButtonPtr button;
    };
    // The line above which touches belong to the hero strip (top-anchored).
    static constexpr float kStripLineY = 900;
    static constexpr float kSlotZ = 3;
    static constexpr int kSheetZ = 10;

    static std::shared_ptr<CombatArrayLayer> create(const ScreenContext& context = ScreenContext::game());
    bool init();

    void onEnter() override;
    void onExit() override;

    // Makes `record` the shown one (when given) and draws its page again.
    void showHero(std::shared_ptr<HeroRecord> record = nullptr);
    void updataUi();
    // The one-press best equipment for the shown hero.
    void rapidChangeEquips();
    // The sheet's close button forgets it here.
    void forgetSheet() { hero_msg_layer.reset(); }

    // For tests, the guide and the scripted runner.
    const std::vector<Head>& heads() const { return heads_; }
    const std::shared_ptr<HeroRecord>& shown() const { return shown_; }
    engine::ButtonPtr slotButton(int slot) const { return slot >= 1 && slot <= 6 ? slots_[size_t(slot - 1)] : nullptr; }
    const engine::ButtonPtr& formationButton() const { return formation_; }
    const engine::ButtonPtr& rapidButton() const { return rapid_; }
    const engine::ButtonPtr& talentButton() const { return talent_; }
    const engine::ButtonPtr& trainButton() const { return train_; }
    std::shared_ptr<HeroDetailMsgLayer> sheet() const;
    int64_t shownPower() const { return power_; }

private:
    ScreenContext context_;
    void buildStrip();
    engine::ButtonPtr makeHead(size_t index);
    void pressHead(size_t index);
    void select(size_t index);
    void drawPage();
    void openSheet();
    void onShowHero(const CallManger::Args& args);
    void onUpdataUi(const CallManger::Args& args);

    std::vector<Head> heads_;
    size_t selected_ = SIZE_MAX;
    std::shared_ptr<HeroRecord> shown_;
    std::shared_ptr<HeroDetailMsgLayer> hero_msg_layer;
    engine::NodePtr page_;
    std::array<engine::ButtonPtr, 6> slots_{};
    // The worn list as the page was drawn: what the one press works from.
    std::array<int64_t, 6> worn_{};
    engine::ButtonPtr formation_, rapid_, talent_, train_;
    engine::TouchListenerPtr listener_;
    int64_t power_ = 0;
    bool wasAway_ = false;
};
