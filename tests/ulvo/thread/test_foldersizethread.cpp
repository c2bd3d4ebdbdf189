#include "ulvo_foldersizethread.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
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

TEST_F(FolderSizeThreadTest, AnEmptyFolderGivesOneResultOfNothingAndSubfoldersCount)
{
    const ulvo::String root = ulvo::fromUtf8(folder.path("").c_str());
    sizes.requestSize(root);
    const ulvo::FolderSizeInfo empty = next();
    EXPECT_EQ(empty.totalBytes, 0u);
    EXPECT_EQ(empty.fileCount, 0u);

    write("a.bin", 999);
    write("deep/er/b.bin", 1);
    sizes.requestSize(root);
    const ulvo::FolderSizeInfo full = next();
    EXPECT_EQ(full.path, root);
    EXPECT_EQ(full.totalBytes, 1000u);
    EXPECT_EQ(full.fileCount, 2u);
}

} // namespace
