/*
 * Turns an award text into a postfix program once, then runs that program for a given rank. The
 * parser appends steps straight to the formula being built, each operator after both its operands,
 * so evaluation needs one value stack and no precedence rules. A refused text yields no formula,
 * and its half-built program is dropped. Clamping and rounding to a whole award happen only in
 * `amount`.
 */
#include "commonData/combatInfo/RankFormula.h"

#include <cmath>
#include <limits>

// Recursive descent over the text, emitting postfix steps. Nesting is bounded so a
// hostile text cannot exhaust the stack, and numbers are bounded so they stay exact.
class RankFormulaParser {
public:
    RankFormulaParser(std::string_view text, std::vector<RankFormula::Step>& out) : text_(text), out_(out) {}

    bool parse(std::string* error) {
        if (!expression(0)) return report(error);
        skipBlanks();
        // A complete expression may still leave text behind: "2 3" stops at the 3 and is refused
        // at position 3.
        if (pos_ != text_.size()) {
            fault("unexpected character");
            return report(error);
        }
        return true;
    }

private:
    static constexpr int MAX_DEPTH = 32;
    // The largest 15-digit number, 999999999999999, is below 2^53, so a double holds it exactly.
    static constexpr size_t MAX_DIGITS = 15;

    using Op = RankFormula::Op;

    void skipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }
    bool peek(char c) {
        skipBlanks();
        return pos_ < text_.size() && text_[pos_] == c;
    }
    // Keeps only the first message, with a position counted from 1, and returns false so a caller
    // can return the call itself.
    bool fault(std::string_view what) {
        if (what_.empty()) {
            what_ = std::string(what) + " at position " + std::to_string(pos_ + 1);
        }
        return false;
    }
    bool report(std::string* error) {
        if (error) *error = what_.empty() ? "not a rank formula" : what_;
        return false;
    }

    // Emitting each operator right after its right-hand term makes equal operators group from the
    // left: "10-3-2" becomes 10 3 - 2 - and gives 5.
    bool expression(int depth) {
        if (depth > MAX_DEPTH) return fault("brackets nested too deeply");
        if (!term(depth)) return false;
        while (peek('+') || peek('-')) {
            Op op = text_[pos_] == '+' ? Op::Add : Op::Sub;
            ++pos_;
            if (!term(depth)) return false;
            out_.push_back({op, 0});
        }
        return true;
    }

    // Products are finished before `expression` emits a sum, so "1+2*3" becomes 1 2 3 * + and
    // gives 7.
    bool term(int depth) {
        if (!factor(depth)) return false;
        while (peek('*') || peek('/')) {
            Op op = text_[pos_] == '*' ? Op::Mul : Op::Div;
            ++pos_;
            if (!factor(depth)) return false;
            out_.push_back({op, 0});
        }
        return true;
    }

    bool bracketed(int depth) {
        if (!peek('(')) return fault("expected \"(\"");
        ++pos_;
        // The only place the depth grows, for plain and math.floor brackets alike: 32 nested pairs
        // pass, a 33rd is refused.
        if (!expression(depth + 1)) return false;
        if (!peek(')')) return fault("expected \")\"");
        ++pos_;
        return true;
    }

    bool factor(int depth) {
        skipBlanks();
        if (pos_ >= text_.size()) return fault("unexpected end");
        char c = text_[pos_];
        // A number is digits only. There is no sign, so "-5" is refused at position 1, and "1.5"
        // is refused at the point.
        if (c >= '0' && c <= '9') {
            size_t start = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
            if (pos_ - start > MAX_DIGITS) return fault("number too long");
            double value = 0;
            for (size_t i = start; i < pos_; ++i) value = value * 10 + (text_[i] - '0');
            out_.push_back({Op::Number, value});
            return true;
        }
        if (c == '(') return bracketed(depth);
        if (word("math.floor")) {
            if (!bracketed(depth)) return false;
            out_.push_back({Op::Floor, 0});
            return true;
        }
        if (word("rank")) {
            out_.push_back({Op::Rank, 0});
            return true;
        }
        return fault("unexpected character");
    }

    // The name `w` at the current position, not followed by more name characters.
    bool word(std::string_view w) {
        if (text_.substr(pos_, w.size()) != w) return false;
        size_t after = pos_ + w.size();
        if (after < text_.size()) {
            char n = text_[after];
            if ((n >= 'a' && n <= 'z') || (n >= 'A' && n <= 'Z') || (n >= '0' && n <= '9') || n == '_' || n == '.')
                return false;
        }
        pos_ = after;
        return true;
    }

    std::string_view text_;
    std::vector<RankFormula::Step>& out_;
    size_t pos_ = 0;
    std::string what_;
};

std::optional<RankFormula> RankFormula::compile(std::string_view text, std::string* error) {
    RankFormula formula;
    formula.text_ = std::string(text);
    RankFormulaParser parser(text, formula.program_);
    if (!parser.parse(error)) return std::nullopt;
    return formula;
}

double RankFormula::evaluate(double rank) const {
    // Postfix programs of a compiled formula never underflow the stack.
    std::vector<double> stack;
    stack.reserve(program_.size());
    for (const Step& s : program_) {
        if (s.op == Op::Number) {
            stack.push_back(s.value);
            continue;
        }
        if (s.op == Op::Rank) {
            stack.push_back(rank);
            continue;
        }
        if (s.op == Op::Floor) {
            stack.back() = std::floor(stack.back());
            continue;
        }
        // The right operand was pushed last and comes off first: "100-rank" at rank 30 has b = 30
        // and a = 100, leaving 70.
        double b = stack.back();
        stack.pop_back();
        double& a = stack.back();
        switch (s.op) {
        case Op::Add: a = a + b; break;
        case Op::Sub: a = a - b; break;
        case Op::Mul: a = a * b; break;
        case Op::Div: a = a / b; break;
        default: break;
        }
    }
    // A default-constructed formula has no steps and evaluates to 0.
    return stack.empty() ? 0 : stack.back();
}

long long RankFormula::amount(long long rank) const {
    double v = evaluate(double(rank));
    if (!(v > 0)) return 0;  // negative amounts and NaN give nothing
    // Converting a double beyond the integer range is undefined, so huge values and the infinity
    // of a division by zero stop at the maximum here.
    if (v >= 9.0e18) return std::numeric_limits<long long>::max();
    return static_cast<long long>(std::floor(v));
}
