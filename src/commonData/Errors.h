// The hint texts `STRINGS.errors`, keyed by hint code: what the hint layer shows for a
// code. Codes up to 151 are the table's classic rows; the codes from 182 up are the
// feature screens' own refusals and confirmations. A few codes are the client's own
// additions (generic failure, registration form checks), named below so callers never
// repeat the numbers. Read-only once loaded.
#pragma once

#include <map>
#include <string>

class Errors {
public:
    // A reply whose status says "refused" where the screen has no refusal text of its own.
    static constexpr int kGenericFailure = 900;
    // Registration: a field of the form is empty.
    static constexpr int kRegisterEmptyField = 901;
    // Registration: the confirmation differs from the password.
    static constexpr int kRegisterPasswordMismatch = 902;

    Errors();

    // The text of a code; null when the table has none (the hint layer then shows nothing).
    const std::string* text(int code) const;
    const std::map<int, std::string>& all() const { return texts_; }

private:
    std::map<int, std::string> texts_;
};
