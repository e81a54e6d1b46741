// What the bag screen and its popups share: the arguments an item popup is opened with
// (its bag key and the mirror's own record), the follow-on table an equipment popup hands
// to the next one, the makers that hand a popup its screen context, the reply status
// reader and the mirror lookups that always find the record a push left under a key, so
// no popup ever works on a copy the mirror no longer holds.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "commonData/GameData.h"
#include "commonData/Records.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Value.h"
#include "engine/ui/Button.h"
#include "manager/UIManager.h"

// The one argument of a popup opened from an equipment popup: the bag key and the live
// record, the very object of the mirror.
struct EquipFollowOn {
    int64_t index = 0;
    std::shared_ptr<ItemRecord> data;
};

namespace pack {

using ItemMap = std::map<int64_t, std::shared_ptr<ItemRecord>>;

// (bag key, record) as the item keys pass them. The record is taken from the arguments
// when they carry the mirror's object, else looked up under the key in `mirror`.
struct ItemArgs {
    int64_t key = 0;
    std::shared_ptr<ItemRecord> record;
};
std::optional<ItemArgs> itemArgs(const ScreenArgs& args, const ItemMap& mirror);

// The make function of a popup opened with the follow-on table its opener hands over;
// `needsRecord` also asks for the table's record (the gem popups have nothing to show
// without it, the equipment popups say so themselves). `what` names the popup in the log
// line of a table that is missing.
template <class Popup>
ScreenClass::MakeInContext openedWithTable(std::string what, bool needsRecord = false) {
    return [what = std::move(what), needsRecord](const ScreenContext& context,
                                                 const ScreenArgs& args) -> engine::NodePtr {
        const EquipFollowOn* table = argAs<EquipFollowOn>(args, 0);
        if (!table || (needsRecord && !table->data)) {
            engine::log(what + ": no follow-on table; nothing opened");
            return nullptr;
        }
        return Popup::create(*table, context);
    };
}

// The make function of an item popup opened with a bag key and the record of one of the
// mirror's bags; `what` names the popup in the log line of arguments that name none.
template <class Popup>
ScreenClass::MakeInContext openedWithItem(std::string what, ItemMap GameData::*bag) {
    return [what = std::move(what), bag](const ScreenContext& context, const ScreenArgs& args) -> engine::NodePtr {
        auto item = itemArgs(args, context.data->*bag);
        if (!item) {
            engine::log(what + ": no bag key and record; nothing opened");
            return nullptr;
        }
        return Popup::create(item->key, item->record, context);
    };
}

// The record the mirror holds under the key now; null once the key is gone.
std::shared_ptr<ItemRecord> live(const ItemMap& mirror, int64_t key);

// A whole-number status at `index` of a reply; nothing when absent or of another type
// (a lone `false` refusal included).
std::optional<int64_t> status(const engine::Value::List& values, size_t index);

}  // namespace pack
