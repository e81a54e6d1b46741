// What a peer sent, made fit for one log line: quoted, cut to a bounded length, and
// with every byte that could break or forge a line (control characters, C1 controls,
// direction overrides, bytes that are not UTF-8) written as an escape.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace herogrid::server {

inline constexpr size_t kPeerTextBytes = 48;

// "name" for a plain name; a text longer than `maxBytes` is cut at a character
// boundary and ends with …(N bytes) giving its whole length.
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
