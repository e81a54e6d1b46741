#include "engine/Log.h"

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

namespace {

// The length of the well-formed UTF-8 character starting at `at`, or 0.
size_t utf8Length(std::string_view text, size_t at) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    return length;
}

}  // namespace

std::string peerText(std::string_view text, size_t limit) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(std::min(text.size(), limit) + 16);
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80 ? 1 : utf8Length(text, i);
        if (i + std::max<size_t>(length, 1) > limit) break;
        if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // The second band of control characters, as escaped as the first.
            unsigned char code = static_cast<unsigned char>(text[i + 1]);
            out += "\\u00";
            out += hex[code >> 4];
            out += hex[code & 0xF];
            i += 2;
            continue;
        }
        if (length > 1) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c < 0x20 || c == 0x7F || length == 0) {
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += char(c);
            }
        }
        ++i;
    }
    if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

bool logOnce(const std::string& key, std::string_view line) {
    {
        std::lock_guard lock(gMutex);
        if (!gOnce.insert(key).second) return false;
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
}

}  // namespace engine
