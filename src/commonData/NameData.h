// The two word lists from which leader creation draws a random role name: Chinese
// transliterations of Western personal names, a first part and a second part, joined
// with no separator. Game content, read-only; the leader-creation screen loads it
// through the registry when it is built.
#pragma once

#include <string>
#include <vector>

class NameData {
public:
    NameData();

    std::vector<std::string> man_name_first;
    std::vector<std::string> man_name_last;

    // One entry of each list, each drawn uniformly with the game's random generator.
    std::string randomRoleName() const;
};
