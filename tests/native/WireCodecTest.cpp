/*
 * Exercises the frame codec from both ends: messages are encoded and decoded back, hand-built
 * bytes check how damaged input is judged, and seeded random input looks for crashes. Bytes go in
 * through feed in pieces of whatever size, and next is called until it stops yielding, since one
 * feed may complete several frames or none. Its status separates a delivered message, a frame left
 * out, a wait for more bytes and a length beyond the limit. The small builders at the top are
 * shared by the parameter tables and the single tests.
 */
#include "native/WireCodec.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using engine::Value;
using kz::wire::FrameDecoder;
using Status = kz::wire::FrameDecoder::Status;

// The length prefix, high byte first: 30 becomes 00 00 00 1e. The braces build a string of exactly
// four characters, so zero bytes stay in it.
std::string header(uint32_t n) {
    return {char(n >> 24), char((n >> 16) & 0xff), char((n >> 8) & 0xff), char(n & 0xff)};
}
// Frames a payload without going through encodeFrame, so the prefix is right and only the payload
// can be at fault.
std::string rawFrame(const std::string& payload) { return header(uint32_t(payload.size())) + payload; }

// Mixes integer and text keys in one map, a negative one included, so a codec that turned integer
// keys into plain text would fail the comparison.
Value intKeyed() {
    Value m;
    m.set(int64_t(7), Value("seven"));
    m.set(int64_t(-2), Value(true));
    m.set("#tag", Value(1));  // a text key that looks like a marked integer key
    m.set("mGold", Value(250));
    return m;
}

// One row of the round-trip table. The name becomes part of the test's name, so it must be unique
// and made of letters and digits.
struct RoundTrip {
    const char* name;
    int id;
    std::vector<Value> values;
};

class WireRoundTrip : public testing::TestWithParam<RoundTrip> {};

// Beyond equal values, the empty buffer and the final NeedMore show that the frame was consumed to
// its last byte.
TEST_P(WireRoundTrip, DecodesToWhatWasEncoded) {
    const auto& c = GetParam();
    auto frame = kz::wire::encodeFrame(c.id, c.values);
    ASSERT_TRUE(frame);
    FrameDecoder d;
    d.feed(*frame);
    kz::wire::Message m;
    ASSERT_EQ(d.next(m), Status::Message);
    EXPECT_EQ(m.id, c.id);
    EXPECT_EQ(m.values, c.values);
    EXPECT_EQ(d.buffered(), 0u);
    EXPECT_EQ(d.next(m), Status::NeedMore);
}

// Integer keys with a gap (3 and 40), and another integer-keyed map inside each item, so key
// handling is checked below the top level too.
Value bag() {
    Value item;
    item.set("mType", Value(1));
    item.set("mItemID", Value(12));
    item.set("mEmbedGem", intKeyed());
    Value b;
    b.set(int64_t(3), item);
    b.set(int64_t(40), item);
    return b;
}

// TrailingNil compares a list of two, so losing the nil at the end fails. LargeInteger is 2 to the
// 53rd, 9007199254740992, the end of the range in which a double holds every whole number.
INSTANTIATE_TEST_SUITE_P(
    Values, WireRoundTrip,
    testing::Values(RoundTrip{"NoValues", 25010, {}},
                    RoundTrip{"Scalars", 1112, {Value("mDiamond"), Value(50), Value(-3), Value(2.5), Value(false)}},
                    RoundTrip{"TrailingNil", 3011, {Value(2), Value()}},
                    RoundTrip{"ChineseText", 18000, {Value(17), Value("公会")}},
                    RoundTrip{"IntegerKeyedMaps", 4001, {Value(40), bag()}},
                    RoundTrip{"NestedLists", 1211,
                              {Value(Value::List{Value(Value::List{Value(1), Value(500)}),
                                                 Value(Value::List{Value(101), Value(0)})})}},
                    RoundTrip{"LargeInteger", 1111, {Value(int64_t(1) << 53)}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Fault {
    const char* name;
    std::string bytes;
    Status expected;
};

class WireFault : public testing::TestWithParam<Fault> {};

// A reason is demanded for each refusal; NeedMore is exempt because an unfinished frame is no
// fault.
TEST_P(WireFault, IsReportedAndNeverDelivered) {
    const auto& c = GetParam();
    FrameDecoder d;
    d.feed(c.bytes);
    kz::wire::Message m;
    std::string why;
    EXPECT_EQ(d.next(m, &why), c.expected);
    if (c.expected != Status::NeedMore) {
        EXPECT_FALSE(why.empty());
    }
}

// OversizedPrefix carries no payload at all: the prefix alone must decide. TruncatedPayload
// promises 30 bytes and brings 16. IdOverInt is 2 to the 32nd, which would shrink to 0 in 32 bits.
// TooDeep closes all its 200 lists, so depth is its only fault.
INSTANTIATE_TEST_SUITE_P(
    Frames, WireFault,
    testing::Values(
        Fault{"OversizedPrefix", header(uint32_t(kz::wire::kMaxPayloadBytes + 1)), Status::Oversized},
        Fault{"HugePrefix", header(0xffffffffu) + "{}", Status::Oversized},
        Fault{"TruncatedHeader", std::string("\0\0", 2), Status::NeedMore},
        Fault{"TruncatedPayload", header(30) + R"({"id":1111,"v":[)", Status::NeedMore},
        Fault{"EmptyPayload", header(0), Status::Dropped},
        Fault{"NotJson", rawFrame("not json at all"), Status::Dropped},
        Fault{"CutJson", rawFrame(R"({"id":1111,"v":[1,2)"), Status::Dropped},
        Fault{"TopLevelList", rawFrame("[1111,[]]"), Status::Dropped},
        Fault{"NoId", rawFrame(R"({"v":[]})"), Status::Dropped},
        Fault{"TextId", rawFrame(R"({"id":"1111","v":[]})"), Status::Dropped},
        Fault{"RealId", rawFrame(R"({"id":1111.5,"v":[]})"), Status::Dropped},
        Fault{"ZeroId", rawFrame(R"({"id":0,"v":[]})"), Status::Dropped},
        Fault{"IdOverInt", rawFrame(R"({"id":4294967296,"v":[]})"), Status::Dropped},
        Fault{"NoValues", rawFrame(R"({"id":1111})"), Status::Dropped},
        Fault{"ValuesNotList", rawFrame(R"({"id":1111,"v":{"a":1}})"), Status::Dropped},
        Fault{"TooDeep", rawFrame(R"({"id":1,"v":)" + std::string(200, '[') + std::string(200, ']') + "}"),
              Status::Dropped}),
    [](const auto& info) { return std::string(info.param.name); });

// Both frames are buffered before the first read, so the drop must remove exactly the bad frame's
// bytes for the second to start at its own prefix.
TEST(WireDecoder, SkipsABadFrameAndKeepsTheNext) {
    FrameDecoder d;
    d.feed(rawFrame("garbage"));
    d.feed(*kz::wire::encodeFrame(1120, {Value(77)}));
    kz::wire::Message m;
    EXPECT_EQ(d.next(m), Status::Dropped);
    ASSERT_EQ(d.next(m), Status::Message);
    EXPECT_EQ(m.id, 1120);
    EXPECT_EQ(m.values, std::vector<Value>{Value(77)});
}

// The good frame fed after the bad prefix stays unread until reset, which also discards what was
// buffered; that is why the frame is fed again.
TEST(WireDecoder, StaysBrokenAfterAnOversizedPrefix) {
    FrameDecoder d;
    d.feed(header(uint32_t(kz::wire::kMaxPayloadBytes) + 1));
    kz::wire::Message m;
    EXPECT_EQ(d.next(m), Status::Oversized);
    d.feed(*kz::wire::encodeFrame(1120, {Value(1)}));
    EXPECT_EQ(d.next(m), Status::Oversized);
    d.reset();
    d.feed(*kz::wire::encodeFrame(1120, {Value(1)}));
    EXPECT_EQ(d.next(m), Status::Message);
}

TEST(WireDecoder, ReassemblesFramesFedOneByteAtATime) {
    std::string stream;
    for (int i = 1; i <= 20; ++i) stream += *kz::wire::encodeFrame(1000 + i, {Value(i), Value("x")});
    FrameDecoder d;
    std::vector<int> ids;
    kz::wire::Message m;
    for (char c : stream) {
        // The byte lives in the loop variable, which the next turn overwrites, so the decoder has
        // to keep its own copy.
        d.feed(&c, 1);
        while (d.next(m) == Status::Message) ids.push_back(m.id);
    }
    ASSERT_EQ(ids.size(), 20u);
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(ids[size_t(i - 1)], 1000 + i);
    EXPECT_EQ(d.buffered(), 0u);
}

// The text alone fills the limit, so its quotes and the object around it push the payload over.
TEST(WireEncoder, RefusesAMessageOverTheLimit) {
    std::vector<Value> values{Value(std::string(kz::wire::kMaxPayloadBytes, 'a'))};
    EXPECT_FALSE(kz::wire::encodeFrame(1111, values));
}

// The payload is parsed instead of compared as text, so the order of the object's keys is left
// open.
TEST(WireEncoder, WritesTheLengthBigEndianAndTheDocumentedObject) {
    auto frame = kz::wire::encodeFrame(5001, {Value(24), Value(true)});
    ASSERT_TRUE(frame);
    std::string payload = frame->substr(4);
    EXPECT_EQ(frame->substr(0, 4), header(uint32_t(payload.size())));
    auto parsed = Value::fromJson(payload);
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)["id"], Value(5001));
    EXPECT_EQ((*parsed)["v"], Value(Value::List{Value(24), Value(true)}));
}

// Random bytes, random cuts of valid frames and random corruptions of them: the decoder
// must never crash, never deliver a message with an id out of range, and never hold more
// than one frame's worth of bytes.
TEST(WireDecoderFuzz, SurvivesRandomAndDamagedInput) {
    // A fixed seed gives the same inputs on every run, so a failing round can be repeated.
    std::mt19937 rng(20240601);
    std::vector<std::string> samples;
    for (int id : {1111, 4001, 25010})
        samples.push_back(*kz::wire::encodeFrame(id, {Value(id), bag(), Value("名字"), Value(Value::List{Value(1.5)})}));
    int delivered = 0;
    for (int round = 0; round < 3000; ++round) {
        // A fresh decoder each round keeps one round's damage from reaching the next.
        FrameDecoder d(4096);
        std::string input;
        switch (round % 3) {
        case 0: {
            size_t n = rng() % 64;
            for (size_t i = 0; i < n; ++i) input.push_back(char(rng() & 0xff));
            break;
        }
        case 1: {
            const auto& s = samples[rng() % samples.size()];
            // The added 1 lets the cut be the full length, so some rounds feed a whole frame.
            input = s.substr(0, rng() % (s.size() + 1));
            break;
        }
        default: {
            input = samples[rng() % samples.size()];
            for (int k = 0; k < 3; ++k) input[rng() % input.size()] = char(rng() & 0xff);
            break;
        }
        }
        size_t at = 0;
        while (at < input.size()) {
            // Pieces are 1 to 16 bytes; the last is clipped to what is left, and stepping past the
            // end stops the loop.
            size_t piece = 1 + rng() % 16;
            d.feed(input.data() + at, std::min(piece, input.size() - at));
            at += piece;
            kz::wire::Message m;
            // Messages and drops may have more frames behind them, so reading goes on; NeedMore
            // and Oversized cannot progress and would spin here.
            for (;;) {
                auto s = d.next(m);
                if (s == Status::Message) {
                    ++delivered;
                    EXPECT_GT(m.id, 0);
                    continue;
                }
                if (s == Status::Dropped) continue;
                break;
            }
            // One full payload, its prefix and the largest single piece.
            EXPECT_LE(d.buffered(), 4096u + kz::wire::kHeaderBytes + 16);
        }
    }
    EXPECT_GT(delivered, 0);  // the untouched cuts that happen to be whole still decode
}

}  // namespace
