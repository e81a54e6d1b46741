#include "engine/Log.h"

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
