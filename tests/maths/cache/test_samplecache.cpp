/*
 * Checks a cache that stores values by 64-bit index and records which index runs are filled. The
 * first tests pin how runs join, where reads stop and which index counts as the last one cached;
 * later ones lower the process-wide limits to move storage between memory and temporary files and
 * to provoke refusals. At the end a randomised model replays writes, reads and drops against a
 * std::map, in memory and on file. Tests that change limits declare the scope object before their
 * caches, so the caches are destroyed before the old limits return.
 */
#include "maths_samplecache.h"
#include "test_support.h"

#include "ulvo_fs_query.h"
#include "ulvo_tempfile.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace
{

using Cache8 = ryn::SampleCache<std::uint64_t>;
using RangeList = std::vector<Cache8::Range>;

// Sets the process-wide limits for one test and puts the defaults back.
class SampleCacheLimitsScope
{
public:
    SampleCacheLimitsScope() : m_saved(ryn::sampleCacheLimits()) {}
    ~SampleCacheLimitsScope() { ryn::sampleCacheLimits() = m_saved; }
    ryn::SampleCacheLimits& operator*() { return ryn::sampleCacheLimits(); }
    ryn::SampleCacheLimits* operator->() { return &ryn::sampleCacheLimits(); }

private:
    // Held by value: a reference would follow the test's own changes and there would be nothing to
    // restore.
    ryn::SampleCacheLimits m_saved;
};

// Global because the plain function below has no other way to receive the amount a test wants
// reported.
std::uint64_t g_injectedFreeSpace = 0;

bool injectedFreeSpace(const ulvo::String&, std::uint64_t& free)
{
    free = g_injectedFreeSpace;
    return true;
}

// Reports that the query itself failed, which must give a different message from a query that
// succeeds with too little space.
bool failingFreeSpace(const ulvo::String&, std::uint64_t&)
{
    return false;
}

ulvo::String cacheFolderForTest()
{
    // The temporary path ends in a separator, while the error messages name the folder without it.
    ulvo::String folder = ulvo::fs::tempPath();
    folder.RemoveLast();
    return folder;
}

// Stores ten times the index one entry at a time, so a value read back shows which index it came
// from.
void writeIndices(Cache8& cache, std::initializer_list<std::uint64_t> indices)
{
    for (const std::uint64_t index : indices)
        cache.write(index, index * 10);
}

TEST(SampleCache, WritesJoinTouchingRuns)
{
    struct Case
    {
        std::initializer_list<std::uint64_t> writes;
        RangeList ranges;
    };
    // Ranges are written as start and length. In the longest case 1 to 3 and 5 to 7 exist as two
    // runs until the last write, 4, touches both and leaves {1, 7}. Writing 9 three times must
    // still count one entry.
    const Case cases[] = {
        {{5}, {{5, 1}}},        {{5, 6}, {{5, 2}}},
        {{5, 6, 4}, {{4, 3}}},  {{10, 8}, {{8, 1}, {10, 1}}},
        {{10, 8, 9}, {{8, 3}}}, {{1, 3, 5, 7, 2, 6, 4}, {{1, 7}}},
        {{9, 9, 9}, {{9, 1}}},
    };
    for (const Case& c : cases)
    {
        Cache8 cache;
        writeIndices(cache, c.writes);
        EXPECT_EQ(cache.ranges(), c.ranges);
    }

    Cache8 cache;
    const std::uint64_t run[] = {1, 2, 3, 4, 5};
    cache.write(20, run, 5);
    cache.write(10, run, 5);
    const std::vector<std::uint64_t> bridge(12, 7);
    cache.write(12, bridge.data(), bridge.size()); // overlaps both and fills the gap
    // 10..14 and 20..24 are joined by 12..23, giving 10..24, which is 15 entries. The extra
    // parentheses keep the macro from splitting its argument at the commas inside the braces.
    EXPECT_EQ(cache.ranges(), (RangeList{{10, 15}}));
}

TEST(SampleCache, ReadsStopAtTheEndOfTheirRun)
{
    Cache8 cache;
    writeIndices(cache, {4, 5, 6});
    std::uint64_t out[10] = {};
    EXPECT_EQ(cache.read(5, out, 10), 2u);
    EXPECT_EQ(out[0], 50u);
    EXPECT_EQ(out[1], 60u);
    EXPECT_EQ(cache.read(7, out, 10), 0u);
    // A read does not skip ahead: index 3 is empty, so nothing is returned although 4 to 6 are
    // cached.
    EXPECT_EQ(cache.read(3, out, 10), 0u);
    std::uint64_t one = 0;
    EXPECT_EQ(cache.readOne(7, one), nullptr);
    ASSERT_NE(cache.readOne(4, one), nullptr);
    EXPECT_EQ(one, 40u);
    EXPECT_EQ(cache.available(4), 3u);
    EXPECT_EQ(cache.available(0), 0u);

    // With pages of three entries, the seven values at 2 to 8 cannot lie in one page, so both the
    // write and the read have to cross page borders.
    Cache8 pages(3);
    const std::uint64_t seven[] = {1, 2, 3, 4, 5, 6, 7};
    pages.write(2, seven, 7);
    std::uint64_t back[7] = {};
    ASSERT_EQ(pages.read(2, back, 7), 7u);
    EXPECT_TRUE(std::equal(back, back + 7, seven));
}

TEST(SampleCache, LastCachedBefore)
{
    Cache8 cache;
    writeIndices(cache, {2, 3, 4, 8});
    EXPECT_EQ(cache.lastCachedBefore(9), 8);
    // The bound is exclusive: 8 is cached itself, yet the answer is 4, the end of the run below
    // it. The result is signed so that -1 can mean that nothing lies below.
    EXPECT_EQ(cache.lastCachedBefore(8), 4);
    EXPECT_EQ(cache.lastCachedBefore(4), 3);
    EXPECT_EQ(cache.lastCachedBefore(2), -1);
    EXPECT_EQ(cache.lastCachedBefore(0), -1);
    EXPECT_EQ(cache.lastCachedBefore(1000), 8);
}

TEST(SparseSampleCache, StoresEveryHundredAndTwentyEighthPosition)
{
    ryn::SparseSampleCache<double> cache;
    // 130 is not a multiple of 128, so the value is dropped without an error. 256 is kept at inner
    // index 256 / 128 = 2.
    cache.set(130, 1.5);
    EXPECT_TRUE(cache.inner().ranges().empty());
    cache.set(256, 2.5);
    EXPECT_EQ(cache.inner().available(2), 1u);
    double out = 0;
    ASSERT_NE(cache.get(256, out), nullptr);
    EXPECT_EQ(out, 2.5);
    // Both lookups miss for different reasons: 200 lies off the grid, and 384 is on it but was
    // never set.
    EXPECT_EQ(cache.get(200, out), nullptr);
    EXPECT_EQ(cache.get(384, out), nullptr);

    cache.set(0, 0.5);
    cache.set(128, 1.0);
    EXPECT_EQ(cache.lastCheckpointBefore(300), 256);
    EXPECT_EQ(cache.lastCheckpointBefore(256), 128);
    // Guards the rounding of the bound. Dividing 257 down to 2 and asking strictly before that
    // would give 128, whereas checkpoint 256 does lie before 257.
    EXPECT_EQ(cache.lastCheckpointBefore(257), 256);
    EXPECT_EQ(cache.lastCheckpointBefore(0), -1);
    EXPECT_EQ(cache.lastCheckpointBefore(1), 0);
}

TEST(SampleCache, LargeSizesMoveToATemporaryFile)
{
    // Taken as a baseline, so the final check holds even if other caches in the process own files.
    const std::uint64_t filesBefore = ryn::SampleCacheFile::processBytes();
    Cache8 pairs(512);
    // 131072 entries of 8 bytes are exactly 1 MiB and stay in memory; one entry more needs 1048584
    // bytes and goes to a file. The page size asked for at construction then gives way to 131072
    // entries.
    pairs.resize(131072);
    EXPECT_FALSE(pairs.isFileBacked());
    pairs.resize(131073);
    ASSERT_TRUE(pairs.isFileBacked());
    const ulvo::String path = pairs.filePath();
    EXPECT_TRUE(path.StartsWith(ulvo::fs::tempPath() + L"SampleCache-"));
    EXPECT_TRUE(path.EndsWith(L".tmp"));
    EXPECT_EQ(ulvo::fs::fileSize(path), 1048584u);
    EXPECT_EQ(pairs.elementsPerPage(), 131072u);

    // An entry takes 9 bytes here, so the border falls between 116508 entries (1048572 bytes) and
    // 116509 (1048581 bytes).
    ryn::SampleCache<ryn::TypedSample> samples(455);
    samples.resize(116508);
    EXPECT_FALSE(samples.isFileBacked());
    samples.resize(116509);
    ASSERT_TRUE(samples.isFileBacked());
    EXPECT_EQ(ulvo::fs::fileSize(samples.filePath()), 1048581u);

    pairs.resize(10);
    EXPECT_FALSE(pairs.isFileBacked());
    EXPECT_FALSE(ulvo::fs::isRegularFile(path));
    {
        Cache8 destroyed;
        destroyed.resize(200000);
        const ulvo::String other = destroyed.filePath();
        EXPECT_TRUE(ulvo::fs::isRegularFile(other));
        destroyed.clear();
        EXPECT_FALSE(ulvo::fs::isRegularFile(other));
        // The file made again here is still open when the block ends, so the destructor must give
        // its bytes back for the count at the end of the test to match.
        destroyed.resize(200000);
        EXPECT_TRUE(destroyed.isFileBacked());
    }
    pairs.clear();
    samples.clear();
    EXPECT_EQ(ryn::SampleCacheFile::processBytes(), filesBefore);
}

TEST(SampleCache, ReplacedStorageTakesItsRunsAlong)
{
    SampleCacheLimitsScope limits;
    // 64 bytes hold eight entries. Resizing to 4 keeps the storage and its runs, 100 entries (800
    // bytes) move to a file, and 5 (40 bytes) move back. Both moves start empty, so the recorded
    // runs must vanish with the old storage instead of pointing at values that were not copied.
    limits->memoryBytes = 64;
    Cache8 cache;
    writeIndices(cache, {1, 2, 3});
    cache.resize(4);
    EXPECT_EQ(cache.available(1), 3u);
    cache.resize(100);
    ASSERT_TRUE(cache.isFileBacked());
    EXPECT_EQ(cache.available(1), 0u);
    writeIndices(cache, {1, 2});
    cache.resize(5);
    EXPECT_FALSE(cache.isFileBacked());
    std::uint64_t out = 0;
    EXPECT_EQ(cache.readOne(1, out), nullptr);
}

TEST(SampleCache, FreeSpaceDecidesWhetherAFileIsMade)
{
    SampleCacheLimitsScope limits;
    limits->freeSpace = injectedFreeSpace;
    // 40 MiB plus the 10 MiB margin exactly equals the 50 MiB reported, so the first resize passes
    // and a single byte more is refused.
    g_injectedFreeSpace = 50u << 20;
    const ulvo::String folder = cacheFolderForTest();

    ryn::SampleCache<std::uint8_t> bytes;
    bytes.resize(40u << 20);
    EXPECT_TRUE(bytes.isFileBacked());
    bytes.clear();

    ryn::SampleCache<std::uint8_t> oneMore;
    EXPECT_EQ(ulvo::testing::thrownMessage([&] { oneMore.resize((40u << 20) + 1); }),
              L"Insufficient space in temp folder: " + folder + L", Requested: 40.00000095MB, Free: (50MB)");
    EXPECT_FALSE(oneMore.isFileBacked());
    EXPECT_FALSE(oneMore.isUsable());
    // After a refused resize, writes throw and reads find nothing. A later resize that fits makes
    // the same object usable again.
    EXPECT_THROW(oneMore.write(0, 1), ulvo::Exception);
    std::uint8_t out = 0;
    EXPECT_EQ(oneMore.read(0, &out, 1), 0u);
    oneMore.resize(16);
    oneMore.write(0, 7);
    EXPECT_EQ(oneMore.available(0), 1u);

    // The margin grows with the file: 5 % of 400 MiB is more than 10 MiB.
    g_injectedFreeSpace = 415u << 20;
    // 5 % of 400 MiB is 20 MiB, so 420 MiB are needed and 415 are too few. A fixed margin of 10
    // MiB would have let this through.
    EXPECT_THROW(oneMore.resize(400u << 20), ulvo::Exception);

    limits->freeSpace = failingFreeSpace;
    EXPECT_EQ(ulvo::testing::thrownMessage([&] { oneMore.resize(2u << 20); }),
              L"Error getting free space for temp folder: " + folder);
}

TEST(SampleCache, TheProcessBudgetBoundsAllFilesTogether)
{
    SampleCacheLimitsScope limits;
    // The allowance is set relative to the bytes already in use. Two files of 2 MiB need 4 MiB
    // against 3 MiB allowed, so the second fits only after the first is cleared.
    limits->processFileBytes = ryn::SampleCacheFile::processBytes() + (3u << 20);
    ryn::SampleCache<std::uint8_t> first;
    first.resize(2u << 20);
    ryn::SampleCache<std::uint8_t> second;
    EXPECT_TRUE(ulvo::testing::thrownMessage([&] { second.resize(2u << 20); })
                    .StartsWith(L"Insufficient space in temp folder: "));
    first.clear();
    second.resize(2u << 20);
    EXPECT_TRUE(second.isFileBacked());
}

TEST(SampleCache, AFileThatCannotBeReservedLeavesTheCacheUnusable)
{
    SampleCacheLimitsScope limits;
    limits->freeSpace = injectedFreeSpace;
    // Both earlier checks are opened wide, so the request for 2^62 bytes gets as far as creating
    // the file and fails there.
    limits->processFileBytes = ~std::uint64_t(0);
    g_injectedFreeSpace = ~std::uint64_t(0);
    ryn::SampleCache<std::uint8_t> cache;
    const std::uint64_t huge = std::uint64_t(1) << 62;
    const ulvo::String message = ulvo::testing::thrownMessage([&] { cache.resize(huge); });
    EXPECT_TRUE(message.StartsWith(L"Failed to create temporary cache file of 4611686018427387904 bytes, '" +
                                   ulvo::fs::tempPath() + L"SampleCache-"))
        << message;
    EXPECT_FALSE(cache.isFileBacked());
    // The cache keeps the reason for its failure and repeats the same text on a later write.
    EXPECT_EQ(ulvo::testing::thrownMessage([&] { cache.write(0, 1); }), message);

    // More elements than bytes can count never wrap round to a small file.
    ryn::SampleCache<double> reals;
    g_injectedFreeSpace = 100u << 20;
    // 2^61 entries of 8 bytes are 2^64 bytes, which would wrap to 0 in 64 bits and look small
    // enough for memory.
    EXPECT_THROW(reals.resize(std::uint64_t(1) << 61), ulvo::Exception);
}

// Random writes, reads and run queries against a map of index to value.
class SampleCacheModel
{
public:
    SampleCacheModel(ryn::SampleCache<ryn::TypedSample>& cache, std::uint64_t base, std::uint32_t seed)
        : m_cache(cache), m_base(base), m_random(seed)
    {
    }

    void run(int rounds)
    {
        for (int round = 0; round < rounds; ++round)
        {
            // Writes and reads each take four rounds in ten and run queries one. The last tenth
            // drops the runs only once in 21 times, so the cache has time to fill up between
            // drops.
            const int op = pick(0, 9);
            if (op < 4)
                write();
            else if (op < 8)
                checkRead();
            else if (op < 9)
                checkRunQueries();
            else if (pick(0, 20) == 0)
            {
                m_cache.dropRanges();
                m_model.clear();
            }
            checkRangesAreCanonical();
        }
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    std::uint64_t index() { return m_base + static_cast<std::uint64_t>(pick(0, 3000)); }

    void write()
    {
        const std::uint64_t first = index();
        const int count = pick(1, 300);
        std::vector<ryn::TypedSample> values;
        for (int k = 0; k < count; ++k)
        {
            values.emplace_back(static_cast<std::uint8_t>(72), m_random());
            m_model[first + k] = values.back();
        }
        m_cache.write(first, values.data(), values.size());
    }

    // Counts the unbroken run from the given index in the map, which is what available must report
    // and the most a read may return.
    std::uint64_t expectedRun(std::uint64_t first) const
    {
        std::uint64_t n = 0;
        while (m_model.count(first + n))
            ++n;
        return n;
    }

    void checkRead()
    {
        const std::uint64_t first = index();
        // Reads ask for up to 700 entries while one write covers at most 300, so long reads depend
        // on runs joined from several writes.
        const std::uint64_t most = static_cast<std::uint64_t>(pick(1, 700));
        std::vector<ryn::TypedSample> out(most);
        const std::uint64_t got = m_cache.read(first, out.data(), most);
        // A failed ASSERT leaves only this helper; run goes on with the next round.
        ASSERT_EQ(got, std::min(most, expectedRun(first))) << "read at " << first;
        for (std::uint64_t k = 0; k < got; ++k)
            ASSERT_EQ(out[k], m_model.at(first + k));
    }

    void checkRunQueries()
    {
        const std::uint64_t at = index();
        EXPECT_EQ(m_cache.available(at), expectedRun(at));
        auto below = m_model.lower_bound(at);
        const std::int64_t expected =
            below == m_model.begin() ? -1 : static_cast<std::int64_t>(std::prev(below)->first);
        EXPECT_EQ(m_cache.lastCachedBefore(at), expected);
        ryn::TypedSample one;
        EXPECT_EQ(m_cache.readOne(at, one) != nullptr, m_model.count(at) != 0);
    }

    void checkRangesAreCanonical()
    {
        std::uint64_t total = 0;
        const auto& ranges = m_cache.ranges();
        for (std::size_t i = 0; i < ranges.size(); ++i)
        {
            ASSERT_GT(ranges[i].length, 0u);
            // The comparison is strict: a start equal to the previous end means two touching runs
            // that should have been joined.
            ASSERT_TRUE(i == 0 || ranges[i].start > ranges[i - 1].end());
            total += ranges[i].length;
        }
        // Equal totals show that no entry is lost or counted twice, even when writes overlap.
        ASSERT_EQ(total, m_model.size());
    }

    ryn::SampleCache<ryn::TypedSample>& m_cache;
    std::uint64_t m_base;
    std::mt19937 m_random;
    std::map<std::uint64_t, ryn::TypedSample> m_model;
};

TEST(SampleCache, BehavesAsAMapInMemoryAndOnFile)
{
    const std::uint64_t twoTo32 = std::uint64_t(1) << 32;
    for (const bool onFile : {false, true})
    {
        // The second base makes the indices start 1500 below 2^32 and run past it, so an index cut
        // to 32 bits would show up as a wrong value or run.
        for (const std::uint64_t base : {std::uint64_t(0), twoTo32 - 1500})
        {
            SCOPED_TRACE(testing::Message() << "file " << onFile << " base " << base);
            SampleCacheLimitsScope limits;
            limits->memoryBytes = onFile ? 64 : ~std::uint64_t(0);
            ryn::SampleCache<ryn::TypedSample> cache(7);
            if (base != 0)
                cache.clear();
            // The size chooses the storage but does not bound the indices: after resizing to 16,
            // writes still reach past 3000. On file, 4096 entries of 9 bytes are far above the 64
            // bytes allowed.
            cache.resize(onFile ? 4096 : 16);
            ASSERT_EQ(cache.isFileBacked(), onFile);
            // The seed differs between the four combinations but is fixed for each, so a failure
            // can be repeated.
            SampleCacheModel(cache, base, static_cast<std::uint32_t>(base + onFile)).run(3000);
        }
    }
}

} // namespace
