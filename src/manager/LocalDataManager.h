// The settings that survive a restart, kept in the engine's user-defaults store; every
// write is flushed before it returns. The saved password ("user_pwd") never reaches the
// store in clear: it is sealed with a random per-install key kept in a file of its own
// beside the store, readable by its owner only, and a value that does not open under that
// key reads as empty. Nothing here writes a password or a key to the log.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/Value.h"

class LocalDataManager {
public:
    // The keys of the whole client, with the defaults their readers pass.
    static constexpr const char* kBackgroundMusic = "b_background_music";  // flag, default true
    static constexpr const char* kSoundMusic = "b_sound_music";            // flag, default true
    static constexpr const char* kUserName = "user_name";                  // text, default ""
    static constexpr const char* kUserPassword = "user_pwd";               // text, default "", sealed
    static constexpr const char* kSelectType = "select_type";              // table literal text
    static constexpr const char* kShenqingType = "shenqing_type";          // table literal text
    // The bag filter's default: every equipment slot and every quality shown.
    static constexpr const char* kSelectTypeDefault =
        "{\n    equip_t = {true,true,true,true,true,true},\n    equip_s = {true,true,true,true,true},\n}";
    // The guild join condition's default: by application.
    static constexpr const char* kShenqingTypeDefault = "{\n    shenqing_t = {false,true},\n}";
    // The novice guide keeps its next step (an integer, default 1) under this key,
    // straight in the store.
    static std::string guideProgressKey(const std::string& roleName) { return roleName + "_vqIsSkipGuide"; }

    // "user_pwd" is sealed and opened here transparently; every other key is stored as is.
    std::string getStringForKey(const std::string& key, const std::string& fallback = "") const;
    // Stores and flushes; returns the text. An absent value stores nothing and returns nothing.
    std::optional<std::string> setStringForKey(const std::string& key, std::optional<std::string> value);
    int getIntegerForKey(const std::string& key, int fallback = 0) const;
    std::optional<int> setIntegerForKey(const std::string& key, std::optional<int> value);
    bool getBoolForKey(const std::string& key, bool fallback = false) const;
    std::optional<bool> setBoolForKey(const std::string& key, std::optional<bool> value);

    // A setting kept as table literal text, parsed; the parsed default text when the key is
    // absent or its text does not parse.
    engine::Value getTableForKey(const std::string& key, const std::string& defaultText) const;

    // Where the password key lives: beside the store file. Empty while the store is kept
    // in memory only (the key is then kept in memory for the life of the process).
    static std::filesystem::path keyFile();
};
