/*
 * Plays a parsed script against the game client and a local server, both living in this process.
 * run() does one script from start to end, while a Session keeps its Runner so that more source
 * can be played later; both go through begin(), which prepares the folder, the log and the boot,
 * and then play(). Game time moves only in frame(): it lets both ends of the network settle,
 * derives the clock from the number of frames and steps the Director once. Clock, log sink and
 * channel override are process-wide, and shutdown() releases the last two.
 */
#include "ScriptRunner.h"

#include <sodium.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "AppStartup.h"
#include "Global.h"
#include "commonData/channel/CHANNEL_WIN32_INFO.h"
#include "commonData/channel/ChannelInfo.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/UserDefault.h"
#include "engine/testing/Harness.h"
#include "manager/LocalDataManager.h"
#include "manager/UIManager.h"
#include "native/kz.h"
#include "server/Player.h"
#include "server/Server.h"
#include "rules/GameRandom.h"

namespace script {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Script seconds become frames at this rate, and the fixed clock gains a second after this many
// frames, so it has to change together with kFrame.
constexpr int kFramesPerSecond = 60;
// A bound on pumping the links within one frame, so a fault ends the run rather than
// hanging it (some 4 s of waiting in all).
constexpr int kMaxPumpRounds = 20000;

// The digit check comes before stoi, which would otherwise accept a sign or throw. "20240315"
// becomes year 2024, month 3, day 15, and Clock::isValid has the last word.
std::optional<engine::LocalDate> parseDate(const std::string& text) {
    if (text.size() != 8) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    engine::LocalDate d{std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)), std::stoi(text.substr(6, 2))};
    if (!engine::Clock::isValid(d)) return std::nullopt;
    return d;
}

// Noon of the local date, so time zones and a long run never cross midnight.
int64_t noonOf(const engine::LocalDate& d) {
    std::tm t{};
    t.tm_year = d.year - 1900;
    t.tm_mon = d.month - 1;
    t.tm_mday = d.day;
    t.tm_hour = 12;
    // -1 makes mktime work out daylight saving itself; a fixed 0 would shift the result by an hour
    // on summer dates.
    t.tm_isdst = -1;
    return int64_t(std::mktime(&t));
}

std::optional<long> wholeNumber(const char* text, long lo, long hi) {
    try {
        size_t used = 0;
        long v = std::stol(text, &used);
        // stol stops at the first character that is no digit, so "640x" would pass as 640 without
        // the length comparison. The catch covers what stol throws for text without a number or
        // one too big for a long.
        if (used != std::char_traits<char>::length(text) || v < lo || v > hi) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

// Owns the server, the harness and the log of one run. begin() has to succeed before play() or
// frame() is called, since both rely on the server and harness it creates; play() may then be
// called repeatedly.
class Runner {
public:
    explicit Runner(const Options& options) : options_(options) {}

    ~Runner() { shutdown(); }

    // Exit codes: 2 when the set-up fails, 1 when a command fails, 0 when all pass. After a failed
    // begin() the destructor does the shutdown.
    int run(const std::vector<Command>& commands) {
        if (!begin(commands)) return 2;
        int code = play(commands);
        shutdown();
        return code;
    }

    // The folder, the log and the boot with the accounts `commands` make.
    bool begin(const std::vector<Command>& commands) {
        if (!prepareFolder()) return false;
        openLog();
        return boot(commands);
    }

    // Every command in turn; 0, or 1 at the first that fails.
    int play(const std::vector<Command>& commands) {
        for (const Command& c : commands) {
            std::string failure = execute(c);
            if (failure.empty()) continue;
            std::string message = options_.script.string() + ":" + std::to_string(c.line) + ": " + c.source + ": " + failure;
            engine::log("herogrid-script: ", message);
            std::cerr << message << "\n";
            // These kinds look for text on the screen, so the list shows what was there instead of
            // the text they wanted or refused.
            if (c.kind == Command::Kind::Expect || c.kind == Command::Kind::ExpectNot ||
                c.kind == Command::Kind::Until || c.kind == Command::Kind::TapText) {
                std::cerr << "visible texts:\n";
                for (const auto& t : harness_->visibleTexts()) std::cerr << "  " << t.text << "\n";
            }
            return 1;
        }
        return 0;
    }

    // Both sides settle before the frame, so network and game time never race.
    void frame() {
        pump();
        ++frames_;
        // Integer division keeps the second steady for 60 frames: frame 59 still reads base_,
        // frame 60 reads base_ + 1. The server's clock callback reads the same value, so both
        // sides agree on the time.
        epoch_ = base_ + int64_t(frames_ / kFramesPerSecond);
        engine::Clock::setFixedEpochSeconds(epoch_.load());
        engine::Director::instance().step(kFrame);
    }

    // Called from run() and again from the destructor; started_ makes the second call do nothing.
    // The log sink is detached near the end so that messages from the teardown still reach
    // log.txt, and it has to go before the Runner does because it captures `this`.
    void shutdown() {
        if (!started_) return;
        started_ = false;
        harness_.reset();
        if (server_) server_->stop();
        engine::Audio::instance().shutdown();
        setChannelOverrideForTests(std::nullopt);
        engine::setLogSink(nullptr);
        engine::setConsoleLogging(true);
    }

private:
    // --- set-up ------------------------------------------------------------------------------

    bool prepareFolder() {
        std::error_code ec;
        std::filesystem::create_directories(options_.outDir, ec);
        if (ec || !std::filesystem::is_directory(options_.outDir)) {
            std::cerr << "herogrid-script: cannot use the output folder " << options_.outDir << "\n";
            return false;
        }
        // A fresh state: no settings and no password key from an earlier run.
        store_ = options_.outDir / "UserDefault.json";
        // The error code is not looked at here, as a file that does not exist is the normal case
        // in a new output folder.
        std::filesystem::remove(store_, ec);
        engine::UserDefault::instance().setFile(store_);
        std::filesystem::remove(LocalDataManager::keyFile(), ec);
        return true;
    }

    void openLog() {
        // Set before the sink is installed, so that a boot that fails later is still undone by
        // shutdown().
        started_ = true;
        log_.open(options_.outDir / "log.txt", std::ios::trunc);
        engine::setConsoleLogging(false);
        // The server's HTTP threads log too.
        engine::setLogSink([this](std::string_view line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            log_ << line << '\n';
            // Flushed line by line so that log.txt holds everything up to the last message even if
            // the process dies.
            log_.flush();
        });
    }

    bool boot(const std::vector<Command>& commands) {
        engine::LocalDate date = engine::Clock::today();
        // A non-empty date must already have passed parseDate(), as parseArguments() ensures;
        // whoever fills Options directly has to keep to the same form, because the result is
        // dereferenced unchecked.
        if (!options_.date.empty()) date = *parseDate(options_.date);
        engine::Clock::setFixedLocalDate(date);
        base_ = noonOf(date);
        epoch_ = base_;
        engine::Clock::setFixedEpochSeconds(base_);

        herogrid::server::ServerOptions serverOptions;
        // Port 0 by convention lets the system pick a free port, so runs side by side do not
        // collide. The real addresses are asked of the server once it has started.
        serverOptions.loginPort = serverOptions.registerPort = serverOptions.gamePort = serverOptions.centerPort = 0;
        serverOptions.designFolder = engine::Resources::instance().root() / "res" / "data";
        serverOptions.fastHashing = true;
        serverOptions.clock = [this] { return epoch_.load(); };
        server_ = std::make_unique<herogrid::server::Server>(std::move(serverOptions));
        if (!server_->start()) {
            std::cerr << "herogrid-script: the local server did not start\n";
            return false;
        }
        // Every account of the script is made here, before the client starts, wherever its line
        // stands. An `account` line further down therefore exists from the first frame on.
        for (const Command& c : commands) {
            if (c.kind == Command::Kind::Account && !createAccount(c)) return false;
        }

        // The client's channel, pointed at this server before start-up hands it over.
        ChannelInfo channel = CHANNEL_WIN32_INFO();
        channel.ADDRESS = withClosingSlash(server_->loginAddress());
        channel.REGISTER_ADDRESS = withClosingSlash(server_->registerAddress());
        channel.CONNECT_ADDRESS = server_->gameAddress();
        setChannelOverrideForTests(channel);

        harness_ = std::make_unique<engine::Harness>(options_.window ? engine::BackendKind::Window
                                                                     : engine::BackendKind::Offscreen,
                                                     engine::Size(float(options_.width), float(options_.height)));
        // The backend that was made is checked rather than assumed, so a run that asked for a
        // window does not carry on without one.
        if (options_.window && engine::Director::instance().renderer()->kind() != engine::BackendKind::Window) {
            std::cerr << "herogrid-script: no window could be opened (is there a display?)\n";
            return false;
        }
        engine::Audio::instance().init(false);
        StartupResult started = runStartup();
        if (!started.ok) {
            std::cerr << "herogrid-script: start-up failed: " << started.error << "\n";
            return false;
        }
        // Seeding comes after start-up, so the script's random sequences begin at the seed no
        // matter how many numbers start-up itself drew.
        GameRandom::instance().seed(options_.seed);
        engine::Random::instance().seed(options_.seed);
        return true;
    }

    // Writes the account and its role straight into the server's store instead of registering
    // through the client, so the role can begin at any level the parser allows.
    bool createAccount(const Command& c) {
        const std::string& name = c.words[0];
        const std::string& password = c.words[1];
        char hash[crypto_pwhash_STRBYTES];
        // sodium_init returns 1 when the library is already set up, so only a negative value is a
        // failure. The minimum limits are the cheapest hashing libsodium offers, which keeps
        // scripts with many accounts quick.
        if (sodium_init() < 0 || crypto_pwhash_str(hash, password.c_str(), password.size(), crypto_pwhash_OPSLIMIT_MIN,
                                                   crypto_pwhash_MEMLIMIT_MIN) != 0) {
            std::cerr << "herogrid-script: line " << c.line << ": the password could not be hashed\n";
            return false;
        }
        auto& store = server_->store();
        auto userId = store.createAccount(name, hash);
        if (!userId) {
            std::cerr << "herogrid-script: line " << c.line << ": the account " << name << " exists already\n";
            return false;
        }
        auto& world = server_->world();
        herogrid::server::Player role =
            herogrid::server::newRole(*userId, name, 1, world.today(), world.now(), world.design());
        // The role is built as a new one first and then gets the script's level, which parse() has
        // checked to be a whole number from 1 to 61.
        role.record.mLevel = int64_t(c.numbers[0]);
        *store.player(*userId) = std::move(role);
        return true;
    }

    // --- frames -----------------------------------------------------------------------------

    void pump() {
        auto* net = kz::NewNetManager::getInstance();
        for (int round = 0; round < kMaxPumpRounds; ++round) {
            bool any = net->poll();
            // `|=` rather than `||` so that the server is polled in every round, even when the
            // client already had something to do.
            any |= server_->poll();
            if (!any && net->isIdle() && server_->isIdle()) return;
            // Nothing moved but one side is not idle, so something is still outstanding; a short
            // sleep gives it time to arrive without spinning a core.
            if (!any) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // Running out of rounds is only logged: frame() goes on, and a command that depended on
        // the traffic then fails by itself.
        engine::log("herogrid-script: the links did not settle within a frame");
    }

    void frames(double seconds) {
        // Rounds to the nearest frame: 0.5 s is 30 frames, while 0.005 s is 0.3 of a frame and
        // runs none.
        long count = std::lround(seconds * kFramesPerSecond);
        for (long i = 0; i < count; ++i) frame();
    }

    // Each touch phase gets a frame of its own, so the scene sees the press before the release. A
    // tap therefore takes two frames of game time.
    void touch(engine::Director::TouchPhase phase, engine::Vec2 at) {
        engine::Director::instance().queueTouch(phase, at);
        frame();
    }

    void tapAt(engine::Vec2 at) {
        touch(engine::Director::TouchPhase::Began, at);
        touch(engine::Director::TouchPhase::Ended, at);
    }

    // Process CPU time over `seconds` of real frames at 60 a second (the window loop's
    // beat: a frame, then sleep to its deadline), drawing as `policy` says.
    struct CpuFigure {
        double coreShare = 0;
        uint64_t drawn = 0, frames = 0;
    };
    // Runs against the wall clock, unlike the other commands, which step frames as fast as they
    // can. Game time still advances by a sixtieth of a second per frame.
    CpuFigure realTimeFrames(double seconds, engine::Director::RedrawPolicy policy) {
        using clock = std::chrono::steady_clock;
        auto& d = engine::Director::instance();
        d.setRedrawPolicy(policy);
        d.setDrawEnabled(true);
        // One forced redraw happens before the counters are read, so the cost of switching the
        // policy stays out of the figures.
        d.requestRedraw();
        frame();
        auto cpuNow = [] {
            timespec t{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
            return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
        };
        CpuFigure f;
        uint64_t drawnBefore = d.framesDrawn();
        double cpu0 = cpuNow();
        auto start = clock::now(), deadline = start;
        auto end = start + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds));
        while (clock::now() < end) {
            frame();
            ++f.frames;
            // The deadline moves on from the previous deadline, not from now, so a late frame is
            // followed by a shorter sleep and the average rate holds. The step is 1000000 / 60 =
            // 16666 microseconds.
            deadline += std::chrono::microseconds(1000000 / kFramesPerSecond);
            std::this_thread::sleep_until(deadline);
        }
        double wall = std::chrono::duration<double>(clock::now() - start).count();
        // The process clock adds up the CPU time of all threads, the local server's included, so
        // the share can exceed 1. It is divided by the time that really passed, as the last frame
        // may overrun `seconds`.
        f.coreShare = (cpuNow() - cpu0) / wall;
        f.drawn = d.framesDrawn() - drawnBefore;
        // Both settings are set outright, not restored: after a measurement drawing is off and the
        // policy is WhenChanged, whatever they were before.
        d.setDrawEnabled(false);
        d.setRedrawPolicy(engine::Director::RedrawPolicy::WhenChanged);
        return f;
    }

    // Measures twice in a row, once per policy, so `measure-cpu menu 10` takes about 20 seconds
    // and moves the game on by as much. The second figure belongs to a slightly later state of the
    // same screen.
    std::string measureCpu(const Command& c) {
        CpuFigure changed = realTimeFrames(c.numbers[0], engine::Director::RedrawPolicy::WhenChanged);
        CpuFigure always = realTimeFrames(c.numbers[0], engine::Director::RedrawPolicy::Always);
        std::ostringstream line;
        line.setf(std::ios::fixed);
        line.precision(1);
        line << c.text << ": drawing changed frames " << changed.coreShare * 100 << "% of a core (" << changed.drawn
             << " of " << changed.frames << " frames drawn); drawing every frame " << always.coreShare * 100
             << "% of a core (" << always.drawn << " of " << always.frames << ")";
        engine::log("herogrid-script: cpu ", line.str());
        // Appends, so several measurements collect in one file. prepareFolder() does not remove
        // it, so lines from an earlier run in the same folder stay.
        std::ofstream out(options_.outDir / "cpu.txt", std::ios::app);
        out << line.str() << '\n';
        if (!out) return "the figures could not be written";
        return {};
    }

    // The process's resident and peak resident memory, as the kernel counts them.
    std::string measureMemory(const Command& c) {
        std::ifstream status("/proc/self/status");
        std::string key, rss = "?", peak = "?";
        while (status >> key) {
            if (key == "VmRSS:") status >> rss;
            else if (key == "VmHWM:") status >> peak;
            // Skips the rest of the line, so that the next word read is again a key at the start
            // of a line.
            status.ignore(1 << 12, '\n');
        }
        // The kernel reports kB, so 204800 becomes 200.0. A key that was not found stays "?" and
        // is printed as such, because stol would throw on it.
        auto mb = [](const std::string& kb) {
            std::ostringstream o;
            o.setf(std::ios::fixed);
            o.precision(1);
            if (kb == "?") o << "?";
            else o << double(std::stol(kb)) / 1024.0;
            return o.str();
        };
        std::string line = c.text + ": " + mb(rss) + " MB resident (peak " + mb(peak) + " MB)";
        engine::log("herogrid-script: memory ", line);
        std::ofstream out(options_.outDir / "memory.txt", std::ios::app);
        out << line << '\n';
        if (!out) return "the figures could not be written";
        return {};
    }

    // --- commands -----------------------------------------------------------------------------

    // Empty when the command passed, else why it failed.
    std::string execute(const Command& c) {
        using Kind = Command::Kind;
        switch (c.kind) {
        // Nothing to do in turn: boot() has made the accounts already. An `account` line in source
        // given to a later Session::play() passes without creating anything.
        case Kind::Account: return {};
        case Kind::MeasureCpu: return measureCpu(c);
        case Kind::MeasureMemory: return measureMemory(c);
        case Kind::Wait: frames(c.numbers[0]); return {};
        case Kind::Tap: tapAt(engine::Vec2(float(c.numbers[0]), float(c.numbers[1]))); return {};
        case Kind::TapText: {
            // The whole text has to match here, whereas `expect` and `until` accept a part of it;
            // a tap needs one definite target, whose centre it hits.
            auto found = harness_->findText(c.text);
            if (!found) return "no visible text is exactly \"" + c.text + "\"";
            tapAt(engine::Vec2(found->box.midX(), found->box.midY()));
            return {};
        }
        case Kind::Drag: {
            engine::Vec2 from(float(c.numbers[0]), float(c.numbers[1])), to(float(c.numbers[2]), float(c.numbers[3]));
            touch(engine::Director::TouchPhase::Began, from);
            // A drag of 0.5 s makes 30 moves. At least one is made even for 0 s, so the touch
            // reaches `to` before it ends there.
            long steps = std::max(1L, std::lround(c.numbers[4] * kFramesPerSecond));
            for (long i = 1; i <= steps; ++i)
                touch(engine::Director::TouchPhase::Moved, from + (to - from) * (float(i) / float(steps)));
            touch(engine::Director::TouchPhase::Ended, to);
            return {};
        }
        case Kind::Type:
            engine::Director::instance().queueText(c.text);
            frame();
            return {};
        case Kind::Key:
            engine::Director::instance().queueKey(c.text == "enter" ? engine::Director::Key::Enter
                                                                    : engine::Director::Key::Backspace);
            frame();
            return {};
        case Kind::Shot: {
            auto file = options_.outDir / (c.text + ".png");
            if (!harness_->saveFrame(file.string())) return "the frame could not be saved to " + file.string();
            return {};
        }
        case Kind::Texts: {
            std::ofstream out(options_.outDir / (c.text + ".txt"), std::ios::trunc);
            for (const auto& t : harness_->visibleTexts()) out << t.text << '\n';
            if (!out) return "the texts could not be written";
            return {};
        }
        case Kind::Expect:
            if (!harness_->hasTextContaining(c.text)) return "no visible text contains \"" + c.text + "\"";
            return {};
        case Kind::ExpectNot:
            if (harness_->hasTextContaining(c.text)) return "a visible text contains \"" + c.text + "\"";
            return {};
        case Kind::Open: {
            auto ui = Global::instance().UIManager;
            // The key is checked first so that a mistyped one fails as a command with its line
            // number.
            if (!ui || !ui->hasKey(c.text)) return "no screen key \"" + c.text + "\"";
            ScreenArgs args;
            for (double n : c.numbers) args.emplace_back(int64_t(n));
            ui->openui(c.text, args);
            frame();
            return {};
        }
        case Kind::Until: {
            long limit = std::lround(c.numbers[0] * kFramesPerSecond);
            // Looks once before the first frame and once after each, so 2 s means up to 120 frames
            // and 121 looks. With 0 s it is a plain check that lets no time pass.
            for (long i = 0; i <= limit; ++i) {
                if (harness_->hasTextContaining(c.text)) return {};
                if (i < limit) frame();
            }
            return "no visible text contained \"" + c.text + "\" within " + std::to_string(c.numbers[0]) + " s";
        }
        }
        return "unknown command";
    }

    // Held by reference, so the Options must outlive the Runner; run() and Session::Impl both keep
    // them beside it.
    const Options& options_;
    std::filesystem::path store_;
    std::ofstream log_;
    std::mutex logMutex_;
    std::unique_ptr<herogrid::server::Server> server_;
    std::unique_ptr<engine::Harness> harness_;
    int64_t base_ = 0;
    // Atomic because the server reads it through its clock callback, possibly from a thread other
    // than the one that steps frames.
    std::atomic<int64_t> epoch_{0};
    uint64_t frames_ = 0;
    bool started_ = false;
};

}  // namespace

// Options and the two paths may come in any order. Each failing return uses the comma operator: it
// assigns the message to `error` and then yields false.
bool parseArguments(int argc, char** argv, Options& options, std::string& error) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--size") {
            // Both values have to be present before argv is read: with `--size` at index 3, argc
            // must be at least 6.
            if (i + 2 >= argc) return error = "--size takes W H", false;
            auto w = wholeNumber(argv[i + 1], 16, 8192), h = wholeNumber(argv[i + 2], 16, 8192);
            if (!w || !h) return error = "--size takes two whole numbers from 16 to 8192", false;
            options.width = int(*w);
            options.height = int(*h);
            i += 2;
        } else if (arg == "--seed") {
            if (i + 1 >= argc) return error = "--seed takes N", false;
            auto n = wholeNumber(argv[i + 1], 0, 4294967295L);
            if (!n) return error = "--seed takes a whole number from 0 to 4294967295", false;
            options.seed = uint32_t(*n);
            ++i;
        } else if (arg == "--window") {
            options.window = true;
        } else if (arg == "--date") {
            if (i + 1 >= argc || !parseDate(argv[i + 1])) return error = "--date takes a real date as YYYYMMDD", false;
            options.date = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            return error = "unknown option " + arg, false;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) return error = "SCRIPT and OUTDIR are required", false;
    options.script = positional[0];
    options.outDir = positional[1];
    return true;
}

int run(const Options& options) {
    std::ifstream in(options.script);
    if (!in) {
        std::cerr << "herogrid-script: cannot read " << options.script << "\n";
        return 2;
    }
    std::stringstream source;
    source << in.rdbuf();
    // The whole script is parsed before a Runner exists, so a typo returns 2 without touching the
    // output folder or starting a server.
    Parsed parsed = parse(source.str());
    if (!parsed.error.empty()) {
        std::cerr << options.script.string() << ": " << parsed.error << "\n";
        return 2;
    }
    Runner runner(options);
    return runner.run(parsed.commands);
}

struct Session::Impl {
    explicit Impl(Options o) : options(std::move(o)), runner(options) {}
    // Declared before `runner`, which is built with a reference to it. Session holds the Impl by
    // pointer, so that address stays the same for the session's life.
    Options options;
    Runner runner;
    bool started = false;
};

Session::Session(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}
Session::~Session() = default;

namespace {
// Prints the parse error and returns nullopt. An empty script is no error: it gives an empty list,
// which plays successfully.
std::optional<std::vector<Command>> parsedOrSaid(const std::string& source) {
    Parsed parsed = parse(source);
    if (!parsed.error.empty()) {
        std::cerr << "herogrid-script: " << parsed.error << "\n";
        return std::nullopt;
    }
    return std::move(parsed.commands);
}
}  // namespace

bool Session::start(const std::string& source) {
    auto commands = parsedOrSaid(source);
    // A parse error leaves the session unstarted, so start() may be tried again with corrected
    // source. Once begin() has been entered there is no second try, even if the boot fails.
    if (!commands || impl_->started) return false;
    impl_->started = true;
    return impl_->runner.begin(*commands) && impl_->runner.play(*commands) == 0;
}

bool Session::play(const std::string& source) {
    auto commands = parsedOrSaid(source);
    // The source is parsed in full before any of it runs, so a bad line late in it leaves the game
    // where it was.
    return commands && impl_->started && impl_->runner.play(*commands) == 0;
}

// Needs a start() whose boot succeeded, because each frame pumps the server that boot() creates.
void Session::frame() { impl_->runner.frame(); }

}  // namespace script
