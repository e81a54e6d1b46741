// The herogrid-server program as a child process, killed (SIGKILL) the moment the client
// has its answer to a change; after a restart on the same database the change is there.
// One change of every kind a player makes: a registration, a mail deletion, a purchase
// and a stage win.

#include "TempFolder.h"

#include "arenaprotocol.h"
#include "native/LinkProtocol.h"
#include "native/kz.h"
#include "server/Doc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using engine::Value;
using herogrid::test::TempFolder;
namespace link = kz::link;
using Clock = std::chrono::steady_clock;

// The program on free ports; its log is read from a pipe until it names its ports.
class ServerProcess {
public:
    // Forks, then keeps the parent here until the log names the ports, the program closes its
    // output or 60 seconds pass. A failed start is only a non-fatal failure, so the caller has to
    // check started() before it uses the addresses.
    explicit ServerProcess(const std::filesystem::path& database) {
        int out[2];
        if (::pipe(out) != 0) ADD_FAILURE() << "no pipe";
        pid_ = ::fork();
        // The child sends both output streams into the pipe. If execl fails, _exit ends the copy
        // without running the test process's exit handlers, and the closed pipe ends the parent's
        // wait.
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(HEROGRID_SERVER_PROGRAM, "herogrid-server", "--login-port", "0", "--register-port", "0",
                    "--game-port", "0", "--center-port", "0", "--data", database.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // With the parent's write end closed, read() returns 0 once the program has gone; in
        // non-blocking mode it returns -1 while the pipe is merely empty. drain() relies on that
        // difference.
        log_ = out[0];
        ::fcntl(log_, F_SETFL, O_NONBLOCK);
        auto deadline = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < deadline && !readPorts()) {
            // Waits at most 100 ms for output, so the deadline is still checked while the program
            // stays silent.
            pollfd p{log_, POLLIN, 0};
            ::poll(&p, 1, 100);
            if (!drain()) break;
        }
        if (!started()) ADD_FAILURE() << "the server did not start:\n" << text_;
    }
    ~ServerProcess() {
        kill();
        ::close(log_);
    }

    // readPorts() sets the three addresses together, so a filled login means the others are filled
    // too.
    bool started() const { return !login.empty(); }
    // Keeps the pipe from filling up; false once the program has closed it.
    bool drain() {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(log_, buf, sizeof buf)) > 0) text_.append(buf, size_t(n));
        return n != 0;
    }
    // SIGKILL gives the program no chance to flush or tidy up. waitpid returns only when it is
    // gone, so a restart never shares the database with it. Setting pid_ to -1 makes the
    // destructor's second call do nothing, and the guard matters: kill() with -1 would signal
    // every process it may.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    const std::string& log() const { return text_; }

    std::string login, registration, game;

private:
    bool readPorts() {
        auto at = text_.find("server: login ");
        // The line may arrive in pieces; without its newline the last address could be cut short,
        // so parsing waits for the next drain.
        if (at == std::string::npos || text_.find('\n', at) == std::string::npos) return false;
        char l[64], r[64], g[64];
        // Each %63 leaves room for the terminator in a 64-byte buffer.
        if (std::sscanf(text_.c_str() + at, "server: login %63[^,], registration %63[^,], game %63[^,],", l, r, g) != 3)
            return false;
        login = l, registration = r, game = g;
        return true;
    }

    pid_t pid_ = -1;
    int log_ = -1;
    std::string text_;
};

// For OnProtocol, args[1] is the message id and the message's own values start at args[2].
struct Event {
    std::string name;
    kz::Args args;
};

// Only events listed here are recorded; awaiting any other name would run into the deadline.
const char* const kEvents[] = {"OnProtocol", "OnConnecting", "OnRegister", "OnCreateRole", "OnCreateRoleError",
                               "OnPrepareScene", "OnEnterComplete", "OnDisconnect", "OnLogout"};

// The real network client against the child, every event recorded.
class Player {
public:
    // Each event is routed to a global function of the same name, which appends to events_. Those
    // functions capture this, so they must not outlive the player.
    explicit Player(ServerProcess& server) : server_(server), net_(kz::createNetClient()) {
        net_->init(server.login, server.registration, server.game, "win32", "win32");
        for (const char* e : kEvents) {
            std::string name = e;
            net_->SetGlobalEvent(name, name);
            kz::setGlobal(name, [this, name](const kz::Args& a) { events_.push_back({name, a}); });
        }
    }
    ~Player() {
        // The client goes first, while the handlers and events_ still exist; then the globals that
        // point to this player are cleared.
        net_.reset();
        for (const char* e : kEvents) kz::setGlobal(e, nullptr);
    }

    // Pumps until an event `name` (for OnProtocol: of `messageId`) arrives; its args, or
    // nothing after the deadline. The server is killed the instant it has answered, when
    // `thenKill` says so.
    std::optional<kz::Args> await(const std::string& name, int messageId = 0, bool thenKill = false) {
        auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline) {
            bool any = net_->poll();
            for (size_t i = 0; i < events_.size(); ++i) {
                const Event& e = events_[i];
                bool match = e.name == name &&
                             (name != "OnProtocol" || (e.args.size() > 1 && e.args[1].asInt() == messageId));
                if (!match) continue;
                // Killing comes before any other work, so the server gets as little time as
                // possible to finish writing after it has answered.
                if (thenKill) server_.kill();
                // A copy, because the erase below invalidates e.
                kz::Args args = name == "OnProtocol" ? kz::Args(e.args.begin() + 2, e.args.end()) : e.args;
                // Moves everything up to and including the match to seen_. A match at i = 2 moves
                // three events; later ones stay queued for the next await.
                seen_.insert(seen_.end(), events_.begin(), events_.begin() + long(i) + 1);
                events_.erase(events_.begin(), events_.begin() + long(i) + 1);
                return args;
            }
            // A full pipe would block the server in a write to its log, and the awaited answer
            // would never come.
            server_.drain();
            if (!any) std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        ADD_FAILURE() << "no " << name << " " << messageId << "; the server said:\n" << server_.log();
        return std::nullopt;
    }
    // The first values of message `messageId` seen so far.
    kz::Args seen(int messageId) const {
        // Takes the earliest match, so login data stays as it was on entering even if the same
        // message comes again. Events still queued in events_ are not searched.
        for (const auto& e : seen_)
            if (e.name == "OnProtocol" && e.args.size() > 1 && e.args[1].asInt() == messageId)
                return kz::Args(e.args.begin() + 2, e.args.end());
        return {};
    }

    // Logs in and enters, creating the role when the account has none.
    bool enter(const std::string& account, const std::string& password) {
        net_->Login(account, password);
        auto connecting = await("OnConnecting");
        if (!connecting || connecting->at(1) != Value(link::kStatusOk)) return false;
        for (auto deadline = Clock::now() + std::chrono::seconds(30); Clock::now() < deadline;) {
            net_->poll();
            server_.drain();
            // Reacts to whatever arrives, so a new account and one with a role take the same path.
            for (const auto& e : events_) {
                if (e.name == "OnCreateRole") net_->CreateRole("守夜人", 1);
                if (e.name == "OnPrepareScene") net_->EnterConfirm();
                if (e.name == "OnEnterComplete") {
                    // The whole batch is kept, including what follows OnEnterComplete, so seen()
                    // finds the login data and no old event can answer a later request.
                    seen_.insert(seen_.end(), events_.begin(), events_.end());
                    events_.clear();
                    return true;
                }
            }
            // A handled batch leaves the queue, or the next turn would create the role or confirm
            // a second time.
            seen_.insert(seen_.end(), events_.begin(), events_.end());
            events_.clear();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return false;
    }

    // The answer is matched by message id alone, so no earlier message of that id may still be
    // queued.
    std::optional<kz::Args> request(int messageId, kz::Args values, bool center, bool thenKill = false) {
        if (center) net_->Send2Center(0, messageId, values);
        else net_->Send(0, messageId, values);
        return await("OnProtocol", messageId, thenKill);
    }

    kz::NewNetManager& net() { return *net_; }

private:
    // Held by reference: the server must be declared before the player and outlive it.
    ServerProcess& server_;
    std::unique_ptr<kz::NewNetManager> net_;
    std::vector<Event> events_, seen_;
};

// Each step makes one change and kills the server on its answer; `check` looks for the
// change after the restart.
struct Step {
    const char* what;
    // Whatever change stores in `remembered` is handed to check after the restart.
    std::function<void(Player&, Value& remembered)> change;
    std::function<void(Player&, const Value& remembered)> check;
};

// The steps share one database and build on each other: the first registers the account, and the
// later ones log in with it.
TEST(KilledOnTheAnswer, EveryAcknowledgedChangeIsThereAfterARestart) {
    herogrid::test::LogCapture quiet;
    TempFolder dir;
    const auto database = dir / "server.db";
    const std::string account = "keeper", password = "pw-keeper-1";
    auto mails = [](Player& p) {
        auto r = p.request(MSG_ID::protoLoadMail, {}, true);
        return r && !r->empty() ? (*r)[0] : Value();
    };
    // Reads the record sent at login, not a current one; a fresh figure needs a new login.
    auto record = [](Player& p) { return p.seen(MSG_ID::protoLoginProData).size() > 1 ? p.seen(MSG_ID::protoLoginProData)[1] : Value(); };
    const Step steps[] = {
        {"registration",
         [&](Player& p, Value&) {
             p.net().Register(account, password);
             auto r = p.await("OnRegister", 0, true);
             ASSERT_TRUE(r);
             ASSERT_EQ(r->at(1), Value(link::kStatusOk));
         },
         [&](Player& p, const Value&) { EXPECT_TRUE(p.enter(account, password)); }},
        {"mail deletion",
         [&](Player& p, Value& remembered) {
             ASSERT_TRUE(p.enter(account, password));
             Value list = mails(p);
             ASSERT_GT(list.size(), 0u);
             // A Value list counts from 1, so this is the first mail.
             Value index = list[1]["mIndex"];
             ASSERT_TRUE(p.request(MSG_ID::protoGetItem, {index}, true));  // its attachment first
             auto r = p.request(MSG_ID::protoDeleteMail, {index}, true, true);
             ASSERT_TRUE(r);
             ASSERT_EQ(*r, (kz::Args{index}));
             remembered = index;
         },
         [&](Player& p, const Value& index) {
             ASSERT_TRUE(p.enter(account, password));
             Value list = mails(p);
             // An empty list would let the loop below pass without comparing anything.
             ASSERT_GT(list.size(), 0u);
             for (const auto& m : list.asList()) EXPECT_NE(m["mIndex"], index);
         }},
        {"purchase",
         [&](Player& p, Value& remembered) {
             ASSERT_TRUE(p.enter(account, password));
             auto shop = p.request(MSG_ID::protoLoadShopInfo, {Value(1)}, false);
             ASSERT_TRUE(shop && !shop->empty());
             // The arguments count from 0 and the Value list inside from 1: the first value's
             // first offer.
             Value offer = (*shop)[0][1];
             ASSERT_EQ(offer["State"], Value(1)) << offer.toString();
             remembered = record(p)["mGold"];
             auto r = p.request(MSG_ID::protoShopBuy, {Value(1), Value(1), Value(1), offer["ItemId"], Value(1)}, false, true);
             ASSERT_TRUE(r);
             ASSERT_EQ(*r, (kz::Args{Value(1)}));
         },
         [&](Player& p, const Value& goldBefore) {
             ASSERT_TRUE(p.enter(account, password));
             EXPECT_LT(record(p)["mGold"].asInt(), goldBefore.asInt());
             auto shop = p.request(MSG_ID::protoLoadShopInfo, {Value(1)}, false);
             ASSERT_TRUE(shop && !shop->empty());
             EXPECT_EQ((*shop)[0][1]["State"], Value(0));  // sold
         }},
        {"changes sent together, killed on the read after them",
         [&](Player& p, Value& remembered) {
             ASSERT_TRUE(p.enter(account, password));
             // A stack to sell from, one unit a sale, each sale a turn of its own.
             Value bag = p.seen(MSG_ID::protoLoginItemData).size() > 1 ? p.seen(MSG_ID::protoLoginItemData)[1] : Value();
             ASSERT_TRUE(bag.isMap());
             // Five sales need a stack of at least five. With several such stacks the last one
             // wins; with none, `remembered` stays no list and the assertion below stops the step.
             for (const auto& [key, item] : bag.asMap())
                 if (herogrid::server::num(item, "mType") != 1 && herogrid::server::num(item, "mItemNum") >= 5)
                     remembered = Value(Value::List{Value(*std::get_if<int64_t>(&key)), item["mItemNum"], record(p)["mGold"]});
             ASSERT_TRUE(remembered.isList());
             for (int sale = 0; sale < 5; ++sale)
                 p.net().Send(0, MSG_ID::protoSellItem, {Value(Value::List{remembered.asList()[0]})});
             // The read answers after the sales only once all of them are on disk.
             p.net().Send(0, MSG_ID::protoLoadMail, {});
             // The sales' own answers are not awaited; the read goes out through the same Send
             // after them, and only its answer triggers the kill.
             ASSERT_TRUE(p.await("OnProtocol", MSG_ID::protoLoadMail, true));
         },
         [&](Player& p, const Value& remembered) {
             ASSERT_TRUE(p.enter(account, password));
             const auto& r = remembered.asList();
             Value bag = p.seen(MSG_ID::protoLoginItemData).size() > 1 ? p.seen(MSG_ID::protoLoginItemData)[1] : Value();
             // Five units fewer and 5 * 50 = 250 gold more: a stack of 8 with 1000 gold must come
             // back as 3 and 1250. Here r is a plain list counted from 0.
             EXPECT_EQ(herogrid::server::num(bag[r[0].asInt()], "mItemNum"), r[1].asInt() - 5);
             EXPECT_EQ(record(p)["mGold"].asInt(), r[2].asInt() + 5 * 50);
         }},
        {"stage win",
         [&](Player& p, Value&) {
             ASSERT_TRUE(p.enter(account, password));
             auto r = p.request(MSG_ID::protoCombatFinish, {Value(1), Value(1), Value(1), Value(3)}, false, true);
             ASSERT_TRUE(r && !r->empty());
             ASSERT_NE((*r)[0], Value(false));
         },
         [&](Player& p, const Value&) {
             ASSERT_TRUE(p.enter(account, password));
             // The 3 sent as the last value of protoCombatFinish must be stored.
             EXPECT_EQ(record(p)["mMapData"]["star"][1][1], Value(3));
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Value remembered;
        {
            // This scope ends the first player and server before the second server opens the
            // database.
            ServerProcess server(database);
            ASSERT_TRUE(server.started());
            Player p(server);
            step.change(p, remembered);
            // A failed ASSERT leaves only the lambda it stands in, so the test has to stop here
            // itself.
            if (HasFatalFailure()) return;
        }
        // The new process picks new free ports, hence a new Player built from its addresses.
        ServerProcess server(database);
        ASSERT_TRUE(server.started());
        Player p(server);
        step.check(p, remembered);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
