/*
 * Makes one private scratch root for the process with mkdtemp and hands out numbered folders
 * inside it; the root appears on the first call that needs it and is deleted with its contents at
 * normal exit.
 */
#include "TempDir.h"

#include <stdlib.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace herogrid::test {

namespace {

class ProcessDir {
public:
    ProcessDir() {
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / "herogrid-test-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so the buffer has to be writable and afterwards
        // holds the real folder name.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("no private temp folder could be made under " + base.string());
        path_ = pattern;
    }
    ~ProcessDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ProcessDir(const ProcessDir&) = delete;
    ProcessDir& operator=(const ProcessDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

const fs::path& privateTempRoot() {
    static const ProcessDir dir;
    return dir.path();
}

fs::path freshTempDir(std::string_view name) {
    static std::atomic<unsigned> next{0};
    std::string base(name.empty() ? std::string_view("scratch") : name);
    for (char& c : base)
        if (c == '/' || c == '\\') c = '_';
    for (;;) {
        fs::path candidate = privateTempRoot() / (base + "-" + std::to_string(next++));
        std::error_code ec;
        // An existing folder gives false with no error, so the loop goes on to the next number; a
        // real error throws instead of looping for ever.
        if (fs::create_directory(candidate, ec)) return candidate;
        if (ec) throw std::runtime_error("cannot make " + candidate.string() + ": " + ec.message());
    }
}

}  // namespace herogrid::test
