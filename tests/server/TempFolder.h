// A fresh folder inside the test process's own temp folder, removed with everything in
// it when the test ends, with helpers to read and list what is in it (a database file
// too, through SQLite itself); and a capture of the log meanwhile.
#pragma once

#include "engine/Log.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace herogrid::test {

class TempFolder {
public:
    TempFolder() : path_(freshTempDir("store")) {}
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // The names in the folder that start with `prefix`.
    std::vector<std::string> namesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_)) {
            std::string n = e.path().filename().string();
            if (n.rfind(prefix, 0) == 0) out.push_back(n);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void write(const std::filesystem::path& file, const std::string& text) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }

private:
    std::filesystem::path path_;
};

// Runs `sql` on the database file with SQLite itself; the first column of the first row
// of the last statement, as text ("" when none).
inline std::string rawSql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    std::string out;
    char* error = nullptr;
    auto first = [](void* o, int n, char** values, char**) {
        if (n > 0 && values[0]) *static_cast<std::string*>(o) = values[0];
        return 0;
    };
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), first, &out, &error), SQLITE_OK) << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
    sqlite3_close(db);
    return out;
}

// A full disk for a store's journal while it lives (or until `lift`): the process's file
// size limit is set to the journal's present size, so the next commit cannot write.
class FullJournal {
public:
    explicit FullJournal(const std::filesystem::path& journal) {
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing us
        ::getrlimit(RLIMIT_FSIZE, &before_);
        rlimit full = before_;
        full.rlim_cur = rlim_t(std::filesystem::file_size(journal));
        holds_ = ::setrlimit(RLIMIT_FSIZE, &full) == 0;
    }
    ~FullJournal() { lift(); }
    FullJournal(const FullJournal&) = delete;
    FullJournal& operator=(const FullJournal&) = delete;

    bool holds() const { return holds_; }
    void lift() {
        if (holds_) ::setrlimit(RLIMIT_FSIZE, &before_);
        holds_ = false;
    }

private:
    rlimit before_{};
    bool holds_ = false;
};

}  // namespace herogrid::test
