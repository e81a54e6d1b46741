// The equipment choice: a popup listing bag equipment to pick one from, in two modes.
// Hero-slot mode (a hero id and an EquipSlot, and, when replacing, the worn item's bag key
// and record): the unworn items of that slot that suit the hero; picking one takes the old
// item off and puts the new one on, then asks the line-up to redraw ("showHero").
// Smelting mode (no hero id, then the six bag keys already chosen for smelting, 0 for an
// empty place): every unworn item not already chosen; picking one hands its bag key to
// the smelting screen through "sendRLequip" and changes nothing itself. The list is taken
// once, when the popup opens, in ascending bag key with the current item first.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "manager/ScreenClass.h"
#include "manager/ScreenContext.h"

struct ItemRecord;

class SelectEquipLayer : public engine::Layer {
public:
    struct Entry {
        int64_t bagKey = 0;
        std::shared_ptr<ItemRecord> item;
        bool current = false;
    };
    struct Mode {
        // Hero-slot mode when set.
        std::optional<int64_t> heroId;
        int slot = 0;
        std::optional<int64_t> oldKey;
        std::shared_ptr<ItemRecord> oldItem;
        // Smelting mode.
        std::vector<int64_t> chosen;
    };

    // Reads the key's arguments leniently: numbers of any width, `Value`s, and for the
    // smelting list a vector or array of keys or a `Value` list.
    static std::optional<Mode> readArgs(const ScreenArgs& args, const ScreenContext& context = ScreenContext::game());
    static std::shared_ptr<SelectEquipLayer> create(Mode mode, const ScreenContext& context = ScreenContext::game());
    bool init(Mode mode);

    // The entry's button: equip (hero-slot mode) or hand over (smelting mode).
    void choose(size_t index);

    const std::vector<Entry>& entries() const { return entries_; }
    bool smelting() const { return !mode_.heroId; }
    engine::ButtonPtr entryButton(size_t index) const;
    const engine::ButtonPtr& closeButton() const { return close_; }

private:
    ScreenContext context_;
    engine::NodePtr makeRow(size_t index);

    Mode mode_;
    std::vector<Entry> entries_;
    std::vector<engine::ButtonPtr> buttons_;
    engine::ButtonPtr close_;
};
