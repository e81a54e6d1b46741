// The world map in the main screen slot: the five chapters of the campaign at their
// points of the chapter table, each cleared (flagged, opens its chapter panel), current
// (opens its panel) or locked (masked, inert) by the current chapter of the progress.
// It rebuilds itself on "big_map_updata", which a stage win that completes the current
// chapter applies while the battle covers the map; the registration survives that cover
// and goes with the map once it is removed for good.
#pragma once

#include <memory>

#include "engine/Scene.h"
#include "engine/Value.h"
#include "engine/ui/Button.h"
#include "manager/ScreenContext.h"

class BigMapLayer : public engine::Layer {
public:
    enum class ChapterState { Cleared, Current, Locked };
    static constexpr const char* kEvent = "big_map_updata";

    static std::shared_ptr<BigMapLayer> create(const ScreenContext& context = ScreenContext::game());
    const char* kindName() const override { return "BigMapLayer"; }
    // Removes every child and builds the map again from the progress.
    void update(const engine::Value::List& args = {});

    // The state of chapter `chapter` (1 to 5) when `current` is the current chapter.
    static ChapterState chapterState(int64_t chapter, int64_t current);

    // For tests and the scripted runner: the button of chapter i (null when locked).
    engine::ButtonPtr chapterButton(int chapter) const;

    void onEnter() override;
    void cleanup() override;

private:
    void build();

    ScreenContext context_;
};
