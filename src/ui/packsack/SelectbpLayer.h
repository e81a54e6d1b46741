// The bag filter popup: eleven check boxes, the six equipment slots on the left and the
// five qualities on the right, and three buttons that tick or untick all slots, all
// qualities or everything. It edits a working copy read from the settings when built;
// when it leaves the scene it stores that copy, and, when it was closed rather than torn
// down with its scene, makes the bag rebuild with it ("updataPack"). There is no cancel.
#pragma once

#include <array>
#include <memory>

#include "engine/Scene.h"
#include "engine/ui/CheckBox.h"
#include "manager/ScreenContext.h"
#include "rules/BagFilter.h"

class SelectbpLayer : public engine::Layer {
public:
    static std::shared_ptr<SelectbpLayer> create(const ScreenContext& context = ScreenContext::game());
    bool init();

    void onExit() override;

    const BagFilter& filter() const { return filter_; }
    // Box of slot 1..6 or quality 1..5.
    const engine::CheckBoxPtr& slotBox(int slot) const { return slotBoxes_[size_t(slot - 1)]; }
    const engine::CheckBoxPtr& qualityBox(int quality) const { return qualityBoxes_[size_t(quality - 1)]; }
    // Buttons "allSlots", "allQualities", "tickAll", "close".
    engine::NodePtr named(const std::string& name) const;

    void allSlots();
    void allQualities();
    void tickAll();

private:
    ScreenContext context_;
    void showFlags();
    void close();

    BagFilter filter_;
    std::array<engine::CheckBoxPtr, BagFilter::kSlots> slotBoxes_{};
    std::array<engine::CheckBoxPtr, BagFilter::kQualities> qualityBoxes_{};
    bool closing_ = false;
};
