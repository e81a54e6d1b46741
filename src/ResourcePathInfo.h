// `RESOURCE_PATH_INFO`: the resource folders screens build their image paths from, as
// `UI` followed by a file name or a sub-path ("res/image/" + "skill/..."). A constant
// table; nothing reads `RESOURCES`, it is kept beside `UI` as the root of the two.
#pragma once

#include <string_view>

struct ResourcePathInfo {
    struct Folders {
        std::string_view RESOURCES = "res/";
        std::string_view UI = "res/image/";
    };
    Folders DBResources;
};

inline constexpr ResourcePathInfo RESOURCE_PATH_INFO{};
