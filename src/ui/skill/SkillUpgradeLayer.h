// The skill upgrade popup: one skill of the leader or of a partner at its level and the
// next, its experience against what the next level needs, the skill potions owned and
// the gold price. Each tap on the potion button that passes the checks sends one upgrade
// request, and no other is sent while it is pending. The reply writes the new experience
// and key into the skill record, has the skill screen redraw its row and builds the
// popup again; a reply that comes after the popup closed still updates the mirror and
// the row. Gold is never deducted here: the server's money push does that.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Scene.h"
#include "engine/Value.h"
#include "engine/ui/Button.h"
#include "ui/skill/SkillRow.h"
#include "manager/ScreenContext.h"

struct SkillInfoRow;
struct ItemRecord;

class SkillUpgradeLayer : public engine::Layer {
public:
    static constexpr int kSkillPotion = 4;
    static constexpr int kNoGoldHint = 203;
    static constexpr int kNoPotionHint = 201;
    static constexpr int kTopLevelHint = 200;
    static constexpr int kLevelledHint = 204;
    // A request unanswered this long no longer holds the button back (no wait cover
    // watches this message, so the popup keeps its own time-out, the cover's figure).
    static constexpr double kRequestTimeout = 10;

    static std::shared_ptr<SkillUpgradeLayer> create(std::shared_ptr<SkillRow> row,
                                                     const ScreenContext& context = ScreenContext::game());
    // Builds, and after every reply rebuilds, the whole popup from the row.
    bool init(std::shared_ptr<SkillRow> row);

    // The potion button's checks, then the request.
    void onPotion();

    // What a build reads: the bag's first skill potion stack (a prop), the gold price
    // and the bar's maximum for the row now in the record.
    static std::shared_ptr<ItemRecord> potionStack(const ScreenContext& context = ScreenContext::game());
    static int64_t goldPrice(const ScreenContext& context = ScreenContext::game());
    // At the top: level 5, or a row whose next level is missing (such a row shows the
    // same skill on both sides, a full bar and a maximum of 0).
    static bool atTop(const SkillInfoRow& row, const ScreenContext& context = ScreenContext::game());
    static int64_t barMaximum(const SkillInfoRow& row, const ScreenContext& context = ScreenContext::game());

    // For tests and the scripted runner.
    const engine::ButtonPtr& potionButton() const { return potion_; }
    const engine::ButtonPtr& closeButton() const { return close_; }
    float barPercent() const { return barPercent_; }
    const std::shared_ptr<SkillRow>& row() const { return row_; }

private:
    ScreenContext context_;
    // Runs whether or not the popup is still open: the mirror and the row always follow
    // the reply, the popup only while it is there.
    static void applyReply(const ScreenContext& context, const std::shared_ptr<SkillRow>& row,
                           const std::string& sentKey, const std::weak_ptr<SkillUpgradeLayer>& popup,
                           const engine::Value::List& values);

    // When the last request went out, on the frame clock; shared by every popup, since
    // the reply slot is one per message.
    static inline double lastSentAt_ = -kRequestTimeout;
    std::shared_ptr<SkillRow> row_;
    engine::ButtonPtr potion_;
    engine::ButtonPtr close_;
    float barPercent_ = 0;
};
