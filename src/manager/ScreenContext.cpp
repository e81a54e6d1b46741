#include "manager/ScreenContext.h"

#include "manager/CallManger.h"

// `game()` is defined with the router, the maker of every screen, which already knows the
// registry and the link; defining it here would tie every screen's context to them.

void ScreenContext::applyEvent(std::string_view name, const engine::Value::List& args) const {
    if (auto bus = events.lock()) bus->applyFn(name, args);
}
