#include "arenaprotocol.h"

namespace MSG_ID {
namespace {

// The lookups search by id, so the catalogue must stay sorted with no id twice.
constexpr bool ascendingUnique() {
    for (size_t i = 1; i < kCatalogue.size(); ++i)
        if (kCatalogue[i - 1].id >= kCatalogue[i].id) return false;
    return true;
}
static_assert(ascendingUnique(), "the catalogue must stay sorted by id with no id twice");
static_assert(kCatalogue.size() == 105, "a message was added or lost: update the catalogue's users");

}  // namespace
}  // namespace MSG_ID
