#include "ulvo_foldersizethread.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <vector>

namespace
{

class FolderSizeThreadTest : public ::testing::Test
{
protected:
    FolderSizeThreadTest()
    {
        sizes.resultSignal().connect(
            [this](const ulvo::FolderSizeInfo& info)
            {
                std::lock_guard<std::mutex> guard(lock);
                results.push_back(info);
                arrived.notify_all();
            });
        sizes.start();
    }

    ulvo::FolderSizeInfo next()
    {
        std::unique_lock<std::mutex> guard(lock);
        EXPECT_TRUE(arrived.wait_for(guard, std::chrono::seconds(10), [this] { return !results.empty(); }));
        if (results.empty())
            return {};
        ulvo::FolderSizeInfo info = results.front();
        results.erase(results.begin());
        return info;
    }

    void write(const std::string& name, std::size_t bytes)
    {
        const std::filesystem::path path = std::filesystem::path(folder.path(name));
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
    }

    ulvo::testing::FixtureFolder folder;
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<ulvo::FolderSizeInfo> results;
    ulvo::FolderSizeThread sizes;
};

// What `du -sb` counts less the folders' own sizes, and the files as distinct inodes.
ulvo::FolderSizeInfo referenceSize(const std::string& root)
{
    const auto number = [](const std::string& command)
    {
        std::uint64_t sum = 0;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe)
            return sum;
        unsigned long long value = 0;
        while (std::fscanf(pipe, "%llu", &value) == 1)
            sum += value;
        ::pclose(pipe);
        return sum;
    };
    const std::string quoted = "'" + root + "'";
    ulvo::FolderSizeInfo info;
    const std::uint64_t all = number("du -sb " + quoted + " | cut -f1");
    info.totalBytes = all - number("find " + quoted + " -type d -printf '%s\\n'");
    info.fileCount = number("find " + quoted + " ! -type d -printf '%i\\n' | sort -u | wc -l");
    return info;
}

TEST_F(FolderSizeThreadTest, AnEmptyFolderGivesOneResultOfNothing)
{
    write("other/a", 7);
    std::filesystem::create_directories(folder.path("empty"));
    sizes.requestSize(ulvo::fromUtf8(folder.path("empty").c_str()));
    const ulvo::FolderSizeInfo empty = next();
    EXPECT_EQ(empty.totalBytes, 0u);
    EXPECT_EQ(empty.fileCount, 0u);
    // Requests are served in turn: a second empty result would come first.
    sizes.requestSize(ulvo::fromUtf8(folder.path("other").c_str()));
    const ulvo::FolderSizeInfo after = next();
    EXPECT_EQ(after.path, ulvo::fromUtf8(folder.path("other").c_str()));
    EXPECT_EQ(after.totalBytes, 7u);
}

TEST_F(FolderSizeThreadTest, TotalsMatchDuOnTreesWithLinksLoopsAndHardLinks)
{
    namespace stdfs = std::filesystem;
    struct Tree
    {
        const char* name;
        std::function<void(const std::string& root)> make;
    };
    const auto file = [this](const std::string& path, std::size_t bytes)
    {
        stdfs::create_directories(stdfs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
    };
    const std::vector<Tree> trees = {
        {"deep folders",
         [&](const std::string& root)
         {
             std::string at = root;
             for (int depth = 0; depth < 60; ++depth)
             {
                 at += "/d" + std::to_string(depth);
                 file(at + "/f", std::size_t(depth) * 37 + 1);
             }
         }},
        {"links to a file, a folder, nowhere and up",
         [&](const std::string& root)
         {
             file(root + "/big/data", 100000);
             file(root + "/small", 5);
             stdfs::create_symlink(root + "/small", root + "/to-file");
             stdfs::create_directory_symlink(root + "/big", root + "/to-folder");
             stdfs::create_symlink(root + "/missing", root + "/dangling");
             stdfs::create_directory_symlink(root, root + "/big/loop");
         }},
        {"hard links",
         [&](const std::string& root)
         {
             file(root + "/one", 4096);
             stdfs::create_directories(root + "/sub");
             stdfs::create_hard_link(root + "/one", root + "/two");
             stdfs::create_hard_link(root + "/one", root + "/sub/three");
             file(root + "/sub/own", 10);
             file(root + "/zero", 0);
         }},
    };
    for (const Tree& tree : trees)
    {
        const std::string root = folder.path(tree.name);
        stdfs::create_directories(root);
        tree.make(root);
        const ulvo::FolderSizeInfo expected = referenceSize(root);
        sizes.requestSize(ulvo::fromUtf8(root.c_str()));
        const ulvo::FolderSizeInfo measured = next();
        EXPECT_EQ(measured.totalBytes, expected.totalBytes) << tree.name;
        EXPECT_EQ(measured.fileCount, expected.fileCount) << tree.name;
        EXPECT_GT(measured.fileCount, 0u) << tree.name;
    }
}

} // namespace
