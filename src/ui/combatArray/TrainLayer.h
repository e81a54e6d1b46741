// The training popup: feeds the three experience potions to one partner. It shows the
// partner's head, name, level and the level it heads for, the experience bar and what is
// missing, and the three potion buttons with the counts the bag holds. A tap makes one
// attempt; holding a button makes one a second until the finger lifts anywhere. Only one
// request is out at a time (the server link keeps one reply slot for this message), and
// the potion is taken off the count only when the server's reply confirms the training.
// A reply after the popup closed still updates the partner and the count.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/Scene.h"
#include "engine/Touch.h"
#include "engine/Value.h"
#include "engine/ui/Button.h"
#include "manager/ScreenContext.h"

struct HeroRecord;

class TrainLayer : public engine::Layer {
public:
    static constexpr int kPotions = 3;
    static constexpr int kCapHint = 182;
    static constexpr int kNoPotionHint = 183;
    static constexpr int kListenerPriority = -100;
    static constexpr float kRepeatSeconds = 1;
    // An unanswered request no longer holds the buttons back after this long (no wait
    // cover watches this message).
    static constexpr double kRequestTimeout = 10;

    static std::shared_ptr<TrainLayer> create(std::shared_ptr<HeroRecord> record,
                                              const ScreenContext& context = ScreenContext::game());
    bool init(std::shared_ptr<HeroRecord> record);

    void onEnter() override;
    void onExit() override;

    // One attempt with potion 1 to 3: the checks in order, then the request.
    void attempt(int potion);

    // The record whose level and experience the popup shows: a partner's mirror entry.
    std::shared_ptr<HeroRecord> hero() const;
    static int64_t nextLevel(int64_t level);
    static bool fullyTrained(int64_t level);
    static int64_t count(int potion, const ScreenContext& context = ScreenContext::game());
    static bool requestPending(const ScreenContext& context = ScreenContext::game());

    const engine::ButtonPtr& potionButton(int potion) const { return potions_[size_t(potion - 1)]; }
    const engine::ButtonPtr& closeButton() const { return close_; }
    bool repeating() const;
    float barPercent() const { return barPercent_; }

private:
    ScreenContext context_;
    void build();
    void startRepeat(int potion);
    void stopRepeat();
    static void applyReply(const std::shared_ptr<HeroRecord>& hero, int potion, const std::weak_ptr<TrainLayer>& popup,
                           const engine::Value::List& values, const ScreenContext& context = ScreenContext::game());

    static inline double lastSentAt_ = -kRequestTimeout;
    std::shared_ptr<HeroRecord> record_;
    std::array<engine::ButtonPtr, kPotions> potions_{};
    engine::ButtonPtr close_;
    engine::TouchListenerPtr listener_;
    float barPercent_ = 0;
};
