// The dissolve confirmation. The reply takes the player out of the guild, leaves a hole
// at the guild's place in the stored list (the other guilds keep their indexes) and
// shows the home screen when the popup is still there to be answered.
#pragma once

#include <memory>

#include "engine/Scene.h"
#include "engine/Value.h"
#include "engine/ui/Button.h"
#include "manager/ScreenContext.h"

struct GameData;

class JiesanLayer : public engine::Layer {
public:
    static std::shared_ptr<JiesanLayer> create(const ScreenContext& context = ScreenContext::game());
    bool init();
    void confirm();

    // What the reply does to the mirror, whether or not the popup is still open.
    static void applyDissolved(GameData& data, const engine::Value::List& values);

    engine::ButtonPtr button(const std::string& name) const;

private:
    ScreenContext context_;
};
