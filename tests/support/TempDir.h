// Scratch folders for tests. ctest runs every test as its own process and two builds can
// run their suites side by side on one machine, so a fixed name under the system's temp
// folder is shared by whoever runs at the same moment: one test's half-written file is
// another's input. Every file a test writes goes under the folder of its own process.
#pragma once

#include <filesystem>
#include <string_view>

namespace herogrid::test {

// This process's own folder: made on first use with mkdtemp under the system's temp
// folder (TMPDIR is honoured) and removed with everything in it when the process ends.
// A test that cannot have it fails rather than write elsewhere.
const std::filesystem::path& privateTempRoot();

// A new, empty folder inside `privateTempRoot()` that no earlier call returned, named after
// `name` for whoever looks at a left-over folder of a crashed run.
std::filesystem::path freshTempDir(std::string_view name = "scratch");

}  // namespace herogrid::test
