// The shipped design data under res/data, loaded once for the table tests. The tests use
// instances of their own, not the process globals, which other suites may set up
// differently; a load failure is kept in `error` for every test to report.
#pragma once

#include <filesystem>
#include <string>

#include "commonData/ImageInfo.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "commonData/combatInfo/SignInInfo.h"

struct ShippedTables {
    CombatInfo combat;
    ImageInfoTable images;
    SignInInfo signIn;
    std::string error;  // empty when everything loaded

    static const std::filesystem::path& dataDir() {
        static const std::filesystem::path dir = std::filesystem::path(HEROGRID_SOURCE_DIR) / "res" / "data";
        return dir;
    }

    static const ShippedTables& get() {
        static const ShippedTables tables = [] {
            ShippedTables t;
            if (t.images.load(dataDir(), &t.error) && t.combat.load(dataDir(), &t.error)) t.signIn.load(dataDir(), &t.error);
            return t;
        }();
        return tables;
    }
};
