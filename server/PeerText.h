// What a peer sent, as the server logs it and as it judges a role name: the quoted log
// form of a peer's text, and the character classes behind both.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace herogrid::server {

inline constexpr size_t kPeerTextBytes = 48;

// The log's own peer text (engine::peerText: controls, direction marks and broken bytes
// escaped, cut at a character boundary with the whole size noted), in quotes, with a
// quote inside escaped: "name", or "cut name"... (N bytes).
std::string peerText(std::string_view text, size_t maxBytes = kPeerTextBytes);

// One UTF-8 character at `text[at]`: its code point and length, or length 0 when the
// bytes there are not a well-formed character (overlong, surrogate, truncated).
struct Utf8Char {
    char32_t code = 0;
    size_t length = 0;
};
Utf8Char utf8At(std::string_view text, size_t at);

// Characters that change how a text reads without showing: C0 and C1 controls, DEL,
// the direction marks, embeddings, overrides and isolates.
bool isControlOrDirection(char32_t c);
// Characters that show nothing by themselves: spaces of every width, zero-width
// characters, the byte-order mark, and combining marks.
bool isBlank(char32_t c);

}  // namespace herogrid::server
