/*
 * Tries the node against four drawing types in turn and passes the flag to the first that matches;
 * the result is false when none of them does.
 */
#include "engine/ui/Gray.h"

#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine {

bool setNodeGray(Node& node, bool on) {
    if (auto* s = dynamic_cast<Sprite*>(&node)) s->setGray(on);
    else if (auto* n = dynamic_cast<Scale9Sprite*>(&node)) n->setGray(on);
    else if (auto* b = dynamic_cast<Button*>(&node)) b->setGray(on);
    else if (auto* l = dynamic_cast<LoadingBar*>(&node)) l->setGray(on);
    else return false;
    return true;
}

}  // namespace engine
