// The client's one list of module registrations. Every module the registry hands out (the
// registry's own records and managers, the tools, the dialogs, the server link, the guide
// and every screen) is registered by one function at the end of its own source file,
// named after the file (`registerHomeLayer` in ui/home/HomeLayer.cpp), and start-up calls
// them all from this list before its first look-up. A module file nobody lists is never
// registered, so tools/module_list.py fails the checks on a registration function that
// is not on the list, and a test fails on a screen key whose screen is missing.
#pragma once

// Registers every module with the registry, once per process: later calls do nothing.
void registerGameModules();
