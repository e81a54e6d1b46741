// The small dynamic value carried by server messages, screen-key arguments and named
// events: nil, boolean, integer, real, text, list, or map keyed by integer or text.
// It is a transport type only; the game keeps its own state in typed records and
// decodes Values at the edge with the checked accessors below.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Value {
public:
    enum class Type { Nil, Bool, Integer, Real, Text, List, Map };
    using List = std::vector<Value>;
    // Integer keys order before text keys, each in natural order, so walks are stable.
    using Key = std::variant<int64_t, std::string>;
    using Map = std::map<Key, Value, std::less<>>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(int64_t(i)) {}
    Value(long i) : v_(int64_t(i)) {}
    Value(long long i) : v_(int64_t(i)) {}
    Value(unsigned i) : v_(int64_t(i)) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(List l) : v_(std::move(l)) {}
    Value(Map m) : v_(std::move(m)) {}

    Type type() const { return Type(v_.index()); }
    const char* typeName() const;
    bool isNil() const { return type() == Type::Nil; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isText() const { return type() == Type::Text; }
    bool isList() const { return type() == Type::List; }
    bool isMap() const { return type() == Type::Map; }

    // Strict reads: the fallback when the type differs.
    bool asBool(bool fallback = false) const;
    int64_t asInt(int64_t fallback = 0) const;
    double asReal(double fallback = 0) const;  // integers widen
    const std::string& asText() const;         // empty text unless Text
    const List& asList() const;                // empty list unless List
    const Map& asMap() const;                  // empty map unless Map
    List& list();                              // turns nil into an empty list
    Map& map();                                // turns nil into an empty map

    // Loose reads for server data, which may send a number as a digit text:
    // an integer, an integral real, or a text of an optional sign and digits.
    std::optional<int64_t> toInt() const;
    // Any finite number or numeric text.
    std::optional<double> toNumber() const;
    // Text as it is, numbers printed; nothing for other types.
    std::optional<std::string> toText() const;
    // Lua-like truthiness: everything but nil and false.
    bool truthy() const { return !isNil() && !(isBool() && !asBool()); }

    // Map member or list element (1-based, as the server's lists are); nil when absent.
    const Value& operator[](std::string_view key) const;
    const Value& operator[](int64_t key) const;
    const Value* find(std::string_view key) const;
    const Value* find(int64_t key) const;
    Value& set(std::string key, Value v);
    Value& set(int64_t key, Value v);
    Value& push(Value v);  // appends to a list
    size_t size() const;   // elements of a list or map, else 0

    bool operator==(const Value& o) const { return v_ == o.v_; }

    // A one-line form for the log: {1, "a", {k=2}}.
    std::string toString() const;

    // JSON. Objects become text-keyed maps, arrays lists, integral numbers integers.
    // With `markIntKeys`, integer map keys are written as "#<n>" and a text key that
    // starts with '#' gets a second '#', so a map keyed by integers survives a round
    // trip (the wire codec uses this form).
    std::string toJson(bool markIntKeys = false) const;
    static std::optional<Value> fromJson(std::string_view text, std::string* error = nullptr,
                                         bool markIntKeys = false, int maxDepth = 64);

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, List, Map> v_;
};

inline const Value& nilValue() {
    static const Value nil;
    return nil;
}

}  // namespace engine
