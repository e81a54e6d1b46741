// Decoding speed of the wire codec: a stream of 10,000 mixed pushes of the kinds a login
// and a play session bring (money, experience, items, tasks, the player record), fed to
// the frame decoder in network-sized pieces. Reported as messages per second.

#include "native/WireCodec.h"

#include <benchmark/benchmark.h>

namespace {

using engine::Value;

Value itemRecord(int64_t id) {
    Value item;
    item.set("mType", Value(1));
    item.set("mItemID", Value(id));
    item.set("mID", Value(0));
    item.set("mColor", Value(3));
    item.set("mStar", Value(2));
    item.set("mQiangHua", Value(4));
    item.set("mHoleCount", Value(2));
    Value gems;
    // A map with an integer key inside a map with string keys, so that both key kinds and nesting
    // are decoded.
    gems.set(int64_t(1), Value(Value::Map{{Value::Key(std::string("mItemID")), Value(16)}}));
    item.set("mEmbedGem", gems);
    for (const char* f : {"mLiliang", "mMinjie", "mZhili", "mNaili"}) item.set(f, Value(id % 40));
    return item;
}

Value playerRecord() {
    Value r;
    r.set("mRoleName", Value("勇者"));
    for (const char* f : {"mEntityID", "mFraction", "mLevel", "mExp", "mGold", "mDiamond", "mPrestige", "mPos"})
        r.set(f, Value(12345));
    // Five lists of ten numbers, used for both star and times, which puts 100 nested numbers into
    // each player record and makes it the heaviest message of the mix.
    Value star = Value(Value::List{});
    for (int c = 0; c < 5; ++c) star.push(Value(Value::List(10, Value(3))));
    Value map;
    map.set("star", star);
    map.set("times", star);
    r.set("mMapData", map);
    return r;
}

// Goes round the five kinds in turn, so 10,000 messages hold 2,000 of each, joined without
// separators as on a socket.
std::string mixedStream(int count) {
    std::string stream;
    for (int i = 0; i < count; ++i) {
        switch (i % 5) {
        case 0: stream += *kz::wire::encodeFrame(1112, {Value("mGold"), Value(i)}); break;
        case 1: stream += *kz::wire::encodeFrame(1120, {Value(i * 3)}); break;
        case 2: stream += *kz::wire::encodeFrame(4005, {Value(i), itemRecord(i)}); break;
        case 3: stream += *kz::wire::encodeFrame(3006, {Value(i % 100), Value(2)}); break;
        default: stream += *kz::wire::encodeFrame(1111, {Value(10001), playerRecord()}); break;
        }
    }
    return stream;
}

void BM_DecodeMixedPushes(benchmark::State& state) {
    constexpr int kMessages = 10000;
    const std::string stream = mixedStream(kMessages);
    constexpr size_t kPiece = 16 * 1024;  // what one socket read brings
    for (auto _ : state) {
        // A new decoder per pass, so no bytes are carried over from the last one.
        kz::wire::FrameDecoder decoder;
        kz::wire::Message m;
        int decoded = 0;
        // Pieces ignore frame borders. A frame cut in two stays in the decoder until the next feed
        // completes it, so the inner loop takes out what is whole and then asks for more. The last
        // piece is shortened to what is left.
        for (size_t at = 0; at < stream.size(); at += kPiece) {
            decoder.feed(stream.data() + at, std::min(kPiece, stream.size() - at));
            while (decoder.next(m) == kz::wire::FrameDecoder::Status::Message) ++decoded;
        }
        // Without this check, a decoder that stopped early would look fast.
        if (decoded != kMessages) state.SkipWithError("a frame was lost");
        benchmark::DoNotOptimize(decoded);
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    state.SetBytesProcessed(state.iterations() * int64_t(stream.size()));
}
BENCHMARK(BM_DecodeMixedPushes)->Unit(benchmark::kMillisecond);

}  // namespace
