// The client's start-up sequence, shared by the `herogrid` executable, the scripted runner
// and the tests so that all of them boot the client exactly alike: the native start call,
// the registry's set-up, the design canvas and its fit to the screen, the random seed and
// the splash scene. It runs as one protected step: the first failure is logged with a
// call trace and start-up stops there, with no dialog and no retry (the screen stays
// empty when it stops before the splash scene). The window and the frame loop are the
// caller's.
#pragma once

#include <string>

struct StartupResult {
    bool ok = false;
    // What stopped it, empty on success.
    std::string error;
};

StartupResult runStartup();

// Writes the error and a call trace of the current thread to the log.
void logStartupError(const std::string& error);
