#include "engine/Log.h"

#include "engine/Unicode.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <unordered_set>

namespace engine {
namespace {
std::mutex gMutex;
LogSink gSink;
bool gConsole = true;
std::unordered_set<std::string> gOnce;
bool gOnceFull = false;  // the one line saying so has been written
}  // namespace

void logLine(std::string_view line) {
    LogSink sink;
    {
        std::lock_guard lock(gMutex);
        if (gConsole) {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fputc('\n', stderr);
        }
        sink = gSink;
    }
    if (sink) sink(line);
}

std::string peerText(std::string_view text, size_t limit) {
    static const char* hex = "0123456789abcdef";
    auto escape = [&](std::string& out, const char* prefix, char32_t code, int digits) {
        out += prefix;
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += hex[(code >> shift) & 0xF];
    };
    std::string out;
    out.reserve(std::min(text.size(), limit) + 16);
    size_t i = 0;
    while (i < text.size()) {
        unicode::Utf8Char ch = unicode::utf8At(text, i);
        if (i + std::max<size_t>(ch.length, 1) > limit) break;
        if (ch.length == 0) {
            escape(out, "\\x", static_cast<unsigned char>(text[i]), 2);
            ++i;
            continue;
        }
        i += ch.length;
        switch (ch.code) {
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        case '\\': out += "\\\\"; continue;
        default: break;
        }
        // Controls, separators and format characters break, reorder or hide what a
        // reader of the line sees: each is written as its code.
        if (ch.code < 0x20 || ch.code == 0x7F) escape(out, "\\x", ch.code, 2);
        else if (unicode::isHidden(ch.code)) escape(out, ch.code > 0xFFFF ? "\\U" : "\\u", ch.code, ch.code > 0xFFFF ? 8 : 4);
        else out.append(text.substr(i - ch.length, ch.length));
    }
    if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

bool logOnce(const std::string& key, std::string_view line) {
    bool full = false;
    {
        std::lock_guard lock(gMutex);
        // A key may carry a peer's text: only its head is remembered, and only so many
        // keys, so no stream of distinct texts grows the memory for the process's life.
        std::string_view head = std::string_view(key).substr(0, kLogOnceKeyBytes);
        if (gOnce.count(std::string(head))) return false;
        if (gOnce.size() >= kLogOnceKeys) {
            if (gOnceFull) return false;
            gOnceFull = full = true;
        } else {
            gOnce.emplace(head);
        }
    }
    if (full) {
        logLine("engine: " + std::to_string(kLogOnceKeys) + " different once-only lines logged; no further ones are");
        return false;
    }
    logLine(line);
    return true;
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(gMutex);
    std::swap(gSink, sink);
    return sink;
}

void setConsoleLogging(bool on) {
    std::lock_guard lock(gMutex);
    gConsole = on;
}

void resetLogOnce() {
    std::lock_guard lock(gMutex);
    gOnce.clear();
    gOnceFull = false;
}

}  // namespace engine
