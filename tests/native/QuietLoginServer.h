// A login server and a game server on loopback that answer a login only up to a chosen
// step and then say nothing, for the tests of a login that must not wait forever. It runs
// on its own thread; the login server answers any path with a ticket for its game server.
#pragma once

#include "native/FrameLink.h"
#include "native/LinkProtocol.h"

#include <asio.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace herogrid::test {

// How far a quiet server goes before it stops answering.
enum class Quiet { HttpAnswer, Welcome, RoleOrScene, RoleCreation, SceneEntry, SceneAfterRole };

class QuietServer {
public:
    // `gameInAnswer`: the game address the login answer names, when not this server's.
    explicit QuietServer(Quiet quiet, std::string gameInAnswer = {})
        : quiet_(quiet), gameInAnswer_(std::move(gameInAnswer)) {
        for (auto* a : {&http_, &game_}) {
            a->open(asio::ip::tcp::v4());
            a->bind({asio::ip::make_address("127.0.0.1"), 0});
            a->listen();
        }
        acceptHttp();
        acceptGame();
        thread_ = std::thread([this] { io_.run(); });
    }
    ~QuietServer() {
        work_.reset();
        io_.stop();
        thread_.join();
    }
    std::string loginAddress() const { return "http://127.0.0.1:" + std::to_string(http_.local_endpoint().port()); }
    std::string gameAddress() const { return "127.0.0.1:" + std::to_string(game_.local_endpoint().port()); }
    // The game links that said hello so far.
    int hellos() const { return hellos_; }

private:
    void acceptHttp() {
        http_.async_accept([this](const std::error_code& ec, asio::ip::tcp::socket s) {
            if (ec) return;
            auto socket = std::make_shared<asio::ip::tcp::socket>(std::move(s));
            sockets_.push_back(socket);
            auto buffer = std::make_shared<std::string>();
            asio::async_read_until(*socket, asio::dynamic_buffer(*buffer), "\r\n\r\n",
                                   [this, socket, buffer](const std::error_code& e, size_t) {
                                       if (e || quiet_ == Quiet::HttpAnswer) return;
                                       std::string body = R"({"status": 1, "ticket": "t-1", "game": ")" +
                                                          (gameInAnswer_.empty() ? gameAddress() : gameInAnswer_) + "\"}";
                                       auto reply = std::make_shared<std::string>(
                                           "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                                       asio::async_write(*socket, asio::buffer(*reply),
                                                         [reply, socket](const std::error_code&, size_t) {});
                                   });
            acceptHttp();
        });
    }
    void acceptGame() {
        game_.async_accept([this](const std::error_code& ec, asio::ip::tcp::socket s) {
            if (ec) return;
            auto link = std::make_shared<std::weak_ptr<kz::FrameLink>>();
            kz::FrameLink::Handlers h;
            h.message = [this, link](kz::wire::Message m) {
                if (auto l = link->lock()) answer(*l, m.id);
            };
            auto l = kz::FrameLink::adopt(std::move(s), "quiet game", std::move(h));
            *link = l;
            links_.push_back(l);
            l->start();
            acceptGame();
        });
    }
    void answer(kz::FrameLink& l, int id) {
        namespace lk = kz::link;
        if (id == lk::kHello) ++hellos_;
        if (id == lk::kHello && quiet_ != Quiet::Welcome) {
            l.send(lk::kWelcome, {engine::Value(lk::kStatusOk), engine::Value(7)});
            if (quiet_ == Quiet::RoleCreation || quiet_ == Quiet::SceneAfterRole)
                l.send(lk::kNeedRole, {engine::Value(7)});
            if (quiet_ == Quiet::SceneEntry) l.send(lk::kPrepareScene, {engine::Value("town"), engine::Value("res")});
        }
        if (id == lk::kCreateRole && quiet_ == Quiet::SceneAfterRole)
            l.send(lk::kPrepareScene, {engine::Value("town"), engine::Value("res")});
    }

    Quiet quiet_;
    std::string gameInAnswer_;
    std::atomic<int> hellos_{0};
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_ = asio::make_work_guard(io_);
    asio::ip::tcp::acceptor http_{io_}, game_{io_};
    std::vector<std::shared_ptr<kz::FrameLink>> links_;
    std::vector<std::shared_ptr<asio::ip::tcp::socket>> sockets_;
    std::thread thread_;
};

}  // namespace herogrid::test
