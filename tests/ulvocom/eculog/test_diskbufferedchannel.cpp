/*
 * Drives a channel of two-byte samples past the size where it moves from memory to a file, and
 * compares its counters and file bytes with figures worked out beforehand. Samples are a running
 * count, so a position in the file tells which value belongs there. The tests call finish() before
 * looking at the file itself, because the newest samples may still wait in memory.
 */
#include "ulvocom_diskbufferedchannel.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

std::vector<std::uint8_t> fileBytes(const ulvocom::DiskBufferedChannel& channel)
{
    std::ifstream in(channel.path().ToStdString(), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Limits the comparison to the bytes the channel counts as its own, whatever the length on
    // disk.
    bytes.resize(channel.fileBytes());
    return bytes;
}

// Writes the low 16 bits of the counter, low byte first: sample 524287 (0x7FFFF) is stored as FF
// FF.
void appendCounting(ulvocom::DiskBufferedChannel& channel, std::uint32_t from, std::uint32_t count)
{
    for (std::uint32_t i = from; i < from + count; ++i)
    {
        const std::uint8_t sample[2] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)};
        channel.append(sample);
    }
}

TEST(DiskBufferedChannel, SpillsAtOneMebibyteAndThenFlushesEvery4096Bytes)
{
    ulvocom::DiskBufferedChannel channel;
    // One sample short of the limit: 524287 * 2 = 1048574 bytes, still without a file.
    appendCounting(channel, 0, 524287);
    EXPECT_TRUE(channel.path().empty());
    EXPECT_EQ(channel.memory().size(), 1048574u);
    appendCounting(channel, 524287, 1);
    ASSERT_FALSE(channel.path().empty());
    EXPECT_EQ(channel.fileBytes(), 1048576u);
    EXPECT_EQ(channel.memory().size(), 0u);
    appendCounting(channel, 524288, 2048);
    EXPECT_EQ(channel.memory().size(), 4096u);
    // A full 4096-byte buffer is not written until the next sample arrives, which leaves that
    // sample's 2 bytes in memory.
    appendCounting(channel, 524288 + 2048, 1);
    EXPECT_EQ(channel.fileBytes(), 1048576u + 4096u);
    EXPECT_EQ(channel.memory().size(), 2u);
    EXPECT_EQ(channel.sampleCount(), 524288u + 2049u);
}

TEST(DiskBufferedChannel, RemovingAfterAFlushRewritesTheLastSample)
{
    ulvocom::DiskBufferedChannel channel;
    appendCounting(channel, 0, 524288);
    // The sample is already on disk, so the removal has to take 2 bytes off the file count.
    channel.removeLast();
    EXPECT_EQ(channel.fileBytes(), 1048574u);
    appendCounting(channel, 7, 1);
    channel.finish();
    EXPECT_EQ(channel.sampleCount(), 524288u);
    const auto bytes = fileBytes(channel);
    ASSERT_EQ(bytes.size(), 1048576u);
    EXPECT_EQ(bytes[1048574], 7);
    EXPECT_EQ(bytes[1048575], 0);
    // Sample 524286 (0x7FFFE) before the removed one must survive as FE FF.
    EXPECT_EQ(bytes[1048573], 0xFF);
    EXPECT_EQ(bytes[1048572], 0xFE);
}

TEST(DiskBufferedChannel, EmptyChannelsIgnoreRemovalAndFilesGoWithTheChannel)
{
    ulvocom::DiskBufferedChannel empty;
    empty.removeLast();
    EXPECT_EQ(empty.byteCount(), 0u);
    std::string path;
    {
        ulvocom::DiskBufferedChannel channel;
        // 1200000 bytes: the first 1048576 spill, 36 flushes of 4096 follow, and 3968 bytes stay
        // in memory for finish() to write.
        appendCounting(channel, 0, 600000);
        path = channel.path().ToStdString();
        channel.finish();
        EXPECT_EQ(channel.memory().size(), 0u);
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(path.find("ULVOCOM-E0AEAD016078") != std::string::npos);
}

} // namespace
