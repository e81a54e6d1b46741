/*
 * Builds the battle's four layers and stacks them. The backdrop and the boards share z 1, so the
 * order of adding puts the boards in front; the menu later reaches the role field through this
 * container.
 */
#include "combat/CombatLayer.h"

#include "combat/CombatBgLayer.h"
#include "combat/CombatMenuLayer.h"
#include "combat/RoleBgLayer.h"
#include "combat/RoleLayer.h"

std::shared_ptr<CombatLayer> CombatLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<CombatLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

void CombatLayer::init() {
    backdrop_ = CombatBgLayer::create(context_);
    addChild(backdrop_, 1, 1);
    boards_ = RoleBgLayer::create(context_);
    addChild(boards_, 1, 1);
    roles_ = RoleLayer::create(context_);
    addChild(roles_, 2, 2);
    menu_ = CombatMenuLayer::create(context_);
    addChild(menu_, 3, 3);
}
