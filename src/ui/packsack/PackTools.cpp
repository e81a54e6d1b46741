/*
 * Looks up bag records and reads popup arguments and reply statuses, giving null or nothing when
 * the input lacks them.
 */
#include "ui/packsack/PackTools.h"


namespace pack {

std::shared_ptr<ItemRecord> live(const ItemMap& mirror, int64_t key) {
    auto it = mirror.find(key);
    return it == mirror.end() ? nullptr : it->second;
}

std::optional<ItemArgs> itemArgs(const ScreenArgs& args, const ItemMap& mirror) {
    auto key = argInt(args, 0);
    if (!key) return std::nullopt;
    ItemArgs out{*key, nullptr};
    // A null record in the arguments counts as absent, and the mirror is searched instead.
    if (auto record = argAs<std::shared_ptr<ItemRecord>>(args, 1); record && *record) out.record = *record;
    else out.record = live(mirror, *key);
    if (!out.record) return std::nullopt;
    return out;
}

std::optional<int64_t> status(const engine::Value::List& values, size_t index) {
    // Booleans are refused first, so true cannot pass for status 1.
    if (index >= values.size() || values[index].isBool()) return std::nullopt;
    return values[index].toInt();
}

}  // namespace pack
