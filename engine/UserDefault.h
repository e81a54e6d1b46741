// The user-defaults store: a small key-value file in the user's data folder, for the
// game's local settings. Every write is flushed atomically (temporary file, flush,
// rename), so a crash never leaves a half-written store; a store that cannot be read
// is set aside, reported in the log and replaced by an empty one.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace engine {

class UserDefault {
public:
    // The process-wide store. Its file is <data folder>/UserDefault.json unless a
    // test or the scripted runner points it elsewhere with setFile first.
    static UserDefault& instance();

    // Where the store lives; loads it at once. Used at start-up and by tests.
    void setFile(const std::filesystem::path& file);
    const std::filesystem::path& file() const { return file_; }
    // Keeps everything in memory: nothing is read or written (unit tests).
    void useMemoryOnly();

    std::string getStringForKey(const std::string& key, const std::string& fallback = "") const;
    int getIntegerForKey(const std::string& key, int fallback = 0) const;
    bool getBoolForKey(const std::string& key, bool fallback = false) const;
    bool hasKey(const std::string& key) const;

    // Each setter writes the whole store to disk before it returns; false when the
    // write failed (the value is still kept in memory and the failure logged).
    bool setStringForKey(const std::string& key, const std::string& value);
    bool setIntegerForKey(const std::string& key, int value);
    bool setBoolForKey(const std::string& key, bool value);
    bool deleteValueForKey(const std::string& key);

    // The user's data folder for this program ($XDG_DATA_HOME/herogrid, else
    // ~/.local/share/herogrid), created on demand.
    static std::filesystem::path dataFolder();

    // Writes `bytes` to `file` atomically: a new temporary beside it, flushed and synced,
    // then renamed over the target. Shared with other small stores (key files).
    static bool writeFileAtomically(const std::filesystem::path& file, const std::string& bytes,
                                    bool ownerOnly = false);

private:
    UserDefault() = default;
    void load();
    bool flush();

    using Entry = std::variant<std::string, int, bool>;
    std::map<std::string, Entry> values_;
    std::filesystem::path file_;
    bool memoryOnly_ = false;
    bool loaded_ = false;
};

}  // namespace engine
