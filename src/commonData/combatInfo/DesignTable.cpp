/*
 * Reads the design tables' JSON files and checks them strictly. readTableFile parses a file, has
 * readHeader sort the column names once, and wraps each row in a RowReader that it passes to the
 * caller's addRow; readListFile does the simpler walk for files that are plain lists. A row's read
 * function pulls columns by name, and the reader keeps the first error and marks what was used, so
 * that finish() can name a column nobody read. Row callbacks run as the walk goes, so a caller
 * that wants all or nothing must collect rows aside until the walk succeeds.
 */
#include "commonData/combatInfo/DesignTable.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/Value.h"

std::string rowKey(int64_t n) { return "ID_" + std::to_string(n); }

namespace {

// Splits a key into the text before its trailing digits and those digits.
std::pair<std::string_view, std::string_view> splitKey(std::string_view key) {
    // Scans back from the end: "ID_12" gives "ID_" and "12", while "ID_walk" gives the whole key
    // and empty digits.
    size_t end = key.size();
    size_t start = end;
    while (start > 0 && key[start - 1] >= '0' && key[start - 1] <= '9') --start;
    return {key.substr(0, start), key.substr(start)};
}

std::string_view stripZeros(std::string_view digits) {
    // Stops before the last digit, so "007" gives "7" and "000" gives "0"; empty digits stay
    // empty.
    size_t i = 0;
    while (i + 1 < digits.size() && digits[i] == '0') ++i;
    return digits.substr(i);
}

std::string describe(const engine::Value& v) { return v.typeName(); }

bool readWholeFile(const std::filesystem::path& path, std::string& text) {
    // Binary mode hands the parser the file's bytes without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return false;
    text = buffer.str();
    return true;
}

bool parseFile(const std::filesystem::path& file, std::optional<engine::Value>& parsed, std::string* error) {
    std::string text;
    if (!readWholeFile(file, text)) {
        if (error) *error = file.string() + ": cannot be read";
        return false;
    }
    std::string why;
    parsed = engine::Value::fromJson(text, &why);
    if (!parsed) {
        if (error) *error = file.string() + ": not valid JSON: " + why;
        return false;
    }
    return true;
}

// Returns false so that callers can report and leave in one statement; a null error pointer just
// drops the message.
bool fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

bool readHeader(const std::string& file, const engine::Value& columns, TableHeader& header, std::string* error) {
    if (!columns.isList() || columns.size() == 0)
        return fail(error, file + ": \"columns\" must be a list of column names");
    header.width = columns.size();
    for (size_t i = 0; i < header.width; ++i) {
        const engine::Value& name = columns.asList()[i];
        if (!name.isText() || name.asText().empty())
            return fail(error, file + ": column " + std::to_string(i + 1) + " has no name");
        // Keeps the cell position beside the name: "key", "ID", "BUF" sort to BUF 2, ID 1, key 0.
        header.sorted.emplace_back(name.asText(), i);
    }
    // Has to be tested before the sort, which loses the file's order.
    if (header.sorted[0].first != "key") return fail(error, file + ": the first column must be \"key\"");
    // Sorting serves the binary search in take() and puts repeated names next to each other for
    // the check below.
    std::sort(header.sorted.begin(), header.sorted.end());
    for (size_t i = 1; i < header.sorted.size(); ++i)
        if (header.sorted[i].first == header.sorted[i - 1].first)
            return fail(error, file + ": column " + std::string(header.sorted[i].first) + " written twice");
    return true;
}

}  // namespace

// Orders keys by prefix, then by the number at their end, so "ID_9" comes before "ID_10". Numbers
// compare as digit texts, first by length and then digit by digit, so a long one cannot overflow.
bool RowKeyLess::operator()(std::string_view a, std::string_view b) const {
    auto [pa, da] = splitKey(a);
    auto [pb, db] = splitKey(b);
    if (pa != pb) return pa < pb;
    std::string_view na = stripZeros(da), nb = stripZeros(db);
    if (na.size() != nb.size()) return na.size() < nb.size();
    if (na != nb) return na < nb;
    // "ID_07" and "ID_7" are equal as numbers; comparing the raw digits keeps them distinct keys.
    return da < db;
}

// Pairs each column name with its cell. The header is already sorted, so the members come out in
// the order take() needs without sorting per row. The reader holds pointers to the cells, so the
// parsed row must outlive it.
RowReader::RowReader(std::string_view file, std::string_view key, const TableHeader& header,
                     const engine::Value& cells)
    : file_(file), key_(key) {
    const auto& list = cells.asList();
    members_.reserve(header.sorted.size());
    for (const auto& [name, position] : header.sorted)
        if (position < list.size()) members_.push_back(Member{name, &list[position], false});
}

RowReader::RowReader(std::string_view file, std::string_view key, const engine::Value& record)
    : file_(file), key_(key) {
    const auto& map = record.asMap();
    members_.reserve(map.size());
    for (const auto& [k, v] : map) {
        if (const auto* name = std::get_if<std::string>(&k)) members_.push_back(Member{*name, &v, false});
    }
    // A plain record has no shared header, so its names are sorted here for take().
    std::sort(members_.begin(), members_.end(), [](const Member& a, const Member& b) { return a.name < b.name; });
}

// The lookup behind all column reads: finds a member by binary search and marks it used. Null
// means there is nothing to read: an earlier error, an absent column or a nil value. The last two
// are errors only when the column is required.
const engine::Value* RowReader::take(std::string_view name, bool required) {
    if (!ok()) return nullptr;
    auto it = std::lower_bound(members_.begin(), members_.end(), name,
                               [](const Member& m, std::string_view n) { return m.name < n; });
    if (it == members_.end() || it->name != name) {
        if (required) fail(name, "missing column");
        return nullptr;
    }
    // Marked before the nil test, so an optional column written as nil is not reported as unknown
    // by finish().
    it->used = true;
    if (it->value->isNil()) {
        if (required) fail(name, "no value");
        return nullptr;
    }
    return it->value;
}

void RowReader::fail(std::string_view column, std::string_view message) {
    // The first error wins; later ones are often just its consequences. It reads like
    // "BuffInfo.json: row ID_3: column DATA: no value", with the file's path in front.
    if (!ok()) return;
    error_ = file_ + ": row " + key_;
    if (!column.empty()) error_ += ": column " + std::string(column);
    error_ += ": " + std::string(message);
}

// Accepts 3 and 3.0 but refuses 3.5, and leaves out untouched on failure.
bool RowReader::wholeNumber(const engine::Value& v, std::string_view where, int& out) {
    if (v.isInteger() || v.isReal()) {
        double d = v.asReal();
        // The range test must precede the conversion to int, since converting a real that does not
        // fit is undefined.
        if (std::isfinite(d) && std::floor(d) == d && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max()) {
            out = int(v.isInteger() ? v.asInt() : int64_t(d));
            return true;
        }
    }
    fail(where, "expected a whole number, found " + (v.isReal() ? std::string("a fraction or a huge number") : describe(v)));
    return false;
}

bool RowReader::number(const engine::Value& v, std::string_view where, double& out) {
    if (v.isNumber() && std::isfinite(v.asReal())) {
        out = v.asReal();
        return true;
    }
    fail(where, "expected a number, found " + describe(v));
    return false;
}

bool RowReader::text(const engine::Value& v, std::string_view where, std::string& out) {
    if (v.isText()) {
        out = v.asText();
        return true;
    }
    fail(where, "expected a text, found " + describe(v));
    return false;
}

// In this and the other column overloads, a null from take() means the error is already set, so
// out keeps its default.
void RowReader::column(std::string_view name, int& out) {
    if (const auto* v = take(name, true)) wholeNumber(*v, name, out);
}

void RowReader::column(std::string_view name, double& out) {
    if (const auto* v = take(name, true)) number(*v, name, out);
}

void RowReader::column(std::string_view name, bool& out) {
    const auto* v = take(name, true);
    if (!v) return;
    if (v->isBool()) out = v->asBool();
    else fail(name, "expected true or false, found " + describe(*v));
}

void RowReader::column(std::string_view name, std::string& out) {
    if (const auto* v = take(name, true)) text(*v, name, out);
}

void RowReader::column(std::string_view name, std::vector<std::string>& out) {
    const auto* v = take(name, true);
    if (!v) return;
    if (!v->isList()) return fail(name, "expected a list of texts, found " + describe(*v));
    // Clearing makes the list replace what out held. A bad element leaves the earlier ones in
    // place, but the row has failed by then.
    out.clear();
    out.reserve(v->size());
    for (const auto& e : v->asList()) {
        if (!e.isText()) return fail(name, "expected a list of texts, found an element of type " + describe(e));
        out.push_back(e.asText());
    }
}

void RowReader::column(std::string_view name, std::vector<int>& out) {
    const auto* v = take(name, true);
    if (!v) return;
    if (!v->isList()) return fail(name, "expected a list of whole numbers, found " + describe(*v));
    out.clear();
    out.reserve(v->size());
    for (const auto& e : v->asList()) {
        int n = 0;
        // wholeNumber has reported the bad element under the column's name, so a bare return is
        // enough.
        if (!wholeNumber(e, name, n)) return;
        out.push_back(n);
    }
}

void RowReader::column(std::string_view name, std::vector<double>& out) {
    const auto* v = take(name, true);
    if (!v) return;
    if (!v->isList()) return fail(name, "expected a list of numbers, found " + describe(*v));
    out.clear();
    out.reserve(v->size());
    for (const auto& e : v->asList()) {
        double d = 0;
        if (!number(e, name, d)) return;
        out.push_back(d);
    }
}

// Absent or nil leaves out empty, whereas a value of the wrong type still fails the row; the other
// optional overloads work alike.
void RowReader::optional(std::string_view name, std::optional<int>& out) {
    out.reset();
    const auto* v = take(name, false);
    int n = 0;
    if (v && wholeNumber(*v, name, n)) out = n;
}

void RowReader::optional(std::string_view name, std::optional<bool>& out) {
    out.reset();
    const auto* v = take(name, false);
    if (!v) return;
    if (v->isBool()) out = v->asBool();
    else fail(name, "expected true or false, found " + describe(*v));
}

void RowReader::optional(std::string_view name, std::optional<std::string>& out) {
    out.reset();
    const auto* v = take(name, false);
    std::string s;
    if (v && text(*v, name, s)) out = std::move(s);
}

// Hands out the raw value and counts the column as used; checking what lies inside is up to the
// caller.
const engine::Value* RowReader::nested(std::string_view name) { return take(name, true); }

// Call it after the last read: any member not taken by then is an error, which catches misspelt
// columns in the data. Members are in name order, so the first by name is the one reported.
bool RowReader::finish() {
    if (!ok()) return false;
    for (const Member& m : members_) {
        if (!m.used) {
            fail(m.name, "unknown column");
            return false;
        }
    }
    return true;
}

// Checks that a key agrees with the number in its row. The result is the reader's overall state,
// so an error from earlier also gives false.
bool checkRowKey(KeyForm form, std::string_view key, int number, RowReader& reader) {
    switch (form) {
    case KeyForm::Number:
        // Compares the exact text, so number 7 matches "ID_7" but not "ID_07".
        if (key != rowKey(number)) reader.fail("ID", "the key does not repeat the row's number " + std::to_string(number));
        break;
    case KeyForm::Level:
        if (key != "LEVEL_" + std::to_string(number))
            reader.fail("LEVEL", "the key does not repeat the row's level " + std::to_string(number));
        break;
    case KeyForm::Name:
        // The size test demands at least one character after "ID_"; the number plays no part in
        // this form.
        if (key.size() <= 3 || key.substr(0, 3) != "ID_") reader.fail("", "a key must be \"ID_\" followed by a name");
        break;
    }
    return reader.ok();
}

bool readTableFile(const std::filesystem::path& dataDir, std::string_view table, const AddRowFn& addRow,
                   std::string* error) {
    const std::filesystem::path path = dataDir / (std::string(table) + ".json");
    const std::string file = path.string();
    std::optional<engine::Value> parsed;
    if (!parseFile(path, parsed, error)) return false;
    // Exactly these two entries are allowed, so a third one is refused rather than ignored.
    if (!parsed->isMap() || parsed->size() != 2 || !(*parsed)["columns"].isList() || !(*parsed)["rows"].isList())
        return fail(error, file + ": expected {\"columns\": [...], \"rows\": [...]}");
    TableHeader header;
    if (!readHeader(file, (*parsed)["columns"], header, error)) return false;
    size_t position = 0;
    for (const auto& row : (*parsed)["rows"].asList()) {
        ++position;
        const std::string where = file + ": row " + std::to_string(position) + " of the list";
        if (!row.isList()) return fail(error, where + ": expected a list of cells, found " + describe(row));
        // An empty row has no first cell to refer to; the nil value stands in and fails the key
        // test below.
        const engine::Value& key = row.asList().empty() ? engine::nilValue() : row.asList()[0];
        if (!key.isText() || key.asText().empty()) return fail(error, where + ": its \"key\" is not a text");
        // Comes after the key test so that the message can name the row by its key, and before the
        // reader, which would skip columns without a cell.
        if (row.size() != header.width)
            return fail(error, file + ": row " + key.asText() + ": " + std::to_string(row.size()) + " cells for " +
                                   std::to_string(header.width) + " columns");
        RowReader reader(file, key.asText(), header, row);
        // Marks the key column as used; otherwise finish() would report "key" as unknown.
        reader.nested("key");
        if (!addRow(key.asText(), reader)) {
            // Prefers the reader's own message; the general one covers an addRow that refuses a
            // row without setting an error.
            return fail(error, reader.ok() ? file + ": row " + key.asText() + ": rejected" : reader.error());
        }
    }
    return true;
}

bool readListFile(const std::filesystem::path& dataDir, std::string_view table, const AddItemFn& addItem,
                  std::string* error) {
    const std::filesystem::path file = dataDir / (std::string(table) + ".json");
    std::optional<engine::Value> parsed;
    if (!parseFile(file, parsed, error)) return false;
    if (!parsed->isList()) return fail(error, file.string() + ": expected a list of records, found " + describe(*parsed));
    size_t position = 0;
    for (const auto& item : parsed->asList()) {
        ++position;
        // The callback receives the caller's error pointer and must fill it itself, since nothing
        // is added here when it refuses an item.
        if (!addItem(position, item, file.string(), error)) return false;
    }
    return true;
}
