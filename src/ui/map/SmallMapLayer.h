// The chapter panel over the world map: the ten stages of one chapter (level, name,
// enemies, best stars and a challenge button or a locked sign), the chapter's star total
// and its three star chests at 10, 20 and 30 stars. It rebuilds itself on
// "small_map_updata" (a won stage, or a defeat shortcut), keeping that registration
// across the battle's cover, and when it is built with a screen left in `next_ui` it
// routes there one frame after it runs again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Value.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "manager/ScreenContext.h"
#include "rules/Campaign.h"

struct MapInfoRow;
struct CampaignProgress;

class SmallMapLayer : public engine::Layer {
public:
    enum class ChestState { Closed, Claimable, Claimed };
    static constexpr const char* kEvent = "small_map_updata";
    static constexpr int kChests = 3;
    static constexpr int kStarsPerChest = int(campaign::kStarsPerChest);
    static constexpr int kMaxStars = 30;

    static std::shared_ptr<SmallMapLayer> create(int64_t chapter, const ScreenContext& context = ScreenContext::game());
    const char* kindName() const override { return "SmallMapLayer"; }
    // Removes every child and builds the panel again for the same chapter.
    void update(const engine::Value::List& args = {});

    // The rules the panel draws by.
    static int64_t openLimit(const CampaignProgress& progress, int64_t chapter);
    static int64_t starTotal(const CampaignProgress& progress, int64_t chapter);
    static ChestState chestState(const CampaignProgress& progress, int64_t chapter, int chest);
    // Where the list stands, in percent of its range, for an open limit.
    static float listPercent(int64_t openLimit);
    // The key a ReturnScreen value opens; none outside 1 to 6.
    static std::optional<std::string> returnScreenKey(int value);
    // The chapter's stage rows of `tables` in stage order.
    static std::vector<const MapInfoRow*> getMapInfo(const CombatInfo& tables, int64_t chapter);

    // Opens chest k (1 to 3) with the server.
    void getBoxAward(int chest);

    // For tests and the scripted runner.
    int64_t chapter() const { return chapter_; }
    const engine::ListViewPtr& stageList() const { return list_; }
    // The challenge button of stage s, null when the stage is locked or not listed.
    engine::ButtonPtr challengeButton(int stage) const;
    // The picture of chest k (a button only while claimable).
    engine::NodePtr chestNode(int chest) const;

    void onEnter() override;
    void cleanup() override;

private:
    void build();
    void initlist(const CampaignProgress& progress);
    void initChest(const CampaignProgress& progress);
    void route();

    ScreenContext context_;
    int64_t chapter_ = 1;
    engine::ListViewPtr list_;
    engine::NodePtr strip_;
};
