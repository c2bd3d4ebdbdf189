#include "shell_peakcache.h"

#include "../../fixtures/fixture_folder.h"

#include "ulvo_datetime.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace
{

namespace stdfs = std::filesystem;

TEST(PeakCacheSize, BytesGrowIntoKilobytesMegabytesAndGigabytesOnly)
{
    struct Case
    {
        std::uint64_t bytes;
        std::uint64_t files;
        const wchar_t* text;
    };
    for (const Case& c : {Case{999, 3, L"999.00 B in 3 files."}, Case{1000, 1, L"1000.00 B in 1 files."},
                          Case{1001, 1, L"1.00 KB in 1 files."}, Case{2500000, 7, L"2.50 MB in 7 files."},
                          Case{5000000000000ULL, 9, L"5000.00 GB in 9 files."}})
        EXPECT_EQ(ryn::cacheSizeText(c.bytes, c.files), c.text) << c.bytes;
    EXPECT_EQ(ryn::cacheAgeTicks(1), 864000000000LL);
    EXPECT_EQ(ryn::cacheAgeTicks(5), -1);
}

// A cache with files of known ages and a link out of it.
class ClearCacheTest : public ::testing::Test
{
protected:
    ClearCacheTest() : cache(stdfs::path(folder.path("cache"))), outside(stdfs::path(folder.path("outside")))
    {
        stdfs::create_directories(cache);
        stdfs::create_directories(outside);
    }

    // Written `hours` ago.
    stdfs::path file(const stdfs::path& path, int hours)
    {
        stdfs::create_directories(path.parent_path());
        std::ofstream(path) << "peak";
        const timespec when{time(nullptr) - hours * 3600, 0};
        const timespec times[2] = {when, when};
        EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        return path;
    }
    bool clear(std::uint64_t age)
    {
        std::atomic<bool> running{true};
        return ryn::clearCacheFolder(ulvo::fromUtf8(cache.c_str()), ulvo::currentFileTime() - age, running,
                                     [this](double f) { reports.push_back(f); });
    }

    ulvo::testing::FixtureFolder folder;
    stdfs::path cache;
    stdfs::path outside;
    std::vector<double> reports;
};

TEST_F(ClearCacheTest, OldFilesGoWithTheSubfoldersTheyLeaveEmptyAndLinksLeadNowhere)
{
    const stdfs::path fresh = file(cache / "log1" / "fresh", 1);
    const stdfs::path old = file(cache / "log1" / "old", 48);
    file(cache / "log2" / "old", 48);
    const stdfs::path target = file(outside / "precious", 48);
    stdfs::create_directory_symlink(outside, cache / "away");
    stdfs::create_symlink(target, cache / "log1" / "link");

    ASSERT_TRUE(clear(ryn::cacheAgeTicks(1)));
    EXPECT_TRUE(stdfs::exists(fresh)) << "written within the day";
    EXPECT_FALSE(stdfs::exists(old));
    EXPECT_FALSE(stdfs::exists(cache / "log2")) << "left empty";
    EXPECT_TRUE(stdfs::exists(target)) << "never reached through a link";
    EXPECT_TRUE(stdfs::is_symlink(cache / "log1" / "link"));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 1.0);

    ASSERT_TRUE(clear(ryn::cacheAgeTicks(0)));
    EXPECT_FALSE(stdfs::exists(fresh)) << "all items";
    EXPECT_TRUE(stdfs::exists(target));
}

TEST_F(ClearCacheTest, AClearedRunningFlagStopsAtOnceAndAMissingCacheIsNothingToDo)
{
    const stdfs::path old = file(cache / "old", 48);
    std::atomic<bool> running{false};
    EXPECT_FALSE(ryn::clearCacheFolder(ulvo::fromUtf8(cache.c_str()), ulvo::currentFileTime(), running,
                                       [this](double f) { reports.push_back(f); }));
    EXPECT_TRUE(stdfs::exists(old));
    EXPECT_TRUE(reports.empty());
    stdfs::remove_all(cache);
    EXPECT_TRUE(clear(0));
}

} // namespace
