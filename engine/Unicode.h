// What a character of a UTF-8 text is, as far as the log and a role name care: whether it
// is well formed, whether it changes how a text reads or breaks without drawing (and so
// is escaped in the log and refused in a name), and whether it draws nothing by itself.
// The client and the stand-in server both judge text by these same classes; this is not
// a Unicode library, only the few categories those two judgements need.
#pragma once

#include <cstddef>
#include <string_view>

namespace engine::unicode {

// One character at `text[at]`: its code point and its length in bytes, or length 0 when
// the bytes there are not a well-formed character (a stray or missing continuation
// byte, an overlong form, a surrogate, a code point past U+10FFFF, a cut-off end).
struct Utf8Char {
    char32_t code = 0;
    size_t length = 0;
};
Utf8Char utf8At(std::string_view text, size_t at);

// Characters that act on a text instead of drawing in it: the C0 and C1 controls and
// DEL, the line and paragraph separators (which some viewers break a line at), and every
// format character (category Cf: the soft hyphen, zero-width spaces and joiners, the
// direction marks, embeddings, overrides and isolates, the byte-order mark, the
// interlinear annotation marks, the tag characters, ...).
bool isHidden(char32_t c);

// Characters that draw nothing by themselves: spaces of every width, combining marks
// (which only change the character before them), variation selectors, the Hangul
// fillers and the blank Braille pattern. A text made only of these and hidden
// characters shows nothing.
bool isBlank(char32_t c);

}  // namespace engine::unicode
