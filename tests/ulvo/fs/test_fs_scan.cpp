#include "string_printer.h"
#include "test_fs_support.h"
#include "ulvo_fs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

using ulvo::String;
namespace fs = ulvo::fs;

struct Recorder
{
    std::vector<String> errors;
    int progress = 0;
    // Clears the run flag once this many progress calls have come.
    int stopAfter = -1;
    fs::RunFlag* running = nullptr;

    fs::ScanErrorCallback errorCallback()
    {
        return {this, [](void* self, const String& message)
                { static_cast<Recorder*>(self)->errors.push_back(message); }};
    }
    fs::ScanProgressCallback progressCallback()
    {
        return {this, [](void* context)
                {
                    auto* self = static_cast<Recorder*>(context);
                    if (++self->progress == self->stopAfter)
                        self->running->store(false);
                }};
    }
};

class FsScanTest : public ::testing::Test
{
protected:
    String root() const { return ulvo::fromUtf8(folder_.path().c_str()); }
    String path(const std::string& relative) const { return root() + "/" + ulvo::fromUtf8(relative.c_str()); }

    std::vector<String> sorted(std::vector<String> paths) const
    {
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    bool scan(const String& folder, const String& patterns, std::vector<String>& out, bool recursive = true)
    {
        return fs::scanFolder(folder, patterns, out, recursive, &running_, recorder_.errorCallback(),
                              recorder_.progressCallback());
    }

    testsupport::TempFolder folder_;
    fs::RunFlag running_{true};
    Recorder recorder_;
};

TEST_F(FsScanTest, FiltersByPatternsOnTheWholePath)
{
    folder_.write("a.vmf");
    folder_.write("b.KPO");
    folder_.write("c.txt");
    folder_.write("vmf.d/inner.txt");
    std::vector<String> out;
    ASSERT_TRUE(fs::scanFolder(root(), "*.vmf;*.kpo", out));
    EXPECT_EQ(sorted(out), (std::vector<String>{path("a.vmf"), path("b.KPO")}));

    out.clear();
    ASSERT_TRUE(fs::scanFolder(root() + "/", "*", out));
    EXPECT_EQ(sorted(out), (std::vector<String>{path("a.vmf"), path("b.KPO"), path("c.txt")}));

    out.clear();
    ASSERT_TRUE(fs::scanFolder(root() + " \t", "*vmf.d*", out, true, nullptr));
    EXPECT_EQ(out, std::vector<String>{path("vmf.d/inner.txt")});
}

TEST_F(FsScanTest, RecursiveScanListsFilesBeforeSubfolders)
{
    folder_.write("x.txt");
    folder_.write("s/y.txt");
    folder_.write("s/t/z.txt");
    folder_.write("u/w.txt");
    std::vector<String> out{"kept"};
    ASSERT_TRUE(scan(root(), "*.txt", out));
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], "kept");
    EXPECT_EQ(out[1], path("x.txt"));
    const auto at = [&](const std::string& relative)
    { return std::find(out.begin(), out.end(), path(relative)) - out.begin(); };
    EXPECT_LT(at("s/y.txt"), at("s/t/z.txt"));
    EXPECT_LT(at("s/t/z.txt"), static_cast<long>(out.size()));
    EXPECT_LT(at("u/w.txt"), static_cast<long>(out.size()));
    EXPECT_TRUE(recorder_.errors.empty());
    EXPECT_GT(recorder_.progress, 0);

    std::vector<String> flat;
    ASSERT_TRUE(scan(root(), "*", flat, false));
    EXPECT_EQ(flat, std::vector<String>{path("x.txt")});
}

TEST_F(FsScanTest, MissingEmptyAndBadFolders)
{
    std::vector<String> out{"kept"};
    EXPECT_FALSE(scan(path("missing"), "*", out));
    EXPECT_EQ(out, std::vector<String>{"kept"});
    ASSERT_EQ(recorder_.errors.size(), 1u);
    EXPECT_EQ(recorder_.errors[0], "Folder not found \"" + path("missing") + "/\".\n");

    folder_.write("file.txt");
    EXPECT_FALSE(scan(path("file.txt"), "*", out));
    EXPECT_EQ(recorder_.errors.size(), 2u);

    std::filesystem::create_directory(folder_.path() / "empty");
    EXPECT_TRUE(scan(path("empty"), "*", out));
    EXPECT_EQ(out, std::vector<String>{"kept"});

    EXPECT_FALSE(scan("", "*", out));
    EXPECT_FALSE(scan(" \t", "*", out));
    EXPECT_EQ(recorder_.errors.size(), 2u);

    // Without an error callback nothing is reported, and the result is the same.
    EXPECT_FALSE(fs::scanFolder(path("missing"), "*", out));
}

TEST_F(FsScanTest, UnreadableFolderIsReportedAndSkipped)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the super-user";
    folder_.write("locked/secret.txt");
    folder_.write("open.txt");
    chmod((folder_.path() / "locked").c_str(), 0);
    std::vector<String> out;
    EXPECT_TRUE(scan(root(), "*", out));
    chmod((folder_.path() / "locked").c_str(), 0700);
    EXPECT_EQ(out, std::vector<String>{path("open.txt")});
    ASSERT_EQ(recorder_.errors.size(), 1u);
    EXPECT_TRUE(ulvo::startsWith(recorder_.errors[0], "An error occurred whilst attempting to scan \"" +
                                                          path("locked") + "/\".\nSystem error (" +
                                                          String::number(EACCES) + "): Permission denied"));
}

TEST_F(FsScanTest, OtherErrorsAreReportedAndEndTheListing)
{
    std::filesystem::create_symlink(folder_.path() / "loop2", folder_.path() / "loop1");
    std::filesystem::create_symlink(folder_.path() / "loop1", folder_.path() / "loop2");
    std::vector<String> out;
    EXPECT_TRUE(scan(path("loop1"), "*", out));
    EXPECT_TRUE(out.empty());
    ASSERT_EQ(recorder_.errors.size(), 1u);
    const String expected = "An error occurred whilst attempting to scan \"" + path("loop1") +
                            "/\".\nSystem error (" + String::number(ELOOP) + "): ";
    EXPECT_TRUE(ulvo::startsWith(recorder_.errors[0], expected)) << ulvo::toUtf8(recorder_.errors[0]);
    EXPECT_GT(recorder_.errors[0].length(), expected.length());
}

TEST_F(FsScanTest, RunFlagCancels)
{
    for (int i = 0; i < 10; ++i)
        folder_.write("sub" + std::to_string(i) + "/f.txt");
    std::vector<String> out{"kept"};
    running_ = false;
    EXPECT_FALSE(scan(root(), "*", out));
    EXPECT_EQ(recorder_.progress, 0);

    running_ = true;
    recorder_.running = &running_;
    recorder_.stopAfter = 7;
    EXPECT_FALSE(scan(root(), "*", out));
    EXPECT_EQ(recorder_.progress, 7);
    EXPECT_EQ(out, std::vector<String>{"kept"});
    EXPECT_TRUE(recorder_.errors.empty());
}

TEST_F(FsScanTest, LinksAreFollowedOnce)
{
    folder_.write("real/f.txt");
    std::filesystem::create_directory_symlink(folder_.path() / "real", folder_.path() / "alias");
    std::filesystem::create_directory_symlink(folder_.path(), folder_.path() / "real" / "loop");
    std::filesystem::create_symlink(folder_.path() / "gone", folder_.path() / "dangling");
    std::vector<String> out;
    ASSERT_TRUE(scan(root(), "*", out));
    // The dangling link is listed as a file; the real folder is scanned once, through whichever
    // name the listing met first.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], path("dangling"));
    EXPECT_TRUE(out[1] == path("real/f.txt") || out[1] == path("alias/f.txt")) << ulvo::toUtf8(out[1]);
}

TEST_F(FsScanTest, ListFoldersMatchesNames)
{
    folder_.write("Alpha/x");
    folder_.write("another/x");
    folder_.write("beta/x");
    folder_.write("alpha.txt");
    std::vector<String> out{"kept"};
    EXPECT_TRUE(fs::listFolders(root(), "a*", out, &running_));
    EXPECT_EQ(sorted(out), (std::vector<String>{path("Alpha"), path("another"), "kept"}));

    out.clear();
    EXPECT_TRUE(fs::listFolders(root(), "*", out, nullptr));
    EXPECT_EQ(out.size(), 3u);

    out.clear();
    EXPECT_TRUE(fs::listFolders(root(), "zeta*", out, nullptr));
    EXPECT_TRUE(out.empty());

    EXPECT_FALSE(fs::listFolders(path("missing"), "*", out, nullptr, recorder_.errorCallback()));
    EXPECT_EQ(recorder_.errors.size(), 1u);

    running_ = false;
    EXPECT_FALSE(fs::listFolders(root(), "*", out, &running_));
}

} // namespace
