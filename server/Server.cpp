#include "server/Server.h"

#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "native/FrameLink.h"
#include "native/LinkProtocol.h"
#include "server/HttpFront.h"
#include "server/PeerText.h"

#include <sodium.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace herogrid::server {
namespace link = kz::link;
using namespace std::chrono_literals;

namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr size_t kMaxRequestBytes = 16 * 1024;

int64_t systemClock() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Value answer(int status) {
    Value a;
    at(a, "status") = status;
    return a;
}

bool usable(const Value& v, size_t maxBytes) { return v.isText() && !v.asText().empty() && v.asText().size() <= maxBytes; }

// Password hashing off the game thread, on a few workers of its own. The queue is
// bounded: a burst beyond it is answered "try again" at once instead of making every
// later request wait behind it.
class Hasher {
public:
    Hasher(asio::io_context& io, size_t workers, size_t maxQueued)
        : io_(io), pool_(std::make_unique<asio::thread_pool>(workers)), maxQueued_(maxQueued) {}
    ~Hasher() { stop(); }

    // Runs `job` on a worker and then `done(result)` on the game thread; false (and
    // neither runs) when the queue is full or the hasher has stopped.
    template <typename Job, typename Done>
    bool submit(Job job, Done done) {
        if (!pool_ || queued_ >= maxQueued_) return false;
        ++queued_;
        asio::post(*pool_, [this, job = std::move(job), done = std::move(done)]() mutable {
            auto result = job();
            asio::post(io_, [this, result = std::move(result), done = std::move(done)]() mutable {
                --queued_;
                done(std::move(result));
            });
        });
        return true;
    }
    // Drops what has not started and waits for what has.
    void stop() {
        if (!pool_) return;
        pool_->stop();
        pool_->join();
        pool_.reset();
    }

private:
    asio::io_context& io_;
    std::unique_ptr<asio::thread_pool> pool_;
    size_t maxQueued_;
    size_t queued_ = 0;  // touched on the game thread only
};

constexpr size_t kHashWorkers = 2;
constexpr size_t kHashQueue = 8;

// One turn of the loop takes in what is ready on the links, up to this many events or
// `ServerOptions::turnTime`, then handles one message of each link with messages waiting, within the
// same bounds, and stages its changes for the next commit. Commits sync on a thread of
// their own while later turns are handled; what syncs in one commit is everything staged
// while the one before synced.
constexpr int kTurnHandlers = 256;

}  // namespace

struct Server::Impl {
    ServerOptions options;
    DesignTables design;
    // The io_context outlives everything below that holds sockets on it or posts to it.
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work{asio::make_work_guard(io)};
    std::unique_ptr<Store> store;
    std::unique_ptr<World> world;
    asio::ip::tcp::acceptor gameAcceptor{io};
    asio::ip::tcp::acceptor centerAcceptor{io};
    std::unique_ptr<HttpFront> loginHttp, registerHttp;
    // Declared after the fronts: joined before them, so no hash result outlives its front.
    std::unique_ptr<Hasher> loginHasher, registerHasher;
    uint16_t ports[4] = {0, 0, 0, 0};  // login, register, game, center
    bool started = false;

    using Respond = HttpFront::Respond;

    static void reply(const Respond& respond, int httpStatus, const Value& body) { respond(httpStatus, body.toJson()); }

    void login(const std::string& text, const Respond& respond) {
        auto body = Value::fromJson(text, nullptr, false, 4);
        if (!body || !body->isMap()) return reply(respond, 400, answer(link::kStatusBadRequest));
        if ((*body)["token"].isText()) {
            // A channel login: the token stands for an account this server was told of.
            if (!usable((*body)["token"], link::kMaxPasswordBytes * 8)) return reply(respond, 400, answer(link::kStatusBadRequest));
            auto it = options.channelTokens.find((*body)["token"].asText());
            if (it == options.channelTokens.end()) {
                engine::log("server: a channel login was refused");
                return reply(respond, 200, answer(link::kStatusRefused));
            }
            const Account* a = store->findAccount(it->second);
            if (!a) return reply(respond, 200, answer(link::kStatusRefused));
            return accept(respond, a->userId, it->second);
        }
        if (!usable((*body)["account"], link::kMaxAccountBytes) || !usable((*body)["password"], link::kMaxPasswordBytes))
            return reply(respond, 400, answer(link::kStatusBadRequest));
        std::string account = (*body)["account"].asText();
        std::string password = (*body)["password"].asText();
        const Account* a = store->findAccount(account);
        if (!a) {
            engine::log("server: login of ", peerText(account), " refused");
            return reply(respond, 200, answer(link::kStatusRefused));
        }
        int64_t userId = a->userId;
        std::string hash = a->passwordHash;
        // The hash is checked on a worker: it is slow by design.
        bool queued = loginHasher->submit(
            [hash, password] {
                return crypto_pwhash_str_verify(hash.c_str(), password.c_str(), password.size()) == 0;
            },
            [this, respond, userId, account](bool good) {
                if (!good) {
                    engine::log("server: login of ", peerText(account), " refused");
                    return reply(respond, 200, answer(link::kStatusRefused));
                }
                accept(respond, userId, account);
            });
        if (!queued) busy(respond, "login");
    }

    void busy(const Respond& respond, const char* what) {
        engine::logOnce(std::string("server-hash-busy-") + what,
                        std::string("server: too many ") + what + "s at once; asked to try again");
        reply(respond, 503, answer(link::kStatusTransportFailed));
    }

    void accept(const Respond& respond, int64_t userId, const std::string& account) {
        Value a = answer(link::kStatusOk);
        at(a, "ticket") = world->issueTicket(userId);
        at(a, "userId") = userId;
        at(a, "game") = std::string(kLoopback) + ":" + std::to_string(ports[2]);
        at(a, "center") = std::string(kLoopback) + ":" + std::to_string(ports[3]);
        engine::log("server: login of ", peerText(account), " accepted");
        reply(respond, 200, a);
    }

    void registration(const std::string& text, const Respond& respond) {
        auto body = Value::fromJson(text, nullptr, false, 4);
        if (!body || !body->isMap() || !usable((*body)["account"], link::kMaxAccountBytes) ||
            !usable((*body)["password"], link::kMaxPasswordBytes))
            return reply(respond, 400, answer(link::kStatusBadRequest));
        std::string account = (*body)["account"].asText();
        std::string password = (*body)["password"].asText();
        auto taken = [this, respond, account] {
            engine::log("server: registration of ", peerText(account), " refused: the name is taken");
            reply(respond, 200, answer(link::kStatusRefused));
        };
        // A taken name costs no hash.
        if (store->accountNameTaken(account)) return taken();
        unsigned long long ops = options.fastHashing ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
        size_t mem = options.fastHashing ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
        bool queued = registerHasher->submit(
            [password, ops, mem]() -> std::optional<std::string> {
                char hash[crypto_pwhash_STRBYTES];
                if (crypto_pwhash_str(hash, password.c_str(), password.size(), ops, mem) != 0) return std::nullopt;
                return std::string(hash);
            },
            [this, respond, account, taken](std::optional<std::string> stored) {
                if (!stored) {
                    engine::log("server: hashing a password failed (out of memory)");
                    return reply(respond, 503, answer(link::kStatusTransportFailed));
                }
                // Taken while the hash was made, or not saved: only the first is "taken";
                // an account the disk would not keep is a "try again", never a refusal.
                if (store->accountNameTaken(account)) return taken();
                if (!store->createAccount(account, *stored)) {
                    engine::log("server: registration of ", peerText(account), " not saved; asked to try again");
                    return reply(respond, 503, answer(link::kStatusTransportFailed));
                }
                engine::log("server: registration of ", peerText(account), " accepted");
                reply(respond, 200, answer(link::kStatusOk));
            });
        if (!queued) busy(respond, "registration");
    }

    std::unique_ptr<HttpFront> front(const char* path, void (Impl::*handler)(const std::string&, const Respond&)) {
        HttpFront::Limits limits;
        limits.maxBodyBytes = kMaxRequestBytes;
        return std::make_unique<HttpFront>(
            io, path, [this, handler](const std::string& body, Respond respond) { (this->*handler)(body, respond); },
            limits);
    }

    bool bindTcp(asio::ip::tcp::acceptor& acceptor, uint16_t port, uint16_t& bound) {
        std::error_code ec;
        asio::ip::tcp::endpoint at(asio::ip::make_address(kLoopback), port);
        acceptor.open(at.protocol(), ec);
        if (!ec) acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
        if (!ec) acceptor.bind(at, ec);
        if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) return false;
        bound = acceptor.local_endpoint().port();
        return true;
    }

    // Runs what is ready (waiting a while for the first when `wait`), within the turn's
    // bounds; true if anything ran.
    bool turn(bool wait) {
        auto begun = std::chrono::steady_clock::now();
        int ran = wait && !world->hasInput() ? int(io.run_one_for(200ms)) : int(io.poll_one());
        if (ran > 0)
            while (ran < kTurnHandlers && std::chrono::steady_clock::now() - begun < options.turnTime && io.poll_one())
                ++ran;
        if (io.stopped()) io.restart();
        int handled = world->handlePass(kTurnHandlers, std::chrono::steady_clock::now() + options.turnTime);
        return ran + handled > 0;
    }

    void acceptNext(asio::ip::tcp::acceptor& acceptor, bool center) {
        acceptor.async_accept([this, &acceptor, center](const std::error_code& ec, asio::ip::tcp::socket socket) {
            if (ec) {
                if (ec != asio::error::operation_aborted) engine::log("server: accepting a link failed: ", ec.message());
                if (acceptor.is_open() && ec != asio::error::operation_aborted) acceptNext(acceptor, center);
                return;
            }
            auto holder = std::make_shared<kz::FrameLink*>(nullptr);
            auto dropped = std::make_shared<int>(0);
            kz::FrameLink::Handlers h;
            World* w = world.get();
            h.message = [w, holder](kz::wire::Message m) { w->onMessage(*holder, m.id, std::move(m.values)); };
            h.dropped = [w, holder, dropped](const std::string& why) { w->onDropped(*holder, why, ++*dropped); };
            h.closed = [w, holder, dropped](const std::string& why, bool) { w->onClosed(*holder, why, *dropped); };
            auto l = kz::FrameLink::adopt(std::move(socket), center ? "center link" : "game link", std::move(h));
            *holder = l.get();
            world->adopt(l, center);
            acceptNext(acceptor, center);
        });
    }
};

Server::Server(ServerOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    if (!impl_->options.clock) impl_->options.clock = systemClock;
    if (!impl_->options.designFolder.empty()) impl_->design.load(impl_->options.designFolder);
    impl_->store = impl_->options.dataFile.empty() ? std::make_unique<Store>()
                                                   : std::make_unique<Store>(impl_->options.dataFile);
    impl_->world = std::make_unique<World>(*impl_->store, impl_->design, impl_->options.clock);
    impl_->world->setUnsentOutputMax(impl_->options.unsentOutputMaxBytes);
    // A commit that ends on the commit thread wakes the loop, whose turn then sends the
    // answers that waited for it.
    impl_->store->setCommitEnded([io = &impl_->io] { asio::post(*io, [] {}); });
}

Server::~Server() { stop(); }

bool Server::start() {
    Impl& d = *impl_;
    if (d.started) return true;
    if (!d.store->usable()) {
        engine::log("server: there is no database to keep accounts in; not started");
        return false;
    }
    const ServerOptions& o = d.options;
    d.loginHttp = d.front(link::kLoginPath, &Impl::login);
    d.registerHttp = d.front(link::kRegisterPath, &Impl::registration);
    struct Failure {
        const char* what;
        uint16_t port;
    };
    std::optional<Failure> failed;
    if (!d.loginHttp->bind(kLoopback, o.loginPort)) failed = Failure{"login", o.loginPort};
    else if (!d.registerHttp->bind(kLoopback, o.registerPort)) failed = Failure{"registration", o.registerPort};
    else if (!d.bindTcp(d.gameAcceptor, o.gamePort, d.ports[2])) failed = Failure{"game", o.gamePort};
    else if (!d.bindTcp(d.centerAcceptor, o.centerPort, d.ports[3])) failed = Failure{"center", o.centerPort};
    if (failed) {
        engine::log("server: the ", failed->what, " port ", failed->port, " on ", kLoopback, " cannot be bound");
        d.loginHttp.reset();
        d.registerHttp.reset();
        std::error_code ec;
        d.gameAcceptor.close(ec);
        d.centerAcceptor.close(ec);
        return false;
    }
    d.ports[0] = d.loginHttp->port();
    d.ports[1] = d.registerHttp->port();
    d.loginHasher = std::make_unique<Hasher>(d.io, kHashWorkers, kHashQueue);
    d.registerHasher = std::make_unique<Hasher>(d.io, kHashWorkers, kHashQueue);
    d.loginHttp->start();
    d.registerHttp->start();
    d.acceptNext(d.gameAcceptor, false);
    d.acceptNext(d.centerAcceptor, true);
    d.started = true;
    engine::log("server: login ", loginAddress(), ", registration ", registerAddress(), ", game ", gameAddress(),
                ", center ", centerAddress());
    return true;
}

void Server::stop() {
    Impl& d = *impl_;
    if (!d.started) return;
    d.started = false;
    // Every connection closes now: none waits for its peer to go first.
    d.loginHttp->stop();
    d.registerHttp->stop();
    d.loginHasher->stop();
    d.registerHasher->stop();
    std::error_code ec;
    d.gameAcceptor.close(ec);
    d.centerAcceptor.close(ec);
    d.world->closeAll();
    d.io.poll();
    if (d.io.stopped()) d.io.restart();
    d.store->saveIfDirty();
}

bool Server::poll() {
    Impl& d = *impl_;
    // Turns until nothing is ready (a few at most): what the last turn sent is written out
    // before this returns.
    bool any = false;
    for (int turns = 0, ran = 1; ran && turns < 64; ++turns) {
        d.world->beginTurn();
        ran = d.turn(false);
        d.world->endTurn();
        any |= ran;
    }
    return any;
}

bool Server::isIdle() const {
    const Impl& d = *impl_;
    if (d.store->isDirty() || d.world->hasInput() || d.world->holdsAnswers()) return false;
    if ((d.loginHttp && !d.loginHttp->isIdle()) || (d.registerHttp && !d.registerHttp->isIdle())) return false;
    for (const auto& l : d.world->links())
        if (!l->isIdle()) return false;
    return true;
}

void Server::run() {
    Impl& d = *impl_;
    if (!start()) return;
    asio::signal_set signals(d.io, SIGINT, SIGTERM);
    bool quit = false;
    signals.async_wait([&quit](const std::error_code& ec, int) {
        if (!ec) quit = true;
    });
    while (!quit && d.started) {
        d.world->beginTurn();
        d.turn(true);
        d.world->endTurn();
    }
    signals.cancel();
    stop();
}

uint16_t Server::loginPort() const { return impl_->ports[0]; }
uint16_t Server::registerPort() const { return impl_->ports[1]; }
uint16_t Server::gamePort() const { return impl_->ports[2]; }
uint16_t Server::centerPort() const { return impl_->ports[3]; }
std::string Server::loginAddress() const { return "http://" + std::string(kLoopback) + ":" + std::to_string(loginPort()); }
std::string Server::registerAddress() const {
    return "http://" + std::string(kLoopback) + ":" + std::to_string(registerPort());
}
std::string Server::gameAddress() const { return std::string(kLoopback) + ":" + std::to_string(gamePort()); }
std::string Server::centerAddress() const { return std::string(kLoopback) + ":" + std::to_string(centerPort()); }
World& Server::world() { return *impl_->world; }
Store& Server::store() { return *impl_->store; }

std::filesystem::path defaultDataFile() { return engine::UserDefault::dataFolder() / "server.db"; }

}  // namespace herogrid::server
