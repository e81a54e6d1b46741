// The screen-class registry. Screen arguments are a `ScreenArgs`: a list of `std::any`,
// so a key can carry plain numbers, texts and `engine::Value`s (server data as it came) as
// well as typed records (an `ItemRecord`, a `MapInfoRow`, a shared widget); the helpers
// below read them leniently. A screen module exports a `ScreenClass`, whose `create` makes
// screen instances, registered under the module's dotted path; whichever module is
// registered under that path at first use is the one found. A screen that only registers
// itself needs this and not the router.
//
// A screen is made with a `ScreenContext`, what it works on; `create(args)` makes it with
// the game's own, and a test passes one of its own. A screen class made from a function
// that takes no context makes screens that reach the registry themselves.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Node.h"
#include "engine/Value.h"
#include "manager/ScreenContext.h"

using ScreenArgs = std::vector<std::any>;

// The argument at `index` as a T, or null when it is absent or of another type.
template <class T>
const T* argAs(const ScreenArgs& args, size_t index) {
    if (index >= args.size()) return nullptr;
    return std::any_cast<T>(&args[index]);
}
// A whole number from any integer type, a `Value` holding one, or a digit text.
std::optional<int64_t> argInt(const ScreenArgs& args, size_t index);
// The argument as a `Value` when it is one or a plain number, text or flag.
std::optional<engine::Value> argValue(const ScreenArgs& args, size_t index);

// What a screen module exports: its class, whose `create` makes a new screen (a layer, or
// a scene for the battle and the splash).
class ScreenClass {
public:
    using MakeInContext = std::function<engine::NodePtr(const ScreenContext&, const ScreenArgs&)>;
    // The make function of a screen that takes no context.
    using Make = std::function<engine::NodePtr(const ScreenArgs&)>;
    explicit ScreenClass(MakeInContext make) : make_(std::move(make)) {}
    explicit ScreenClass(Make make);
    engine::NodePtr create(const ScreenArgs& args = {}) const { return create(ScreenContext::game(), args); }
    engine::NodePtr create(const ScreenContext& context, const ScreenArgs& args) const {
        return make_ ? make_(context, args) : nullptr;
    }

private:
    MakeInContext make_;
};

// Registers a screen module under its dotted path, replacing an earlier registration. A
// screen file ends with its registration function, which start-up's list calls:
//   void registerHomeLayer() { registerScreenClass("src.ui.home.HomeLayer", createScreen<HomeLayer>); }
void registerScreenClass(const std::string& modulePath, ScreenClass::MakeInContext make);
void registerScreenClass(const std::string& modulePath, ScreenClass::Make make);

// The make function of a screen whose own `create` takes no arguments, or only its context.
template <class Screen>
engine::NodePtr createScreen(const ScreenContext& context, const ScreenArgs&) {
    if constexpr (requires { Screen::create(context); })
        return Screen::create(context);
    else
        return Screen::create();
}

// The screen class registered under a module path, or null (and a log line).
std::shared_ptr<ScreenClass> findScreenClass(std::string_view modulePath);
