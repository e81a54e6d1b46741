// The guild home of a member: rank, name, level, members, experience with its bar to the
// next level and the notice, and the buttons to the guild's functions. It shows what it
// was given and redraws only through "updataMyunion" (after a notice save or a
// donation); the screens it opened sit above its build at z 10 and stay.
#pragma once

#include <cstdint>
#include <memory>

#include "commonData/Records.h"
#include "engine/Scene.h"
#include "engine/Value.h"
#include "engine/ui/Button.h"
#include "manager/ScreenContext.h"

class MyUnionLayer : public engine::Layer {
public:
    static constexpr int kChildZ = 10;

    static std::shared_ptr<MyUnionLayer> create(int64_t position, const UnionSummary& guild,
                                                const ScreenContext& context = ScreenContext::game());
    bool init(int64_t position, const UnionSummary& guild);

    // The handler of "updataMyunion": (position, guild list entry as the server sent it).
    // An entry that is missing or unusable leaves the home as it was.
    void updataMyunion(const engine::Value::List& args);

    void onEnter() override;
    void onExit() override;

    // For tests and the scripted runner.
    const UnionSummary& guild() const { return guild_; }
    int64_t position() const { return position_; }
    const engine::NodePtr& buildNode() const { return build_; }
    float barFill() const { return fill_; }
    engine::ButtonPtr button(const std::string& name) const;

private:
    void build();
    void openDetail(bool exchange);

    ScreenContext context_;
    int64_t position_ = 0;
    UnionSummary guild_;
    engine::NodePtr build_;
    float fill_ = 0;
};
