#include "shell_setuphooks.h"

#include "scratch_folder.h"

#include "ulvo_string.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

ulvo::String text(const fs::path& path)
{
    return ulvo::fromUtf8(path.string().c_str());
}

TEST(PathsNameOneFile, FilesByIdentityAndAbsentOnesByTheirNormalisedPath)
{
    const ulvo::testing::ScratchFolder scratch;
    const fs::path& root = scratch.path();
    fs::create_directories(root / "logs" / "sub");
    std::ofstream(root / "logs" / "run.vmf") << "one";
    std::ofstream(root / "logs" / "other.vmf") << "two";
    fs::create_hard_link(root / "logs" / "run.vmf", root / "hard.vmf");
    fs::create_symlink(root / "logs", root / "linked");
    const fs::path previous = fs::current_path();
    fs::current_path(root / "logs" / "sub");

    const struct
    {
        fs::path a;
        fs::path b;
        bool same;
    } cases[] = {
        {root / "logs" / "run.vmf", root / "logs" / "run.vmf", true},
        {root / "logs" / "run.vmf", root / "logs" / "sub" / ".." / "run.vmf", true},
        {root / "logs" / "run.vmf", "../run.vmf", true},
        {root / "logs" / "run.vmf", root / "linked" / "run.vmf", true},
        {root / "logs" / "run.vmf", root / "hard.vmf", true},
        {root / "logs" / "run.vmf", root / "logs" / "other.vmf", false},
        // Gone from the disk: the text decides, once made absolute and normal.
        {root / "logs" / "gone.vmf", root / "logs" / "sub" / ".." / "gone.vmf", true},
        {root / "logs" / "gone.vmf", "../gone.vmf", true},
        {root / "logs" / "gone.vmf", root / "linked" / "gone.vmf", false},
        {root / "logs" / "run.vmf", root / "logs" / "gone.vmf", false},
        {"", "", false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(pathsNameOneFile(text(row.a), text(row.b)), row.same) << row.a << " and " << row.b;

    fs::current_path(previous);
}

} // namespace
