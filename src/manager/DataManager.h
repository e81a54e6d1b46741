// A process-wide keyed store of values, reached through the registry. Keys compare as
// text, as event names do (5 and "5" are one key). The shipped screens neither write nor
// read it; it is kept for modules that need a scratch store shared across screens.
#pragma once

#include <map>
#include <string>

#include "engine/Value.h"
#include "manager/CallManger.h"

class DataManager {
public:
    void put(const NameKey& key, engine::Value value);
    // The stored value, or null.
    const engine::Value* get(const NameKey& key) const;
    void removeByKey(const NameKey& key);
    void removeAll();

private:
    std::map<std::string, engine::Value, std::less<>> values_;
};
