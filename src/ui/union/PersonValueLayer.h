// The member card: one member's name, post, combat power and contribution, and for the
// leader looking at another member the two one-tap actions, appoint as leader and expel.
// The card shares the detail its functions screen listed, so an expulsion removes the
// member there and the screen's list is drawn again from it.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "manager/ScreenContext.h"
#include "ui/union/UnionRecords.h"

class GonghuiGongnnegLayer;

class PersonValueLayer : public engine::Layer {
public:
    static std::shared_ptr<PersonValueLayer> create(int64_t masterId, std::shared_ptr<UnionDetail> detail,
                                                    int64_t memberKey,
                                                    std::weak_ptr<GonghuiGongnnegLayer> functions = {},
                                                    const ScreenContext& context = ScreenContext::game());
    bool init(int64_t masterId, std::shared_ptr<UnionDetail> detail, int64_t memberKey,
              std::weak_ptr<GonghuiGongnnegLayer> functions);

    void appoint();
    void expel();

    // The head picture for a leader hero id; none for an id without one.
    static const char* headImage(int64_t fraction);

    // For tests: "close", "appoint", "expel".
    engine::ButtonPtr button(const std::string& name) const;

private:
    ScreenContext context_;
    int64_t masterId_ = 0;
    std::shared_ptr<UnionDetail> detail_;
    int64_t key_ = 0;
    std::weak_ptr<GonghuiGongnnegLayer> functions_;
};
