// What the shop hub and its three shops share: the offer record as the server sends it,
// read defensively (an offer without its goods key is dropped alone and keeps the places
// of the others, since a purchase names an offer by its place), the goods an offer names
// in the shop pool, and the four boxes across the top (level, gold, diamonds, VIP level)
// read from the player record when a screen is built.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Value.h"

struct ShopInfoRow;

namespace store {

// ShopType: the shop number every shop message starts with.
enum ShopType : int64_t { kGoldShop = 1, kDiamondShop = 2, kDiscountShop = 3, kBlackMarket = 4 };

struct ShopOffer {
    int64_t position = 0;   // 1-based place in the server's array
    std::string ItemId;     // ShopInfo row key
    int64_t State = 0;      // 0 sold out; units left in the stocked shops
    int64_t MoneyType = 1;  // 2 diamonds, anything else gold

    bool soldOut() const { return State <= 0; }
    bool paidInDiamonds() const { return MoneyType == 2; }
};

// The offers array of a load or refresh reply; nothing (and a log line) for a value that
// is no list. Offers that cannot be used are skipped one by one.
std::optional<std::vector<ShopOffer>> decodeOffers(const engine::Value& v);
// The same for a whole reply: a refusal or a reply without an array is nothing.
std::optional<std::vector<ShopOffer>> offersOfReply(const engine::Value::List& values);

// The pool row of an offer; null (and one log line) when the pool lacks it.
const ShopInfoRow* poolRow(const ShopOffer& offer);

// The four boxes across the top of the hub and the shops.
void addTopBoxes(const engine::NodePtr& parent);

// The backdrop of the hub and the shops: the leader's figure and the mountain scene.
void addBackdrop(const engine::NodePtr& parent);

}  // namespace store
