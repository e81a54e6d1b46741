/*
 * Implements a value that can be nil, a boolean, a number, text, a list or a map, with its
 * conversion to and from JSON and to a readable form. The `as` readers return what is held or a
 * fallback, the `to` readers convert between numbers and text and can refuse, and the writers turn
 * the value into a list or map when it is not one yet. JSON passes through the library's own tree
 * in both directions. Integer keys survive the round trip only if marking is asked for both when
 * writing and when reading.
 */
#include "engine/Value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {
namespace {
// asText, asList and asMap return references, so their answer for a wrong type must be an object
// that outlives the call.
const std::string kEmptyText;
const Value::List kEmptyList;
const Value::Map kEmptyMap;

using json = nlohmann::json;

// JSON keys are text, so marking keeps the two kinds of key apart: integer 5 becomes "#5", text
// "#5" becomes "##5" and text "a" stays as it is. Without marking, integer 5 and text "5" both
// become "5", and the one visited later replaces the other.
json toJsonValue(const Value& v, bool mark) {
    switch (v.type()) {
    case Value::Type::Nil: return nullptr;
    case Value::Type::Bool: return v.asBool();
    case Value::Type::Integer: return v.asInt();
    case Value::Type::Real: {
        double d = v.asReal();
        // JSON has no notation for infinity or NaN; they are written as null and so come back as
        // nil.
        return std::isfinite(d) ? json(d) : json(nullptr);
    }
    case Value::Type::Text: return v.asText();
    case Value::Type::List: {
        json a = json::array();
        for (const auto& e : v.asList()) a.push_back(toJsonValue(e, mark));
        return a;
    }
    case Value::Type::Map: {
        json o = json::object();
        for (const auto& [k, e] : v.asMap()) {
            std::string key;
            if (const auto* i = std::get_if<int64_t>(&k)) {
                key = mark ? "#" + std::to_string(*i) : std::to_string(*i);
            } else {
                key = std::get<std::string>(k);
                if (mark && !key.empty() && key[0] == '#') key = "#" + key;
            }
            o[key] = toJsonValue(e, mark);
        }
        return o;
    }
    }
    return nullptr;
}

// Thrown to leave the recursion at once when the nesting is too deep; fromJson catches it and
// turns it into an error text.
struct Depth {};

// `depth` is the number of levels still allowed, and a plain value uses one as well: with 2, [1]
// is accepted and [[1]] is refused.
Value fromJsonValue(const json& j, bool mark, int depth) {
    if (depth <= 0) throw Depth{};
    switch (j.type()) {
    case json::value_t::null: return Value();
    case json::value_t::boolean: return Value(j.get<bool>());
    case json::value_t::number_integer: return Value(int64_t(j.get<int64_t>()));
    case json::value_t::number_unsigned: {
        auto u = j.get<uint64_t>();
        // Above the signed range the number is kept as a real, which gives its size but not every
        // digit: 9223372036854775808 is the first to go this way.
        if (u > uint64_t(INT64_MAX)) return Value(double(u));
        return Value(int64_t(u));
    }
    case json::value_t::number_float: return Value(j.get<double>());
    case json::value_t::string: return Value(j.get<std::string>());
    case json::value_t::array: {
        Value::List l;
        l.reserve(j.size());
        for (const auto& e : j) l.push_back(fromJsonValue(e, mark, depth - 1));
        return Value(std::move(l));
    }
    case json::value_t::object: {
        Value::Map m;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            Value e = fromJsonValue(it.value(), mark, depth - 1);
            // Undoes the doubling done when writing: "##5" loses one mark and becomes the text key
            // "#5".
            if (mark && key.size() >= 2 && key[0] == '#' && key[1] == '#') {
                m.insert_or_assign(Value::Key(key.substr(1)), std::move(e));
                continue;
            }
            if (mark && key.size() >= 2 && key[0] == '#') {
                int64_t n = 0;
                auto [p, ec] = std::from_chars(key.data() + 1, key.data() + key.size(), n);
                // The whole rest of the key must be a number that fits: "#5" becomes integer 5,
                // while "#5a" falls through and stays text as it stands.
                if (ec == std::errc() && p == key.data() + key.size()) {
                    m.insert_or_assign(Value::Key(n), std::move(e));
                    continue;
                }
            }
            m.insert_or_assign(Value::Key(key), std::move(e));
        }
        return Value(std::move(m));
    }
    default: return Value();
    }
}

// Quotes and backslashes get a backslash and a line break becomes \n, so a text stays on one line;
// the other bytes go out unchanged.
void printText(std::ostringstream& out, const std::string& s) {
    out << '"';
    for (char c : s) {
        if (c == '"' || c == '\\') out << '\\';
        if (c == '\n') { out << "\\n"; continue; }
        out << c;
    }
    out << '"';
}

// Lists and maps share the braces: {1, 2} is a list, {[1]="a", name="b"} a map, and an empty one
// of either kind prints as {}. The result is for reading, since it does not keep every difference.
void print(std::ostringstream& out, const Value& v) {
    switch (v.type()) {
    case Value::Type::Nil: out << "nil"; break;
    case Value::Type::Bool: out << (v.asBool() ? "true" : "false"); break;
    case Value::Type::Integer: out << v.asInt(); break;
    case Value::Type::Real: out << v.asReal(); break;
    case Value::Type::Text: printText(out, v.asText()); break;
    case Value::Type::List: {
        out << '{';
        bool first = true;
        for (const auto& e : v.asList()) {
            if (!first) out << ", ";
            first = false;
            print(out, e);
        }
        out << '}';
        break;
    }
    case Value::Type::Map: {
        out << '{';
        bool first = true;
        for (const auto& [k, e] : v.asMap()) {
            if (!first) out << ", ";
            first = false;
            if (const auto* i = std::get_if<int64_t>(&k)) out << '[' << *i << "]=";
            else out << std::get<std::string>(k) << '=';
            print(out, e);
        }
        out << '}';
        break;
    }
    }
}

std::optional<int64_t> parseInteger(std::string_view s) {
    if (s.empty()) return std::nullopt;
    // from_chars does not take a plus sign, so the sign is stepped over here and a minus applied
    // at the end. A sign with nothing after it is refused.
    size_t start = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (start == s.size()) return std::nullopt;
    int64_t n = 0;
    const char* b = s.data() + start;
    const char* e = s.data() + s.size();
    auto [p, ec] = std::from_chars(b, e, n);
    // All of the text must be used up: "12x" and "12 " give nothing rather than 12.
    if (ec != std::errc() || p != e) return std::nullopt;
    return s[0] == '-' ? -n : n;
}
}  // namespace

const char* Value::typeName() const {
    // Indexed by the position of the held type in the variant, so the names must keep the order of
    // its alternatives.
    static const char* names[] = {"nil", "boolean", "integer", "real", "text", "list", "map"};
    return names[v_.index()];
}

bool Value::asBool(bool fallback) const {
    if (const auto* b = std::get_if<bool>(&v_)) return *b;
    return fallback;
}
int64_t Value::asInt(int64_t fallback) const {
    if (const auto* i = std::get_if<int64_t>(&v_)) return *i;
    return fallback;
}
double Value::asReal(double fallback) const {
    if (const auto* d = std::get_if<double>(&v_)) return *d;
    // An integer can be read as a real, but asInt does not take a real, not even a whole one;
    // toInt is for that.
    if (const auto* i = std::get_if<int64_t>(&v_)) return double(*i);
    return fallback;
}
const std::string& Value::asText() const {
    if (const auto* s = std::get_if<std::string>(&v_)) return *s;
    return kEmptyText;
}
const Value::List& Value::asList() const {
    if (const auto* l = std::get_if<List>(&v_)) return *l;
    return kEmptyList;
}
const Value::Map& Value::asMap() const {
    if (const auto* m = std::get_if<Map>(&v_)) return *m;
    return kEmptyMap;
}
Value::List& Value::list() {
    // Whatever else was held is thrown away: calling this on a text leaves an empty list. map()
    // does the same for anything that is not a map.
    if (!isList()) v_ = List{};
    return std::get<List>(v_);
}
Value::Map& Value::map() {
    if (!isMap()) v_ = Map{};
    return std::get<Map>(v_);
}

std::optional<int64_t> Value::toInt() const {
    switch (type()) {
    case Type::Integer: return asInt();
    case Type::Real: {
        double d = asReal();
        // Only whole numbers pass: 3.0 gives 3 and 3.5 gives nothing. The bound lies just under
        // 2^53, up to which a double holds every integer exactly, so the conversion neither rounds
        // nor overflows.
        if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9.0e15) return std::nullopt;
        return int64_t(d);
    }
    case Type::Text: return parseInteger(asText());
    default: return std::nullopt;
    }
}

std::optional<double> Value::toNumber() const {
    switch (type()) {
    case Type::Integer: return double(asInt());
    case Type::Real: {
        double d = asReal();
        if (!std::isfinite(d)) return std::nullopt;
        return d;
    }
    case Type::Text: {
        const std::string& s = asText();
        if (s.empty()) return std::nullopt;
        double d = 0;
        const char* b = s.data() + (s[0] == '+' ? 1 : 0);
        auto [p, ec] = std::from_chars(b, s.data() + s.size(), d);
        // from_chars also accepts "inf" and "nan", hence the last test; a number with anything
        // after it is refused as well.
        if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(d)) return std::nullopt;
        return d;
    }
    default: return std::nullopt;
    }
}

std::optional<std::string> Value::toText() const {
    switch (type()) {
    case Type::Text: return asText();
    case Type::Integer: return std::to_string(asInt());
    case Type::Real: {
        std::ostringstream out;
        // The stream's default of six significant digits applies: 3.0 becomes "3", 0.1234567
        // becomes "0.123457" and 1234567.0 becomes "1.23457e+06".
        out << asReal();
        return out.str();
    }
    default: return std::nullopt;
    }
}

const Value& Value::operator[](std::string_view key) const {
    const Value* v = find(key);
    // A missing key gives a reference to a shared value instead of failing, so lookups can be
    // chained without a test at each step.
    return v ? *v : nilValue();
}
const Value& Value::operator[](int64_t key) const {
    const Value* v = find(key);
    return v ? *v : nilValue();
}
const Value* Value::find(std::string_view key) const {
    if (const auto* m = std::get_if<Map>(&v_)) {
        auto it = m->find(Key(std::string(key)));
        if (it != m->end()) return &it->second;
    }
    return nullptr;
}
const Value* Value::find(int64_t key) const {
    if (const auto* l = std::get_if<List>(&v_)) {
        // Lists count from 1: key 1 is the first element, and 0 or anything past the size finds
        // nothing. In a map the same number is looked up as an integer key, which is not the text
        // key "1".
        if (key >= 1 && size_t(key) <= l->size()) return &(*l)[size_t(key - 1)];
        return nullptr;
    }
    if (const auto* m = std::get_if<Map>(&v_)) {
        auto it = m->find(Key(key));
        if (it != m->end()) return &it->second;
    }
    return nullptr;
}
Value& Value::set(std::string key, Value v) {
    auto& slot = map()[Key(std::move(key))];
    slot = std::move(v);
    return slot;
}
Value& Value::set(int64_t key, Value v) {
    // A list is not indexed here: map() replaces it with an empty map first, so set(1, v) on a
    // list loses its elements.
    auto& slot = map()[Key(key)];
    slot = std::move(v);
    return slot;
}
Value& Value::push(Value v) {
    auto& l = list();
    l.push_back(std::move(v));
    return l.back();
}
size_t Value::size() const {
    if (const auto* l = std::get_if<List>(&v_)) return l->size();
    if (const auto* m = std::get_if<Map>(&v_)) return m->size();
    // A text has size 0 as well, not its length.
    return 0;
}

std::string Value::toString() const {
    std::ostringstream out;
    print(out, *this);
    return out.str();
}

std::string Value::toJson(bool markIntKeys) const {
    // Writes one line without indentation and leaves UTF-8 characters as they are. The replace
    // handler puts U+FFFD in place of malformed bytes, where the default would throw.
    return toJsonValue(*this, markIntKeys).dump(-1, ' ', false, json::error_handler_t::replace);
}

namespace {

// "line L, column C" of the byte the parser stopped at (counted from 1).
std::string placeOf(std::string_view text, size_t byte) {
    size_t end = std::min(byte == 0 ? 0 : byte - 1, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') ++line, column = 1;
        else ++column;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

std::optional<Value> Value::fromJson(std::string_view text, std::string* error, bool markIntKeys,
                                     int maxDepth) {
    try {
        // A parse error is also a json::exception, so its handler has to come first or the
        // position would be lost.
        json j = json::parse(text.begin(), text.end());
        return fromJsonValue(j, markIntKeys, maxDepth);
    } catch (const json::parse_error& e) {
        // Where, never what: the parser's own message quotes the text it last read, and
        // the text may be a settings file holding a secret or whatever a peer sent.
        if (error) *error = "syntax error at " + placeOf(text, e.byte);
    } catch (const json::exception&) {
        // Reached, for example, by a number too large for a double, which the library reports as
        // out of range and not as a syntax error.
        if (error) *error = "not a JSON value this reader takes";
    } catch (const Depth&) {
        if (error) *error = "nesting deeper than " + std::to_string(maxDepth);
    }
    return std::nullopt;
}

}  // namespace engine
