// The body the gold, discount and diamond shops share: a full-screen popup over the
// emptied hub with its own bottom menu, a framed grid of offers four to a row, a buy
// button per offer on sale, the preview of an equipment offer and, for the gold and
// discount shops, the refresh button and the event the refresh popup answers with. The
// three differ only by their `Kind`. A shop never changes money or the bag itself: it
// checks the price, sends the purchase with the offer's own goods kind and currency, and
// marks the offer when the server confirms. A tab of its menu takes the shop away before
// the tab's screen opens.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "manager/ScreenClass.h"
#include "ui/store/ShopOffers.h"
#include "manager/ScreenContext.h"

namespace store {

class ShopLayer : public engine::Layer {
public:
    static constexpr int kMenuTab = 5;
    static constexpr int kColumns = 4;
    static constexpr size_t kStockedOffers = 8;

    struct Kind {
        int64_t type;
        const char* screen;
        // Text keys of the title, the note above the offers and the refresh strip.
        const char* title;
        const char* topText;
        const char* bottomText;    // null: no refresh strip
        const char* refreshEvent;  // null: no event
        bool props;                // goods are props priced in diamonds
        bool stocked;              // positions 1 to 8 in two rows, State counts down
    };

    // Removes every widget, then builds the shop for `offers`.
    bool init(std::vector<ShopOffer> offers);

    const Kind& kind() const { return kind_; }
    const std::vector<ShopOffer>& offers() const { return offers_; }
    const engine::ListViewPtr& grid() const { return grid_; }
    // The cell of the n-th shown place (0-based): its box, "buy" button or "soldOut" label.
    engine::NodePtr cellPart(size_t place, const std::string& part) const;
    size_t cells() const;
    engine::NodePtr control(const std::string& name) const { return getChildByName(name); }

    // The offers the key's arguments carry: a decoded array or the server's value.
    static std::vector<ShopOffer> offersOf(const ScreenArgs& args);

    void onEnter() override;
    void onExit() override;

protected:
    explicit ShopLayer(const Kind& kind) : kind_(kind) {}
    // Set by each shop's `create` before it builds.
    ScreenContext context_;

private:
    void buy(size_t index);
    void close();
    engine::NodePtr buildCell(size_t index);

    const Kind& kind_;
    std::vector<ShopOffer> offers_;
    engine::ListViewPtr grid_;
};

}  // namespace store
