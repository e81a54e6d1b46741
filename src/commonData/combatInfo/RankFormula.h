// The amount texts of the arena award table: a whole number, or an arithmetic
// expression in the name `rank` built from whole numbers, + - * /, brackets and
// math.floor(...). A text is compiled once when its table loads and is never handed to
// a script engine; anything outside that form is refused at load time, so a bad award
// text cannot reach a screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class RankFormula {
public:
    RankFormula() = default;

    // The compiled formula, or nothing with `error` saying where the text goes wrong.
    static std::optional<RankFormula> compile(std::string_view text, std::string* error = nullptr);

    // The value with `rank` bound to the given rank; exact division, floor towards minus
    // infinity, 64-bit floating point throughout. May be negative, NaN or infinite (a
    // division by zero): callers that need an amount use `amount`.
    double evaluate(double rank) const;
    // The value as an award amount: rounded down, never below 0 (NaN counts as 0).
    long long amount(long long rank) const;

    const std::string& text() const { return text_; }

private:
    enum class Op : unsigned char { Number, Rank, Add, Sub, Mul, Div, Floor };
    struct Step {
        Op op;
        double value;
    };
    friend class RankFormulaParser;

    std::string text_;
    std::vector<Step> program_;  // postfix order
};
