// What a dialog module exports through the registry: its class, whose `create` makes new
// dialogs with the dialog's own arguments. Each form of a module's path text gets its
// own class object, and every one of them makes working dialogs.
#pragma once

#include <utility>

template <class Dialog>
class DialogClass {
public:
    template <class... Args>
    auto create(Args&&... args) const {
        return Dialog::create(std::forward<Args>(args)...);
    }
};
