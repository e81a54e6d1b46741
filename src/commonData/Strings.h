// The text table `STRINGS`: the font every label uses, every word a screen shows (titles,
// captions, field names, prompts, formats), and (as its member `errors`) the hint texts
// by code. Most entries are one text; a few are an ordered list of fragments. Read-only
// once loaded; screens read it through `texts::get` (tools/Texts.h) or `Global::getStr`,
// and the font straight from `TYPE`. Keys are named by the screen, then the meaning.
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
    // The text under `key`; the text under "default" and one log line per key when the
    // table lacks the key or holds a list there, so a lost key is never an empty label.
    const std::string& text(std::string_view key) const;
    const std::map<std::string, TextEntry, std::less<>>& entries() const { return entries_; }

private:
    std::map<std::string, TextEntry, std::less<>> entries_;
};
