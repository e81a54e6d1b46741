/*
 * Reads loosely typed screen arguments, and registers and finds screen classes by module path.
 * Both kinds of make function end up in the one context-taking form that `create` calls.
 */
#include "manager/ScreenClass.h"

#include "Global.h"

std::optional<int64_t> argInt(const ScreenArgs& args, size_t index) {
    if (index >= args.size()) return std::nullopt;
    const std::any& a = args[index];
    // `std::any_cast` matches the exact stored type and converts nothing, so each integer type is
    // tried by itself. A type not tried here, such as `short` or `bool`, gives no number.
    if (auto v = std::any_cast<int>(&a)) return *v;
    if (auto v = std::any_cast<long>(&a)) return *v;
    if (auto v = std::any_cast<long long>(&a)) return *v;
    if (auto v = std::any_cast<unsigned>(&a)) return *v;
    if (auto v = std::any_cast<engine::Value>(&a)) return v->toInt();
    if (auto v = std::any_cast<std::string>(&a)) return engine::Value(*v).toInt();
    return std::nullopt;
}

std::optional<engine::Value> argValue(const ScreenArgs& args, size_t index) {
    if (index >= args.size()) return std::nullopt;
    const std::any& a = args[index];
    if (auto v = std::any_cast<engine::Value>(&a)) return *v;
    if (auto v = std::any_cast<bool>(&a)) return engine::Value(*v);
    if (auto v = std::any_cast<std::string>(&a)) return engine::Value(*v);
    if (auto v = std::any_cast<const char*>(&a)) return engine::Value(*v);
    if (auto v = std::any_cast<double>(&a)) return engine::Value(*v);
    // Values and texts have returned above, so this catches the plain integer types.
    if (auto n = argInt(args, index)) return engine::Value(*n);
    return std::nullopt;
}

ScreenClass::ScreenClass(Make make) {
    // An empty function is not wrapped: the wrapper would make `make_` non-empty, and `create`
    // would then call the empty function instead of returning null.
    if (make) make_ = [make = std::move(make)](const ScreenContext&, const ScreenArgs& args) { return make(args); };
}

void registerScreenClass(const std::string& modulePath, ScreenClass::MakeInContext make) {
    LuaManager::registerType<ScreenClass>(modulePath, [make = std::move(make)] { return std::make_shared<ScreenClass>(make); });
}

void registerScreenClass(const std::string& modulePath, ScreenClass::Make make) {
    LuaManager::registerType<ScreenClass>(modulePath, [make = std::move(make)] { return std::make_shared<ScreenClass>(make); });
}

std::shared_ptr<ScreenClass> findScreenClass(std::string_view modulePath) {
    return Global::instance().LoadLua<ScreenClass>(modulePath);
}
