// The fixture of the guide tests: the client booted headless, with shortcuts to put the
// guide at a step (its progress key or its fields), to find the overlay on show and to
// count what the player's taps reached.
#pragma once

#include "game/menu/EntryFixture.h"
#include "commonData/CombatData.h"
#include "commonData/CombatKinds.h"
#include "engine/UserDefault.h"
#include "guide/GuideLayers.h"
#include "guide/GuideInfo.h"
#include "guide/GuideManager.h"
#include "manager/LocalDataManager.h"

namespace guidetest {

using entrytest::playerRecord;
using engine::Value;

class GuideTest : public entrytest::EntryTest {
protected:
    GuideTest() = default;
    explicit GuideTest(herogrid::test::GameBoot::Options options) : EntryTest(std::move(options)) {}

    GuideManager& g = GuideManager::instance();

    void SetUp() override { savedStack_ = g.WinINN; }
    void TearDown() override {
        // The guide outlives every test: leave it closed, unpaused and with the stack the
        // screens left it (the harness pops what it still shows when it goes).
        g.IS_OPEN = false;
        g.bGuide = false;
        g.GUIDE_INFO = nullptr;
        g.guiPlan = 0;
        g.bPause = 0;
        if (auto overlay = g.GUIDE_LAYER.lock()) overlay->removeFromParent();
        g.GUIDE_LAYER.reset();
        COMBAT_DATA.resetBattleSettings();
    }

    static void storeStep(const std::string& role, int step) {
        engine::UserDefault::instance().setIntegerForKey(LocalDataManager::guideProgressKey(role), step);
    }
    static int storedStep(const std::string& role) {
        return engine::UserDefault::instance().getIntegerForKey(LocalDataManager::guideProgressKey(role), -1);
    }

    // The main scene for a leader of `level` named `role`, on its first running frame.
    void enterAs(int64_t level, const std::string& role = "勇者") {
        loginPush(playerRecord({{"mLevel", level}, {"mRoleName", role}}));
        native().fire("OnEnterComplete", {1, 7001, 1, role, 1, 1, 1, 0, 0});
        boot.step(2);
    }

    // Opens the guide by hand at `step` of `table` (the real table when none is given).
    void openAt(int step, const std::vector<GuideStep>* table = nullptr) {
        g.IS_OPEN = true;
        g.bGuide = true;
        g.GUIDE_INFO = table ? table : &GuideInfo();
        g.guiPlan = step;
        g.bPause = 0;
        g.guide();
    }

    std::shared_ptr<ClickGuideLayer> clickLayer() const {
        return std::dynamic_pointer_cast<ClickGuideLayer>(g.shownLayer());
    }
    std::shared_ptr<HintGuideLayer> hintLayer() const {
        return std::dynamic_pointer_cast<HintGuideLayer>(g.shownLayer());
    }
    // Guide overlays standing on the running scene right now.
    size_t overlaysOnScene() {
        size_t n = 0;
        if (!scene()) return 0;
        for (const auto& child : scene()->getChildren())
            if (std::dynamic_pointer_cast<ClickGuideLayer>(child) || std::dynamic_pointer_cast<HintGuideLayer>(child)) ++n;
        return n;
    }
    void tapAt(float x, float y) { boot.harness().tap(engine::Vec2(x, y)); }
    // Taps a dialogue to its end.
    void readDialogue() {
        for (int guard = 0; guard < 20 && hintLayer(); ++guard) {
            auto before = hintLayer();
            tapAt(10, 10);
            if (hintLayer() != before) break;
        }
    }

private:
    std::vector<int> savedStack_;
};

}  // namespace guidetest
