// The socket popup: one piece with its four gem holes beside the gems of the bag. Holes
// open one after the other (from player level 20, hole 1 for gold, the others for
// diamonds), a gem from the bag goes into an open empty hole, a socketed gem comes out.
// Every outcome is the server's: after each reply the popup rebuilds from the mirror,
// whose item pushes change the piece and the gem stacks in place (so a worn piece shows
// the change on the line-up too). Used-up gem stacks are not offered; a confirmation
// sends its request once, even when the reply is late or never comes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "commonData/Records.h"
#include "engine/Scene.h"
#include "manager/ScreenContext.h"
#include "ui/packsack/PackTools.h"

// The price of opening hole 1 to 4 of a piece of that equipment id: C × 10000 gold for
// hole 1, C × 20, 50, 100 diamonds for holes 2 to 4, C the row's COLOR; 0 without a row.
int64_t DaKongPrice(int64_t equipId, int64_t hole, const ScreenContext& context = ScreenContext::game());

class ConfirmDialog;

class XQEquipLayer : public engine::Layer {
public:
    static constexpr int kNoGemHint = 241;
    static constexpr int kLevelHint = 251;
    static constexpr int64_t kHoleLevel = 20;

    static std::shared_ptr<XQEquipLayer> create(const EquipFollowOn& table,
                                                const ScreenContext& context = ScreenContext::game());
    bool init(const EquipFollowOn& table);

    const EquipFollowOn& table() const { return table_; }
    std::optional<int64_t> mGemIndex() const { return mGemIndex_; }
    // Widgets by name: "hole1".."hole4", "close", "gems" (the list), a gem cell "gem<key>";
    // the open confirmation "confirm".
    engine::NodePtr named(const std::string& name) const;
    // The bag keys the gem list offers, in its order.
    const std::vector<int64_t>& offeredGems() const { return offered_; }

    void onExit() override;

private:
    ScreenContext context_;
    void tapHole(int64_t hole);
    void DaKong(int64_t hole);
    void InlaidGem(int64_t hole);
    void GemUnload(int64_t hole);
    void BaoShiList(float top);
    void Baoshixq(float y);
    // The confirmation over the popup; its confirm sends once.
    void confirm(const std::string& message, std::function<void()> send);
    // After a reply: the piece the mirror holds now (when `take`), then a rebuild.
    void rebuild(bool take);

    EquipFollowOn table_;
    std::optional<int64_t> mGemIndex_;
    std::vector<int64_t> offered_;
};
