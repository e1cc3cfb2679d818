// The tests' scratch folders (support/scratch.h): where they are made, that a
// passing test's go, and that a failing test keeps its own and names it. The
// failing test is planted in a second run of this program, with a TMPDIR of its
// own, and exists only there.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "scratch.h"

namespace {

namespace fs = std::filesystem;

void write(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

// A failure after two folders have come and gone and while a third is in use:
// only the third is kept.
class PlantedFailure : public ::testing::Test {
    void TestBody() override
    {
        {
            scratch::Folder before("before");
            write(before.path() + "/evidence.txt", "made before the failure");
        }
        EXPECT_TRUE(true);
        scratch::Folder during("during");
        write(during.path() + "/evidence.txt", "what the failure left");
        {
            scratch::Folder passing("passing");
        }
        ADD_FAILURE() << "planted";
    }
};

[[maybe_unused]] const bool planted = std::getenv("QUORVANE_SCRATCH_PLANTED") &&
                                      (::testing::RegisterTest(
                                           "Planted", "FailsWithAFolderInUse", nullptr, nullptr, __FILE__, __LINE__,
                                           []() -> ::testing::Test * { return new PlantedFailure; }),
                                       true);

struct Said {
    int status;
    std::string out;
};

Said runPlanted(const std::string &tmpdir)
{
    const std::string command = "QUORVANE_SCRATCH_PLANTED=1 TMPDIR='" + tmpdir + "' '" +
                                fs::read_symlink("/proc/self/exe").string() + "' --gtest_filter=Planted.* 2>&1";
    Said said{-1, ""};
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return said;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;)
        said.out.append(buffer, n);
    said.status = pclose(p);
    return said;
}

TEST(Scratch, FolderIsMadeUnderTmpdirAndGoesWithAPassingTest)
{
    scratch::Folder own("scratch-test");
    ASSERT_FALSE(own.path().empty());
    const char *kept = std::getenv("TMPDIR");
    const std::string was = kept ? kept : "";
    setenv("TMPDIR", own.path().c_str(), 1);
    std::string made;
    {
        scratch::Folder folder("sample");
        made = folder.path();
        write(made + "/file", "x");
    }
    if (kept)
        setenv("TMPDIR", was.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_EQ(fs::path(made).parent_path(), fs::path(own.path()));
    EXPECT_EQ(fs::path(made).filename().string().rfind("quorvane-sample-", 0), 0u) << made;
    EXPECT_FALSE(fs::exists(made));
    EXPECT_TRUE(fs::is_empty(own.path()));
}

TEST(Scratch, AFailingTestKeepsTheFolderInUseAndNamesIt)
{
    scratch::Folder own("scratch-test");
    ASSERT_FALSE(own.path().empty());
    const Said said = runPlanted(own.path());
    EXPECT_NE(said.status, 0) << said.out;
    EXPECT_NE(said.out.find("planted"), std::string::npos) << said.out;

    // Not std::regex: GCC 12's reads past the end of a table of its own under
    // AddressSanitizer (make check).
    const std::string mark = "kept for a look: ";
    const size_t at = said.out.find(mark);
    ASSERT_NE(at, std::string::npos) << said.out;
    const size_t from = at + mark.size();
    const std::string path = said.out.substr(from, said.out.find_first_of(" \n", from) - from);
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(own.path())) << said.out;
    EXPECT_EQ(fs::path(path).filename().string().rfind("quorvane-during-", 0), 0u) << said.out;
    std::ifstream in(path + "/evidence.txt");
    std::string evidence;
    std::getline(in, evidence);
    EXPECT_EQ(evidence, "what the failure left");

    // Nothing else is left: the folders of before the failure went, as did the
    // one made and dropped while the kept one was in use.
    int left = 0;
    for (const fs::directory_entry &e : fs::directory_iterator(own.path())) {
        ++left;
        EXPECT_EQ(e.path().string(), path);
    }
    EXPECT_EQ(left, 1);
}

} // namespace
