#include "server/Server.h"

#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "native/FrameLink.h"
#include "native/LinkProtocol.h"

#include <httplib.h>
#include <sodium.h>

#include <atomic>
#include <chrono>
#include <future>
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

}  // namespace

struct Server::Impl {
    ServerOptions options;
    DesignTables design;
    // The io_context outlives everything below that holds sockets on it.
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work{asio::make_work_guard(io)};
    std::unique_ptr<Store> store;
    std::unique_ptr<World> world;
    asio::ip::tcp::acceptor gameAcceptor{io};
    asio::ip::tcp::acceptor centerAcceptor{io};
    httplib::Server loginHttp;
    httplib::Server registerHttp;
    std::thread loginThread, registerThread;
    uint16_t ports[4] = {0, 0, 0, 0};  // login, register, game, center
    std::atomic<int> httpBusy{0};
    std::atomic<bool> stopping{false};
    bool started = false;
    bool running = false;

    // Runs `f` on the game thread and waits for its result; nothing when the server
    // stops meanwhile.
    template <typename F>
    auto onGameThread(F f) -> std::optional<decltype(f())> {
        using R = decltype(f());
        auto promise = std::make_shared<std::promise<R>>();
        auto result = promise->get_future();
        asio::post(io, [promise, f = std::move(f)]() mutable { promise->set_value(f()); });
        while (result.wait_for(20ms) != std::future_status::ready)
            if (stopping) return std::nullopt;
        return result.get();
    }

    void reply(httplib::Response& res, int httpStatus, const Value& body) {
        res.status = httpStatus;
        res.set_content(body.toJson(), "application/json");
    }

    void login(const httplib::Request& req, httplib::Response& res) {
        auto body = Value::fromJson(req.body, nullptr, false, 4);
        if (!body || !body->isMap()) return reply(res, 400, answer(link::kStatusBadRequest));
        std::string account;
        if ((*body)["token"].isText()) {
            // A channel login: the token stands for an account this server was told of.
            if (!usable((*body)["token"], link::kMaxPasswordBytes * 8)) return reply(res, 400, answer(link::kStatusBadRequest));
            auto it = options.channelTokens.find((*body)["token"].asText());
            if (it == options.channelTokens.end()) {
                engine::log("server: a channel login was refused");
                return reply(res, 200, answer(link::kStatusRefused));
            }
            account = it->second;
            auto found = onGameThread([this, account]() -> int64_t {
                const Account* a = store->findAccount(account);
                return a ? a->userId : 0;
            });
            if (!found) return reply(res, 503, answer(link::kStatusTransportFailed));
            if (!*found) return reply(res, 200, answer(link::kStatusRefused));
            return accept(res, *found, account);
        }
        if (!usable((*body)["account"], link::kMaxAccountBytes) || !usable((*body)["password"], link::kMaxPasswordBytes))
            return reply(res, 400, answer(link::kStatusBadRequest));
        account = (*body)["account"].asText();
        const std::string& password = (*body)["password"].asText();
        auto found = onGameThread([this, account]() -> std::optional<Account> {
            const Account* a = store->findAccount(account);
            return a ? std::optional<Account>(*a) : std::nullopt;
        });
        if (!found) return reply(res, 503, answer(link::kStatusTransportFailed));
        // The hash is checked here, off the game thread: it is slow by design.
        if (!*found || crypto_pwhash_str_verify((*found)->passwordHash.c_str(), password.c_str(), password.size()) != 0) {
            engine::log("server: login of \"", account, "\" refused");
            return reply(res, 200, answer(link::kStatusRefused));
        }
        accept(res, (*found)->userId, account);
    }

    void accept(httplib::Response& res, int64_t userId, const std::string& account) {
        auto ticket = onGameThread([this, userId] { return world->issueTicket(userId); });
        if (!ticket) return reply(res, 503, answer(link::kStatusTransportFailed));
        Value a = answer(link::kStatusOk);
        at(a, "ticket") = *ticket;
        at(a, "userId") = userId;
        at(a, "game") = std::string(kLoopback) + ":" + std::to_string(ports[2]);
        at(a, "center") = std::string(kLoopback) + ":" + std::to_string(ports[3]);
        engine::log("server: login of \"", account, "\" accepted");
        reply(res, 200, a);
    }

    void registration(const httplib::Request& req, httplib::Response& res) {
        auto body = Value::fromJson(req.body, nullptr, false, 4);
        if (!body || !body->isMap() || !usable((*body)["account"], link::kMaxAccountBytes) ||
            !usable((*body)["password"], link::kMaxPasswordBytes))
            return reply(res, 400, answer(link::kStatusBadRequest));
        std::string account = (*body)["account"].asText();
        const std::string& password = (*body)["password"].asText();
        char hash[crypto_pwhash_STRBYTES];
        unsigned long long ops = options.fastHashing ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
        size_t mem = options.fastHashing ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
        if (crypto_pwhash_str(hash, password.c_str(), password.size(), ops, mem) != 0) {
            engine::log("server: hashing a password failed (out of memory)");
            return reply(res, 503, answer(link::kStatusTransportFailed));
        }
        std::string stored = hash;
        auto created = onGameThread([this, account, stored] { return store->createAccount(account, stored).has_value(); });
        if (!created) return reply(res, 503, answer(link::kStatusTransportFailed));
        engine::log("server: registration of \"", account, *created ? "\" accepted" : "\" refused: the name is taken");
        reply(res, 200, answer(*created ? link::kStatusOk : link::kStatusRefused));
    }

    void serveHttp(httplib::Server& http, const char* path, void (Impl::*handler)(const httplib::Request&, httplib::Response&)) {
        http.set_payload_max_length(kMaxRequestBytes);
        http.new_task_queue = [] { return new httplib::ThreadPool(2); };
        http.Post(path, [this, handler](const httplib::Request& req, httplib::Response& res) {
            ++httpBusy;
            (this->*handler)(req, res);
            --httpBusy;
        });
    }

    bool bindHttp(httplib::Server& http, uint16_t port, uint16_t& bound) {
        int p = port == 0 ? http.bind_to_any_port(kLoopback) : (http.bind_to_port(kLoopback, port) ? port : -1);
        if (p <= 0) return false;
        bound = uint16_t(p);
        return true;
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

    void acceptNext(asio::ip::tcp::acceptor& acceptor, bool center) {
        acceptor.async_accept([this, &acceptor, center](const std::error_code& ec, asio::ip::tcp::socket socket) {
            if (ec) {
                if (ec != asio::error::operation_aborted) engine::log("server: accepting a link failed: ", ec.message());
                if (acceptor.is_open() && ec != asio::error::operation_aborted) acceptNext(acceptor, center);
                return;
            }
            auto holder = std::make_shared<kz::FrameLink*>(nullptr);
            kz::FrameLink::Handlers h;
            World* w = world.get();
            h.message = [w, holder](kz::wire::Message m) { w->onMessage(*holder, m.id, std::move(m.values)); };
            h.dropped = [center](const std::string& why) {
                engine::log("server: ", center ? "center" : "game", " link: dropped a frame (", why, ")");
            };
            h.closed = [w, holder, center](const std::string& why, bool) {
                engine::log("server: ", center ? "center" : "game", " link closed: ", why);
                w->onClosed(*holder);
            };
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
    d.serveHttp(d.loginHttp, link::kLoginPath, &Impl::login);
    d.serveHttp(d.registerHttp, link::kRegisterPath, &Impl::registration);
    struct Failure {
        const char* what;
        uint16_t port;
    };
    std::optional<Failure> failed;
    if (!d.bindHttp(d.loginHttp, o.loginPort, d.ports[0])) failed = Failure{"login", o.loginPort};
    else if (!d.bindHttp(d.registerHttp, o.registerPort, d.ports[1])) failed = Failure{"registration", o.registerPort};
    else if (!d.bindTcp(d.gameAcceptor, o.gamePort, d.ports[2])) failed = Failure{"game", o.gamePort};
    else if (!d.bindTcp(d.centerAcceptor, o.centerPort, d.ports[3])) failed = Failure{"center", o.centerPort};
    if (failed) {
        engine::log("server: the ", failed->what, " port ", failed->port, " on ", kLoopback, " cannot be bound");
        d.loginHttp.stop();
        d.registerHttp.stop();
        std::error_code ec;
        d.gameAcceptor.close(ec);
        d.centerAcceptor.close(ec);
        return false;
    }
    d.loginThread = std::thread([&d] { d.loginHttp.listen_after_bind(); });
    d.registerThread = std::thread([&d] { d.registerHttp.listen_after_bind(); });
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
    d.stopping = true;
    d.loginHttp.stop();
    d.registerHttp.stop();
    if (d.loginThread.joinable()) d.loginThread.join();
    if (d.registerThread.joinable()) d.registerThread.join();
    std::error_code ec;
    d.gameAcceptor.close(ec);
    d.centerAcceptor.close(ec);
    d.world->closeAll();
    d.io.poll();
    d.store->saveIfDirty();
    d.stopping = false;
}

bool Server::poll() {
    Impl& d = *impl_;
    bool any = d.io.poll() > 0;
    if (d.io.stopped()) d.io.restart();
    d.store->saveIfDirty();
    return any;
}

bool Server::isIdle() const {
    const Impl& d = *impl_;
    if (d.httpBusy > 0 || d.store->isDirty()) return false;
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
        d.io.run_one_for(200ms);
        d.store->saveIfDirty();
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
