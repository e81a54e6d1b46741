// The refine popup: rerolls the sub-attributes a piece already has, for gold or for
// diamonds. The client draws the new values (from a random source tests can replace),
// tells the server of each refine with its mode, and shows the drawn values beside the
// current ones; saving sends them to the server, which alone changes the piece (through
// its item push, which keeps the mirror's object). The pending values live with the popup
// and go with it: closing is a cancel. Opening it changes nothing in the record.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "commonData/Records.h"
#include "engine/Scene.h"
#include "manager/ScreenContext.h"
#include "ui/packsack/PackTools.h"

// Bounds and prices of the piece's design row ((COLOR − 1) × 5 + STAR) in the context's
// tables; 0 without a row.
int64_t EquipAttrMax(const ItemRecord& data, const ScreenContext& context = ScreenContext::game());
int64_t EquipAttrMin(int64_t upper);
int64_t XiLianGold(const ItemRecord& data, const ScreenContext& context = ScreenContext::game());
// Never below 1 for a piece with a row: no refine is free.
int64_t XiLianDiamonds(const ItemRecord& data, const ScreenContext& context = ScreenContext::game());
// One draw for a sub-attribute of value v: 0 stays 0; else v + r (gold r from −5 to 5,
// diamonds 0 to 10), held up to the lower bound, then down to the upper.
int64_t EquipGeneralXiLian(const ItemRecord& data, int64_t value,
                           const ScreenContext& context = ScreenContext::game());
int64_t EquipDiamondsXiLian(const ItemRecord& data, int64_t value,
                            const ScreenContext& context = ScreenContext::game());

class XLEquipLayer : public engine::Layer {
public:
    // Draws a whole number from lo to hi, both included.
    using RandomSource = std::function<int64_t(int64_t lo, int64_t hi)>;
    // Replaces the game's random source for the draws (null restores it).
    static void setRandomSource(RandomSource source);

    // What the popup keeps between its rebuilds.
    struct State {
        int64_t xiliantype = 1;  // 1 gold, 2 diamonds
        int64_t mLiliang = 0, mMinjie = 0, mZhili = 0, mNaili = 0;  // pending; 0 = none
        int64_t yincang = 1;  // 1 the refine button, 2 save and cancel
    };

    static std::shared_ptr<XLEquipLayer> create(const EquipFollowOn& table,
                                                const ScreenContext& context = ScreenContext::game());
    bool init(const EquipFollowOn& table);

    const EquipFollowOn& table() const { return table_; }
    const State& state() const { return state_; }
    // Buttons by name: "gold", "diamond", "refine", "save", "cancel", "close".
    engine::NodePtr named(const std::string& name) const;

    void onExit() override;

private:
    ScreenContext context_;
    void setMode(int64_t mode);
    void refine();
    void save();
    void cancel();
    void rebuild();
    int64_t price() const;
    int64_t money() const;

    EquipFollowOn table_;
    State state_;
};
