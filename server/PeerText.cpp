#include "server/PeerText.h"

#include "engine/Log.h"

namespace herogrid::server {

Utf8Char utf8At(std::string_view s, size_t at) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = byte(at);
    if (c < 0x80) return {c, 1};
    size_t len = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    if (len == 0 || at + len > s.size()) return {};
    char32_t code = c & (0x7f >> len);
    for (size_t k = 1; k < len; ++k) {
        if ((byte(at + k) >> 6) != 0x2) return {};
        code = (code << 6) | (byte(at + k) & 0x3f);
    }
    static const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[len] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return {};
    return {code, len};
}

bool isControlOrDirection(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x061c || c == 0x200e || c == 0x200f ||
           (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

bool isBlank(char32_t c) {
    return c == ' ' || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200d) || c == 0x2028 || c == 0x2029 ||
           c == 0x202f || c == 0x205f || c == 0x2060 || c == 0x3000 || c == 0xfeff || c == 0x3164 || c == 0xffa0 ||
           c == 0x115f || c == 0x1160 || (c >= 0x0300 && c <= 0x036f) || (c >= 0xfe00 && c <= 0xfe0f) ||
           (c >= 0xe0000 && c <= 0xe007f);
}

std::string peerText(std::string_view s, size_t maxBytes) {
    std::string escaped = engine::peerText(s, maxBytes), out = "\"";
    // Quoted, so a quote inside is escaped too; the cut note stays outside.
    size_t note = escaped.rfind("... (");
    bool cut = s.size() > maxBytes && note != std::string::npos;
    for (size_t i = 0; i < (cut ? note : escaped.size()); ++i) {
        if (escaped[i] == '"') out += '\\';
        out += escaped[i];
    }
    out += '"';
    if (cut) out += escaped.substr(note);
    return out;
}

}  // namespace herogrid::server
