// The battle container (`CombatLayer`, tag 111 in the battle scene): from the back, the
// backdrop, the two cell boards, the role field and the battle menu. The role field
// builds both line-ups and starts its tick while the container is made, before the menu
// exists and before the scene is on screen; the result panels of the battle end are
// added here too. Every layer is handed the container's context.
#pragma once

#include <memory>

#include "engine/Scene.h"
#include "manager/ScreenContext.h"

class CombatBgLayer;
class RoleBgLayer;
class RoleLayer;
class CombatMenuLayer;

class CombatLayer : public engine::Layer {
public:
    static constexpr int kTag = 111;

    static std::shared_ptr<CombatLayer> create(const ScreenContext& context = ScreenContext::game());
    const char* kindName() const override { return "CombatLayer"; }
    void init();

    const std::shared_ptr<RoleLayer>& roleLayer() const { return roles_; }
    const std::shared_ptr<RoleBgLayer>& roleBgLayer() const { return boards_; }
    const std::shared_ptr<CombatMenuLayer>& menuLayer() const { return menu_; }

private:
    ScreenContext context_;
    std::shared_ptr<CombatBgLayer> backdrop_;
    std::shared_ptr<RoleBgLayer> boards_;
    std::shared_ptr<RoleLayer> roles_;
    std::shared_ptr<CombatMenuLayer> menu_;
};
