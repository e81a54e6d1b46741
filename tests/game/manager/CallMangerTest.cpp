// Named events: one handler per name, changes from inside a running handler, owners that
// are gone, and names given as numbers. Also the keyed store, which shares the key rule.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "manager/CallManger.h"
#include "manager/DataManager.h"

namespace {

using Args = CallManger::Args;

// A minimal event owner: it keeps the text of each call's first argument, or "-" for a call
// without arguments, so even a bare call leaves a trace.
struct Screen {
    std::vector<std::string> heard;
    void onEvent(const Args& args) { heard.push_back(args.empty() ? "-" : args[0].asText()); }
};

// Registering a name again replaces its handler rather than adding one, so a single apply yields
// just "second". Applying a removed or unknown name does nothing, which is why the count stays at
// 1.
TEST(CallManger, OneHandlerPerNameAndRemovalClearsIt) {
    CallManger events;
    std::vector<std::string> calls;
    events.registerFn("updataGold", [&](const Args&) { calls.push_back("first"); });
    events.registerFn("updataGold", [&](const Args&) { calls.push_back("second"); });
    events.applyFn("updataGold");
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));

    events.unRegisterFn("updataGold");
    EXPECT_FALSE(events.isRegister("updataGold"));
    events.applyFn("updataGold");
    events.applyFn("gonghuilist");  // never registered
    EXPECT_EQ(calls.size(), 1u);
}

TEST(CallManger, ArgumentsReachTheHandler) {
    CallManger events;
    Args got;
    // The arguments are copied out because the list passed to applyFn is a temporary that is gone
    // by the time the checks run.
    events.registerFn("updataTalent", [&](const Args& args) { got = args; });
    events.applyFn("updataTalent", {engine::Value(7), engine::Value("x")});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].asInt(), 7);
    EXPECT_EQ(got[1].asText(), "x");
}

// The int 5, the int64_t 5 and the text "5" all reach one entry: two applies in different
// spellings give 2 calls, and removal by text also clears the name registered by number.
TEST(CallManger, NumberNamesAreTheirDecimalText) {
    CallManger events;
    int calls = 0;
    events.registerFn(5, [&](const Args&) { ++calls; });
    EXPECT_TRUE(events.isRegister("5"));
    events.applyFn("5");
    events.applyFn(int64_t(5));
    EXPECT_EQ(calls, 2);
    events.unRegisterFn("5");
    EXPECT_FALSE(events.isRegister(5));
}

TEST(CallManger, HandlerMayReplaceItselfWhileRunning) {
    CallManger events;
    std::vector<std::string> calls;
    // Replacing the entry must not destroy the closure that is still running, since it uses its
    // captured list again afterwards. The first apply records "old begins" and "old ends"; only
    // the second reaches "new".
    events.registerFn("updataHome", [&](const Args&) {
        calls.push_back("old begins");
        // A screen rebuilding itself re-registers from inside its own handler.
        events.registerFn("updataHome", [&](const Args&) { calls.push_back("new"); });
        calls.push_back("old ends");  // the running handler is still intact
    });
    events.applyFn("updataHome");
    events.applyFn("updataHome");
    EXPECT_EQ(calls, (std::vector<std::string>{"old begins", "old ends", "new"}));
}

TEST(CallManger, HandlerMayRemoveApplyAndRegisterOtherNames) {
    CallManger events;
    std::vector<std::string> calls;
    events.registerFn("b", [&](const Args&) { calls.push_back("b"); });
    // The nested apply runs at once instead of being queued, so "b" is recorded before "a". The
    // second apply of "a" finds nothing, because the handler removed itself during the first.
    events.registerFn("a", [&](const Args&) {
        events.unRegisterFn("a");
        events.applyFn("b");
        events.registerFn("c", [&](const Args&) { calls.push_back("c"); });
        calls.push_back("a");
    });
    events.applyFn("a");
    events.applyFn("a");
    events.applyFn("c");
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_FALSE(events.isRegister("a"));
}

TEST(CallManger, MethodOfALiveOwnerRunsAndAGoneOwnerIsDropped) {
    CallManger events;
    auto screen = std::make_shared<Screen>();
    events.registerFn("big_map_updata", screen, &Screen::onEvent);
    events.applyFn("big_map_updata", {engine::Value("one")});
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"one"}));

    // The weak pointer watches without owning, so once the test drops its own reference it expires
    // only if the table holds no strong one.
    std::weak_ptr<Screen> watch = screen;
    screen.reset();
    EXPECT_TRUE(watch.expired()) << "the event table must not keep a screen alive";
    events.applyFn("big_map_updata");  // skipped, no crash
    EXPECT_FALSE(events.isRegister("big_map_updata"));
}

TEST(CallManger, GoneOwnerOfAPlainHandlerIsSkipped) {
    CallManger events;
    int calls = 0;
    auto owner = std::make_shared<int>(0);
    // The owner serves purely as a lifetime token here: the handler never touches it, yet stops
    // being callable once it is gone.
    events.registerFn("small_map_updata", std::weak_ptr<void>(owner), [&](const Args&) { ++calls; });
    events.applyFn("small_map_updata");
    owner.reset();
    // Asked before any further apply, so isRegister has to notice the dead owner by itself.
    EXPECT_FALSE(events.isRegister("small_map_updata"));
    events.applyFn("small_map_updata");
    EXPECT_EQ(calls, 1);
}

TEST(CallManger, OwnerStaysAliveWhileItsHandlerClosesIt) {
    CallManger events;
    auto screen = std::make_shared<Screen>();
    // The handler resets the test's only strong reference through this pointer. The raw self
    // pointer then stays valid only because applyFn holds the owner for the length of the call;
    // the owner dies when that ends, leaving the name unregistered.
    std::shared_ptr<Screen>* holder = &screen;
    events.registerFn("close", std::weak_ptr<void>(screen), [&, holder](const Args&) {
        Screen* self = holder->get();
        holder->reset();         // the screen removes itself from its scene
        self->heard.push_back("still here");  // and finishes its handler safely
        EXPECT_EQ(self->heard.size(), 1u);
    });
    events.applyFn("close");
    EXPECT_EQ(screen, nullptr);
    EXPECT_FALSE(events.isRegister("close"));
}

TEST(DataManager, KeysCompareAsTextAndEntriesCanBeRemoved) {
    DataManager store;
    store.put(7, engine::Value("seven"));
    ASSERT_NE(store.get("7"), nullptr);
    EXPECT_EQ(store.get("7")->asText(), "seven");
    // The number and its text share one slot, so this overwrites "seven" with 8.
    store.put("7", engine::Value(8));
    EXPECT_EQ(store.get(7)->asInt(), 8);
    EXPECT_EQ(store.get("missing"), nullptr);
    store.put("other", engine::Value(true));
    store.removeByKey(7);
    EXPECT_EQ(store.get(7), nullptr);
    EXPECT_NE(store.get("other"), nullptr);
    store.removeAll();
    EXPECT_EQ(store.get("other"), nullptr);
}

}  // namespace
