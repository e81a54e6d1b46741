/*
 * Turns the text of a script into a list of commands, one line at a time. parse() drops the
 * comment and the outer blanks, takes the first word as the command name and lets the branch for
 * that name check the rest and store it as numbers, text or words. The first bad line ends the
 * parse with an error and an empty command list, so a caller gets the whole script or nothing to
 * run.
 */
#include "Script.h"

#include <cctype>
#include <charconv>
#include <sstream>

namespace script {
namespace {

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

std::string stripComment(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        // A '#' inside a word is kept: `tap-text Room#2` looks for "Room#2", while `wait 1 #
        // pause` is cut down to its first two words.
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1]))))
            return line.substr(0, i);
    }
    return line;
}

bool number(const std::string& word, double& out) {
    const char* begin = word.data();
    const char* end = begin + word.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    // from_chars stops at the first character it cannot use, so "12px" gives 12 without an error;
    // only the check that it reached the end rejects the word.
    return ec == std::errc() && ptr == end;
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

bool isSafeName(const std::string& name) {
    if (name.empty() || name.front() == '.') return false;
    for (char c : name) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    }
    return true;
}

Parsed parse(const std::string& source) {
    Parsed parsed;
    std::istringstream in(source);
    std::string raw;
    int lineNo = 0;
    // Captures by reference, so the message shows the line being read, its comment included.
    // Commands from earlier lines are dropped too.
    auto fail = [&](const std::string& why) {
        parsed.error = "line " + std::to_string(lineNo) + ": " + why + ": " + trim(raw);
        parsed.commands.clear();
        return parsed;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = trim(stripComment(raw));
        if (line.empty()) continue;
        size_t space = line.find_first_of(" \t");
        std::string name = line.substr(0, space);
        std::string rest = space == std::string::npos ? "" : trim(line.substr(space));
        Command c;
        c.line = lineNo;
        c.source = line;
        // Demands exactly `count` numbers. A failure can leave some of them in c.numbers, which is
        // harmless because each caller then returns through fail() and drops the command.
        auto numbersOf = [&](size_t count) {
            auto ws = words(rest);
            if (ws.size() != count) return false;
            for (const auto& w : ws) {
                double v = 0;
                if (!number(w, v)) return false;
                c.numbers.push_back(v);
            }
            return true;
        };
        if (name == "wait") {
            c.kind = Command::Kind::Wait;
            if (!numbersOf(1) || c.numbers[0] < 0) return fail("wait takes seconds");
        } else if (name == "tap") {
            c.kind = Command::Kind::Tap;
            if (!numbersOf(2)) return fail("tap takes X Y");
        } else if (name == "drag") {
            c.kind = Command::Kind::Drag;
            if (!numbersOf(5) || c.numbers[4] < 0) return fail("drag takes X1 Y1 X2 Y2 S");
        } else if (name == "until") {
            c.kind = Command::Kind::Until;
            // The text may contain blanks, so the seconds are split off at the last one: `until
            // Level 5 10` waits up to 10 seconds for "Level 5".
            size_t last = rest.find_last_of(" \t");
            double seconds = 0;
            if (last == std::string::npos || !number(rest.substr(last + 1), seconds) || seconds < 0)
                return fail("until takes TEXT S");
            c.text = trim(rest.substr(0, last));
            c.numbers.push_back(seconds);
            if (c.text.empty()) return fail("until takes TEXT S");
        } else if (name == "tap-text" || name == "type" || name == "expect" || name == "expect-not") {
            c.kind = name == "tap-text" ? Command::Kind::TapText
                     : name == "type"   ? Command::Kind::Type
                     : name == "expect" ? Command::Kind::Expect
                                        : Command::Kind::ExpectNot;
            c.text = rest;
            if (c.text.empty()) return fail(name + " takes a text");
        } else if (name == "key") {
            c.kind = Command::Kind::Key;
            c.text = rest;
            if (c.text != "enter" && c.text != "backspace") return fail("key takes enter or backspace");
        } else if (name == "shot" || name == "texts") {
            c.kind = name == "shot" ? Command::Kind::Shot : Command::Kind::Texts;
            c.text = rest;
            if (!isSafeName(c.text)) return fail(name + " takes a plain file name");
        } else if (name == "measure-cpu") {
            c.kind = Command::Kind::MeasureCpu;
            auto ws = words(rest);
            double seconds = 0;
            if (ws.size() != 2 || !isSafeName(ws[0]) || !number(ws[1], seconds) || seconds <= 0 || seconds > 600)
                return fail("measure-cpu takes NAME S");
            c.text = ws[0];
            c.numbers.push_back(seconds);
        } else if (name == "measure-memory") {
            c.kind = Command::Kind::MeasureMemory;
            c.text = rest;
            if (!isSafeName(c.text)) return fail("measure-memory takes NAME");
        } else if (name == "open") {
            // A screen key with whole-number arguments, for screens whose way in is a
            // screen still to come.
            c.kind = Command::Kind::Open;
            auto ws = words(rest);
            if (ws.empty()) return fail("open takes KEY [N ...]");
            c.text = ws[0];
            for (size_t i = 1; i < ws.size(); ++i) {
                double v = 0;
                // The round trip through an integer drops any fraction, so 2.5 comes back as 2 and
                // is refused while 3 passes.
                if (!number(ws[i], v) || v != double(int64_t(v))) return fail("open takes whole numbers after the key");
                c.numbers.push_back(v);
            }
        } else if (name == "account") {
            c.kind = Command::Kind::Account;
            c.words = words(rest);
            double level = 0;
            // The word count is tested first because words[2] exists only when it is 3.
            if (c.words.size() != 3 || !number(c.words[2], level) || level < 1 || level > 61 ||
                level != double(int(level)))
                return fail("account takes NAME PASSWORD LEVEL (1 to 61)");
            c.numbers.push_back(level);
            // The level now lives in numbers[0], so words is left with just the name and the
            // password, which is how the runner's createAccount() reads them.
            c.words.pop_back();
        } else {
            return fail("unknown command");
        }
        parsed.commands.push_back(std::move(c));
    }
    return parsed;
}

}  // namespace script
