/*
 * Counts the characters of a name while vetting them, and puts escaped peer text in quotes.
 */
#include "server/PeerText.h"

#include "engine/Log.h"
#include "engine/Unicode.h"

namespace herogrid::server {

// Blanks count too, but a name that is empty or all blanks gives nullopt. A zero length must
// return, or `i` would never advance.
std::optional<size_t> nameChars(std::string_view name) {
    size_t chars = 0;
    bool visible = false;
    for (size_t i = 0; i < name.size();) {
        engine::unicode::Utf8Char ch = engine::unicode::utf8At(name, i);
        if (ch.length == 0 || engine::unicode::isHidden(ch.code)) return std::nullopt;
        visible |= !engine::unicode::isBlank(ch.code);
        i += ch.length;
        ++chars;
    }
    if (!visible) return std::nullopt;
    return chars;
}

std::string peerText(std::string_view s, size_t maxBytes) {
    std::string escaped = engine::peerText(s, maxBytes), out = "\"";
    // Quoted, so a quote inside is escaped too; the cut note stays outside.
    size_t note = escaped.rfind("... (");
    // Both tests are needed, as short text may itself contain "... (". The last match is taken
    // because the note ends the string.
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
