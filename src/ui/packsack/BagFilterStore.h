// The bag filter as the settings keep it under `select_type`: the bag reads it when it
// lists its equipment, the filter popup stores what the player ticked.
#pragma once

#include "rules/BagFilter.h"

namespace bagfilter {

// From the settings store (the default when absent or unusable).
BagFilter read();
// Stores the filter as table-literal text and flushes.
void write(const BagFilter& filter);

}  // namespace bagfilter
