// The sign-in popup: the 28 days of the sign-in cycle with each day's reward, the days
// already signed under a mask, and sign-in once a calendar day by tapping the next
// unsigned day. The server grants the reward and answers with the new date and count,
// which the popup writes into the player record before it clears the home screen's
// sign-in dot, has the home screen rebuilt and rebuilds itself. It reads the sign-in
// table itself, counting its days up from the first until a day is missing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "manager/ScreenContext.h"

class SignInInfo;
struct SignInInfoRow;

class SignInLayer : public engine::Layer {
public:
    static constexpr int kDaysInCycle = 28;
    static constexpr int kDaysPerRow = 4;

    static std::shared_ptr<SignInLayer> create(const ScreenContext& context = ScreenContext::game());
    bool init();

    // A day cell's action: signs in when `day` is the next unsigned day and today has no
    // sign-in yet.
    void signIn(int day);

    void onEnter() override;
    void onExit() override;

    int signCount() const { return count_; }
    const std::optional<int64_t>& signDate() const { return date_; }
    const engine::ListViewPtr& dayList() const { return list_; }
    // The cell of a day 1 to 28 (null when the table has no such day).
    engine::ButtonPtr dayCell(int day) const;

private:
    // Removes every widget and builds the popup from the copies of count and date.
    void build();
    engine::ButtonPtr makeDayCell(const SignInInfoRow& row);
    void onSigned(int64_t date, int64_t count);

    ScreenContext context_;
    std::shared_ptr<SignInInfo> table_;
    int count_ = 0;
    std::optional<int64_t> date_;
    engine::ListViewPtr list_;
};
