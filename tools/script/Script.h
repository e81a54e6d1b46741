// The script language of herogrid-script: one command a line, `#` at the start of a line
// or after a blank starting a comment. Parsing checks every line before anything runs,
// so a typo fails at once with its line number instead of after minutes of frames.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace script {

struct Command {
    enum class Kind { Wait, Tap, TapText, Drag, Type, Key, Shot, Texts, Expect, ExpectNot, Until, Account, MeasureCpu, MeasureMemory, Open };
    Kind kind = Kind::Wait;
    int line = 0;
    std::string source;             // the line as written, for messages
    std::vector<double> numbers;    // coordinates, seconds, the account's level
    std::string text;               // the text argument, the shot, texts or measurement name, the key
    std::vector<std::string> words; // an account's name and password
};

struct Parsed {
    std::vector<Command> commands;
    std::string error;  // "line N: ..." when a line does not parse
};

Parsed parse(const std::string& source);

// A file name for `shot` and `texts`: letters, digits, '-', '_' and '.', not starting
// with a dot, so nothing is written outside the output folder.
bool isSafeName(const std::string& name);

}  // namespace script
