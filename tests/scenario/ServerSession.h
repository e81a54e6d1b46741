// One session of the local server in this process over a role that has done a bit of
// everything, with every message its clients received kept in order; the contract test
// feeds them to the client. Apart from the test so that the server's harness and the
// client's boot, which both teach gtest to print values, never meet in one file.
#pragma once

#include <vector>

#include "engine/Value.h"

namespace scenario {

struct ReceivedMessage {
    int id = 0;
    engine::Value::List values;
    // The answer to a request of the client (same id), not a push.
    bool reply = false;
    // The link it came on (kz::link ids: 1 the game server, 2 the center server).
    int link = 0;
};

struct PlayedSession {
    // False in a tree without the shipped design tables; nothing was played then.
    bool tablesLoaded = false;
    // The first role's record as the server keeps it at the end.
    engine::Value finalRecord;
    std::vector<ReceivedMessage> got;
};

PlayedSession playAWholeSession();

}  // namespace scenario
