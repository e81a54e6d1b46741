// What a peer sent, as the server logs it and as it judges a name: the quoted log form
// of a peer's text, and the rule a name must meet. Both stand on the character classes
// the client's log uses too (engine/Unicode.h), so what a name may not hold is exactly
// what the log escapes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace herogrid::server {

inline constexpr size_t kPeerTextBytes = 48;

// The log's own peer text (engine::peerText: controls, separators, format characters and
// broken bytes escaped, cut at a character boundary with the whole size noted), in quotes,
// with a quote inside escaped: "name", or "cut name"... (N bytes).
std::string peerText(std::string_view text, size_t maxBytes = kPeerTextBytes);

// The number of characters of a name a player gives (a role's), or nothing when it is
// no name: not well-formed UTF-8, a character in it that acts instead of drawing (a
// control, a line or paragraph separator, a format character: engine/Unicode.h), or no
// character that draws something (only spaces, combining marks, fillers, blanks).
std::optional<size_t> nameChars(std::string_view name);

}  // namespace herogrid::server
