// Collects the log lines written while it lives, with the console copy silenced, so a
// test can check that a failure was reported and that no secret reached the log. One
// capture at a time: it takes the log's single extra sink and gives it back when done.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"

class LogCapture {
public:
    LogCapture() {
        previous_ = engine::setLogSink([this](std::string_view line) { lines_.emplace_back(line); });
        engine::setConsoleLogging(false);
    }
    ~LogCapture() {
        engine::setLogSink(previous_);
        engine::setConsoleLogging(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view needle) const {
        for (const auto& line : lines_)
            if (line.find(needle) != std::string::npos) return true;
        return false;
    }
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    engine::LogSink previous_;
};
