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

// U+061C, U+200E, U+200F, U+202A to U+202E and U+2066 to U+2069: the characters that
// change the direction text is shown in.
bool directionControl(std::string_view text, size_t at, size_t length) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    if (length == 2) return byte(0) == 0xD8 && byte(1) == 0x9C;
    if (length != 3 || byte(0) != 0xE2) return false;
    if (byte(1) == 0x80) return byte(2) == 0x8E || byte(2) == 0x8F || (byte(2) >= 0xAA && byte(2) <= 0xAE);
    return byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9;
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
        if (length > 1 && directionControl(text, i, length)) {
            // Marks, embeddings, overrides and isolates reorder what a reader sees.
            unsigned code = length == 2 ? ((c & 0x1Fu) << 6) | (text[i + 1] & 0x3Fu)
                                        : ((c & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6) | (text[i + 2] & 0x3Fu);
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out += hex[(code >> shift) & 0xF];
            i += length;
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
