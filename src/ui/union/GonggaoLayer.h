// The notice editor: one field of at most 30 characters that starts with the guild's
// current notice, so saving without typing keeps it. Saving sends the notice, then asks
// for a fresh list from which the my-guild home beneath redraws.
#pragma once

#include <memory>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "manager/ScreenContext.h"

class GonggaoLayer : public engine::Layer {
public:
    static constexpr int kMaxChars = 30;

    static std::shared_ptr<GonggaoLayer> create(const ScreenContext& context = ScreenContext::game());
    bool init();
    void save();

    const std::shared_ptr<engine::TextField>& field() const { return field_; }
    engine::ButtonPtr button(const std::string& name) const;

private:
    ScreenContext context_;
    std::shared_ptr<engine::TextField> field_;
};
