#include "file_size_limit.h"
#include "process_channelrecord.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_tempfile.h"

#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace
{

using ryn::logger::ChannelRecord;
using ryn::logger::SampleSpillStore;

// The names in the process's temporary folder, where spill files are made.
std::set<std::string> spillFolderNames()
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(ulvo::toUtf8(ulvo::fs::tempPath())))
        names.insert(entry.path().filename().string());
    return names;
}

std::vector<std::uint8_t> storedItemBytes(SampleSpillStore& store)
{
    BL5_Session session = BL5_newSession();
    BL5_addRefCount(session);
    BL5_appendItems(BL5_getRoot(session), 135, 1);
    BL5_Item item = BL5_getItem(BL5_getRoot(session), 135, 0);
    EXPECT_EQ(store.insertInto(item), BL5_OK);
    std::vector<std::uint8_t> bytes = Brindle5::Item(item).dataBytes();
    BL5_remRefCount(session);
    return bytes;
}

// Appends uneven pieces of varying bytes up to `total`, alternating append and tail/commit.
void fillStore(SampleSpillStore& store, std::vector<std::uint8_t>& expected, std::size_t total,
               std::uint32_t& seed)
{
    while (expected.size() < total)
    {
        seed = seed * 1103515245u + 12345u;
        std::vector<std::uint8_t> piece(
            std::min<std::size_t>(1 + (seed >> 16) % 5000, total - expected.size()));
        for (std::uint8_t& byte : piece)
            byte = static_cast<std::uint8_t>(seed += 2654435761u);
        if (seed & 1)
            store.append(piece.data(), piece.size());
        else
        {
            std::memcpy(store.tail(piece.size()), piece.data(), piece.size());
            store.commit(piece.size());
        }
        expected.insert(expected.end(), piece.begin(), piece.end());
    }
}

// Large stores may keep their memory in an unnamed file where the temporary folder is memory
// (run so by test_log_process_memory_spill): below the threshold no file shows, at the threshold
// the file appears under its name holding every byte so far, and the insert takes every byte and
// leaves no file behind, on either side of the threshold.
TEST(SampleSpillStoreThreshold, NoFileShowsBelowItAndEveryByteCrossesIt)
{
    const std::size_t threshold = ChannelRecord::kSpillThreshold;
    for (const std::size_t total : {std::size_t{600 * 1024}, threshold - 1, threshold, std::size_t{3 << 20}})
    {
        SCOPED_TRACE(total);
        const std::set<std::string> before = spillFolderNames();
        SampleSpillStore store(L"Channel", threshold);
        std::vector<std::uint8_t> expected;
        std::uint32_t seed = static_cast<std::uint32_t>(total);
        fillStore(store, expected, std::min(total, threshold - 1), seed);
        EXPECT_FALSE(store.hasFile());
        EXPECT_EQ(spillFolderNames(), before);
        fillStore(store, expected, total, seed);
        ASSERT_EQ(store.size(), expected.size());
        ASSERT_EQ(store.hasFile(), total >= threshold);
        if (store.hasFile())
        {
            const std::filesystem::path path(ulvo::toUtf8(store.filePath()));
            EXPECT_TRUE(path.filename().string().starts_with("Channel-"));
            store.flush();
            EXPECT_EQ(std::filesystem::file_size(path), expected.size());
        }
        // Across the pieces and the threshold, from the file and the memory.
        std::vector<std::uint8_t> back(expected.size());
        const std::size_t third = back.size() / 3;
        store.read(0, back.data(), third);
        store.read(third, back.data() + third, back.size() - third);
        EXPECT_TRUE(back == expected);
        std::uint8_t last[3];
        ASSERT_TRUE(store.unwind(3, last));
        expected.resize(expected.size() - 3);
        EXPECT_TRUE(std::equal(last, last + 3, expected.end() - 3));
        EXPECT_TRUE(storedItemBytes(store) == expected);
        EXPECT_EQ(spillFolderNames(), before);
    }
}

// A memory file that takes no more before the threshold (here: the process's file size limit)
// costs the store no byte: it goes on in memory, and the failure reaches its user once the
// temporary file is made, naming that file, which goes with the store.
TEST(SampleSpillStoreThreshold, AFileRefusedBelowItLosesNoByteAndFailsOnceMade)
{
    const ryn::testing::FileSizeLimit limit(200 * 1024);
    ASSERT_TRUE(limit.held());
    const std::size_t threshold = ChannelRecord::kSpillThreshold;
    std::string message;
    ulvo::String path;
    {
        SampleSpillStore store(L"Channel", threshold);
        std::vector<std::uint8_t> expected;
        std::uint32_t seed = 11;
        fillStore(store, expected, threshold - 5000, seed);
        std::vector<std::uint8_t> back(expected.size());
        store.read(0, back.data(), back.size());
        EXPECT_TRUE(back == expected);
        EXPECT_FALSE(store.hasFile());
        try
        {
            fillStore(store, expected, 4 * threshold, seed);
            store.flush();
        }
        catch (const ulvo::Exception& error)
        {
            message = error.what();
            path = store.filePath();
        }
    }
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(message, "Failed to write temporary file " + ulvo::toUtf8(path));
    EXPECT_FALSE(std::filesystem::exists(ulvo::toUtf8(path)));
}

// Many stores between the piece size and the threshold, with few descriptors left to the
// process: those that keep memory files leave enough for the file of a store reaching its
// threshold, and every store keeps its bytes.
TEST(SampleSpillStoreThreshold, StoresBelowItLeaveDescriptorsForFilesMadeAtIt)
{
    std::size_t open = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++open;
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = open + 48;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &small), 0);
    const std::size_t threshold = ChannelRecord::kSpillThreshold;
    std::vector<std::unique_ptr<SampleSpillStore>> stores;
    std::vector<std::vector<std::uint8_t>> expected(120);
    std::uint32_t seed = 5;
    std::string failure;
    try
    {
        for (std::vector<std::uint8_t>& bytes : expected)
        {
            stores.push_back(std::make_unique<SampleSpillStore>(L"Channel", threshold));
            fillStore(*stores.back(), bytes, 300 * 1024, seed);
        }
        stores.push_back(std::make_unique<SampleSpillStore>(L"Channel", threshold));
        expected.emplace_back();
        fillStore(*stores.back(), expected.back(), threshold + 1000, seed);
        stores.back()->flush();
    }
    catch (const ulvo::Exception& error)
    {
        failure = error.what();
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_EQ(failure, "");
    EXPECT_TRUE(stores.back()->hasFile());
    for (std::size_t i = 0; i < stores.size(); ++i)
    {
        std::vector<std::uint8_t> back(expected[i].size());
        stores[i]->read(0, back.data(), back.size());
        EXPECT_TRUE(back == expected[i]) << i;
    }
}

} // namespace
