// The text table `STRINGS`: the font every label uses, the texts of the entry forms, the
// sweep prompt and the battle countdown format, and (as its member `errors`) the hint
// texts by code. Most entries are one text; a few are an ordered list of fragments.
// Read-only once loaded; screens read it through `Global::getStr` or, for the font,
// straight from `TYPE`.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Errors;

// One entry of the text table: a text, or a list of text fragments kept in order.
class TextEntry {
public:
    TextEntry(std::string text) : text_(std::move(text)) {}
    TextEntry(std::vector<std::string> pieces) : pieces_(std::move(pieces)), list_(true) {}

    bool isList() const { return list_; }
    // The text; empty for a list entry.
    const std::string& text() const { return text_; }
    // The fragments; empty for a text entry.
    const std::vector<std::string>& pieces() const { return pieces_; }
    bool operator==(const TextEntry&) const = default;

private:
    std::string text_;
    std::vector<std::string> pieces_;
    bool list_ = false;
};

class Strings {
public:
    Strings();

    // The TrueType font of every label, confirm-box text and entry-form field.
    std::string TYPE;
    // The hint texts by code, attached by the start-up sequence.
    std::shared_ptr<const ::Errors> errors;

    // The entry under `key`; null when the table lacks it.
    const TextEntry* find(std::string_view key) const;
    const std::map<std::string, TextEntry, std::less<>>& entries() const { return entries_; }

private:
    std::map<std::string, TextEntry, std::less<>> entries_;
};
