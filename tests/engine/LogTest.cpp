// Texts from outside the process are fit for one log line: escaped controls, separators
// and format characters, a bounded length cut at a character boundary, the full size
// noted; and the once-only memory stays bounded whatever keys it is handed.
#include "engine/Log.h"
#include "support/LogCapture.h"

#include <string>

#include <gtest/gtest.h>

TEST(PeerText, EscapesControlsAndCutsLongTextsAtACharacterBoundary) {
    struct Case {
        const char* what;
        std::string in;
        size_t limit;
        std::string out;
    };
    const Case cases[] = {
        {"plain text passes", "town_01", 20, "town_01"},
        {"a forged second line", "ok\nkz: login of account \"admin\"", 80, "ok\\nkz: login of account \"admin\""},
        {"terminal escapes and tabs", "\x1b[2Ja\tb\r", 20, "\\x1b[2Ja\\tb\\r"},
        {"a backslash stays readable", "a\\n", 20, "a\\\\n"},
        {"a second-band control", "a\xc2\x85z", 20, "a\\u0085z"},
        {"direction overrides and isolates", "a\xe2\x80\xae" "b\xe2\x81\xa6" "c\xd8\x9c", 30, "a\\u202eb\\u2066c\\u061c"},
        {"broken byte sequences", "a\xff\xe4\xb8z", 20, "a\\xff\\xe4\\xb8z"},
        {"an overlong slash and a surrogate", "\xc0\xaf\xed\xa0\x80", 20, "\\xc0\\xaf\\xed\\xa0\\x80"},
        {"line and paragraph separators", "a\xe2\x80\xa8" "b\xe2\x80\xa9" "c", 30, "a\\u2028b\\u2029c"},
        {"soft hyphen and zero-width joiner", "a\xc2\xad" "b\xe2\x80\x8d" "c", 30, "a\\u00adb\\u200dc"},
        {"interlinear annotation and byte-order mark", "\xef\xbf\xb9" "x\xef\xbb\xbf", 30, "\\ufff9x\\ufeff"},
        {"a tag character", "a\xf3\xa0\x81\x81", 30, "a\\U000e0041"},
        {"NUL and BEL", std::string("a\0b\a", 4), 20, "a\\x00b\\x07"},
        {"spaces, accents and the Braille blank pass", "e\xcc\x81 \xe3\x80\x80\xe2\xa0\x80", 30,
         "e\xcc\x81 \xe3\x80\x80\xe2\xa0\x80"},
        {"Chinese text passes whole", "网络连接断开", 40, "网络连接断开"},
        // Each character is three bytes: seven bytes hold two, never a piece of the third.
        {"cut before a split character", "网络连接断开", 7, "网络... (18 bytes)"},
        {"cut of a long name", std::string(100000, 'x'), 10, "xxxxxxxxxx... (100000 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine::peerText(c.in, c.limit), c.out);
    }
    // The default bound holds for a huge text.
    EXPECT_LT(engine::peerText(std::string(100000, 'n')).size(), engine::kPeerTextLimit + 32);
}

// A hostile server can hand the client any number of distinct texts that end up in
// once-only keys: the memory keeps only a key's head, and only so many keys, with one
// line when it is full.
TEST(LogOnce, RemembersABoundedNumberOfKeysByTheirHead) {
    engine::resetLogOnce();
    herogrid::test::LogCapture log;
    std::string head(engine::kLogOnceKeyBytes, 'k');
    EXPECT_TRUE(engine::logOnce(head + "1", "first"));
    EXPECT_FALSE(engine::logOnce(head + "2", "same head")) << "keys count by their head";
    for (size_t i = 1; i < engine::kLogOnceKeys; ++i) EXPECT_TRUE(engine::logOnce("key-" + std::to_string(i), "line"));
    log.clear();
    EXPECT_FALSE(engine::logOnce("one too many", "not logged"));
    EXPECT_FALSE(engine::logOnce("two too many", "not logged"));
    EXPECT_FALSE(engine::logOnce("key-1", "not again"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("once-only lines"), std::string::npos) << log.lines()[0];
    engine::resetLogOnce();
    EXPECT_TRUE(engine::logOnce("one too many", "after a reset"));
    engine::resetLogOnce();
}
