// The skill screen in the main screen slot: the leader's skills (the equipped one first,
// then the others with an equip button, locked ones showing their unlock level) and the
// partners' skills, one per owned partner, on two tabs. A skill with a next level offers
// the upgrade popup, which redraws its row after each reply. Equipping changes the
// flags in the mirror at once and tells the server by a notify; the screen keeps no
// state besides the list on show and registers no event.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "ui/skill/SkillRow.h"
#include "manager/ScreenContext.h"

struct SkillInfoRow;

class SkillLayer : public engine::Layer {
public:
    static constexpr int kMenuTab = 5;

    static std::shared_ptr<SkillLayer> create(const ScreenContext& context = ScreenContext::game());
    bool init();

    void showHeroSkills();
    void showBuddySkills();
    // Makes the skill at `position` (1-based) the only equipped one when `flag` is true,
    // tells the server and builds the leader list again.
    void changeSkillType(size_t position, bool flag);

    // A skill row can be upgraded: below level 5 with a next level.
    static bool upgradable(const SkillInfoRow& row);

    // For tests and the scripted runner.
    const engine::ButtonPtr& heroTab() const { return heroTab_; }
    const engine::ButtonPtr& buddyTab() const { return buddyTab_; }
    const engine::ListViewPtr& skillList() const { return list_; }
    bool showingLeader() const { return leaderTab_; }
    // The list item of a leader skill by its place, or of a partner by its position id.
    engine::NodePtr leaderRow(size_t position) const;
    engine::NodePtr partnerRow(int64_t heroPlace) const;
    // A row's "upgrade" or "equip" button, or null.
    static engine::ButtonPtr rowButton(const engine::NodePtr& row, const char* name);

private:
    ScreenContext context_;
    void selectTab(bool leader);
    engine::NodePtr makeBand(const char* caption);
    engine::NodePtr makeLeaderRow(size_t position, bool equipped);
    engine::NodePtr makePartnerRow(const std::shared_ptr<HeroRecord>& hero);
    void fillLeaderRow(const engine::NodePtr& item, const std::shared_ptr<SkillRow>& row);
    void fillPartnerRow(const engine::NodePtr& item, const std::shared_ptr<SkillRow>& row);
    engine::ButtonPtr upgradeButton(const std::shared_ptr<SkillRow>& row);
    std::shared_ptr<SkillRow> rowFor(const engine::NodePtr& item, bool leader);

    bool leaderTab_ = true;
    engine::ButtonPtr heroTab_;
    engine::ButtonPtr buddyTab_;
    engine::ListViewPtr list_;
};
