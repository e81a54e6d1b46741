/*
 * Thin wrapper over a map keyed by the name's text; `put` overwrites an earlier value.
 */
#include "manager/DataManager.h"

void DataManager::put(const NameKey& key, engine::Value value) { values_[key.text()] = std::move(value); }

// The pointer leads into the map, so it must not be used after its key is removed.
const engine::Value* DataManager::get(const NameKey& key) const {
    auto it = values_.find(key.text());
    return it == values_.end() ? nullptr : &it->second;
}

void DataManager::removeByKey(const NameKey& key) { values_.erase(key.text()); }

void DataManager::removeAll() { values_.clear(); }
