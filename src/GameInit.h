// Setting the whole client up, in the one order everything rests on: the common records,
// the channel configuration (whose addresses go to the native network manager at once),
// the text tables, the mutable records, the image catalogue, the managers, the tools, the
// message catalogue, the server link, the design tables and the guide. Every module is
// requested through the registry by its exact path text. The first step that fails ends
// it: nothing after that step runs, and the caller reports where it stopped.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Called with each step's path text (or call, such as "kz.NewNetManager:init") just
// before the step runs.
using GameInitObserver = std::function<void(std::string_view step)>;

// Runs every step; false, with `stoppedAt` naming the failed step, at the first failure.
bool GameInit(const GameInitObserver& observer = {}, std::string* stoppedAt = nullptr);

// Registers every module: the modules' own registrations from start-up's one list
// (GameModules.h), then what has no source file of its own to register it: the design
// tables, from their one list, and stand-ins for the router's keys no screen answers yet;
// each of these only where no module answers to its path. `GameInit` calls it first.
// Safe to call more than once.
void registerApplicationModules();
