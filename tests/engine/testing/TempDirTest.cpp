// The tests' scratch folders: one per process, private to its owner, under the system's
// temp folder, and a new empty folder inside it at every call.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;
using herogrid::test::freshTempDir;
using herogrid::test::privateTempRoot;

TEST(ScratchFolders, OnePrivateFolderPerProcessAndANewEmptyOneInsideItAtEveryCall) {
    const fs::path& base = privateTempRoot();
    EXPECT_EQ(base.parent_path(), fs::temp_directory_path());  // the private root sits right in the system temp folder (TMPDIR when set)
    std::string name = base.filename().string();
    EXPECT_EQ(name.rfind("herogrid-test-", 0), 0u) << name;
    EXPECT_NE(name, "herogrid-test-XXXXXX") << "the pattern was filled in";
    EXPECT_EQ(fs::status(base).permissions() & fs::perms::all, fs::perms::owner_all) << "mkdtemp's own mode";
    EXPECT_EQ(&privateTempRoot(), &base);

    std::set<fs::path> seen;
    for (const char* asked : {"tables", "tables", "", "a/b"}) {
        SCOPED_TRACE(asked);
        fs::path dir = freshTempDir(asked);
        EXPECT_EQ(dir.parent_path(), base) << "a name with a slash makes no deeper folder";
        EXPECT_TRUE(fs::is_directory(dir));
        EXPECT_TRUE(fs::is_empty(dir));
        EXPECT_TRUE(seen.insert(dir).second) << dir << " was given twice";
    }
}
