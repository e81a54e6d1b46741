// Holds messages to the shapes the catalogue (arenaprotocol.h) declares for them, so a
// test that sees real traffic, the client's requests or the server's replies and pushes,
// fails on the first value out of its declared place or type. The catalogue itself stays
// free of the value type; only tests need to read a shape against values.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "src/arenaprotocol.h"
#include "engine/Value.h"

namespace herogrid::test {

namespace shapes_detail {

// A list, or a map whose keys are all numbers (the wire may carry a list as one).
inline bool listLike(const engine::Value& v) {
    if (v.isList()) return true;
    if (!v.isMap()) return false;
    for (const auto& [key, e] : v.asMap())
        if (!std::holds_alternative<int64_t>(key)) return false;
    return true;
}

inline bool fits(std::string_view type, const engine::Value& v) {
    if (type == "any") return true;
    if (type == "int") return v.isInteger();
    if (type == "num") return v.isNumber();
    if (type == "text") return v.isText();
    if (type == "flag") return v.isBool();
    if (type == "list") return listLike(v);
    if (type == "map") return v.isMap() || (v.isList() && v.size() == 0);
    // "table" and every record: a record's own decoder reads the rest.
    return v.isList() || v.isMap();
}

}  // namespace shapes_detail

// Empty when `values` fit `shape`; otherwise a line saying which value does not.
inline std::string shapeMismatch(std::string_view shape, const std::vector<engine::Value>& values) {
    size_t index = 0;
    while (!shape.empty()) {
        size_t space = shape.find(' ');
        std::string_view item = shape.substr(0, space);
        shape = space == std::string_view::npos ? std::string_view() : shape.substr(space + 1);
        size_t colon = item.find(':');
        std::string_view name = item.substr(0, colon), type = item.substr(colon + 1);
        bool optional = !type.empty() && type.back() == '?';
        if (optional) type.remove_suffix(1);
        const std::string where = "value " + std::to_string(index + 1) + " (" + std::string(name) + ")";
        if (index >= values.size() || values[index].isNil()) {
            if (!optional && type != "any") return where + " is missing";
        } else if (!shapes_detail::fits(type, values[index])) {
            return where + " is a " + values[index].typeName() + ", not " + std::string(type);
        }
        ++index;
    }
    if (values.size() > index) return std::to_string(values.size()) + " values where the shape has " + std::to_string(index);
    return {};
}

// A reply to a request of `entry`: its declared reply, or a lone refusal `false`.
inline std::string replyMismatch(const MSG_ID::Entry& entry, const std::vector<engine::Value>& values) {
    if (!entry.answered()) return "an answer to a message the server never answers";
    if (values.size() == 1 && values[0] == engine::Value(false)) return {};
    return shapeMismatch(entry.reply, values);
}

// What is wrong with a request the client hands the native module, or empty: the
// message is one the client sends, on the link the catalogue names, in its shape.
inline std::string requestMismatch(bool center, int messageId, const std::vector<engine::Value>& values) {
    const MSG_ID::Entry* entry = MSG_ID::find(messageId);
    if (!entry) return std::to_string(messageId) + " is in no catalogue entry";
    const std::string name = MSG_ID::describe(messageId);
    if (!entry->clientSends()) return name + " is not a message the client sends";
    if (center != (entry->link == MSG_ID::Link::Center)) return name + " sent on the other link";
    std::string why = shapeMismatch(entry->args, values);
    return why.empty() ? why : name + ": " + why;
}

}  // namespace herogrid::test
