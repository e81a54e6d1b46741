/*
 * Converts between values and text, and does small sums on points, seconds and scaled numbers,
 * keeping no state between calls. Settings text makes a round trip: the writers recurse through a
 * value and append to one string, and the parser walks such text with a single position and
 * rebuilds the value. Both sides share one nesting limit and number lists from 1. A parse failure
 * travels up as false or an empty optional, and the public method logs the reason and offset. The
 * printf-style filler reads each directive itself and gives snprintf a spec rebuilt from checked
 * pieces, not the caller's format.
 */
#include "tools/LuaTool.h"

#include "engine/Time.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <numbers>

#include "engine/Log.h"
#include "tools/Saturating.h"

using engine::Value;

namespace {

// The settings text's number form: up to 14 significant digits, no point for whole numbers.
std::string numberText(double d) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14g", d);
    return buffer;
}

// Declared ahead because writeRecord and writeValue call each other, once per nesting level.
void writeValue(std::string& out, const Value& v, int depth);

// Each entry ends in a comma, the last one too, so a list of 5 and 7 becomes {[1] = 5,[2] = 7,}
// and the parser accepts that closing comma. An empty list and an empty map both give {}, which
// reads back as an empty map.
void writeRecord(std::string& out, const Value& v, int depth) {
    out += '{';
    auto entry = [&](const std::string& key, const Value& e) {
        out += key;
        writeValue(out, e, depth + 1);
    };
    if (v.isList()) {
        int64_t index = 1;
        for (const Value& e : v.asList()) entry("[" + numberText(double(index++)) + "] = ", e);
    } else {
        for (const auto& [key, e] : v.asMap()) {
            if (const auto* n = std::get_if<int64_t>(&key)) entry("[" + numberText(double(*n)) + "] = ", e);
            else entry("[\"" + std::get<std::string>(key) + "\"] = ", e);
        }
    }
    out += '}';
}

void writeValue(std::string& out, const Value& v, int depth) {
    switch (v.type()) {
    case Value::Type::Integer: out += numberText(double(v.asInt())) + ","; return;
    // A real with no fraction is written without a point, 3.0 as 3, so it reads back as an
    // integer.
    case Value::Type::Real:
        // inf and nan have no literal the parse could read back.
        out += std::isfinite(v.asReal()) ? numberText(v.asReal()) + "," : "nil,";
        return;
    case Value::Type::Text:
        if (v.asText().find_first_of("\"\\") != std::string::npos)
            engine::logOnce("tableToString.quote", "table text: a text holding a quote or backslash will not read back");
        out += "\"" + v.asText() + "\",";
        return;
    case Value::Type::Bool: out += v.asBool() ? " true," : " false,"; return;
    case Value::Type::List:
    case Value::Type::Map:
        // The outermost record has depth 0, so depths 0 to 31 are written and a record at 32
        // becomes nil. The parser counts the same 32 levels from 1, so the nesting written here
        // stays within what it accepts.
        if (depth >= LuaTool::kMaxTableDepth) {
            out += "nil,";
            return;
        }
        writeRecord(out, v, depth);
        out += ',';
        return;
    case Value::Type::Nil: out += "nil,"; return;
    }
}

// Plain ASCII ranges, because the <cctype> tests depend on the locale and are undefined for
// negative char values.
bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }

// The plain parse of a table literal text. Recursive descent over a tiny grammar; it
// builds values only and has no way to run anything.
class TableParser {
public:
    // Keeps a view, not a copy, so the text must outlive the parser.
    explicit TableParser(std::string_view text) : s_(text) {}

    // Runs once per parser: neither the position nor the error is reset.
    std::optional<Value> parse() {
        skip();
        Value record;
        // Only looks at the brace, since parseRecord steps over it itself.
        if (!peek('{')) return failed("the text is not a record");
        if (!parseRecord(record, 1)) return std::nullopt;
        skip();
        // Blanks may follow the closing brace, but `{} + 1` is refused as a whole instead of
        // yielding its first part.
        if (pos_ != s_.size()) return failed("text after the record");
        return record;
    }

    const std::string& error() const { return error_; }
    // After a failure this is where reading stopped, which for an unterminated text is its opening
    // quote.
    size_t position() const { return pos_; }

private:
    // The first reason recorded stays, so a caller further up cannot replace the precise cause
    // with a vaguer one.
    std::optional<Value> failed(const char* why) {
        if (error_.empty()) error_ = why;
        return std::nullopt;
    }
    bool fail(const char* why) {
        failed(why);
        return false;
    }

    void skip() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    bool peek(char c) const { return pos_ < s_.size() && s_[pos_] == c; }
    // Skips blanks before it looks, which peek does not. On a mismatch the blanks stay consumed
    // but the character does not.
    bool eat(char c) {
        skip();
        if (!peek(c)) return false;
        ++pos_;
        return true;
    }

    // Expects the position on the opening brace. The depth check comes before any reading, which
    // also bounds the recursion through parseField and parseValue, and so the stack that a text of
    // nothing but braces can use.
    bool parseRecord(Value& out, int depth) {
        if (depth > LuaTool::kMaxTableDepth) return fail("records nested too deeply");
        ++pos_;  // '{'
        Value::Map fields;
        int64_t nextIndex = 1;
        for (;;) {
            skip();
            if (pos_ >= s_.size()) return fail("unterminated record");
            if (peek('}')) {
                ++pos_;
                break;
            }
            if (!parseField(fields, nextIndex, depth)) return false;
            skip();
            if (eat(',')) continue;
            // The closing brace is left for the top of the loop, so the last entry may end with or
            // without a comma.
            if (peek('}')) continue;
            return fail("expected a comma or the end of the record");
        }
        out = normalised(std::move(fields));
        return true;
    }

    // Reads one entry, with its key in brackets, as a bare name or absent. The key stays empty for
    // a positional value and gets its number only after the value has been read.
    bool parseField(Value::Map& fields, int64_t& nextIndex, int depth) {
        std::optional<Value::Key> key;
        if (peek('[')) {
            ++pos_;
            skip();
            if (peek('"')) {
                std::string text;
                if (!parseText(text)) return false;
                key = Value::Key(std::move(text));
            } else {
                Value number;
                if (!parseNumber(number)) return false;
                // Judged by value and not by spelling: parseNumber turns 1.0 and 1e2 into
                // integers, so both work as keys, while 1.5 does not.
                if (!number.isInteger()) return fail("a key that is not a whole number");
                key = Value::Key(number.asInt());
            }
            if (!eat(']')) return fail("expected ]");
            if (!eat('=')) return fail("expected =");
        } else if (pos_ < s_.size() && isNameStart(s_[pos_])) {
            size_t start = pos_;
            while (pos_ < s_.size() && isNameChar(s_[pos_])) ++pos_;
            std::string_view name = s_.substr(start, pos_ - start);
            if (name == "true" || name == "false" || name == "nil") {
                // These words are never bare keys. In `{true = 1}` the flag is taken as entry 1
                // and the equals sign then fails the record.
                pos_ = start;  // a positional flag or nil, read as a value below
            } else {
                if (!eat('=')) return fail("a name without =");
                key = Value::Key(std::string(name));
            }
        }
        skip();
        Value value;
        if (!parseValue(value, depth)) return false;
        // Bracketed keys do not move the counter, so `{[1] = 5, 7}` puts 7 at key 1 over the 5.
        if (!key) key = Value::Key(nextIndex++);
        // A nil uses up its position all the same: `{nil, 5}` holds only key 2 and stays a map.
        // For a repeated key the last entry wins, and a last entry of nil removes the earlier one.
        if (value.isNil()) fields.erase(*key);
        else fields.insert_or_assign(*key, std::move(value));
        return true;
    }

    // Chooses by the first character alone, so the caller must have skipped blanks. A nested
    // record is the one case that raises the depth.
    bool parseValue(Value& out, int depth) {
        if (pos_ >= s_.size()) return fail("a value is missing");
        char c = s_[pos_];
        if (c == '{') return parseRecord(out, depth + 1);
        if (c == '"') {
            std::string text;
            if (!parseText(text)) return false;
            out = Value(std::move(text));
            return true;
        }
        if (c == '-' || isDigit(c)) return parseNumber(out);
        if (isNameStart(c)) {
            size_t start = pos_;
            while (pos_ < s_.size() && isNameChar(s_[pos_])) ++pos_;
            std::string_view word = s_.substr(start, pos_ - start);
            if (word == "true") out = Value(true);
            else if (word == "false") out = Value(false);
            else if (word == "nil") out = Value();
            else return fail("a name where a value belongs");
            return true;
        }
        return fail("not a value");
    }

    // Starts on the opening quote and ends at the very next one. A backslash is an ordinary
    // character here.
    bool parseText(std::string& out) {
        size_t end = s_.find('"', pos_ + 1);
        if (end == std::string_view::npos) return fail("unterminated text");
        out.assign(s_.substr(pos_ + 1, end - pos_ - 1));
        pos_ = end + 1;
        return true;
    }

    // Marks out the number by hand before converting it, so the accepted spelling is set here: an
    // optional minus, at least one digit, then an optional fraction and exponent. A leading plus
    // or point is refused.
    bool parseNumber(Value& out) {
        size_t start = pos_;
        if (peek('-')) ++pos_;
        size_t digits = pos_;
        while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
        if (pos_ == digits) return fail("expected a number");
        bool whole = true;
        if (peek('.')) {
            whole = false;
            ++pos_;
            while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
        }
        if (peek('e') || peek('E')) {
            whole = false;
            ++pos_;
            if (peek('+') || peek('-')) ++pos_;
            size_t exponent = pos_;
            while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
            if (pos_ == exponent) return fail("an exponent without digits");
        }
        // Stops a number from ending in the middle of a word: 0x10, 12abc and 1.2.3 all fail here
        // instead of being read as 0, 12 and 1.2.
        if (pos_ < s_.size() && (isNameChar(s_[pos_]) || s_[pos_] == '.')) return fail("a malformed number");
        const char* b = s_.data() + start;
        const char* e = s_.data() + pos_;
        // Whole digits go straight to int64_t, which keeps figures exact beyond 2^53. Those too
        // large for it fall through and are read as a double.
        if (whole) {
            int64_t n = 0;
            auto [p, ec] = std::from_chars(b, e, n);
            if (ec == std::errc() && p == e) {
                out = Value(n);
                return true;
            }
        }
        double d = 0;
        auto [p, ec] = std::from_chars(b, e, d);
        if (ec != std::errc() || p != e || !std::isfinite(d)) return fail("a number out of range");
        // One number type on the writing side: whole values read back as whole numbers.
        if (std::floor(d) == d && std::fabs(d) < 9007199254740992.0) out = Value(int64_t(d));
        else out = Value(d);
        return true;
    }

    // A record keyed exactly 1..n is a list.
    static Value normalised(Value::Map fields) {
        // An empty record could be either kind and is settled as a map.
        if (fields.empty()) return Value(Value::Map{});
        int64_t expected = 1;
        for (const auto& [key, e] : fields) {
            const auto* n = std::get_if<int64_t>(&key);
            // The count goes up with the walk, so this relies on the map giving its number keys in
            // ascending order. Keys 1, 2, 3 make a list; a gap, a text key or a start other than 1
            // keeps the map.
            if (!n || *n != expected) return Value(std::move(fields));
            ++expected;
        }
        Value::List list;
        list.reserve(fields.size());
        for (auto& [key, e] : fields) list.push_back(std::move(e));
        return Value(std::move(list));
    }

    std::string_view s_;
    size_t pos_ = 0;
    std::string error_;
};

// One printf directive, parsed: flags, width, precision and conversion.
struct Directive {
    std::string flags;
    std::string width;
    std::string precision;  // with its point, or empty
    char conversion = 0;
    // Flags 0, width 5 and conversion d with the modifier ll give %05lld. The modifier must match
    // the C type passed to printed, or snprintf reads the argument wrongly.
    std::string spec(const char* lengthModifier) const {
        return "%" + flags + width + precision + lengthModifier + conversion;
    }
};

template <class T>
std::string printed(const std::string& spec, T value) {
    // The first call only measures. The buffer gets one byte more for the terminator snprintf
    // writes, and the resize then drops it.
    int n = std::snprintf(nullptr, 0, spec.c_str(), value);
    if (n < 0) return {};
    std::string out(size_t(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), spec.c_str(), value);
    out.resize(size_t(n));
    return out;
}

}  // namespace

std::optional<Value> LuaTool::json2table(std::string_view json) {
    auto v = Value::fromJson(json);
    // The parser's message quotes the input, which may be a token: log only the size.
    if (!v) engine::log("json2table: not valid JSON (", json.size(), " bytes), dropped");
    return v;
}

std::string LuaTool::tableToString(const Value& record) {
    std::string out;
    // The caller still gets text that can be read back: {} parses as an empty map.
    if (!record.isMap() && !record.isList()) {
        engine::log("tableToString: a ", record.typeName(), " is not a record");
        return "{}";
    }
    writeRecord(out, record, 0);
    return out;
}

std::optional<Value> LuaTool::stringToTable(std::string_view text) {
    // Exactly 65536 bytes are still read; one more is refused before any parsing.
    if (text.size() > kMaxTableText) {
        engine::log("table text: not read (", text.size(), " bytes is too long)");
        return std::nullopt;
    }
    TableParser parser(text);
    auto record = parser.parse();
    if (!record) engine::log("table text: not read (", parser.error(), " at offset ", parser.position(), ")");
    return record;
}

void LuaTool::printTable(const Value& record) { engine::logLine(tableToString(record)); }

double LuaTool::distanceTwoCp(engine::Vec2 p1, engine::Vec2 p2) {
    double dx = double(p2.x) - double(p1.x);
    double dy = double(p2.y) - double(p1.y);
    return std::sqrt(dx * dx + dy * dy);
}

double LuaTool::angleTwoCp(engine::Vec2 p1, engine::Vec2 p2) {
    double d = distanceTwoCp(p1, p2);
    // Equal points have no direction, and the division below would give not-a-number.
    if (d == 0) return 0;
    // Rounding can push the ratio just past 1, where acos has no result.
    double cosine = std::clamp((double(p2.y) - double(p1.y)) / d, -1.0, 1.0);
    double elevation = 90.0 - std::acos(cosine) * 180.0 / std::numbers::pi;
    // Elevation runs from -90 (down) to 90 (up) and cannot tell left from right, so the x order
    // decides. Down-right has elevation -45 and gives 45; up-left has 45 and gives -135. Equal x
    // takes the second branch: straight up is 90 - 180 = -90, straight down -270.
    double angle = p1.x < p2.x ? -elevation : elevation - 180.0;
    return angle == 0 ? 0.0 : angle;  // no negative zero
}

LuaTool::HoursMinutesSeconds LuaTool::secondTohsm(double seconds) {
    if (!std::isfinite(seconds)) return {};
    // Unlike std::fmod, the result takes the sign of b, so minutes and seconds are not negative.
    // 3725.5 gives 1, 2 and 5.5, while -1 gives -1, 59 and 59, which still adds up to -1.
    auto floorMod = [](double a, double b) { return a - std::floor(a / b) * b; };
    HoursMinutesSeconds out;
    out.hours = saturating::toInt(std::floor(seconds / 3600.0));
    out.minutes = saturating::toInt(floorMod(std::floor(seconds / 60.0), 60.0));
    out.seconds = floorMod(seconds, 60.0);
    return out;
}

// The engine's clock, so a date fixed for a test or a scripted run reaches every
// daily rule.
std::string LuaTool::getYMD() { return engine::Clock::todayYmd(); }

int64_t LuaTool::floorTimesHundredths(int64_t value, int64_t hundredths) {
    // The product of two 64-bit numbers fits in 128 bits, so only the final quotient needs a range
    // check.
    __int128 product = __int128(value) * hundredths;
    __int128 quotient = product / 100;
    // Division drops the fraction toward zero: -1 at 115 is -115 / 100 = -1, and the step down
    // makes it -2.
    if (product % 100 != 0 && product < 0) --quotient;  // toward minus infinity
    if (quotient > INT64_MAX) return INT64_MAX;
    if (quotient < INT64_MIN) return INT64_MIN;
    return int64_t(quotient);
}

std::string LuaTool::format(std::string_view fmt, const Value::List& args) {
    std::string out;
    size_t next = 0;
    size_t i = 0;
    // Copies from the percent sign up to the current i, so i must already stand past the
    // directive. The log key comes from the reason, not from the format.
    auto keepAsWritten = [&](size_t start, const char* why) {
        out.append(fmt.substr(start, i - start));
        engine::logOnce(std::string("format.") + why, std::string("format: ") + why + ", the directive is kept as written");
    };
    while (i < fmt.size()) {
        char c = fmt[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        size_t start = i++;
        if (i < fmt.size() && fmt[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        Directive d;
        while (i < fmt.size() && std::string_view("-+ #0").find(fmt[i]) != std::string_view::npos) d.flags += fmt[i++];
        while (i < fmt.size() && isDigit(fmt[i]) && d.width.size() < 3) d.width += fmt[i++];
        if (i < fmt.size() && fmt[i] == '.') {
            d.precision += fmt[i++];
            while (i < fmt.size() && isDigit(fmt[i]) && d.precision.size() < 4) d.precision += fmt[i++];
        }
        // Reached by a text such as 50%, whose last sign stays in the output.
        if (i >= fmt.size()) {
            keepAsWritten(start, "an unfinished directive");
            break;
        }
        d.conversion = fmt[i++];
        if (std::string_view("diuxXofFeEgGs").find(d.conversion) == std::string_view::npos) {
            keepAsWritten(start, "an unknown directive");
            continue;
        }
        if (next >= args.size()) {
            keepAsWritten(start, "a value is missing");
            continue;
        }
        // The value is used up even when it does not fit, so later directives keep their own
        // values: if the first of two does not fit %d/%d and the second is 5, the result is %d/5.
        const Value& arg = args[next++];
        switch (d.conversion) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            auto number = arg.toNumber();
            // The bound lies just under 2^63, so magnitudes below it fit long long.
            if (!number || std::fabs(*number) >= 9.2e18) {
                keepAsWritten(start, "a value is not a whole number");
                break;
            }
            // A fraction is cut off toward zero, 3.9 to 3. The unsigned conversions then show a
            // negative number as its 64-bit pattern, -1 under %x as sixteen f.
            long long whole = (long long)std::trunc(*number);
            if (d.conversion == 'd' || d.conversion == 'i') out += printed(d.spec("ll"), whole);
            else out += printed(d.spec("ll"), (unsigned long long)whole);
            break;
        }
        case 's': {
            auto text = (arg.isText() || arg.isNumber()) ? arg.toText() : std::nullopt;
            if (!text) {
                keepAsWritten(start, "a value is not a text");
                break;
            }
            out += printed(d.spec(""), text->c_str());
            break;
        }
        default: {
            auto number = arg.toNumber();
            if (!number) {
                keepAsWritten(start, "a value is not a number");
                break;
            }
            out += printed(d.spec(""), *number);
            break;
        }
        }
    }
    return out;
}
