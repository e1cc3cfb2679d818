// A test's scratch folder, under TMPDIR (/tmp where it is unset). It goes when it
// goes out of use, unless a failure was recorded while it was in use: then it is
// kept, with what the test or the program put in it, and the failure names it.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace scratch {

// Failures recorded so far in the running test; none outside one.
inline int failuresSoFar()
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return 0;
    int n = 0;
    for (int i = 0; i < test->result()->total_part_count(); ++i)
        n += test->result()->GetTestPartResult(i).failed();
    return n;
}

inline std::string root()
{
    const char *tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

class Folder {
public:
    // Made as TMPDIR/quorvane-<what>-XXXXXX, private to this user (as Wayland's
    // runtime folder must be).
    explicit Folder(const std::string &what)
    {
        std::string name = root() + "/quorvane-" + what + "-XXXXXX";
        if (mkdtemp(name.data()))
            path_ = name;
        else
            ADD_FAILURE() << "cannot make a scratch folder " << name << ": " << std::strerror(errno);
        failuresBefore_ = failuresSoFar();
    }
    ~Folder()
    {
        if (path_.empty())
            return;
        // Counted here rather than asked of the test as a whole, so that of a
        // table's runs only the ones that failed keep theirs.
        if (failuresSoFar() > failuresBefore_) {
            ADD_FAILURE() << "kept for a look: " << path_;
        } else {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    const std::string &path() const { return path_; }

private:
    std::string path_;
    int failuresBefore_ = 0;
};

} // namespace scratch
