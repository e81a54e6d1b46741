// The join condition: two boxes acting as one switch, join at once or apply and wait
// for the leader. The boxes start from the guild's own flag as the last list gave it,
// or as the last save set it; the device's stored choice only stands in when the list
// has no entry for the guild.
#pragma once

#include <memory>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "manager/ScreenContext.h"

struct UnionSummary;

class ShezhiLayer : public engine::Layer {
public:
    static std::shared_ptr<ShezhiLayer> create(const ScreenContext& context = ScreenContext::game());
    bool init();

    // Turns join-at-once on or off; exactly one box is ticked afterwards.
    void choose(bool autoJoin);
    // Sends the flag, stores the choice and closes.
    void save();

    // The stored choice, {false, true} when none (or one not of the written form).
    static bool storedAutoJoin();

    bool autoJoin() const { return autoJoin_; }
    const std::shared_ptr<engine::CheckBox>& autoBox() const { return autoBox_; }
    const std::shared_ptr<engine::CheckBox>& applyBox() const { return applyBox_; }
    engine::ButtonPtr button(const std::string& name) const;

private:
    // The player's own guild in the last list, null when the list does not hold it.
    UnionSummary* ownGuild() const;

    ScreenContext context_;
    bool autoJoin_ = false;
    std::shared_ptr<engine::CheckBox> autoBox_;
    std::shared_ptr<engine::CheckBox> applyBox_;
};
