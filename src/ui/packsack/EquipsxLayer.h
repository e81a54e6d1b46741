// The equipment detail popup: one piece of equipment with its stars, holes and gems, name
// and enhancement, slot, score and gain, main attribute and the four sub-attributes, and
// the way into everything done to it. A piece lying in the bag (wearer 0) can be sold; a
// worn one taken off or replaced. Socketing, enhancing and refining (from two stars) open
// their popups with the follow-on table and close this one. The popup works on the
// mirror's own record; a sale asks the server and changes the mirror only when the reply
// confirms it, removing the popup's own bag key and no other.
#pragma once

#include <cstdint>
#include <memory>

#include "commonData/Records.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "manager/ScreenContext.h"

class EquipsxLayer : public engine::Layer {
public:
    // Null for a record whose equipment row is missing: there is nothing to show.
    static std::shared_ptr<EquipsxLayer> create(int64_t index, std::shared_ptr<ItemRecord> data,
                                                const ScreenContext& context = ScreenContext::game());
    bool init(int64_t index, std::shared_ptr<ItemRecord> data);

    // The gem picture of a hole, or null: a hole above the opened ones, no gem there, or a
    // gem with no design row.
    static engine::NodePtr CreateGemIcon(int64_t hole, const ItemRecord& data,
                                         const ScreenContext& context = ScreenContext::game());

    int64_t index() const { return index_; }
    const std::shared_ptr<ItemRecord>& data() const { return data_; }
    // Buttons by name ("socket", "enhance", "refine", "sell", "takeOff", "replace",
    // "close"); null when not shown. The hole pictures "hole1".."hole4".
    engine::NodePtr named(const std::string& name) const;

private:
    ScreenContext context_;
    void sell();
    void takeOff();
    void replace();
    void followOn(const char* key);
    void close();

    int64_t index_ = 0;
    std::shared_ptr<ItemRecord> data_;
};
