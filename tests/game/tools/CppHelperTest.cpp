// The native-to-client text queue: one text a frame, in order; the channel's login text
// becomes a channel login; anything else is dropped with a log line that never repeats
// the text, which may carry a token.

#include "game/net/NetFixture.h"
#include "native/kz.h"
#include "tools/CppHelper.h"

namespace {

using namespace nettest;

// The fixture enters through the registered global, as native code does, and reads the outcome
// from the recorded native calls and the log.
class CppHelperTest : public NetTest {
protected:
    void give(const std::string& text) { kz::callGlobal("cppToLua", {text}); }
    // The tokens come from the whole record of native calls, so within one test the count is a
    // running total and back() is the newest login.
    std::vector<Values> channelLogins() {
        std::vector<Values> out;
        for (const auto& c : native().calls)
            if (c.op == "SdkLogin") out.push_back(c.values);
        return out;
    }
};

TEST_F(CppHelperTest, ThreeTextsInOneFrameAreHandledOnThreeFrames) {
    give(R"({"TYPE":"login","token":"tok-1"})");
    give(R"({"TYPE":"login","token":"tok-2"})");
    give(R"({"TYPE":"login","token":"tok-3"})");
    EXPECT_TRUE(channelLogins().empty()) << "nothing is handled inside cppToLua";
    // One step hands on one text, so after frame 2 there must be two logins, the last with tok-2.
    // Draining the whole queue at once would already fail on frame 1, with three logins.
    for (size_t frame = 1; frame <= 3; ++frame) {
        boot.step();
        auto logins = channelLogins();
        ASSERT_EQ(logins.size(), frame);
        EXPECT_EQ(logins.back(), (Values{"vyn", "tok-" + std::to_string(frame)}));
    }
    boot.step();
    EXPECT_EQ(channelLogins().size(), 3u);
    EXPECT_FALSE(boot.log().contains("tok-")) << "tokens never reach the log";
}

// The name becomes part of the test's name, so it must be unique and hold only letters and digits;
// logged is just a piece of the expected log line.
struct DroppedText {
    const char* name;
    const char* text;
    const char* logged;
};

class DroppedTexts : public CppHelperTest, public testing::WithParamInterface<DroppedText> {};

TEST_P(DroppedTexts, AreLoggedWithoutTheirContentAndSignNobodyIn) {
    const DroppedText& c = GetParam();
    give(c.text);
    boot.step();
    EXPECT_TRUE(channelLogins().empty());
    EXPECT_TRUE(boot.log().contains(c.logged));
    EXPECT_FALSE(boot.log().contains("secret-77"));
    EXPECT_EQ(Global::instance().CppHelper->queued(), 0u);
}

// The rows follow the checks in turn: the text must parse to an object, then its TYPE must be the
// text login, then its token must be a text. A numeric TYPE therefore counts as another type even
// though a token is there.
INSTANTIATE_TEST_SUITE_P(
    CppToLua, DroppedTexts,
    testing::Values(DroppedText{"NotJson", "token=secret-77", "not a JSON object"},
                    DroppedText{"TruncatedJson", R"({"TYPE":"login","token":"secret-77")", "not a JSON object"},
                    DroppedText{"AnArray", R"(["login","secret-77"])", "not a JSON object"},
                    DroppedText{"AText", R"("secret-77")", "not a JSON object"},
                    DroppedText{"AnotherType", R"({"TYPE":"pay","token":"secret-77"})", "of another type"},
                    DroppedText{"ATypeThatIsNoText", R"({"TYPE":1,"token":"secret-77"})", "of another type"},
                    DroppedText{"ALoginWithoutAToken", R"({"TYPE":"login"})", "without a token"},
                    DroppedText{"ATokenThatIsNoText", R"({"TYPE":"login","token":77})", "without a token"}),
    [](const testing::TestParamInfo<DroppedText>& info) { return std::string(info.param.name); });

// A dropped text still uses up its frame: the first step removes the garbage and the second one
// signs in.
TEST_F(CppHelperTest, ADroppedTextDoesNotHoldUpTheNextOne) {
    give("garbage");
    give(R"({"TYPE":"login","token":"tok-9"})");
    boot.step();
    EXPECT_TRUE(channelLogins().empty());
    boot.step();
    EXPECT_EQ(channelLogins().size(), 1u);
}

// No step is needed here, since neither a number nor an empty argument list gets into the queue.
TEST_F(CppHelperTest, ANonTextArgumentIsDroppedAtTheGlobal) {
    kz::callGlobal("cppToLua", {42});
    kz::callGlobal("cppToLua", {});
    EXPECT_EQ(Global::instance().CppHelper->queued(), 0u);
}

TEST_F(CppHelperTest, DestroyEmptiesTheQueueAndStopsTheDrain) {
    auto helper = Global::instance().CppHelper;
    give(R"({"TYPE":"login","token":"tok-1"})");
    helper->destroy();
    // The global still queues after destroy, but no frame drains it. The one text left after three
    // steps is tok-2, because destroy itself threw tok-1 away.
    give(R"({"TYPE":"login","token":"tok-2"})");
    boot.step(3);
    EXPECT_TRUE(channelLogins().empty());
    EXPECT_EQ(helper->queued(), 1u);
    helper->init();
    EXPECT_EQ(helper->queued(), 0u) << "init starts from an empty queue";
}

}  // namespace
