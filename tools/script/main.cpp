// herogrid-script SCRIPT OUTDIR [--size W H] [--seed N] [--date YYYYMMDD] [--window]
// Plays a script on the client booted headless against an in-process local server;
// exits non-zero when the script fails.
#include <iostream>

#include "ScriptRunner.h"

int main(int argc, char** argv) {
    script::Options options;
    std::string error;
    if (!script::parseArguments(argc, argv, options, error)) {
        std::cerr << error << "\n"
                  << "usage: herogrid-script SCRIPT OUTDIR [--size W H] [--seed N] [--date YYYYMMDD] [--window]\n";
        return 2;
    }
    return script::run(options);
}
