/*
 * Stores log lines in memory by holding the engine's log sink for the object's lifetime.
 */
#include "support/LogCapture.h"

namespace herogrid::test {

LogCapture::LogCapture() {
    // The sink captures `this`, so the destructor must hand the old one back before `lines_` goes.
    previous_ = engine::setLogSink([this](std::string_view line) { lines_.emplace_back(line); });
    engine::setConsoleLogging(false);
}

LogCapture::~LogCapture() {
    engine::setLogSink(previous_);
    engine::setConsoleLogging(true);
}

size_t LogCapture::count(std::string_view text) const {
    size_t n = 0;
    // Counts lines, not occurrences: a line holding the text twice adds one.
    for (const auto& line : lines_)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

std::string LogCapture::all() const {
    std::string text;
    for (const auto& line : lines_) text += line + "\n";
    return text;
}

}  // namespace herogrid::test
