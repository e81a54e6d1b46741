/*
 * Turns the filter into table text and back, and tests a piece against its two flag lists. `parse`
 * returns the default filter, with each flag on, unless both lists read.
 */
#include "rules/BagFilter.h"

#include "engine/Log.h"
#include "tools/LuaTool.h"

namespace {

// Index n of a list, or key n of a record: the parse gives a list only for keys 1..n.
template <size_t N>
bool readFlags(const engine::Value& table, std::array<bool, N>& flags) {
    if (!table.isList() && !table.isMap()) return false;
    for (size_t i = 0; i < N; ++i) {
        // Keys count from 1 and the array from 0, so key 1 fills flags[0]. Only a boolean true
        // turns a flag on.
        const engine::Value& v = table[int64_t(i + 1)];
        flags[i] = v.isBool() && v.asBool();
    }
    return true;
}

template <size_t N>
engine::Value flagList(const std::array<bool, N>& flags) {
    engine::Value::List list;
    for (bool f : flags) list.emplace_back(f);
    return engine::Value(std::move(list));
}

}  // namespace

BagFilter BagFilter::parse(const std::string& text) {
    BagFilter filter;
    if (text.empty()) return filter;
    auto table = LuaTool::stringToTable(text);
    if (!table || !table->isMap()) {
        engine::log("bag filter: the stored filter does not read; everything is shown");
        return filter;
    }
    const engine::Value* slots = table->find("equip_t");
    const engine::Value* qualities = table->find("equip_s");
    // Filled apart from `filter`, so a failure in the second list cannot return the first one half
    // applied.
    BagFilter read;
    if (!slots || !qualities || !readFlags(*slots, read.equip_t) || !readFlags(*qualities, read.equip_s)) {
        engine::log("bag filter: the stored filter lacks a list; everything is shown");
        return filter;
    }
    return read;
}

std::string BagFilter::text() const { return LuaTool::tableToString(toTable()); }

engine::Value BagFilter::toTable() const {
    engine::Value table(engine::Value::Map{});
    table.set("equip_t", flagList(equip_t));
    table.set("equip_s", flagList(equip_s));
    return table;
}

bool BagFilter::shows(int64_t slot, int64_t quality) const {
    // Checked before the subtraction, since slot 0 would become a huge index. Slot 2 with quality
    // 5 reads equip_t[1] and equip_s[4].
    if (slot < 1 || slot > kSlots || quality < 1 || quality > kQualities) return false;
    return equip_t[size_t(slot - 1)] && equip_s[size_t(quality - 1)];
}
