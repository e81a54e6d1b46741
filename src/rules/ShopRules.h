// The shop rules the shop hub, its three shops and the local server share: the offers
// as the server sends them, each read by the offer record's checked reader (one that does
// not read is dropped alone and keeps the places of the others, since a purchase names an
// offer by its place), and the goods an offer names in the shop pool.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commonData/Records.h"
#include "engine/Value.h"

struct CombatInfo;
struct ShopInfoRow;

namespace store {

// ShopType: the shop number every shop message starts with.
enum ShopType : int64_t { kGoldShop = 1, kDiamondShop = 2, kDiscountShop = 3, kBlackMarket = 4 };

// MoneyType: the currency of an offer.
enum MoneyType : int64_t { kGold = 1, kDiamonds = 2 };

// An offer as the server deals it (ItemId, the ShopInfo row key; State, 0 sold out or the
// units left in the stocked shops; MoneyType, kDiamonds or else gold) and where it stands.
struct ShopOffer : ShopOfferRecord {
    int64_t position = 0;   // 1-based place in the server's array

    bool soldOut() const { return State <= 0; }
    bool paidInDiamonds() const { return MoneyType == kDiamonds; }
};

// The offers array of a load or refresh reply; nothing (and a log line) for a value that
// is no list. Offers that cannot be used are skipped one by one.
std::optional<std::vector<ShopOffer>> decodeOffers(const engine::Value& v);
// The same for a whole reply: a refusal or a reply without an array is nothing.
std::optional<std::vector<ShopOffer>> offersOfReply(const engine::Value::List& values);

// The pool row of an offer in the tables; null (and one log line) when the pool lacks it.
const ShopInfoRow* poolRow(const ShopOffer& offer, const CombatInfo& tables);

}  // namespace store
