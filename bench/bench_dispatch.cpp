// Decode and dispatch of 10,000 mixed pushes, the way a session brings them: frames cut
// into socket-sized pieces, decoded, handed to the global `OnProtocol` and run through
// the push handlers into the player mirror (money with its hints and events, experience,
// hero experience, items with the equipment red-dot comparison, task states, liveness).
// The client is booted headless first, as the program boots it, over a silent native
// module. Reported as messages per second.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AppStartup.h"
#include "arenaprotocol.h"
#include "commonData/GameData.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/UserDefault.h"
#include "engine/testing/Harness.h"
#include "native/WireCodec.h"
#include "native/kz.h"

namespace {

using engine::Value;

// Answers nothing: the benchmark feeds the messages itself.
class SilentNet : public kz::NewNetManager {
public:
    // The sending calls do nothing, so whatever the client sends while it starts or handles a push
    // is dropped and no answer disturbs the stream.
    void init(const std::string&, const std::string&, const std::string&, const std::string&,
              const std::string&) override {}
    void Login(const std::string&, const std::string&) override {}
    void Register(const std::string&, const std::string&) override {}
    void SdkLogin(const std::string&, const std::string&) override {}
    void CreateRole(const std::string&, int64_t) override {}
    void EnterConfirm() override {}
    void Send(int64_t, int, const kz::Args&) override {}
    void Send2Center(int64_t, int, const kz::Args&) override {}
    // Nothing ever arrives here and nothing is pending, so stepping the client adds no messages to
    // those the benchmark dispatches itself.
    bool poll() override { return false; }
    bool isIdle() const override { return true; }
};

Value record(std::initializer_list<std::pair<const char*, Value>> fields) {
    // Starts from an explicit empty map, so that a record without fields is still a map.
    Value r(Value::Map{});
    for (const auto& [name, v] : fields) r.set(name, v);
    return r;
}

Value item(int64_t kind, int64_t itemId, int64_t wornBy) {
    return record({{"mType", kind},
                   {"mItemID", itemId},
                   {"mID", wornBy},
                   {"mColor", 2},
                   {"mItemNum", 1},
                   {"mStar", 2},
                   {"mQiangHua", 3},
                   {"mLiliang", 4}});
}

Value playerRecord() {
    return record({{"mRoleName", "勇者"},
                   {"mEntityID", 7001},
                   {"mFraction", 1},
                   {"mLevel", 10},
                   {"mExp", 0},
                   {"mPos", 4},
                   {"mGold", 1000},
                   {"mDiamond", 200},
                   {"mLiveness", 0},
                   {"mMapData", record({{"bigMapId", 1}, {"smallMapId", 3}})}});
}

Value hero(int64_t place, int64_t heroId) {
    return record({{"id", place},
                   {"heroid", heroId},
                   {"Level", 5},
                   {"Exp", 0},
                   {"skills", Value(Value::List{Value("ID_10"), Value(0)})}});
}

// Encodes one push. The result is dereferenced unchecked, so the values passed in must be
// encodable.
std::string frame(int id, kz::Args values) { return *kz::wire::encodeFrame(id, values); }

// The login pushes the others stand on, then the mixture.
std::string sessionStream(int count) {
    // The order matters: the player, bag, heroes and tasks go first so that the later pushes have
    // something to change.
    std::string stream;
    stream += frame(MSG_ID::protoLoginProData, {Value(7001), playerRecord()});
    Value bag(Value::Map{});
    // Thirty items with numbers 2 to 31. Every third key is marked with 1 in mID and the others
    // with 0, so ten of them differ from the rest in that field.
    for (int64_t key = 1; key <= 30; ++key) bag.set(key, item(1, 1 + key % 36, key % 3 == 0 ? 1 : 0));
    stream += frame(MSG_ID::protoLoginItemData, {Value(200), bag});
    // Places 1 and 7 have to be present, because the hero experience pushes below name exactly
    // these two.
    Value owned(Value::List{hero(1, 5), hero(7, 6), hero(101, 7)});
    stream += frame(MSG_ID::protoLoadGeneral, {record({{"HaveGetGenral", owned}})});
    Value tasks(Value::Map{});
    // Tasks 1 to 7 are the ones the state pushes below address with 1 + i % 7.
    for (int64_t id : {1, 2, 3, 4, 5, 6, 7, 100, 101}) tasks.set(id, record({{"mTaskState", 1}}));
    stream += frame(MSG_ID::protoLoginTaskData, {tasks});
    for (int i = 0; i < count; ++i) {
        // Eight kinds in turn, so 10,000 pushes hold 1,250 of each.
        switch (i % 8) {
            case 0:
                stream += frame(MSG_ID::protoObtainMoney, {Value("mGold"), Value(i)});
                break;
            case 1:
                stream += frame(MSG_ID::protoObtainExp, {Value(i % 500)});
                break;
            case 2:
                // The first value stays within 1000 to 1169, and within 2000 to 2049 for the other
                // kind of item, so the same values come round again during a run. Both ranges lie
                // clear of the login bag's keys 1 to 30.
                stream += frame(MSG_ID::protoObtainItem, {Value(1000 + i % 170), item(1, 1 + i % 36, 0)});
                break;
            case 3:
                stream += frame(MSG_ID::protoUpdateTaskState, {Value(1 + i % 7), Value(1 + i % 2)});
                break;
            case 4:
                stream += frame(MSG_ID::protoGeneralExp, {Value(Value::List{Value(Value::List{Value(1), Value(i)}),
                                                                            Value(Value::List{Value(7), Value(i)})})});
                break;
            case 5:
                stream += frame(MSG_ID::protoObtainItem, {Value(2000 + i % 50), item(2, 1 + i % 6, 0)});
                break;
            case 6:
                stream += frame(MSG_ID::protoRemoveMoney, {Value("mDiamond"), Value(1)});
                break;
            default:
                stream += frame(MSG_ID::protoObtainLiveness, {Value(1)});
                break;
        }
    }
    return stream;
}

// Holds the running client for one benchmark. The constructor reports a failed start through ok,
// which the caller has to check before using the harness.
struct BootedClient {
    BootedClient() {
        engine::setConsoleLogging(false);
        // Settings stay in memory, so a run does not touch stored ones.
        engine::UserDefault::instance().useMemoryOnly();
        engine::Resources::instance().setRoot(HEROGRID_SOURCE_DIR);
        // Installed before the startup runs, so that the client already finds the silent module
        // when it boots.
        kz::NewNetManager::setInstance(std::make_unique<SilentNet>());
        harness = std::make_unique<engine::Harness>();
        ok = runStartup().ok;
        harness->step();
    }
    ~BootedClient() {
        // The harness goes first, while the network module it was started with is still installed;
        // the module is removed after it.
        harness.reset();
        kz::NewNetManager::setInstance(nullptr);
        engine::setConsoleLogging(true);
    }
    std::unique_ptr<engine::Harness> harness;
    bool ok = false;
};

void BM_DecodeAndDispatchMixedPushes(benchmark::State& state) {
    constexpr int kMessages = 10000;
    constexpr size_t kPiece = 16 * 1024;  // what one socket read brings
    BootedClient client;
    if (!client.ok) {
        state.SkipWithError("the client did not start");
        return;
    }
    const std::string stream = sessionStream(kMessages);
    // Declared outside the loops so that its storage is reused from message to message and the
    // timing is not filled with allocations for the list itself.
    kz::Args args;
    for (auto _ : state) {
        // Each pass replays the whole stream, login pushes included, through a new decoder, while
        // the client and its player data carry over from pass to pass.
        kz::wire::FrameDecoder decoder;
        kz::wire::Message m;
        int dispatched = 0;
        for (size_t at = 0; at < stream.size(); at += kPiece) {
            decoder.feed(stream.data() + at, std::min(kPiece, stream.size() - at));
            while (decoder.next(m) == kz::wire::FrameDecoder::Status::Message) {
                // The argument list is 1, the message id and then the message's own values: the
                // first money push becomes 1, MSG_ID::protoObtainMoney, "mGold", 0.
                args.assign({Value(1), Value(m.id)});
                args.insert(args.end(), m.values.begin(), m.values.end());
                kz::callGlobal("OnProtocol", args);
                ++dispatched;
            }
        }
        // The four extra messages are the login pushes at the head of the stream, so a full pass
        // dispatches 10,004.
        if (dispatched != kMessages + 4) state.SkipWithError("a frame was lost");
        benchmark::DoNotOptimize(gameData.USER_MSG);
        // Let the hint texts of this round fade out before the next one.
        state.PauseTiming();
        client.harness->advance(1.0f);
        state.ResumeTiming();
    }
    // This flag multiplies the value by the iterations before dividing by the time, so the count
    // of a single pass is given. The four login pushes are timed but not counted.
    state.counters["msgs_per_s"] = benchmark::Counter(double(kMessages), benchmark::Counter::kIsIterationInvariantRate);
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_DecodeAndDispatchMixedPushes)->Unit(benchmark::kMillisecond);

}  // namespace
