// The log lines written while a capture lives, with the console copy silenced, so a test
// can check that a fault was reported (and that no secret reached the log). The log has
// one extra sink: a capture takes it and hands it back when it goes, so a capture made
// inside another sees the lines of its own life and the outer one none of them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"

namespace herogrid::test {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // Whether any line holds `text`; how many do.
    bool contains(std::string_view text) const { return count(text) > 0; }
    size_t count(std::string_view text) const;
    // Every line, one a line: the message of a failed expectation.
    std::string all() const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    engine::LogSink previous_;
};

}  // namespace herogrid::test
