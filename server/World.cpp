/*
 * Takes links from their first hello to a player's running session, and carries each input to the
 * code that answers it. Link events are only queued; handlePass takes them out in turns and
 * handles them one by one. While an input is handled, a Hold collects replies and closes in an
 * outbox, which release ties to a commit of the store, and deliver lets them out once that commit
 * is settled. A role enters in a fixed order: hello with a ticket, role creation if there is none,
 * scene preparation, the client's confirmation, then the login data.
 */
#include "server/World.h"

#include "arenaprotocol.h"
#include "engine/Log.h"
#include "native/FrameLink.h"
#include "native/LinkProtocol.h"
#include "rules/Campaign.h"
#include "rules/Tasks.h"
#include "server/PeerText.h"
#include "server/Rewards.h"
#include "server/Rules.h"
#include "server/SocialDocs.h"
#include "server/Texts.h"

#include <sodium.h>

#include <cstdio>
#include <ctime>

namespace herogrid::server {
namespace link = kz::link;

namespace {

// The 24 random bytes become 48 hex characters; the buffer has one more for the terminator that
// sodium_bin2hex writes. The constructor of World starts libsodium before a ticket can be asked
// for.
std::string randomTicket() {
    unsigned char bytes[24];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return hex;
}

// Text that was not UTF-8 arrives with replacement characters (the codec's repair); a
// name made that way is refused rather than kept.
bool repaired(const std::string& s) { return s.find("\xef\xbf\xbd") != std::string::npos; }

}  // namespace

// Holds nest: each raises the counter, and only the outermost one to end calls release. As the
// destructor does this, a handler's early return still sends what it had to say, and all that one
// input caused goes out under one commit.
class World::Hold {
public:
    explicit Hold(World& w) : w_(w) { ++w_.holding_; }
    ~Hold() {
        if (--w_.holding_ == 0) w_.release();
    }
    // A copy would lower the counter twice for one raise and release the outbox too early.
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    World& w_;
};

World::World(Store& store, const DesignTables& design, Clock clock)
    : store_(store), design_(design), clock_(std::move(clock)) {
    if (sodium_init() < 0) engine::log("server: libsodium failed to start");
    addEntryHandlers(handlers_);
    addCampaignHandlers(handlers_);
    addArenaHandlers(handlers_);
    addHeroHandlers(handlers_);
    addBagHandlers(handlers_);
    addEquipHandlers(handlers_);
    addShopHandlers(handlers_);
    addUnionHandlers(handlers_);
    // The callback captures this world, so the destructor takes it back before anything else; the
    // store is held by reference and may outlive the world.
    store_.setCommitFailed([this] { withhold(); });
}

World::~World() {
    store_.setCommitFailed(nullptr);
    closeAll();
}

// The day is eight digits, year first, in the host's time zone, so it turns at local midnight. It
// is compared for equality with the day kept in the player, so changing the format would make each
// player's day look new.
std::string World::today() const {
    std::time_t t = std::time_t(now());
    std::tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

GuildList& World::guilds() {
    store_.refreshKept(GuildList::kRow);
    return guilds_;
}

// A ticket admits one game link and one center link, each once. Expired tickets are swept here, at
// the next issue, and not by a timer, so onHello must test the expiry itself.
std::string World::issueTicket(int64_t userId) {
    // Tickets that were never used expire; used ones live with their session.
    for (auto it = tickets_.begin(); it != tickets_.end();) {
        // The comparison is strict, as in onHello: a ticket is still good during its last second.
        if (it->second.expires < now()) it = tickets_.erase(it);
        else ++it;
    }
    std::string t = randomTicket();
    tickets_[t] = Ticket{userId, now() + rules::kTicketSeconds};
    return t;
}

void World::adopt(std::shared_ptr<kz::FrameLink> l, bool centerLink) {
    if (waiting_.size() >= rules::kMaxWaitingLinks) {
        // The link that has waited longest has had its chance; it makes room.
        auto oldest = waiting_.begin();
        // The map is keyed by link, so its order says nothing of age; the lowest order number
        // marks the oldest.
        for (auto it = waiting_.begin(); it != waiting_.end(); ++it)
            if (it->second.order < oldest->second.order) oldest = it;
        closeWaiting(oldest->first, "too many links waiting for their hello");
    }
    waiting_[l.get()] = Waiting{l, centerLink, nextOrder_++};
    // Until the hello, a link may send one frame of a hello's size, and soon.
    l->setMaxPayload(rules::kHelloMaxBytes);
    l->setOutboxLimit(unsentOutputMax_);
    kz::FrameLink* raw = l.get();
    // The callback keeps a raw pointer, as a shared one stored in the link itself would keep the
    // link alive. The pointer is used only as a key: if the link no longer waits, nothing happens.
    l->setDeadline(std::chrono::seconds(rules::kHelloSeconds), [this, raw] {
        if (waiting_.count(raw)) closeWaiting(raw, "no hello within " + std::to_string(rules::kHelloSeconds) + " s");
    });
    // Started last, when the waiting entry, the size limits and the deadline are all in place.
    l->start();
}

// The first lines are written in full, then one summary at each multiple of the interval. The
// summary counts from the start, not since the last one: with a limit of 20 and an interval of
// 100, the 100th call reports 80 more and the 200th reports 180.
void World::logWaiting(const std::string& line) {
    uint64_t n = ++waitingLogged_;
    if (n <= rules::kWaitingLogLines) engine::log("server: ", line);
    else if (n % rules::kWaitingLogEvery == 0)
        engine::log("server: ", n - rules::kWaitingLogLines, " more links refused or closed at or before their hello");
}

void World::closeWaiting(kz::FrameLink* l, const std::string& why) {
    auto it = waiting_.find(l);
    if (it == waiting_.end()) return;
    // The entry may hold the last reference, so a copy keeps the link alive past the erase. By the
    // time it is closed it no longer counts as waiting.
    auto link = it->second.link;
    logWaiting(std::string(it->second.center ? "center" : "game") + " link closed before its hello: " + why);
    waiting_.erase(it);
    link->close();
}

void World::queue(kz::FrameLink* l, Input in) {
    Inbox& box = inboxes_[l];
    // Inboxes are keyed by address, and a new link can get the address of a freed one. The weak
    // pointer shows this, and input left by the old link is thrown away instead of being taken for
    // the new one's.
    if (box.link.lock().get() != l) box = Inbox{l->weak_from_this(), {}, false};
    // Only the step from empty to not empty puts a link in line, so one already waiting for its
    // turn is not listed again.
    if (box.queue.empty()) ready_.push_back(l);
    box.queue.push_back(std::move(in));
    // A peer that sends faster than its turns come is read no further until its queue
    // has gone down: what waits stays bounded.
    if (!box.paused && box.queue.size() >= rules::kLinkQueueMax) {
        box.paused = true;
        l->setReading(false);
    }
}

// This and the next two callbacks do no work of their own. Sharing one queue per link keeps the
// order of events, so a close is handled after the messages that came before it.
void World::onMessage(kz::FrameLink* l, int messageId, std::vector<Value> values) {
    queue(l, Input{Input::Kind::Message, messageId, std::move(values), {}, 0});
}

void World::onDropped(kz::FrameLink* l, const std::string& why, int count) {
    queue(l, Input{Input::Kind::Dropped, 0, {}, why, count});
}

void World::onClosed(kz::FrameLink* l, const std::string& why, int dropped) {
    queue(l, Input{Input::Kind::Closed, 0, {}, why, dropped});
}

// Links take turns, one input each. The count of turns is fixed at the start, so a link put back
// in line waits for the next pass: if A has three inputs and B one, the first pass handles A, B
// and the second A. The return value is the number of inputs handled.
int World::handlePass(int maxHandled, std::chrono::steady_clock::time_point until) {
    int handled = 0;
    for (size_t links = ready_.size(); links > 0 && handled < maxHandled; --links) {
        // At least one input is handled even when the time is already up, so repeated calls still
        // make progress. The link at the front keeps its place for the next pass.
        if (handled > 0 && std::chrono::steady_clock::now() >= until) break;
        kz::FrameLink* raw = ready_.front();
        ready_.pop_front();
        auto box = inboxes_.find(raw);
        if (box == inboxes_.end()) continue;
        // The shared pointer keeps the link alive for the whole turn, which makes the raw pointer
        // good to pass to the handlers below.
        auto link = box->second.link.lock();
        // A link that no longer exists belongs to no session and no waiting entry, so its leftover
        // input is dropped.
        if (!link || box->second.queue.empty()) {
            inboxes_.erase(box);
            continue;
        }
        Input in = std::move(box->second.queue.front());
        box->second.queue.pop_front();
        // The inbox is brought up to date before the input is handled, and its iterator is not
        // used after that. An empty inbox is removed, so the map does not grow with links that
        // have nothing waiting.
        if (box->second.queue.empty()) {
            if (box->second.paused) link->setReading(true);
            inboxes_.erase(box);
        } else {
            // Reading resumes only at half the limit, so a fast peer does not switch it off and on
            // with each message. With a limit of 64 it would stop at 64 and resume at 32.
            if (box->second.paused && box->second.queue.size() <= rules::kLinkQueueMax / 2) {
                box->second.paused = false;
                link->setReading(true);
            }
            ready_.push_back(raw);
        }
        ++handled;
        if (in.kind == Input::Kind::Message) handleMessage(raw, in.messageId, std::move(in.values));
        else if (in.kind == Input::Kind::Dropped) handleDropped(raw, in.why, in.count);
        else handleClosed(raw, in.why, in.count);
    }
    return handled;
}

// The count is the link's running total of dropped frames. A waiting link is closed at its first
// one; a session's link has its first few logged and is closed when the total reaches the maximum.
void World::handleDropped(kz::FrameLink* l, const std::string& why, int count) {
    Hold hold(*this);
    int linkId = 0;
    if (!waiting_.count(l) && !sessionOf(l, &linkId)) return;  // closed here since
    if (waiting_.count(l)) return closeWaiting(l, "an unusable first frame (" + why + ")");
    if (count <= rules::kDroppedFrameLogLines) engine::log("server: ", l->name(), ": dropped a frame (", why, ")");
    if (count >= rules::kDroppedFramesMax) closeForDrops(l, count);
}

void World::logIgnored(Session& s, const std::string& line) {
    // The counter goes on past the log limit, because endSession reports how many lines were left
    // out.
    if (++s.ignored <= rules::kIgnoredLogLines) engine::log("server: player ", s.userId, ": ", line);
}

void World::closeForDrops(kz::FrameLink* l, int count) {
    int linkId = 0;
    Session* s = sessionOf(l, &linkId);
    engine::log("server: ", l->name(), " closed after ", count, " unusable frames");
    // Ending the session closes both of the player's links, not just the one that sent the bad
    // frames.
    if (s) endSession(s->userId, false);
    else l->close();
}

// The list shares ownership, so its links stay valid even if their sessions end while a caller
// walks through it.
std::vector<std::shared_ptr<kz::FrameLink>> World::links() const {
    std::vector<std::shared_ptr<kz::FrameLink>> all;
    for (const auto& [raw, entry] : waiting_) all.push_back(entry.link);
    for (const auto& [id, s] : sessions_) {
        if (s.game) all.push_back(s.game);
        if (s.center) all.push_back(s.center);
    }
    return all;
}

void World::closeAll() {
    for (auto& [raw, entry] : waiting_) entry.link->close();
    waiting_.clear();
    // The ids are copied first because endSession erases from the map, which would break a loop
    // running over it.
    std::vector<int64_t> online;
    for (const auto& [id, s] : sessions_) online.push_back(id);
    for (int64_t id : online) endSession(id, false);
}

// The outbox must be filed under its commit before the store is pumped: the pump may settle that
// commit, which lets deliver send it, or fail it, and withhold then has to find it. Delivery runs
// even with an empty outbox, since answers to earlier inputs may have become due.
void World::release() {
    uint64_t commit = store_.stage();
    if (!outbox_.empty()) {
        held_.push_back({commit, std::move(outbox_)});
        // A moved-from vector has no promised content, so it is emptied before its next use.
        outbox_.clear();
    }
    store_.pump();
    deliver();
}

void World::deliver() {
    // Nothing is answered from a database no start would find at its name: not even an
    // answer that changed nothing, since it would show what no start will have.
    bool gone = !held_.empty() && !store_.stillAtItsName();
    // Batches are filed in commit order, so looking at the front is enough. With batches for
    // commits 4, 5 and 7 and 5 settled, the first two go out and the third stays.
    while (!held_.empty() && (gone || held_.front().commit <= store_.settled())) {
        std::vector<Outgoing> out = std::move(held_.front().out);
        held_.pop_front();
        for (auto& o : out) {
            // The link was open when the output was queued, but may have closed while it was held.
            if (!o.link->isOpen()) continue;
            if (gone || o.what == Outgoing::Then::Close) o.link->close();
            else if (o.what == Outgoing::Then::CloseAfterSending) o.link->closeAfterSending();
            else if (!o.link->send(o.messageId, o.values) && o.link->isOpen())
                engine::log("server: message ", o.messageId, " is over the frame limit; not sent");
        }
    }
}

void World::withhold() {
    // The change was undone, and what was answered after it may show it: answering would
    // tell the peer something untrue.
    std::vector<Outgoing> out;
    // Both lists are emptied before any link is closed, so nothing in them can still be delivered.
    // Peers with no output pending keep their links.
    out.swap(outbox_);
    for (auto& h : held_)
        for (auto& o : h.out) out.push_back(std::move(o));
    held_.clear();
    // The store's line of the failure says so.
    for (auto& o : out)
        if (o.link) o.link->close();
}

// Inside a Hold the message joins the outbox and its result is not known yet; outside one it is
// sent at once.
void World::sendOn(const std::shared_ptr<kz::FrameLink>& l, int messageId, std::vector<Value> values) {
    if (!l || !l->isOpen()) return;
    if (holding_) {
        outbox_.push_back({l, messageId, std::move(values), Outgoing::Then::Send});
        return;
    }
    // A link that went over its unsent-output cap is closed by the send; that is logged
    // when its close is reported.
    if (!l->send(messageId, values) && l->isOpen())
        engine::log("server: message ", messageId, " is over the frame limit; not sent");
}

void World::closeAfterSending(const std::shared_ptr<kz::FrameLink>& l) {
    if (!l || !l->isOpen()) return;
    // The close goes through the same outbox as messages, so it keeps its place behind them. A
    // direct close would overtake the reply that explains it.
    if (holding_) outbox_.push_back({l, 0, {}, Outgoing::Then::CloseAfterSending});
    else l->closeAfterSending();
}

void World::closeLink(const std::shared_ptr<kz::FrameLink>& l) {
    if (!l || !l->isOpen()) return;
    if (holding_) outbox_.push_back({l, 0, {}, Outgoing::Then::Close});
    else l->close();
}

bool World::isOnline(int64_t userId) const { return sessions_.count(userId) > 0; }

// A player who is connected but not yet entered counts as absent here. True means that the message
// was passed on, not that it arrived.
bool World::pushTo(int64_t userId, int messageId, std::vector<Value> values) {
    auto it = sessions_.find(userId);
    if (it == sessions_.end() || it->second.stage != Session::Stage::Entered) return false;
    sendOn(it->second.game, messageId, std::move(values));
    return true;
}

// The link id is written only when a session is found. The result points into the session map, so
// it must not be used after endSession for that player.
Session* World::sessionOf(kz::FrameLink* l, int* linkId) {
    for (auto& [id, s] : sessions_) {
        if (s.game.get() == l) {
            *linkId = link::kGameLink;
            return &s;
        }
        if (s.center.get() == l) {
            *linkId = link::kCenterLink;
            return &s;
        }
    }
    return nullptr;
}

// The tests run from the outside in: a waiting link may say only hello, then come the two control
// messages of the entry, then other control ids are turned away, and a handler is reached only by
// a player who has entered.
void World::handleMessage(kz::FrameLink* l, int messageId, std::vector<Value> values) {
    Hold hold(*this);
    if (auto w = waiting_.find(l); w != waiting_.end()) {
        if (messageId != link::kHello) return closeWaiting(l, "it spoke before its hello");
        // The copy keeps the link alive after its waiting entry is erased, which happens before
        // the hello is judged, so a refused link does not go back to waiting.
        auto entry = w->second;
        waiting_.erase(w);
        entry.link->cancelDeadline();
        onHello(entry.link, entry.center, values);
        return;
    }
    int linkId = 0;
    Session* s = sessionOf(l, &linkId);
    if (!s) return;
    // Both steps belong to the game link. The same ids on the center link fall through to the next
    // test and are ignored.
    if (linkId == link::kGameLink && messageId == link::kCreateRole) return onCreateRole(*s, values);
    if (linkId == link::kGameLink && messageId == link::kEnterConfirm) return onEnterConfirm(*s);
    if (messageId <= link::kLastControlId) {
        logIgnored(*s, "control message " + std::to_string(messageId) + " out of place; ignored");
        return;
    }
    if (s->stage != Session::Stage::Entered) {
        logIgnored(*s, MSG_ID::describe(messageId) + " before the role entered; ignored");
        return;
    }
    const Handler* h = handlers_.find(messageId);
    // Reached without marking: a handler marks what it changes, so an answer that
    // changes nothing costs no comparison and no commit.
    Player* p = store_.sessionPlayer(s->userId);
    if (!h || !p) {
        logIgnored(*s, "no handler for " + MSG_ID::describe(messageId) + "; ignored");
        return;
    }
    // The day is renewed before the handler runs, so a claim made just after midnight is judged by
    // the new day's tasks. The debug snapshot below comes later and so does not blame the handler
    // for the renewal.
    if (const std::string day = today(); p->day != day) renewDayInPlay(*s, *p, day);
#ifndef NDEBUG
    // Debug builds hold every handler to it: a change it did not mark would be lost.
    bool marked = store_.isMarked(p->userId);
    // A player already marked will be stored anyway, so the costly text of the document is made
    // only for one that is not.
    std::string before = marked ? std::string() : p->documentText();
    bool guildsMarked = store_.isKeptMarked(GuildList::kRow);
    const Value guildsBefore = guildsMarked ? Value() : guildListDocument(guilds().places());
#endif
    Context ctx(*this, *s, *p, linkId, messageId, values);
    (*h)(ctx);
#ifndef NDEBUG
    if (!marked && !store_.isMarked(p->userId) && p->documentText() != before) {
        // Said on stderr too: a test capturing the log would lose the line with the process.
        std::string line = "server: " + MSG_ID::describe(messageId) + " changed player " + std::to_string(p->userId) +
                           " without marking it";
        engine::log(line);
        std::fprintf(stderr, "%s\n", line.c_str());
        std::abort();
    }
    if (!guildsMarked && !store_.isKeptMarked(GuildList::kRow) && guildListDocument(guilds_.places()) != guildsBefore) {
        std::string line = "server: " + MSG_ID::describe(messageId) + " changed the guild list without marking it";
        engine::log(line);
        std::fprintf(stderr, "%s\n", line.c_str());
        std::abort();
    }
#endif
    store_.settle();
}

// A day that turns while the role plays renews its daily tasks, liveness and chests here;
// the client hears of every change, so it never offers a claim this server would refuse.
void World::renewDayInPlay(Session& s, Player& p, const std::string& day) {
    // The renewal overwrites these in the record, so they are copied to find out afterwards what
    // the client must be told.
    const auto tasks = p.tasks;
    const int64_t liveness = p.record.mLiveness;
    const auto boxes = p.record.mTaskBox;
    if (!renewDay(p, day)) return;
    store_.markChanged(p.userId);
    for (const auto& [id, task] : p.tasks) {
        // Tasks numbered 100 and up are not announced here. Of the others, only those that are new
        // or whose state differs from the copy are sent.
        if (id >= 100) continue;
        auto before = tasks.find(id);
        if (before != tasks.end() && before->second.mTaskState == task.mTaskState) continue;
        sendOn(s.game, MSG_ID::protoUpdateTaskState, {Value(id), Value(task.mTaskState)});
    }
    // The amount sent is the whole total held before the renewal.
    if (liveness > 0) sendOn(s.game, MSG_ID::protoRemoveLiveness, {Value(liveness)});
    // Chests are numbered from 1 for the client but stored from 0. Only those that were set before
    // the renewal are reported as cleared.
    for (int64_t chest = 1; chest <= int64_t(tasks::kLivenessThresholds.size()); ++chest)
        if (boxes[size_t(chest - 1)])
            sendOn(s.game, MSG_ID::protoUpdateBoxState, {Value(chest), Value(false)});
}

// If the server closed the link itself, its session is already gone and only the log lines are
// written. Otherwise the loss of either link ends the whole session.
void World::handleClosed(kz::FrameLink* l, const std::string& why, int dropped) {
    Hold hold(*this);
    if (auto w = waiting_.find(l); w != waiting_.end()) {
        logWaiting(std::string(w->second.center ? "center" : "game") + " link closed before its hello: " + why);
        waiting_.erase(w);
        return;
    }
    if (dropped > rules::kDroppedFrameLogLines)
        engine::log("server: ", l->name(), ": ", dropped - rules::kDroppedFrameLogLines, " more frames dropped");
    engine::log("server: ", l->name(), " closed: ", why);
    int linkId = 0;
    if (Session* s = sessionOf(l, &linkId)) endSession(s->userId, false);
}

// A hello is exactly two texts, the ticket and the kind of link, and the kind must match the one
// given to adopt. A refused link still gets a welcome with the refusal status before it is closed.
void World::onHello(const std::shared_ptr<kz::FrameLink>& l, bool centerLink, const std::vector<Value>& values) {
    const char* kind = centerLink ? link::kCenterKind : link::kGameKind;
    auto refuse = [&](const char* why) {
        logWaiting(std::string(kind) + " link refused: " + why);
        sendOn(l, link::kWelcome, {Value(link::kStatusTicketRefused), Value(0)});
        closeAfterSending(l);
    };
    if (values.size() != 2 || !values[0].isText() || !values[1].isText() || values[1].asText() != kind)
        return refuse("bad hello");
    auto t = tickets_.find(values[0].asText());
    if (t == tickets_.end()) return refuse("unknown ticket");
    Ticket& ticket = t->second;
    // The reference points at the flag inside the stored ticket, so setting it later marks the
    // ticket itself.
    bool& used = centerLink ? ticket.centerUsed : ticket.gameUsed;
    if (used || ticket.expires < now()) return refuse("ticket used or expired");
    int64_t userId = ticket.userId;
    const Player* p = store_.readPlayer(userId);
    if (!p) return refuse("no such player");

    auto existing = sessions_.find(userId);
    // A different ticket means a new login, which replaces the old session. The same ticket means
    // the player's other link, which joins it. Ending the old session erases only the old ticket,
    // so the references to this one stay valid.
    if (existing != sessions_.end() && existing->second.ticket != t->first) endSession(userId, true);
    used = true;
    Session& s = sessions_[userId];
    s.userId = userId;
    s.ticket = t->first;
    (centerLink ? s.center : s.game) = l;
    // The small limit set for the hello is lifted only once the link is accepted.
    l->setMaxPayload(kz::wire::kMaxPayloadBytes);
    sendOn(l, link::kWelcome, {Value(link::kStatusOk), Value(userId)});
    // The center link only joins the session; the steps of entering are driven by the game link.
    if (centerLink) return;
    engine::log("server: player ", userId, " connected");
    if (!p->hasRole) {
        s.stage = Session::Stage::NeedRole;
        sendOn(l, link::kNeedRole, {Value(userId)});
        return;
    }
    prepareScene(s);
}

void World::prepareScene(Session& s) {
    s.stage = Session::Stage::Preparing;
    sendOn(s.game, link::kPrepareScene, {Value("main"), Value("main")});
}

// A failed check sends its error and leaves the stage as it was, so the client may try again with
// another name or hero. A request at the wrong stage gets the same answer as an existing role.
void World::onCreateRole(Session& s, const std::vector<Value>& values) {
    Player* p = store_.player(s.userId);
    auto error = [&](int code) { sendOn(s.game, link::kCreateRoleError, {Value(code)}); };
    if (!p || s.stage != Session::Stage::NeedRole || p->hasRole) return error(link::kRoleExists);
    if (values.size() != 2 || !values[0].isText()) return error(link::kRoleNameInvalid);
    const std::string& name = values[0].asText();
    auto chars = nameChars(name);
    if (!chars || *chars > rules::kRoleNameMaxChars || repaired(name))
        return error(link::kRoleNameInvalid);
    auto hero = values[1].toInt();
    bool leader = false;
    // A hero value that is not a number matches no leader and is refused with the others.
    for (int64_t id : design_.leaderHeroes()) leader |= hero && *hero == id;
    if (!leader) return error(link::kRoleHeroInvalid);
    if (store_.roleNameTaken(name)) return error(link::kRoleNameTaken);
    int64_t userId = s.userId;
    *p = newRole(userId, name, *hero, today(), now(), design_);
    store_.settle();
    engine::log("server: player ", userId, " created the role ", peerText(name));
    prepareScene(s);
}

void World::onEnterConfirm(Session& s) {
    Player* p = store_.player(s.userId);
    // The stage admits one confirmation for each preparation: enterRoad moves it on, so a repeated
    // confirmation is ignored and pays nothing twice.
    if (!p || s.stage != Session::Stage::Preparing) {
        logIgnored(s, "enter confirmation out of place; ignored");
        return;
    }
    enterRoad(s, *p);
}

void World::grantIdleResult(Player& p) {
    int64_t away = now() - p.lastSeen;
    if (p.lastSeen <= 0 || away < rules::kIdleMinimumSeconds) return;
    // The idle battles are fought on the highest stage won so far.
    int64_t chapter = 0, stage = 0;
    // The loops run upward and overwrite the earlier find, so what remains is the last won stage
    // of the last chapter with a win.
    for (int64_t c = 1; c <= campaign::kChapters; ++c)
        for (int64_t st = 1; st <= campaign::kStagesPerChapter; ++st)
            if (p.record.mMapData.starAt(c, st) > 0) chapter = c, stage = st;
    if (!chapter) return;
    int64_t seconds = std::min(away, rules::kIdleMaximumSeconds);
    // Multiplying before dividing keeps part hours: at 60 battles an hour, 5400 seconds give 90,
    // where dividing first would give 60.
    int64_t battles = seconds * rules::kIdleBattlesPerHour / 3600;
    // Stages are numbered through all chapters from 1: with 10 stages to a chapter, stage 4 of
    // chapter 3 is 24.
    int64_t index = (chapter - 1) * campaign::kStagesPerChapter + stage;
    // An idle battle pays a quarter of what its stage row pays a won one.
    auto figures = stageFigures(design_, index);
    if (!figures) return;
    // The quarter is taken from the total to lose less in rounding: 10 gold over 7 battles gives
    // 70 / 4 = 17, while quartering first would give 14.
    int64_t gold = figures->gold * battles / 4;
    int64_t exp = figures->exp * battles / 4;
    p.record.mGold += gold;
    // Levels are settled into the record before it is sent, so no level pushes.
    auto [level, e, gained] = campaign::passLevels(p.level(), p.record.mExp + exp, campaign::kMaxLevel);
    p.record.mLevel = level;
    p.record.mExp = e;
    IdleResult result;
    // Seconds left over are dropped: 9050 seconds show as 2 hours and 30 minutes.
    result.time = std::to_string(seconds / 3600) + servertexts::kHours + std::to_string(seconds % 3600 / 60) +
                  servertexts::kMinutes;
    result.win = battles;
    result.gold = gold;
    result.exp = exp;
    // Only the leader earns idle experience; it is listed whether or not it rose.
    result.upgrade.push_back({.heroId = p.leaderHero(), .levels = gained});
    // The gold and experience are already in the record, so this is only the report of them;
    // enterRoad sends it once and clears it.
    p.pendingIdle = PendingIdleResult{chapter, stage, std::move(result)};
}

// Everything that changes the player comes before the first send, so the login data already shows
// the new day, the idle gains and the renewed market.
void World::enterRoad(Session& s, Player& p) {
    renewDay(p, today());
    completeLevelAchievements(p, design_);
    grantIdleResult(p);
    renewBlackMarket(p, now());
    // This must follow grantIdleResult, which measures the absence from the old value; set
    // earlier, the absence would be zero and nothing would be paid.
    p.lastSeen = now();
    Value roster;
    Value owned = Value(Value::List{}), notOwned = Value(Value::List{});
    // Entries with id 0 go into the list of heroes not owned.
    for (const auto& h : p.heroes) (h.id == 0 ? notOwned : owned).push(records::encode(h));
    at(roster, "HaveGetGenral") = std::move(owned);
    at(roster, "NoHave") = std::move(notOwned);
    Value bag = Value(Value::Map{});
    for (const auto& [key, item] : p.bag)
        if (item.mType == 1 || item.mItemNum > 0) bag.set(key, records::encode(item));
    bool unread = false;
    for (const auto& m : p.mails) unread |= m.mIsOpen == 0;

    sendOn(s.game, MSG_ID::protoLoginProData, {Value(p.userId), records::encode(p.record)});
    sendOn(s.game, MSG_ID::protoLoginSkillData, {records::encode(p.skills)});
    sendOn(s.game, MSG_ID::protoLoginTalentData, {records::encode(p.talents)});
    sendOn(s.game, MSG_ID::protoLoadGeneral, {std::move(roster)});
    sendOn(s.game, MSG_ID::protoLoginItemData, {Value(p.capacity), std::move(bag)});
    sendOn(s.game, MSG_ID::protoLoginTaskData, {p.taskMap()});
    sendOn(s.game, MSG_ID::protoRefreshUnionID, {Value(p.record.mUnionID != 0)});
    if (unread) sendOn(s.game, MSG_ID::protoIshaveMail, {});
    if (p.pendingIdle) {
        sendOn(s.game, MSG_ID::protoSaoDangResult,
               {Value(p.pendingIdle->bMapId), Value(p.pendingIdle->mapId), idleResultDocument(p.pendingIdle->msg)});
        p.pendingIdle.reset();
    }
    sendOn(s.game, link::kEnterComplete,
           {Value(p.userId), Value(p.userId), Value(p.roleName()), Value(1), Value(p.userId % 1000), Value(1), Value(0),
            Value(0)});
    // Until this point pushTo reports the player as absent, so no push from elsewhere can come
    // before the login data.
    s.stage = Session::Stage::Entered;
    engine::log("server: player ", p.userId, " entered the game");
}

void World::endSession(int64_t userId, bool kicked) {
    auto it = sessions_.find(userId);
    if (it == sessions_.end()) return;
    // The session is moved out and erased first, so the code below works on its own copy and a
    // second call finds nothing to end. References to the session held by callers are dead from
    // here on.
    Session s = std::move(it->second);
    sessions_.erase(it);
    tickets_.erase(s.ticket);
    if (kicked && s.game) {
        // Only the game link is told the reason, and it closes after sending so that the text can
        // still go out; the center link is just closed.
        sendOn(s.game, link::kLogout, {Value(servertexts::kLoggedInElsewhere)});
        closeAfterSending(s.game);
    } else if (s.game) {
        closeLink(s.game);
    }
    if (s.center) closeLink(s.center);
    // A player who never finished entering has not received the idle reward, so the time last seen
    // stays and the absence keeps counting.
    if (s.stage == Session::Stage::Entered)
        if (Player* p = store_.player(userId)) p->lastSeen = now();
    // The first messages were logged one by one, so only the rest are summed up: 25 ignored with a
    // limit of 10 gives 15.
    if (s.ignored > rules::kIgnoredLogLines)
        engine::log("server: player ", userId, ": ", s.ignored - rules::kIgnoredLogLines, " more messages ignored");
    engine::log("server: player ", userId, kicked ? " was replaced by a new login" : " left");
}

}  // namespace herogrid::server
