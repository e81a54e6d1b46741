// The real network manager behind kz::NewNetManager. One login is one session: an HTTP
// POST of the account (or the channel token) that answers with a ticket and the link
// addresses, then a game link and a center link that each open with the ticket. Events
// are queued by the I/O callbacks and delivered from poll(), tagged with their session,
// so a new login silently drops whatever the previous session still had in flight.
// Each step of a login that waits on the server runs against one step clock, so a server
// that accepts and then says nothing ends the login instead of holding it open.

#include "engine/Log.h"
#include "native/FrameLink.h"
#include "native/HttpPoster.h"
#include "native/LinkProtocol.h"
#include "native/kz.h"

#include <deque>
#include <optional>

namespace kz {
namespace {

using engine::Value;

struct HostPort {
    std::string host;
    std::string port;
};

// "host:port" or "[v6]:port"; the port must be a number from 1 to 65535.
std::optional<HostPort> splitHostPort(const std::string& address) {
    HostPort hp;
    std::string rest;
    if (!address.empty() && address[0] == '[') {
        auto close = address.find(']');
        // "[::1]:10010" has its bracket at index 4, which gives the host "::1" and the port text
        // from index 6. The bracket must be followed by a colon.
        if (close == std::string::npos || close + 1 >= address.size() || address[close + 1] != ':') return std::nullopt;
        hp.host = address.substr(1, close - 1);
        rest = address.substr(close + 2);
    } else {
        auto colon = address.rfind(':');
        if (colon == std::string::npos) return std::nullopt;
        hp.host = address.substr(0, colon);
        rest = address.substr(colon + 1);
    }
    // Five digits at most keep the sum below within 99999, far from overflowing an int; "70000"
    // gets through here and falls at the range check.
    if (hp.host.empty() || rest.empty() || rest.size() > 5) return std::nullopt;
    int port = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    hp.port = rest;
    return hp;
}

// The address as configured when it names a path, else the address plus our path.
std::string endpointUrl(const std::string& address, const char* defaultPath) {
    std::string url = address;
    auto scheme = url.find("://");
    // 4 is where "://" now stands, right after "http", so the search for a path starts behind the
    // scheme's own slashes.
    if (scheme == std::string::npos) url = "http://" + url, scheme = 4;
    auto slash = url.find('/', scheme + 3);
    if (slash == std::string::npos) return url + defaultPath;
    // A lone slash at the end counts as no path and is cut off, so "host/" and "/login" join with
    // one slash.
    if (slash == url.size() - 1) return url.substr(0, slash) + defaultPath;
    return url;
}

const char* linkName(int link) { return link == link::kGameLink ? "game link" : "center link"; }

// Holds its state without locks: HTTP and link callbacks run inside poll(), so they share the
// thread of whoever calls it. They mostly change state and queue events; the owner's globals are
// called from the loop in poll() alone, when no link or HTTP callback is on the stack.
class NetClient final : public NewNetManager {
public:
    explicit NetClient(std::chrono::milliseconds stepTimeout)
        : work_(asio::make_work_guard(io_)), stepTimer_(io_), stepTimeout_(stepTimeout) {}

    // The callbacks capture this, so the timer, links and requests are stopped before the members
    // go. Handlers still waiting in io_ are destroyed without being run, as nobody polls it any
    // more.
    ~NetClient() override {
        stepTimer_.cancel();
        closeLinks();
        http_.cancelAll();
        work_.reset();
    }

    // Only stores addresses and names; nothing connects until a login or registration. The game
    // address is a fallback for a login answer that names none.
    void init(const std::string& loginAddress, const std::string& registerAddress, const std::string& gameAddress,
              const std::string& platformName, const std::string& channelName) override {
        loginUrl_ = endpointUrl(loginAddress, link::kLoginPath);
        registerUrl_ = endpointUrl(registerAddress, link::kRegisterPath);
        gameAddress_ = gameAddress;
        platform_ = platformName;
        channel_ = channelName;
        engine::log("kz: init login ", loginUrl_, ", registration ", registerUrl_, ", game ", gameAddress_,
                    ", platform ", platform_, ", channel ", channel_);
    }

    void Login(const std::string& account, const std::string& password) override {
        // Comes before the checks, so even a login with an empty account ends the previous
        // session, and the refusal queued below carries the new session's number.
        beginSession();
        engine::log("kz: login of account \"", engine::peerText(account, 64), "\"");
        if (account.empty() || password.empty() || account.size() > link::kMaxAccountBytes ||
            password.size() > link::kMaxPasswordBytes) {
            queue(session_, "OnConnecting", {Value(link::kNoLink), Value(link::kStatusBadRequest)});
            return;
        }
        Value body;
        body.set("account", Value(account));
        body.set("password", Value(password));
        postLogin(body);
    }

    void SdkLogin(const std::string& channelName, const std::string& token) override {
        beginSession();
        engine::log("kz: channel login through \"", channelName, "\"");
        // The token may be eight times as long as a password: 128 * 8 = 1024 bytes.
        if (channelName.empty() || token.empty() || token.size() > link::kMaxPasswordBytes * 8) {
            queue(session_, "OnConnecting", {Value(link::kNoLink), Value(link::kStatusBadRequest)});
            return;
        }
        Value body;
        body.set("channel", Value(channelName));
        body.set("token", Value(token));
        postLogin(body);
    }

    // Leaves the session alone: links stay up, the step clock is not used, and the result is
    // queued under session 0, so a login begun meanwhile does not drop it. The HTTP time-out is
    // what bounds the wait.
    void Register(const std::string& account, const std::string& password) override {
        engine::log("kz: registration of account \"", engine::peerText(account, 64), "\"");
        if (account.empty() || password.empty() || account.size() > link::kMaxAccountBytes ||
            password.size() > link::kMaxPasswordBytes) {
            queue(0, "OnRegister", {Value(link::kNoLink), Value(link::kStatusBadRequest)});
            return;
        }
        Value body;
        body.set("account", Value(account));
        body.set("password", Value(password));
        body.set("platform", Value(platform_));
        body.set("channel", Value(channel_));
        uint64_t started = http_.post(registerUrl_, body.toJson(), [this](const HttpPoster::Result& r) {
            int status = statusOf(r, "registration");
            engine::log("kz: registration answered with status ", status);
            queue(0, "OnRegister", {Value(link::kNoLink), Value(status)});
        });
        // A handle of 0 means the callback will never run, so the result is queued here instead.
        if (!started) queue(0, "OnRegister", {Value(link::kNoLink), Value(link::kStatusTransportFailed)});
    }

    void CreateRole(const std::string& roleName, int64_t leaderHeroId) override {
        // The clock starts only if the frame was queued. Otherwise the failure is just logged, and
        // no OnCreateRoleError follows.
        if (sendOn(game_, link::kGameLink, link::kCreateRole, {Value(roleName), Value(leaderHeroId)}))
            awaitStep(Step::RoleCreated);
    }

    void EnterConfirm() override {
        // Restarts the clock begun by the prepare message, so the server gets a full step from the
        // confirm, however long the scene took to load.
        if (sendOn(game_, link::kGameLink, link::kEnterConfirm, {})) awaitStep(Step::SceneEntered);
    }

    void Send(int64_t, int messageId, const Args& values) override {
        // 999 is refused and 1000 goes out. This keeps callers from sending control messages such
        // as the hello themselves.
        if (messageId <= link::kLastControlId) {
            engine::log("kz: message id ", messageId, " is reserved; not sent");
            return;
        }
        sendOn(game_, link::kGameLink, messageId, values);
    }

    void Send2Center(int64_t, int messageId, const Args& values) override {
        if (messageId <= link::kLastControlId) {
            engine::log("kz: message id ", messageId, " is reserved; not sent");
            return;
        }
        // There is no center link when the login answer named no usable address; the message is
        // then logged and dropped.
        sendOn(center_, link::kCenterLink, messageId, values);
    }

    bool poll() override {
        if (polling_) return false;  // a global that polls again gets nothing twice
        polling_ = true;
        // HTTP and link I/O run before the events, so what they queue is already delivered in this
        // same poll.
        bool any = http_.poll();
        any |= io_.poll() > 0;
        // A stopped io_context runs nothing more until it is restarted.
        if (io_.stopped()) io_.restart();
        // Only the events due now: one raised by a global waits for the next poll, so
        // a global that keeps raising cannot hold the frame.
        size_t due = events_.size();
        for (size_t i = 0; i < due && !events_.empty(); ++i) {
            Event e = std::move(events_.front());
            events_.pop_front();
            // Checked for each event as it comes up, not once before the loop: a global raised
            // earlier in this pass may have begun a new login, which makes the rest of the old
            // session's events stale. Session 0 passes regardless.
            if (e.session != 0 && e.session != session_) continue;
            any = true;
            raise(e.name, e.args);
        }
        polling_ = false;
        return any;
    }

    // The step clock is not considered, so this can be true while a login still waits for a server
    // that has sent nothing.
    bool isIdle() const override {
        return events_.empty() && !http_.busy() && (!game_ || game_->isIdle()) && (!center_ || center_->isIdle());
    }

private:
    struct Event {
        uint64_t session;  // 0: outlives logins (registration)
        std::string name;
        Args args;
    };

    void queue(uint64_t session, std::string name, Args args) {
        events_.push_back(Event{session, std::move(name), std::move(args)});
    }

    // What the step clock is waiting for.
    enum class Step { None, LoginAnswer, Welcome, RoleOrScene, RoleCreated, SceneEntered };

    static const char* stepName(Step step) {
        switch (step) {
        case Step::LoginAnswer: return "the login server's answer";
        case Step::Welcome: return "the game server's welcome";
        case Step::RoleOrScene: return "the game server's role or scene";
        case Step::RoleCreated: return "the answer to the role creation";
        case Step::SceneEntered: return "the game server's scene";
        case Step::None: break;
        }
        return "nothing";
    }

    // Starts the clock of a step afresh; the step before it is over.
    void awaitStep(Step step) {
        step_ = step;
        // Each arming gets its own number, because a wait that has already expired can't be
        // cancelled. If arming 5 has fired but not yet run when stepDone() raises the count to 6,
        // its handler sees the difference and does nothing.
        uint64_t session = session_, armed = ++stepArmings_;
        // Setting a new expiry cancels the wait before it, so one timer serves all steps.
        stepTimer_.expires_after(stepTimeout_);
        stepTimer_.async_wait([this, session, armed](const std::error_code& ec) {
            if (ec || session != session_ || armed != stepArmings_ || step_ == Step::None) return;
            onStepTimedOut();
        });
    }

    void stepDone() {
        step_ = Step::None;
        // Cancelling is not enough for a wait that has already expired; the new number makes its
        // handler give up.
        ++stepArmings_;
        stepTimer_.cancel();
    }

    // Ends a wait in one of three ways. A role creation reports an error and keeps the session and
    // its links. Any other step after the server has asked for a role counts as a lost connection
    // and gives OnDisconnect. The rest fail the login with OnConnecting.
    void onStepTimedOut() {
        Step step = step_;
        step_ = Step::None;
        engine::log("kz: gave up waiting for ", stepName(step), " after ", stepTimeout_.count(), " ms");
        if (step == Step::RoleCreated) {
            // The creation form stays up with its hint; the player may try again.
            queue(session_, "OnCreateRoleError", {Value(link::kGameLink), Value(link::kRoleTimedOut)});
            return;
        }
        if (step == Step::LoginAnswer) {
            // Otherwise a late answer could still open links for a login already reported as
            // failed.
            if (loginRequest_) http_.cancel(loginRequest_);
            loginRequest_ = 0;
        }
        // Stays true for the rest of the session. So when the scene never comes, a player who had
        // to create a role gets OnDisconnect, while one who had a role already gets a failed
        // login.
        if (roleAsked_) {
            // The player is past the login form, on leader creation: the link is given
            // up as lost, and the disconnect dialog there leads back to the login.
            closeLinks();
            loggedIn_ = false;
            queue(session_, "OnDisconnect", {Value(link::kGameLink)});
            return;
        }
        // Once welcomed, the login had already been reported a success; this second
        // report ends it, so the login form is the place to start again.
        loggedIn_ = false;
        failLogin(step == Step::LoginAnswer ? link::kNoLink : link::kGameLink, link::kStatusTransportFailed,
                  "the server went quiet");
    }

    // A login replaces whatever session there was, without OnDisconnect.
    void beginSession() {
        stepDone();
        closeLinks();
        if (loginRequest_) http_.cancel(loginRequest_);
        loginRequest_ = 0;
        // The first session is 1, so none is ever 0, the number of events that outlive logins.
        // Queued events and link callbacks of the old session are recognised by their smaller
        // number.
        ++session_;
        loggedIn_ = false;
        roleAsked_ = false;
        gameWelcomed_ = false;
        centerWelcomed_ = false;
    }

    // May run inside a callback of one of these links. The operation that made the call holds its
    // own shared_ptr, so the reset does not destroy the link under it. close() also silences both,
    // so taking one down raises no event for the other.
    void closeLinks() {
        if (game_) game_->close();
        if (center_) center_->close();
        game_.reset();
        center_.reset();
    }

    void postLogin(const Value& body) {
        uint64_t session = session_;
        // The callback runs from a later http_.poll(), never inside post(), so it clears
        // loginRequest_ after this assignment and not before.
        loginRequest_ = http_.post(loginUrl_, body.toJson(), [this, session](const HttpPoster::Result& r) {
            if (session != session_) return;
            loginRequest_ = 0;
            onLoginAnswer(r);
        });
        if (!loginRequest_) failLogin(link::kNoLink, link::kStatusTransportFailed, "the request could not start");
        else awaitStep(Step::LoginAnswer);
    }

    // The outcome of an HTTP exchange: the answer's own status when it is a JSON object
    // with one, else a transport failure. A success needs HTTP 200 as well.
    static int statusOf(const HttpPoster::Result& r, const char* what, Value* answer = nullptr) {
        if (!r.error.empty()) {
            engine::log("kz: ", what, " failed: ", r.error);
            return link::kStatusTransportFailed;
        }
        auto parsed = Value::fromJson(r.body, nullptr, false, 8);
        if (!parsed || !parsed->isMap()) {
            engine::log("kz: ", what, " answer (HTTP ", r.httpStatus, ") is not a JSON object");
            return link::kStatusTransportFailed;
        }
        auto status = (*parsed)["status"].toInt();
        if (!status) {
            engine::log("kz: ", what, " answer (HTTP ", r.httpStatus, ") has no status");
            return link::kStatusTransportFailed;
        }
        // A body saying 1 with HTTP 500 becomes status 0. A refusal keeps its own number whatever
        // the HTTP status, so 2 with HTTP 401 stays 2.
        if (*status == link::kStatusOk && r.httpStatus != 200) return link::kStatusTransportFailed;
        // Filled in only when the status is usable; on the failures above the caller's value stays
        // as it was.
        if (answer) *answer = std::move(*parsed);
        return int(*status);
    }

    void onLoginAnswer(const HttpPoster::Result& r) {
        Value answer;
        int status = statusOf(r, "login", &answer);
        if (status != link::kStatusOk) {
            failLogin(link::kNoLink, status == link::kStatusOk ? link::kStatusTransportFailed : status,
                      "refused by the login server");
            return;
        }
        const std::string& ticket = answer["ticket"].asText();
        // The configured address stands in only when the answer gives no text at all. A text that
        // can't be split fails the login and does not fall back.
        std::string gameAddress = answer["game"].isText() ? answer["game"].asText() : gameAddress_;
        auto game = splitHostPort(gameAddress);
        if (ticket.empty() || !game) {
            failLogin(link::kNoLink, link::kStatusTransportFailed, "the answer names no ticket or game server");
            return;
        }
        // The center link is optional: without an address, or with an unusable one, the login goes
        // on with the game link alone.
        std::optional<HostPort> center;
        if (answer["center"].isText()) {
            center = splitHostPort(answer["center"].asText());
            if (!center) engine::log("kz: the login answer's center address is unusable; no center link");
        }
        game_ = openLink(link::kGameLink, *game, ticket);
        if (center) center_ = openLink(link::kCenterLink, *center, ticket);
        // One step covers connecting, the hello and the reply. Only the game link's welcome moves
        // the clock on; the center link's does not touch it.
        awaitStep(Step::Welcome);
    }

    std::shared_ptr<FrameLink> openLink(int linkId, const HostPort& where, const std::string& ticket) {
        // The callbacks keep the number of the session that opened the link, so a message or a
        // close that belongs to an earlier session is ignored.
        uint64_t session = session_;
        FrameLink::Handlers h;
        h.message = [this, session, linkId](wire::Message m) {
            if (session == session_) onLinkMessage(linkId, std::move(m));
        };
        h.dropped = [linkId](const std::string& why) {
            engine::log("kz: ", linkName(linkId), ": dropped a frame (", why, ")");
        };
        h.closed = [this, session, linkId](const std::string& why, bool oversized) {
            if (session == session_) onLinkClosed(linkId, why, oversized);
        };
        auto l = FrameLink::create(io_, linkName(linkId), std::move(h));
        // The hello is the first frame; anything sent before the link is up queues behind it.
        l->send(link::kHello, {Value(ticket), Value(linkId == link::kGameLink ? link::kGameKind : link::kCenterKind)});
        // The hello is already in the link's outbox and goes out as soon as the connect succeeds,
        // so no connected handler is needed.
        l->connect(where.host, where.port);
        // The address may be the login server's word: logged as a peer's text.
        engine::log("kz: ", linkName(linkId), " connecting to ", engine::peerText(where.host + ":" + where.port));
        return l;
    }

    // Ends a login attempt on both links, whichever of them failed. session_ stays as it is, since
    // poll() would skip the event queued here if the number moved on.
    void failLogin(int linkId, int status, const char* why) {
        engine::log("kz: login failed (", why, "), status ", status);
        stepDone();
        closeLinks();
        queue(session_, "OnConnecting", {Value(linkId), Value(status)});
    }

    void onLinkClosed(int linkId, const std::string& why, bool oversized) {
        engine::log("kz: ", linkName(linkId), " closed: ", why, oversized ? " (oversized frame)" : "");
        // The same loss is reported in two ways: as a failed OnConnecting until the game server's
        // welcome, and as OnDisconnect after it. Either link going down takes the other with it,
        // so the center link can end a running game session too.
        if (!loggedIn_) {
            failLogin(linkId, link::kStatusTransportFailed, "a link failed before the login completed");
            return;
        }
        stepDone();
        closeLinks();
        loggedIn_ = false;
        queue(session_, "OnDisconnect", {Value(linkId)});
    }

    // Returns a reference, so the same call serves to test the flag and to set it.
    bool& welcomed(int linkId) { return linkId == link::kGameLink ? gameWelcomed_ : centerWelcomed_; }

    void onLinkMessage(int linkId, wire::Message m) {
        if (m.id > link::kLastControlId) {
            // Until a link's ticket is accepted, its game messages don't reach the globals. Each
            // link has its own gate, so the center link's messages may pass before the game link
            // is up.
            if (!welcomed(linkId)) {
                engine::log("kz: ", linkName(linkId), ": message ", m.id, " before the welcome; dropped");
                return;
            }
            Args args;
            // Two extra places for the link id and the message id in front: message 1200 with
            // values a and b on the center link becomes 2, 1200, a, b.
            args.reserve(m.values.size() + 2);
            args.emplace_back(linkId);
            args.emplace_back(m.id);
            for (auto& v : m.values) args.push_back(std::move(v));
            queue(session_, "OnProtocol", std::move(args));
            return;
        }
        onControl(linkId, m);
    }

    // A malformed or unexpected control message costs only a log line; the link and the step clock
    // go on as before.
    void badControl(int linkId, const wire::Message& m) {
        engine::log("kz: ", linkName(linkId), ": control message ", m.id, " with a bad shape (", m.values.size(),
                    " values); dropped");
    }

    void onControl(int linkId, const wire::Message& m) {
        const auto& v = m.values;
        if (m.id == link::kWelcome) {
            auto status = v.empty() ? std::nullopt : v[0].toInt();
            // A second welcome on the same link is dropped too, so it can't restart the clock or
            // report another success.
            if (!status || welcomed(linkId)) return badControl(linkId, m);
            if (*status != link::kStatusOk) {
                // The server's own number is passed on when it is above 1; 0 or a negative one
                // becomes 4, so a refusal is never reported as a transport failure or a success.
                int refused = int(*status) > 1 ? int(*status) : link::kStatusTicketRefused;
                // Reached when the center link is refused after the game link was welcomed. The
                // login has been reported a success by then, so it ends as a disconnect.
                if (loggedIn_) return onLinkClosed(linkId, "ticket refused", false);
                return failLogin(linkId, refused, "the server refused the ticket");
            }
            welcomed(linkId) = true;
            engine::log("kz: ", linkName(linkId), " is up");
            // The login counts as done with the game link alone. A center welcome only opens that
            // link for messages.
            if (linkId == link::kGameLink) {
                loggedIn_ = true;
                awaitStep(Step::RoleOrScene);
                queue(session_, "OnConnecting", {Value(linkId), Value(link::kStatusOk)});
            }
            return;
        }
        // From here on, control messages count only on the game link and only after its welcome.
        if (linkId != link::kGameLink || !gameWelcomed_) return badControl(linkId, m);
        switch (m.id) {
        case link::kNeedRole:
            if (v.size() != 1 || !v[0].toInt()) return badControl(linkId, m);
            stepDone();  // the player takes the time a name needs
            roleAsked_ = true;
            queue(session_, "OnCreateRole", {Value(linkId), v[0]});
            return;
        case link::kCreateRoleError:
            if (v.size() != 1 || !v[0].toInt()) return badControl(linkId, m);
            // An error that arrives late, once the scene is being prepared, must not stop the
            // clock of that step.
            if (step_ == Step::RoleCreated) stepDone();
            queue(session_, "OnCreateRoleError", {Value(linkId), v[0]});
            return;
        case link::kPrepareScene:
            if (v.size() != 2 || !v[0].isText() || !v[1].isText()) return badControl(linkId, m);
            awaitStep(Step::SceneEntered);  // the confirm starts it again
            queue(session_, "OnPrepareScene", {Value(linkId), v[0], v[1]});
            return;
        case link::kEnterComplete: {
            if (v.size() != 8 || !v[0].toInt() || !v[2].isText()) return badControl(linkId, m);
            stepDone();
            Args args{Value(linkId)};
            // The event has nine arguments: the link id, then the server's eight in their order.
            args.insert(args.end(), v.begin(), v.end());
            queue(session_, "OnEnterComplete", std::move(args));
            return;
        }
        case link::kLogout:
            if (v.size() != 1) return badControl(linkId, m);
            // Only reports the reason and closes nothing. When the server then drops the link,
            // onLinkClosed() queues OnDisconnect behind this event.
            queue(session_, "OnLogout", {Value(linkId), v[0]});
            return;
        default: return badControl(linkId, m);
        }
    }

    // True means the frame was queued, not that it has reached the server: on a link still
    // connecting it waits behind the hello.
    bool sendOn(const std::shared_ptr<FrameLink>& l, int linkId, int id, const Args& values) {
        if (!l || !l->isOpen()) {
            engine::log("kz: ", linkName(linkId), " is not open; message ", id, " dropped");
            return false;
        }
        // The link was open a moment ago and this client sets no outbox limit, so what remains is
        // a frame that could not be encoded.
        if (!l->send(id, values)) {
            engine::log("kz: message ", id, " is over the frame limit; not sent");
            return false;
        }
        return true;
    }

    // Declared first, destroyed last: the links and timers below live on it.
    asio::io_context io_;
    // Keeps io_ from stopping by itself when no operation is pending, as between logins.
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    HttpPoster http_;
    std::string loginUrl_ = endpointUrl("http://127.0.0.1:18080", link::kLoginPath);
    std::string registerUrl_ = endpointUrl("http://127.0.0.1:12000", link::kRegisterPath);
    std::string gameAddress_ = "127.0.0.1:10010";
    std::string platform_, channel_;
    uint64_t session_ = 0;
    uint64_t loginRequest_ = 0;
    std::shared_ptr<FrameLink> game_, center_;
    asio::steady_timer stepTimer_;
    std::chrono::milliseconds stepTimeout_;
    Step step_ = Step::None;
    uint64_t stepArmings_ = 0;
    // True from the game link's welcome until the session fails or disconnects. onLinkClosed()
    // chooses between OnConnecting and OnDisconnect by it.
    bool loggedIn_ = false;
    bool roleAsked_ = false;  // the server asked for a role: the player left the login form
    bool gameWelcomed_ = false;
    bool centerWelcomed_ = false;
    std::deque<Event> events_;
    bool polling_ = false;
};

}  // namespace

// stepTimeout bounds each wait for the server separately, not the login as a whole.
std::unique_ptr<NewNetManager> createNetClient(std::chrono::milliseconds stepTimeout) {
    return std::make_unique<NetClient>(stepTimeout);
}

}  // namespace kz
