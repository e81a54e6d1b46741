// Start-up's list of module registrations (GameModules.h). Each `registerX` is defined at
// the end of the source file X.cpp in the folder it is listed under.
#include "GameModules.h"

#include "Global.h"

namespace {

// No two modules register the same path, so the order is free.
constexpr void (*kRegistrations[])() = {
    registerRegistryModules,
};

}  // namespace

void registerGameModules() {
    static const bool registered = [] {
        for (void (*registration)() : kRegistrations) registration();
        return true;
    }();
    (void)registered;
}
