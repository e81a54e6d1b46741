// What a screen needs of the server link: a request to the game server or the center
// server with the one callback its reply runs. `NetManager` is the game's link; a test
// hands a screen a link of its own that records what the screen sends and answers as it
// likes, so the screen is tested without the native module or a server.
#pragma once

#include <functional>

#include "engine/Value.h"

class ServerLink {
public:
    using Values = engine::Value::List;
    // Called with the message id and the values of the reply.
    using Callback = std::function<void(int messageId, const Values& values)>;

    virtual ~ServerLink() = default;
    // To the game server; without a callback the message is a notify.
    virtual void send(Callback callback, int messageId, Values values = {}) = 0;
    // To the center server.
    virtual void send2Center(Callback callback, int messageId, Values values = {}) = 0;
    // Whether a reply to the id is still awaited (a screen sends no second request then).
    virtual bool hasPendingCallback(int messageId) const = 0;
};
