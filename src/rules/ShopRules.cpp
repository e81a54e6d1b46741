/*
 * Turns a shop reply into numbered offers: offersOfReply sorts out refusals and empty replies,
 * decodeOffers reads the first value entry by entry, and poolRow finds an offer's goods.
 */
#include "rules/ShopRules.h"

#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"
#include "net/Refusal.h"

namespace store {

std::optional<std::vector<ShopOffer>> decodeOffers(const engine::Value& v) {
    if (!v.isList()) {
        engine::log("shop: an offers reply that is not an array; dropped");
        return std::nullopt;
    }
    std::vector<ShopOffer> offers;
    int64_t position = 0;
    for (const engine::Value& o : v.asList()) {
        // Counted before decoding, so a dropped entry still uses its place: if the second of three
        // fails, the others keep 1 and 3.
        ++position;
        if (auto record = ShopOfferRecord::decode(o)) {
            ShopOffer offer;
            static_cast<ShopOfferRecord&>(offer) = std::move(*record);
            offer.position = position;
            offers.push_back(std::move(offer));
        }
    }
    return offers;
}

std::optional<std::vector<ShopOffer>> offersOfReply(const engine::Value::List& values) {
    // The empty check must precede values[0]. An empty offers array is different: it gives an
    // empty vector, not nullopt.
    if (isRefusal(values) || values.empty()) return std::nullopt;
    return decodeOffers(values[0]);
}

const ShopInfoRow* poolRow(const ShopOffer& offer, const CombatInfo& tables) {
    const ShopInfoRow* row = tables.ShopInfo.find(offer.ItemId);
    // The goods key is the server's text: it reaches the log escaped and cut short.
    if (!row) engine::logOnce("shop.pool." + offer.ItemId, "shop: no pool row " + engine::peerText(offer.ItemId) + "; not shown");
    return row;
}

}  // namespace store
