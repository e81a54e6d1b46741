// The prop detail popup: one prop stack with its description, a sell button for every
// prop, and by the prop's kind a use button (which leads to the screen that spends the
// potion or rune), open and open-all buttons (gem bags and chests), or a combine button
// (ten fragments). Every change is asked of the server first: the stack's count in the
// mirror goes down only when the reply confirms, under the popup's own bag key, whatever
// key the reply names; what the server gives arrives as its item pushes. After a change it
// redraws the goods grid it was opened from ("showgoodss", then "showgoodsss").
#pragma once

#include <cstdint>
#include <memory>

#include "commonData/Records.h"
#include "engine/Scene.h"
#include "manager/ScreenContext.h"

class ItemSxLayer : public engine::Layer {
public:
    static constexpr int64_t kFragmentsPerCombine = 10;
    static constexpr int kFewFragmentsHint = 252;

    static std::shared_ptr<ItemSxLayer> create(int64_t index, std::shared_ptr<ItemRecord> data,
                                               const ScreenContext& context = ScreenContext::game());
    bool init(int64_t index, std::shared_ptr<ItemRecord> data);

    int64_t index() const { return index_; }
    const std::shared_ptr<ItemRecord>& data() const { return data_; }
    // Buttons by name: "use", "open", "openAll", "combine", "sell", "close".
    engine::NodePtr named(const std::string& name) const;
    // The message that opens a prop (gem bags 8 and 9, chests 10 and 11); 0 for any other.
    static int openMessage(int64_t propId);

private:
    ScreenContext context_;
    void sell();
    void use();
    void open(bool all);
    void combine();
    // Lowers the mirror's stack under this popup's key by `count` (all of it when
    // `count` is negative), dropping the key when it is used up; then redraws and closes.
    static void spend(const ScreenContext& context, const std::weak_ptr<ItemSxLayer>& popup, int64_t key,
                      int64_t count);
    void close();

    int64_t index_ = 0;
    std::shared_ptr<ItemRecord> data_;
};
