// The one log of the process: plain lines to the console, and to any sink a test or
// the scripted runner installs. Nothing here formats secrets: callers never pass
// passwords or tokens (the game's code is written so, and tests grep the log).
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

void logLine(std::string_view line);

template <typename... Args>
void log(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    logLine(out.str());
}

// Logs a line only the first time `key` is seen in this process (missing files and
// the like), so a screen that rebuilds every frame cannot flood the log. The memory is
// bounded: keys count by their first kLogOnceKeyBytes bytes, and once kLogOnceKeys
// different ones have been logged, one line says so and later new keys log nothing.
inline constexpr size_t kLogOnceKeys = 4096;
inline constexpr size_t kLogOnceKeyBytes = 256;
bool logOnce(const std::string& key, std::string_view line);

// A text from outside the process (a server's message, a peer's name) made fit for one
// log line: controls, line and paragraph separators, format characters (direction
// overrides, zero-width joiners, the soft hyphen, ...; engine/Unicode.h) and a broken
// byte sequence are escaped (\n, \x1b, \u202e), and a text longer than `limit` bytes is
// cut at a character boundary with its full size noted. Whatever a peer sends can then
// neither flood the log nor forge, break or reorder lines in it. Every text of a peer
// that reaches the log, or a once-only key, goes through here.
inline constexpr size_t kPeerTextLimit = 160;
std::string peerText(std::string_view text, size_t limit = kPeerTextLimit);

// Installs an extra sink; returns the previous one. Pass nullptr to remove.
using LogSink = std::function<void(std::string_view)>;
LogSink setLogSink(LogSink sink);
// Silences the console copy (tests keep their output readable); sinks still run.
void setConsoleLogging(bool on);
// Forgets the keys of logOnce, so a test can check "exactly one line per name".
void resetLogOnce();

}  // namespace engine
