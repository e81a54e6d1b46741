// The one loader and container every design table shares: a table is the JSON file
// res/data/<TableName>.json, {"columns": [names...], "rows": [[cells...], ...]}, whose
// first column "key" holds each row's RowKey. A row struct's own `read` names every
// column it expects, so a missing, mistyped, unknown or repeated column, a key that does
// not repeat the row's number and a key written twice all reject the file with a message
// naming file, row and column. Readers reach rows by key, by counting up from "ID_1", or
// by scanning; nothing is written after loading.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class Value;
}

// "ID_" followed by n in decimal: the key of a row whose number the server sends bare.
std::string rowKey(int64_t n);
// The key that means "none": never looked up, except in the two tables that hold a
// real row under it (AvaterInfo and PvpAwardInfo).
inline constexpr std::string_view NO_ROW = "ID_0";

// Key order of a table: the text before the trailing digits, then those digits as a
// number, so "ID_2" comes before "ID_10". A total order, consistent with equality.
struct RowKeyLess {
    bool operator()(std::string_view a, std::string_view b) const;
};

// Hashes keys as text so a table can be searched with a string_view.
struct RowKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

// How a table's keys are formed from its rows.
enum class KeyForm {
    Number,  // "ID_" followed by the row's `ID`
    Level,   // "LEVEL_" followed by the row's `LEVEL`
    Name,    // "ID_" followed by a name (action sequences)
};

// The column names of a table file, checked once and kept sorted for the row readers.
struct TableHeader {
    std::vector<std::pair<std::string_view, size_t>> sorted;  // name, position in a row
    size_t width = 0;
};

// Reads the columns of one row and remembers the first fault. Columns are required
// unless read with `optional` (a null cell counts as absent); `finish` fails on any
// column that the row type did not read.
class RowReader {
public:
    // A row of a table file: its cells under the file's column names.
    RowReader(std::string_view file, std::string_view key, const TableHeader& header, const engine::Value& cells);
    // A record written as an object, such as a world region.
    RowReader(std::string_view file, std::string_view key, const engine::Value& record);
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    void column(std::string_view name, int& out);
    void column(std::string_view name, double& out);
    void column(std::string_view name, bool& out);
    void column(std::string_view name, std::string& out);
    void column(std::string_view name, std::vector<std::string>& out);
    void column(std::string_view name, std::vector<int>& out);
    void column(std::string_view name, std::vector<double>& out);
    void optional(std::string_view name, std::optional<int>& out);
    void optional(std::string_view name, std::optional<bool>& out);
    void optional(std::string_view name, std::optional<std::string>& out);
    // A nested value the row type decodes itself; nullptr (and a fault) when missing.
    const engine::Value* nested(std::string_view name);
    // Checks a nested value as a whole number, a number or a text, for nested records.
    bool wholeNumber(const engine::Value& v, std::string_view where, int& out);
    bool number(const engine::Value& v, std::string_view where, double& out);
    bool text(const engine::Value& v, std::string_view where, std::string& out);

    void fail(std::string_view column, std::string_view message);
    bool finish();
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& key() const { return key_; }

private:
    struct Member {
        std::string_view name;
        const engine::Value* value;
        bool used;
    };
    const engine::Value* take(std::string_view name, bool required);

    std::string file_;
    std::string key_;
    std::vector<Member> members_;  // sorted by name
    std::string error_;
};

// Reads res/data/<table>.json under `dataDir` and hands each row, with its key, to
// `addRow`; stops at the first fault, which `error` then describes. The "key" column is
// read already when `addRow` sees the row.
using AddRowFn = std::function<bool(std::string key, RowReader& reader)>;
bool readTableFile(const std::filesystem::path& dataDir, std::string_view table, const AddRowFn& addRow,
                   std::string* error);
// Reads a file whose top level is a plain list (no keys), one callback per element with
// its 1-based position and the file's name for messages; the callback sets `error`.
using AddItemFn = std::function<bool(size_t position, const engine::Value& item, const std::string& file,
                                     std::string* error)>;
bool readListFile(const std::filesystem::path& dataDir, std::string_view table, const AddItemFn& addItem,
                  std::string* error);
bool checkRowKey(KeyForm form, std::string_view key, int number, RowReader& reader);

// Rows of one table in key order, with lookup by exact, case-sensitive key.
template <typename Row>
class DesignTable {
public:
    struct Entry {
        std::string key;
        Row row;
    };
    using Entries = std::vector<Entry>;

    // The row under `key`, or nullptr. Keys are compared exactly: "Id_1" is not "ID_1".
    const Row* find(std::string_view key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].row;
    }
    const Row* find(int64_t number) const { return find(rowKey(number)); }
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // The rows "ID_1", "ID_2", ... up to the first missing key, at most `limit` of them.
    std::vector<const Row*> countUp(size_t limit = std::numeric_limits<size_t>::max()) const {
        std::vector<const Row*> rows;
        for (int64_t n = 1; rows.size() < limit; ++n) {
            const Row* row = find(n);
            if (!row) break;
            rows.push_back(row);
        }
        return rows;
    }
    // Every row for which `pred(row)` holds, in key order.
    template <typename Pred>
    std::vector<const Row*> scan(Pred pred) const {
        std::vector<const Row*> rows;
        for (const Entry& e : entries_)
            if (pred(e.row)) rows.push_back(&e.row);
        return rows;
    }

    const Entries& entries() const { return entries_; }
    typename Entries::const_iterator begin() const { return entries_.begin(); }
    typename Entries::const_iterator end() const { return entries_.end(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // Replaces the rows with those of res/data/<Row::TABLE>.json; on failure the table
    // keeps its old rows and `error` names file, row and column.
    bool load(const std::filesystem::path& dataDir, std::string* error) {
        Entries rows;
        bool ok = readTableFile(dataDir, Row::TABLE, [&rows](std::string key, RowReader& reader) {
            Row row;
            Row::read(reader, row);
            if (!reader.finish()) return false;
            if (!checkRowKey(Row::KEY_FORM, key, row.keyNumber(), reader)) return false;
            rows.push_back(Entry{std::move(key), std::move(row)});
            return true;
        }, error);
        if (!ok) return false;
        std::sort(rows.begin(), rows.end(), [](const Entry& a, const Entry& b) { return RowKeyLess{}(a.key, b.key); });
        for (size_t i = 1; i < rows.size(); ++i) {
            if (rows[i].key == rows[i - 1].key) {
                if (error) *error = (dataDir / (std::string(Row::TABLE) + ".json")).string() + ": row " + rows[i].key +
                                    ": key written twice";
                return false;
            }
        }
        std::unordered_map<std::string, size_t, RowKeyHash, std::equal_to<>> index;
        index.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) index.emplace(rows[i].key, i);
        entries_ = std::move(rows);
        index_ = std::move(index);
        return true;
    }
    void clear() {
        entries_.clear();
        index_.clear();
    }

private:
    Entries entries_;
    std::unordered_map<std::string, size_t, RowKeyHash, std::equal_to<>> index_;  // key -> position in entries_
};
