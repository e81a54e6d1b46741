// The scripted headless runner: boots the client exactly as the `herogrid` program does,
// on the offscreen backend, against the local stand-in server started in-process on free
// ports, and plays a script on it. Runs repeat exactly: every frame first pumps the
// server and the client's links until both are idle, the random generator is seeded,
// the local date is fixed, game time advances 1/60 s a frame, and the settings store
// and its key file live in the output folder, started empty.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "Script.h"

namespace script {

struct Options {
    std::filesystem::path script;
    std::filesystem::path outDir;
    int width = 768;
    int height = 1136;
    uint32_t seed = 1;
    // YYYYMMDD; empty for today.
    std::string date;
    // Draws in a real window (a display is needed) instead of the offscreen surface.
    bool window = false;
};

// Parses the command line; false (with a message in `error`) on a usage fault.
bool parseArguments(int argc, char** argv, Options& options, std::string& error);

// Boots, runs the script and tears down; 0 when every command passed, 1 when one failed,
// 2 when the script, the output folder or the start-up could not be used.
int run(const Options& options);

// A booted client kept open for a caller that steps the frames itself (the benchmarks):
// the same boot, frames and commands as a run, with the script given as text.
class Session {
public:
    explicit Session(Options options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Boots with the accounts `source` makes and plays it; false when the script does not
    // parse, the client does not start or a command fails (the reason on stderr).
    bool start(const std::string& source);
    // Plays more commands on the running client; false when one fails.
    bool play(const std::string& source);
    // One frame: the links settle, then the Director steps 1/60 s.
    void frame();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace script
