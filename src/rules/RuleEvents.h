// How a rule tells the screens that it changed the player mirror (a stage passed, the
// climb moved): by the named event the screens listen for. The rules know no dispatcher;
// the client's registry hands them its own when it is made, and a program without one
// (the local server, the rules' own tests) simply has no listener.
#pragma once

#include <functional>
#include <string_view>

namespace ruleevents {

using EventSink = std::function<void(std::string_view name)>;

// Replaces the sink; an empty one drops every event.
void setSink(EventSink sink);
// Tells the sink of the named event, if there is one.
void raise(std::string_view name);

}  // namespace ruleevents
