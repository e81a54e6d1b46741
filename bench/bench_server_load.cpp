// The herogrid-server program under load on loopback, each figure beside the case it is
// compared with: a start with 50 and with 5,000 players in the database, a ranking
// request and an arena list with 50 and with 5,000 players seated on the arena board,
// changes sent by one link and by 100, and 100 players under a mixed load of mail, shop,
// combat-power board and forge. The program runs as a child process on a database of its own in a fresh
// temp folder, built before the timing starts; its clients are plain sockets speaking
// the wire frames, all on this thread, so every run is bounded by its own deadline.
//
// Figures are reported as counters: `per_second` (answers a second), `p50_ms`, `p99_ms`
// (latency of an answer, from sending its request; a request unanswered at the end of a
// run counts with the time it waited), and `start_s` for a start. The environment
// variable HEROGRID_SERVER, when set, names the program to run instead of this build's,
// so that two builds can be measured in turns on the same clients.

#include <benchmark/benchmark.h>

#include "arenaprotocol.h"
#include "engine/Log.h"
#include "native/LinkProtocol.h"
#include "native/WireCodec.h"
#include "server/DesignTables.h"
#include "server/Doc.h"
#include "server/Player.h"
#include "server/Store.h"

#include <sodium.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using engine::Value;
using herogrid::server::at;
using Clock = std::chrono::steady_clock;
namespace link = kz::link;

constexpr int64_t kFirstUserId = 10001;
constexpr int kBots = 50;
constexpr int64_t kSaleKey = 1000;  // a bag key holding a stack to sell from

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A database of `players` new roles, every one seated on the arena board below the 50
// challengers (as if each had opened the arena once), all with the password "pw".
class Database {
public:
    explicit Database(int players) {
        std::string name = (std::filesystem::temp_directory_path() / "herogrid-load-XXXXXX").string();
        if (!::mkdtemp(name.data())) std::abort();
        folder_ = name;
        if (sodium_init() < 0) std::abort();
        char hash[crypto_pwhash_STRBYTES];
        if (crypto_pwhash_str(hash, "pw", 2, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN) != 0) std::abort();
        herogrid::server::DesignTables design;
        design.load(std::filesystem::path(HEROGRID_SOURCE_DIR) / "res" / "data");
        Value doc;
        Value list = Value(Value::List{});
        Value arena = Value(Value::List{});
        for (int bot = 1; bot <= kBots; ++bot) arena.push(Value(-bot));
        for (int i = 0; i < players; ++i) {
            int64_t id = kFirstUserId + i;
            Value& a = at(at(doc, "accounts"), account(i));
            at(a, "userId") = id;
            at(a, "hash") = std::string(hash);
            auto p = herogrid::server::newRole(id, "角色" + std::to_string(i), 1 + i % 4, "20240601", 1717243200, design);
            // Enough smelting value to forge, and props to sell, for as long as a run lasts.
            p.record.mRonglian = int64_t(1) << 40;
            p.bag[kSaleKey] = herogrid::server::itemStack(2, 1, int64_t(1) << 40);
            p.nextBagKey = kSaleKey + 1;
            list.push(p.toDocument());
            arena.push(Value(id));
        }
        at(doc, "players") = std::move(list);
        at(at(doc, "shared"), "arena") = std::move(arena);
        std::ofstream(folder_ / "server.json") << doc.toJson(true);
        engine::setConsoleLogging(false);
        { herogrid::server::Store store(file()); }
        engine::setConsoleLogging(true);
    }
    ~Database() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    static std::string account(int i) { return "player" + std::to_string(i); }
    std::filesystem::path file() const { return folder_ / "server.db"; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

Database& database(int players) {
    static std::map<int, std::unique_ptr<Database>> made;
    auto& d = made[players];
    if (!d) d = std::make_unique<Database>(players);
    return *d;
}

// The program on free ports, its log in a file beside the database.
class ServerProcess {
public:
    explicit ServerProcess(const Database& db) {
        logFile_ = db.folder() / ("server-" + std::to_string(++runs_) + ".log");
        // HEROGRID_SERVER names another build of the program, to run it beside this one.
        const char* program = std::getenv("HEROGRID_SERVER");
        if (!program || !*program) program = HEROGRID_BUILD_DIR "/herogrid-server";
        auto begun = Clock::now();
        pid_ = ::fork();
        if (pid_ == 0) {
            int fd = ::open(logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::execl(program, "herogrid-server", "--login-port", "0", "--register-port", "0",
                    "--game-port", "0", "--center-port", "0", "--data", db.file().c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        auto deadline = begun + std::chrono::seconds(120);
        while (Clock::now() < deadline) {
            std::ifstream in(logFile_);
            std::string line;
            while (std::getline(in, line)) {
                auto l = line.find("login http://127.0.0.1:");
                auto g = line.find(", game 127.0.0.1:");
                if (l == std::string::npos || g == std::string::npos) continue;
                loginPort = std::atoi(line.c_str() + l + 23);
                gamePort = std::atoi(line.c_str() + g + 17);
                startSeconds = seconds(Clock::now() - begun);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~ServerProcess() {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    bool started() const { return gamePort > 0; }
    // The CPU time the program has used so far, in seconds.
    double cpuSeconds() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
        std::string field;
        double ticks = 0;
        for (int i = 1; in >> field && i <= 15; ++i)
            if (i == 14 || i == 15) ticks += std::atof(field.c_str());
        return ticks / double(::sysconf(_SC_CLK_TCK));
    }

    int loginPort = 0, gamePort = 0;
    double startSeconds = 0;

private:
    static inline int runs_ = 0;
    std::filesystem::path logFile_;
    pid_t pid_ = -1;
};

int connectTo(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

bool writeAll(int fd, const std::string& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += size_t(n);
    }
    return true;
}

// The login answer's ticket, over one HTTP exchange.
std::string loginTicket(int port, const std::string& account) {
    int fd = connectTo(port);
    if (fd < 0) return {};
    std::string body = "{\"account\":\"" + account + "\",\"password\":\"pw\"}";
    writeAll(fd, "POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
                     std::to_string(body.size()) + "\r\n\r\n" + body);
    std::string answer;
    char buf[4096];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) answer.append(buf, size_t(n));
    ::close(fd);
    auto start = answer.find("\r\n\r\n");
    auto doc = start == std::string::npos ? std::nullopt : Value::fromJson(answer.substr(start + 4));
    return doc && (*doc)["ticket"].isText() ? (*doc)["ticket"].asText() : std::string();
}

// One player's game link, entered and ready for messages.
class Player {
public:
    Player(const ServerProcess& server, int index) {
        std::string ticket = loginTicket(server.loginPort, Database::account(index));
        if (ticket.empty()) return;
        fd_ = connectTo(server.gamePort);
        if (fd_ < 0) return;
        send(link::kHello, {Value(ticket), Value(link::kGameKind)});
        if (!waitFor(link::kPrepareScene)) {
            close();
            return;
        }
        send(link::kEnterConfirm, {});
        if (!waitFor(link::kEnterComplete)) {
            close();
            return;
        }
        ::fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~Player() { close(); }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    bool ready() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    void send(int id, std::vector<Value> values) {
        if (fd_ >= 0 && !writeAll(fd_, *kz::wire::encodeFrame(id, values))) close();
    }
    // The messages that arrived, without waiting.
    std::vector<kz::wire::Message> take() {
        std::vector<kz::wire::Message> out;
        char buf[65536];
        ssize_t n;
        while (fd_ >= 0 && (n = ::recv(fd_, buf, sizeof buf, 0)) > 0) decoder_.feed(buf, size_t(n));
        kz::wire::Message m;
        while (decoder_.next(m) == kz::wire::FrameDecoder::Status::Message) out.push_back(std::move(m));
        return out;
    }

private:
    bool waitFor(int id) {
        auto deadline = Clock::now() + std::chrono::seconds(60);
        char buf[65536];
        kz::wire::Message m;
        while (Clock::now() < deadline) {
            while (decoder_.next(m) == kz::wire::FrameDecoder::Status::Message)
                if (m.id == id) return true;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0) continue;
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return false;
            decoder_.feed(buf, size_t(n));
        }
        return false;
    }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    int fd_ = -1;
    kz::wire::FrameDecoder decoder_;
};

std::vector<std::unique_ptr<Player>> enter(const ServerProcess& server, int count, benchmark::State& state) {
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < count; ++i) {
        players.push_back(std::make_unique<Player>(server, i));
        if (!players.back()->ready()) {
            state.SkipWithError("a player could not enter");
            return {};
        }
    }
    return players;
}

// A request a player sends and the message id its answer comes back under.
struct Request {
    int id;
    std::vector<Value> values;
};

struct Latencies {
    std::vector<double> ms;
    double at(double fraction) {
        if (ms.empty()) return 0;
        std::sort(ms.begin(), ms.end());
        return ms[std::min(ms.size() - 1, size_t(fraction * double(ms.size())))];
    }
};

// Every player sends its next request as soon as the answer to its last one arrived,
// for `duration`; each player walks its own round of requests. Answers a second and
// latencies go into the state's counters.
void drive(const ServerProcess& server, std::vector<std::unique_ptr<Player>>& players,
           const std::vector<std::vector<Request>>& rounds, Clock::duration duration, benchmark::State& state) {
    double cpuBefore = server.cpuSeconds();
    struct Flight {
        size_t next = 0;
        int waitingFor = 0;
        Clock::time_point sent;
    };
    std::vector<Flight> flights(players.size());
    auto sendNext = [&](size_t i) {
        const auto& round = rounds[i % rounds.size()];
        Flight& f = flights[i];
        const Request& r = round[f.next++ % round.size()];
        players[i]->send(r.id, r.values);
        f.waitingFor = r.id;
        f.sent = Clock::now();
    };
    Latencies lat;
    size_t answers = 0;
    auto begun = Clock::now();
    auto deadline = begun + duration;
    for (size_t i = 0; i < players.size(); ++i) sendNext(i);
    std::vector<pollfd> fds(players.size());
    while (Clock::now() < deadline) {
        for (size_t i = 0; i < players.size(); ++i) fds[i] = pollfd{players[i]->fd(), POLLIN, 0};
        if (::poll(fds.data(), fds.size(), 100) <= 0) continue;
        for (size_t i = 0; i < players.size(); ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            for (auto& m : players[i]->take()) {
                if (m.id != flights[i].waitingFor) continue;
                lat.ms.push_back(seconds(Clock::now() - flights[i].sent) * 1000);
                ++answers;
                sendNext(i);
            }
        }
    }
    // A request still unanswered at the end counts with the time it has waited so far.
    auto end = Clock::now();
    for (const Flight& f : flights) lat.ms.push_back(seconds(end - f.sent) * 1000);
    double elapsed = seconds(end - begun);
    state.counters["per_second"] = double(answers) / elapsed;
    state.counters["p50_ms"] = lat.at(0.5);
    state.counters["p99_ms"] = lat.at(0.99);
    state.counters["answers"] = double(answers);
    // Of the run's time, how much the server spent on the CPU (1 is all of one core).
    state.counters["server_cpu"] = (server.cpuSeconds() - cpuBefore) / elapsed;
}

}  // namespace

// How long the program takes from its start to listening, with 50 and 5,000 players.
void BM_ServerStart(benchmark::State& state) {
    Database& db = database(int(state.range(0)));
    double total = 0;
    for (auto _ : state) {
        ServerProcess server(db);
        if (!server.started()) return state.SkipWithError("the server did not start");
        state.SetIterationTime(server.startSeconds);
        total += server.startSeconds;
    }
    state.counters["start_s"] = total / double(state.iterations());
}
BENCHMARK(BM_ServerStart)->Arg(50)->Arg(5000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// One player asks for a ranking board (type in the second argument: 1 combat power, 2
// the arena) again and again, with 50 and with 5,000 players seated on the arena board.
void BM_BoardRequest(benchmark::State& state) {
    Database& db = database(int(state.range(0)));
    ServerProcess server(db);
    if (!server.started()) return state.SkipWithError("the server did not start");
    auto players = enter(server, 1, state);
    if (players.empty()) return;
    std::vector<std::vector<Request>> rounds = {{{MSG_ID::protoLoadRankingList, {Value(state.range(1))}}}};
    for (auto _ : state) drive(server, players, rounds, std::chrono::seconds(3), state);
}
BENCHMARK(BM_BoardRequest)
    ->Args({50, 1})
    ->Args({5000, 1})
    ->Args({50, 2})
    ->Args({5000, 2})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One player asks for its arena list (five opponents) again and again, with 50 and with
// 5,000 players seated on the arena board.
void BM_ArenaList(benchmark::State& state) {
    Database& db = database(int(state.range(0)));
    ServerProcess server(db);
    if (!server.started()) return state.SkipWithError("the server did not start");
    auto players = enter(server, 1, state);
    if (players.empty()) return;
    std::vector<std::vector<Request>> rounds = {{{MSG_ID::protoLoadArena, {}}}};
    for (auto _ : state) drive(server, players, rounds, std::chrono::seconds(3), state);
}
BENCHMARK(BM_ArenaList)->Arg(50)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Changes (one unit of a prop sold, for gold) from 1 link and from 100, with 5,000
// players in the database: every answer is a change committed and synced.
void BM_Changes(benchmark::State& state) {
    Database& db = database(5000);
    ServerProcess server(db);
    if (!server.started()) return state.SkipWithError("the server did not start");
    auto players = enter(server, int(state.range(0)), state);
    if (players.empty()) return;
    std::vector<std::vector<Request>> rounds = {{{MSG_ID::protoSellItem, {Value(Value::List{Value(kSaleKey)})}}}};
    for (auto _ : state) drive(server, players, rounds, std::chrono::seconds(4), state);
}
BENCHMARK(BM_Changes)->Arg(1)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

// 100 players, each walking mail list, gold shop, combat-power board and a forge, with
// 5,000 players in the database.
void BM_MixedLoad(benchmark::State& state) {
    Database& db = database(5000);
    ServerProcess server(db);
    if (!server.started()) return state.SkipWithError("the server did not start");
    auto players = enter(server, int(state.range(0)), state);
    if (players.empty()) return;
    std::vector<std::vector<Request>> rounds = {{{MSG_ID::protoLoadMail, {}},
                                                 {MSG_ID::protoLoadShopInfo, {Value(1)}},
                                                 {MSG_ID::protoLoadRankingList, {Value(1)}},
                                                 {MSG_ID::protoEquipForge, {Value(1)}}}};
    for (auto _ : state) drive(server, players, rounds, std::chrono::seconds(4), state);
}
BENCHMARK(BM_MixedLoad)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

// One player's mail list while another keeps 20 ranking requests in flight, beside the
// same mail list alone (second argument 0), with 5,000 players seated.
void BM_MailBesideBoards(benchmark::State& state) {
    Database& db = database(5000);
    ServerProcess server(db);
    if (!server.started()) return state.SkipWithError("the server did not start");
    auto players = enter(server, 2, state);
    if (players.empty()) return;
    Player& reader = *players[0];
    Player& boards = *players[1];
    int inFlight = 0;
    auto topUp = [&] {
        for (; state.range(0) && inFlight < 20; ++inFlight) boards.send(MSG_ID::protoLoadRankingList, {Value(1)});
    };
    Latencies lat;
    for (auto _ : state) {
        auto deadline = Clock::now() + std::chrono::seconds(3);
        while (Clock::now() < deadline) {
            topUp();
            auto sent = Clock::now();
            reader.send(MSG_ID::protoLoadMail, {});
            bool answered = false;
            while (!answered && Clock::now() < deadline + std::chrono::seconds(60)) {
                pollfd fds[2] = {{reader.fd(), POLLIN, 0}, {boards.fd(), POLLIN, 0}};
                ::poll(fds, 2, 100);
                for (auto& m : boards.take())
                    if (m.id == MSG_ID::protoLoadRankingList) --inFlight;
                topUp();
                for (auto& m : reader.take()) answered |= m.id == MSG_ID::protoLoadMail;
            }
            lat.ms.push_back(seconds(Clock::now() - sent) * 1000);
        }
    }
    state.counters["p50_ms"] = lat.at(0.5);
    state.counters["p99_ms"] = lat.at(0.99);
    state.counters["answers"] = double(lat.ms.size());
}
BENCHMARK(BM_MailBesideBoards)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
