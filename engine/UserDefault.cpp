/*
 * Keeps the settings in a map and mirrors it to one JSON file. The first call of instance() loads
 * the default file; setFile swaps both the path and the contents. Setters change the map and then
 * have the whole of it written through a temporary file, while getters read only the map and
 * answer with the fallback when the stored type is not the one asked for.
 */
#include "engine/UserDefault.h"

#include "engine/Log.h"
#include "engine/Value.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

UserDefault& UserDefault::instance() {
    static UserDefault store;
    if (!store.loaded_ && !store.memoryOnly_) {
        store.file_ = dataFolder() / "UserDefault.json";
        store.load();
    }
    return store;
}

std::filesystem::path UserDefault::dataFolder() {
    std::filesystem::path base;
    // A variable that is set but empty counts as unset, and the temporary folder serves when
    // neither gives a path.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::filesystem::path(home) / ".local/share";
    else base = std::filesystem::temp_directory_path();
    auto folder = base / "herogrid";
    std::error_code ec;
    // A failure is not reported here; it shows later, when a write into the folder fails.
    std::filesystem::create_directories(folder, ec);
    return folder;
}

void UserDefault::setFile(const std::filesystem::path& file) {
    file_ = file;
    memoryOnly_ = false;
    load();
}

void UserDefault::useMemoryOnly() {
    memoryOnly_ = true;
    loaded_ = true;
    values_.clear();
    file_.clear();
}

void UserDefault::load() {
    // Set before anything can fail, so a missing or unreadable file also counts as loaded and
    // instance() does not try again on every call.
    loaded_ = true;
    values_.clear();
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string error;
    auto parsed = in ? Value::fromJson(buffer.str(), &error) : std::nullopt;
    if (!parsed || !parsed->isMap()) {
        auto aside = file_;
        // The suffix is the current time in seconds, as in "UserDefault.json.corrupt-1700000000".
        // The file has to move away because the next flush would rename a new store over it.
        aside += ".corrupt-" + std::to_string(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
        std::filesystem::rename(file_, aside, ec);
        log("settings: the store ", file_.string(), " could not be read (", error.empty() ? "not an object" : error,
            "); kept aside as ", aside.filename().string(), " and started empty");
        return;
    }
    for (const auto& [key, v] : parsed->asMap()) {
        const auto* name = std::get_if<std::string>(&key);
        if (!name) continue;
        // Reals, lists, maps and nulls have no place in an Entry and are skipped, so the next
        // flush writes the file without them.
        if (v.isBool()) values_[*name] = v.asBool();
        else if (v.isInteger()) values_[*name] = int(v.asInt());
        else if (v.isText()) values_[*name] = v.asText();
    }
}

bool UserDefault::writeFileAtomically(const std::filesystem::path& file, const std::string& bytes, bool ownerOnly) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // A new temporary of its own each time (mkstemp: created, never opened through a
    // link, owner-only from the start): a stale one or a link planted at a fixed name
    // would hand over its mode or its target.
    std::string tmpName = file.string() + ".tmp-XXXXXX";
    // The call fills in the X's inside tmpName itself. The temporary sits in the target's folder
    // so that the rename stays within one file system, which an atomic replacement needs.
    int fd = ::mkostemp(tmpName.data(), O_CLOEXEC);
    if (fd < 0) return false;
    std::filesystem::path tmp = tmpName;
    // The temporary starts out readable by its owner alone; files that need no such limit are
    // opened to other readers before any byte is written.
    if (!ownerOnly && ::fchmod(fd, 0644) != 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    const char* p = bytes.data();
    size_t left = bytes.size();
    bool ok = true;
    while (left > 0) {
        // A write may take only part of the bytes: if 4096 of 10000 go through, the loop comes
        // round with 5904 left.
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) { ok = false; break; }
        p += n;
        left -= size_t(n);
    }
    // The bytes must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    ok = ok && ::fsync(fd) == 0;
    // The close stands first in the test so that the descriptor is released even after a failed
    // write.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmp.c_str(), file.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

bool UserDefault::flush() {
    // In memory mode there is nothing to write, so the setters report success.
    if (memoryOnly_) return true;
    Value out{Value::Map{}};
    for (const auto& [k, v] : values_) {
        std::visit([&](const auto& x) { out.set(k, Value(x)); }, v);
    }
    if (!writeFileAtomically(file_, out.toJson())) {
        log("settings: could not write ", file_.string());
        return false;
    }
    return true;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // A value of another type counts as missing: a key holding the integer 5 gives the fallback
    // here, though hasKey says true.
    if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

int UserDefault::getIntegerForKey(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const auto* i = std::get_if<int>(&it->second)) return *i;
    return fallback;
}

bool UserDefault::getBoolForKey(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const auto* b = std::get_if<bool>(&it->second)) return *b;
    return fallback;
}

bool UserDefault::hasKey(const std::string& key) const { return values_.count(key) != 0; }

bool UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    values_[key] = value;
    return flush();
}
bool UserDefault::setIntegerForKey(const std::string& key, int value) {
    values_[key] = value;
    return flush();
}
bool UserDefault::setBoolForKey(const std::string& key, bool value) {
    values_[key] = value;
    return flush();
}
bool UserDefault::deleteValueForKey(const std::string& key) {
    // Erasing a key that is not there is no error, and the store is still written.
    values_.erase(key);
    return flush();
}

}  // namespace engine
