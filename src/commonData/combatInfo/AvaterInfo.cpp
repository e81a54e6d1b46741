/*
 * Turns a row's nested list of step records into typed motions. read() takes the list from the row
 * reader and passes each record to readStep, which checks it against the fields its kind allows.
 * The first fault stops the row.
 */
#include "commonData/combatInfo/AvaterInfo.h"

#include <string>

#include "engine/Value.h"

namespace {

bool readStep(RowReader& r, const engine::Value& v, size_t position, ActionStep& step) {
    const std::string where = "steps[" + std::to_string(position) + "]";
    if (!v.isMap()) {
        // Indexed directly by _type, so entry 0 is only padding; kinds 4 to 6 carry nothing beyond
        // their time.
        r.fail(where, "expected a step record");
        return false;
    }
    // The fields each kind carries besides `_type` and `time`.
    static const std::vector<std::string_view> FIELDS[8] = {
        {}, {"dx", "dy"}, {"r"}, {"s"}, {}, {}, {}, {"dr", "dg", "db"},
    };
    // wholeNumber reports a value of the wrong form itself, so the "missing" message is left for
    // an absent field.
    const engine::Value* type = v.find("_type");
    if (!type || !r.wholeNumber(*type, where + "._type", step._type)) {
        if (r.ok()) r.fail(where, "missing _type");
        return false;
    }
    // Must come before the FIELDS lookup below, which has entries for 0 to 7 only.
    if (step._type < 1 || step._type > 7) {
        r.fail(where + "._type", "a step kind is 1 to 7");
        return false;
    }
    const engine::Value* time = v.find("time");
    if (!time || !r.number(*time, where + ".time", step.time)) {
        if (r.ok()) r.fail(where, "missing time");
        return false;
    }
    const auto& fields = FIELDS[step._type];
    // The row reader counts "steps" as one column and does not look inside it, so a misspelt field
    // has to be caught here.
    for (const auto& [k, value] : v.asMap()) {
        const auto* name = std::get_if<std::string>(&k);
        if (!name || *name == "_type" || *name == "time") continue;
        bool known = false;
        for (auto f : fields) known = known || f == *name;
        if (!known) {
            r.fail(where + "." + (name ? *name : std::string("?")), "unknown field for this step kind");
            return false;
        }
    }
    // No field has a fallback: a move with dx but no dy is refused.
    for (auto f : fields) {
        const engine::Value* field = v.find(f);
        // The last branch stands for "db"; a new field name needs its own test here or it would
        // land in step.db.
        double* out = f == "dx" ? &step.dx : f == "dy" ? &step.dy : f == "r" ? &step.r : f == "s" ? &step.s
                    : f == "dr" ? &step.dr : f == "dg" ? &step.dg : &step.db;
        if (!field) {
            r.fail(where + "." + std::string(f), "missing field");
            return false;
        }
        if (!r.number(*field, where + "." + std::string(f), *out)) return false;
    }
    return true;
}

}  // namespace

void AvaterInfoRow::read(RowReader& r, AvaterInfoRow& row) {
    r.optional("bShakeScreen", row.bShakeScreen);
    const engine::Value* steps = r.nested("steps");
    if (!steps) return;
    if (!steps->isList()) return r.fail("steps", "expected a list of steps");
    row.steps.clear();
    size_t position = 0;
    for (const auto& v : steps->asList()) {
        ActionStep step;
        // Raised before the call, so messages count from 1: the first step is "steps[1]".
        if (!readStep(r, v, ++position, step)) return;
        row.steps.push_back(step);
    }
}
