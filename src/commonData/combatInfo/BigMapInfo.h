// The world regions: a plain list whose position 1 to 5 is the chapter number. The
// world map draws one button per record at (`x`, `y`); the chapter panel shows `name`.
// The star chests are granted by the server, so their contents travel unread.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct BigMapAward {
    int gold = 0;
    int exp = 0;
    int diamond = 0;
    std::vector<std::pair<std::string, int>> prop;  // PropInfo key and count
};

struct BigMapInfoRow {
    static constexpr std::string_view TABLE = "BigMapInfo";

    int id = 0;  // the position again
    std::string name;
    int x = 0, y = 0;
    BigMapAward award_10, award_20, award_30;
};

using BigMapInfoList = std::vector<BigMapInfoRow>;

// Replaces `out` with the records of res/data/BigMapInfo.json; each `id` must equal its
// 1-based position. On failure `out` is unchanged and `error` names file, record, field.
bool loadBigMapInfo(const std::filesystem::path& dataDir, BigMapInfoList& out, std::string* error);
