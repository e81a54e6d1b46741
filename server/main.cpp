// herogrid-server: the local stand-in for the game and center servers. Listens on
// loopback only and keeps its accounts in the user's data folder.

#include "engine/Log.h"
#include "server/Server.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

void usage() {
    std::printf(
        "usage: herogrid-server [--login-port N] [--register-port N] [--game-port N] [--center-port N]\n"
        "                       [--data FILE | --memory]\n"
        "Ports default to 18080, 12000, 10010 and 10011; 0 picks a free port.\n"
        "Accounts and progress are kept in the database FILE (default: server.db in the user's\n"
        "data folder); --memory keeps them in memory only.\n");
}

bool portArg(const char* text, uint16_t& out) {
    char* end = nullptr;
    long n = std::strtol(text, &end, 10);
    if (!end || *end || n < 0 || n > 65535) return false;
    out = uint16_t(n);
    return true;
}

// The design tables: res/data beside the program or in a folder above it, or those of
// the installed prefix the program is in.
std::filesystem::path findDesignFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    for (auto dir = ec ? std::filesystem::current_path() : exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (std::filesystem::is_directory(dir / "res" / "data", ec)) return dir / "res" / "data";
        // Installed: the program in <prefix>/bin, the tables in <prefix>/share/herogrid.
        auto installed = dir / "share" / "herogrid" / "res" / "data";
        if (std::filesystem::is_directory(installed, ec)) return installed;
        if (dir == dir.parent_path()) break;
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    herogrid::server::ServerOptions options;
    options.dataFile = herogrid::server::defaultDataFile();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        bool ok = true;
        if (a == "--login-port") ok = (v = next()) && portArg(v, options.loginPort);
        else if (a == "--register-port") ok = (v = next()) && portArg(v, options.registerPort);
        else if (a == "--game-port") ok = (v = next()) && portArg(v, options.gamePort);
        else if (a == "--center-port") ok = (v = next()) && portArg(v, options.centerPort);
        else if (a == "--data") {
            ok = (v = next()) && *v;
            if (ok) options.dataFile = v;
        }
        else if (a == "--memory") options.dataFile.clear();
        else if (a == "--help" || a == "-h") return usage(), 0;
        else ok = false;
        if (!ok) {
            usage();
            return 2;
        }
    }
    options.designFolder = findDesignFolder();
    herogrid::server::Server server(std::move(options));
    if (!server.start()) return 1;
    server.run();
    return 0;
}
