#include "server/Doc.h"

#include <charconv>
#include <cmath>

namespace herogrid::server {
namespace {

// At `i`: the length of the well-formed UTF-8 sequence there (`*valid` true), or of the
// longest start of one that breaks off (at least one byte; `*valid` false), which is
// written as one U+FFFD as the engine's JSON writes it.
size_t utf8Run(std::string_view s, size_t i, bool* valid) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    *valid = true;
    if (b < 0x80) return 1;
    *valid = false;
    size_t n = b >= 0xf5 ? 0 : b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc2 ? 2 : 0;
    if (n == 0) return 1;
    // The second byte's range depends on the first (no overlongs, surrogates or code
    // points above U+10FFFF); every later one is a plain continuation byte.
    unsigned char lo = 0x80, hi = 0xbf;
    if (b == 0xe0) lo = 0xa0;
    if (b == 0xed) hi = 0x9f;
    if (b == 0xf0) lo = 0x90;
    if (b == 0xf4) hi = 0x8f;
    size_t k = 1;
    for (; k < n && i + k < s.size(); ++k) {
        unsigned char c = byte(i + k);
        if (k == 1 ? (c < lo || c > hi) : (c & 0xc0) != 0x80) break;
    }
    *valid = k == n;
    return k;
}

void appendText(std::string& out, std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    out.push_back('"');
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            bool valid = false;
            size_t n = utf8Run(s, i, &valid);
            if (valid) out.append(s.substr(i, n));
            else out += "\xef\xbf\xbd";
            i += n;
            continue;
        }
        ++i;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 0xf]);
            } else {
                out.push_back(char(c));
            }
        }
    }
    out.push_back('"');
}

void appendInt(std::string& out, int64_t n) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, r.ptr);
}

}  // namespace

void appendJson(std::string& out, const Value& v) {
    switch (v.type()) {
    case Value::Type::Nil: out += "null"; return;
    case Value::Type::Bool: out += v.asBool() ? "true" : "false"; return;
    case Value::Type::Integer: appendInt(out, v.asInt()); return;
    case Value::Type::Real: {
        double d = v.asReal();
        if (!std::isfinite(d)) {
            out += "null";
            return;
        }
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, d);
        std::string_view text(buf, size_t(r.ptr - buf));
        out += text;
        // Read back as a real, not as an integer.
        if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
        return;
    }
    case Value::Type::Text: appendText(out, v.asText()); return;
    case Value::Type::List: {
        out.push_back('[');
        bool first = true;
        for (const auto& e : v.asList()) {
            if (!first) out.push_back(',');
            first = false;
            appendJson(out, e);
        }
        out.push_back(']');
        return;
    }
    case Value::Type::Map: {
        out.push_back('{');
        bool first = true;
        for (const auto& [k, e] : v.asMap()) {
            if (!first) out.push_back(',');
            first = false;
            if (const auto* i = std::get_if<int64_t>(&k)) {
                out += "\"#";
                appendInt(out, *i);
                out.push_back('"');
            } else {
                const std::string& key = std::get<std::string>(k);
                appendText(out, !key.empty() && key[0] == '#' ? "#" + key : key);
            }
            out.push_back(':');
            appendJson(out, e);
        }
        out.push_back('}');
        return;
    }
    }
    out += "null";
}

}  // namespace herogrid::server
