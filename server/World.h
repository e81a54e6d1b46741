// The game side of the stand-in server: login tickets, the online sessions with their
// game and center links, the road from a ticket to an entered role (welcome, role
// creation, scene preparation, the login pushes, enter complete), and the dispatch of
// every game message to its handler. It runs on one thread; the HTTP front reaches it
// only through tasks posted to that thread.
#pragma once

#include "server/DesignTables.h"
#include "server/GuildList.h"
#include "server/Handlers.h"
#include "server/Store.h"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

namespace kz {
class FrameLink;
}

namespace herogrid::server {

using Clock = std::function<int64_t()>;  // seconds since the epoch

struct Session {
    int64_t userId = 0;
    std::string ticket;
    std::shared_ptr<kz::FrameLink> game;
    std::shared_ptr<kz::FrameLink> center;
    enum class Stage { NeedRole, Preparing, Entered } stage = Stage::Preparing;
    // What handlers remember between two messages of one session (an arena fight
    // waiting for its result), by name.
    Value pending;
    // Messages ignored as out of place or unknown; only the first few are logged.
    int ignored = 0;
};

class World {
public:
    World(Store& store, const DesignTables& design, Clock clock);
    ~World();

    // What each link may leave unread before it is closed.
    void setUnsentOutputMax(size_t bytes) { unsentOutputMax_ = bytes; }

    // Account side (called from the HTTP front).
    std::string issueTicket(int64_t userId);

    // A link accepted on the game (`centerLink` false) or center listener.
    void adopt(std::shared_ptr<kz::FrameLink> link, bool centerLink);
    // The handlers a link needs; its owner builds the link with them. What a link
    // brings waits in its own queue, in order, until a pass of handlePass() reaches it.
    void onMessage(kz::FrameLink* link, int messageId, std::vector<Value> values);
    // A frame the link could not decode; `count` is the link's total so far. A link
    // that has not said hello is closed at once, a session's links after a few.
    void onDropped(kz::FrameLink* link, const std::string& why, int count);
    // The link ended by itself (`why` says how); `dropped` frames it had.
    void onClosed(kz::FrameLink* link, const std::string& why, int dropped);
    // One pass over the links with something waiting: the next message (or end) of
    // each, link after link, so that no link's pipelined requests hold another's; a pass
    // stops early after `maxHandled` or at `until`, and the next one goes on from there.
    // How many were handled.
    int handlePass(int maxHandled, std::chrono::steady_clock::time_point until);
    bool hasInput() const { return !ready_.empty(); }
    // Answers made and waiting for the commit of their turn.
    bool holdsAnswers() const { return !held_.empty(); }

    // A push to a player who is online (on the game link); false when offline.
    bool pushTo(int64_t userId, int messageId, std::vector<Value> values);
    bool isOnline(int64_t userId) const;
    // Sends at once, or, while a message or event is being handled, once its change has
    // been committed.
    void sendOn(const std::shared_ptr<kz::FrameLink>& link, int messageId, std::vector<Value> values);
    // Closes `link` once what was sent on it before has left.
    void closeAfterSending(const std::shared_ptr<kz::FrameLink>& link);
    // Closes `link`, dropping what it has not sent; held frames on other links leave
    // first, in order.
    void closeLink(const std::shared_ptr<kz::FrameLink>& link);

    // A turn of the server's loop: every answer made between the two calls waits until
    // everything changed so far is on disk (the turn's changes are staged for the next
    // commit at the outermost end), then leaves, turn after turn in order. An answer that
    // changed nothing waits too while changes made before it are on their way: it may
    // show them. A commit that fails withholds every answer still held.
    void beginTurn() { ++holding_; }
    void endTurn() {
        if (--holding_ == 0) release();
    }

    Store& store() { return store_; }
    const DesignTables& design() const { return design_; }
    int64_t now() const { return clock_(); }
    std::string today() const;
    const HandlerTable& handlers() const { return handlers_; }
    // The shared guild list as it stands (read again first when its row was put back).
    GuildList& guilds();
    // Links waiting for their hello plus the links of every session.
    std::vector<std::shared_ptr<kz::FrameLink>> links() const;
    void closeAll();

private:
    // Frames held while a change is made; they leave only after the store committed it,
    // so a peer never hears of a change a killed process would forget.
    struct Outgoing {
        std::shared_ptr<kz::FrameLink> link;
        int messageId = 0;
        std::vector<Value> values;
        enum class Then { Send, CloseAfterSending, Close } what = Then::Send;
    };
    class Hold;
    void release();
    // Sends the held answers whose commit has ended (closes their links instead once
    // the database is gone from its name).
    void deliver();
    // A commit failed: nothing held may leave; its links are closed.
    void withhold();
    // What a link brought, waiting for its turn.
    struct Input {
        enum class Kind { Message, Dropped, Closed } kind = Kind::Message;
        int messageId = 0;
        std::vector<Value> values;
        std::string why;
        int count = 0;
    };
    struct Inbox {
        std::weak_ptr<kz::FrameLink> link;
        std::deque<Input> queue;
        bool paused = false;
    };
    void queue(kz::FrameLink* link, Input in);
    void handleMessage(kz::FrameLink* link, int messageId, std::vector<Value> values);
    void handleDropped(kz::FrameLink* link, const std::string& why, int count);
    void handleClosed(kz::FrameLink* link, const std::string& why, int dropped);

    struct Ticket {
        int64_t userId = 0;
        int64_t expires = 0;
        bool gameUsed = false;
        bool centerUsed = false;
    };

    void onHello(const std::shared_ptr<kz::FrameLink>& link, bool centerLink, const std::vector<Value>& values);
    void onCreateRole(Session& s, const std::vector<Value>& values);
    void onEnterConfirm(Session& s);
    void renewDayInPlay(Session& s, Player& p, const std::string& day);
    void enterRoad(Session& s, Player& p);
    void prepareScene(Session& s);
    void endSession(int64_t userId, bool kicked);
    Session* sessionOf(kz::FrameLink* link, int* linkId);
    void grantIdleResult(Player& p);
    // Closes a link that has not said hello, with a line in the bounded log of such links.
    void closeWaiting(kz::FrameLink* link, const std::string& why);
    // The log of links closed before their hello: the first few lines, then a count.
    void logWaiting(const std::string& line);
    void closeForDrops(kz::FrameLink* link, int count);
    void logIgnored(Session& s, const std::string& line);

    Store& store_;
    const DesignTables& design_;
    Clock clock_;
    HandlerTable handlers_;
    std::map<std::string, Ticket> tickets_;
    struct Waiting {
        std::shared_ptr<kz::FrameLink> link;
        bool center = false;
        uint64_t order = 0;  // the lowest is the oldest
    };
    std::map<kz::FrameLink*, Waiting> waiting_;
    uint64_t nextOrder_ = 0;
    size_t unsentOutputMax_ = 0;  // 0: no cap; the server sets its own
    uint64_t waitingLogged_ = 0;
    std::map<int64_t, Session> sessions_;
    std::vector<Outgoing> outbox_;
    int holding_ = 0;
    // The answers of past turns, each with the number of the commit it waits for.
    struct Held {
        uint64_t commit = 0;
        std::vector<Outgoing> out;
    };
    std::deque<Held> held_;
    std::unordered_map<kz::FrameLink*, Inbox> inboxes_;
    std::deque<kz::FrameLink*> ready_;  // links with input, in the order of the passes
    // Kept from the start, like the players.
    GuildList guilds_{store_};
};

}  // namespace herogrid::server
