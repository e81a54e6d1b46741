/*
 * Keeps one program-wide sink, empty until set, and calls it directly with each raised name.
 */
#include "rules/RuleEvents.h"

#include <utility>

namespace ruleevents {

namespace {
EventSink& sink() {
    static EventSink s;
    return s;
}
}  // namespace

void setSink(EventSink s) { sink() = std::move(s); }

void raise(std::string_view name) {
    if (const EventSink& s = sink()) s(name);
}

}  // namespace ruleevents
