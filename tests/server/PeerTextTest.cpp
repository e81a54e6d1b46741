// The rule a role name must meet, case by case: what draws counts, what acts on the text
// instead of drawing (controls, separators, format characters) refuses the name, and a
// name that draws nothing at all is no name.

#include "server/PeerText.h"

#include <gtest/gtest.h>

namespace {

using herogrid::server::nameChars;

// Each row hands one name to nameChars and compares the optional it returns, so a single check
// covers both a wrong count and a wrong refusal.
TEST(RoleNames, CountOnlyWhatDrawsAndRefuseWhatActsUnseen) {
    struct Case {
        const char* what;
        std::string name;
        // A refusal is an empty optional and not a count of 0, so even the empty name expects
        // nullopt.
        std::optional<size_t> chars;  // nothing: refused
    };
    // Characters are code points, not bytes: e with a combining accent is three bytes and counts
    // as 2. Blanks and combining marks are refused only when nothing beside them draws, so the
    // Braille blank alone fails but counts before a letter. A soft hyphen or a zero-width
    // character refuses the name wherever it stands.
    const Case cases[] = {
        {"Chinese", "骑士", 2},
        {"Latin with a space inside", "Ann Lee", 7},
        {"a combining accent counts as a character of its own", "e\xcc\x81", 2},
        {"a Braille dot draws", "\xe2\xa0\x81", 1},
        {"an emoji", "\xf0\x9f\x98\x80", 1},
        {"a blank beside a letter", "\xe2\xa0\x80" "a", 2},
        {"empty", "", std::nullopt},
        {"only spaces", "  ", std::nullopt},
        {"only ideographic spaces", "\xe3\x80\x80\xe3\x80\x80", std::nullopt},
        {"only a no-break space", "\xc2\xa0", std::nullopt},
        {"only the Braille blank", "\xe2\xa0\x80", std::nullopt},
        {"only a Hangul filler", "\xe3\x85\xa4", std::nullopt},
        {"only combining marks", "\xcc\x81\xd9\x8b", std::nullopt},
        {"only a variation selector", "\xef\xb8\x8f", std::nullopt},
        {"only a soft hyphen", "\xc2\xad", std::nullopt},
        {"a soft hyphen inside", "a\xc2\xad" "b", std::nullopt},
        {"a line separator", "a\xe2\x80\xa8" "b", std::nullopt},
        {"a paragraph separator", "a\xe2\x80\xa9" "b", std::nullopt},
        {"an interlinear annotation", "\xef\xbf\xb9" "a\xef\xbf\xbb", std::nullopt},
        {"a zero-width joiner", "a\xe2\x80\x8d" "b", std::nullopt},
        {"a zero-width space", "a\xe2\x80\x8b" "b", std::nullopt},
        {"a byte-order mark", "\xef\xbb\xbf" "a", std::nullopt},
        {"a right-to-left override", "a\xe2\x80\xae" "b", std::nullopt},
        {"a direction isolate", "\xe2\x81\xa6" "a", std::nullopt},
        {"an Arabic number sign", "\xd8\x80" "1", std::nullopt},
        {"a tag character", "a\xf3\xa0\x81\x81", std::nullopt},
        {"a newline", "a\nb", std::nullopt},
        {"a second-band control", "a\xc2\x85" "b", std::nullopt},
        {"DEL", "a\x7f", std::nullopt},
        {"a cut-off character", "\xe4\xb8", std::nullopt},
        {"an overlong form", "\xc0\xaf", std::nullopt},
        {"a surrogate", "\xed\xa0\x80", std::nullopt},
    };
    for (const Case& c : cases) {
        // Puts the row's description into a failure message; the loop goes on after a failed row,
        // so the message must say which one it was.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nameChars(c.name), c.chars);
    }
}

}  // namespace
