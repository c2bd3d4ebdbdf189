// Column reads of many channels at once against the per-sample reader: every channel of the
// fixture WNLOG logs, and of a small log of awkward floats in both byte orders, reads the same
// bits through both; a limits job whose channels share one column read finds what a pass over
// each channel's packed values finds.
#include "log_channelcolumnreader.h"
#include "log_channelinfo.h"
#include "log_channellimits.h"
#include "log_channelsamplereader.h"
#include "log_datasourcewnlog.h"

#include "../../fixtures/fixture_folder.h"
#include "../../support/scratch_folder.h"
#include "../../support/test_sandbox.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace ryn::testing
{
namespace
{

std::uint64_t columnBits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

LogDataSourcePtr openColumnSource(const std::string& path)
{
    LogDataSourcePtr source(new LogDataSourceWNLog(nullptr));
    ulvo::String error;
    EXPECT_TRUE(source->open(ulvo::String(path), &error)) << path << ": " << error;
    return source;
}

std::vector<LogChannelPtr> columnChannels(LogDataSource& source)
{
    std::vector<LogChannelPtr> channels;
    source.getChannels(channels);
    return channels;
}

// Each column block by block against a packed reader and a real-block reader of its channel;
// `onePass` becomes the number of channels read in the source's one pass.
void expectColumnsMatchReaders(const std::vector<LogChannelPtr>& channels, std::uint64_t blockSize,
                               std::size_t& onePass)
{
    ChannelColumnReader columns(channels, blockSize);
    onePass = 0;
    for (std::size_t k = 0; k < channels.size(); ++k)
    {
        SCOPED_TRACE(ulvo::toUtf8(channels[k]->getName()));
        onePass += columns.readsInOnePass(k) ? 1 : 0;
        ChannelSampleReader packed(channels[k], 256);
        ChannelSampleReader real(channels[k], 333);
        real.useRealBlocks();
        packed.rewind();
        real.rewind();
        const std::uint64_t total = packed.sampleCount();
        EXPECT_EQ(columns.sampleCount(k), total);
        for (std::uint64_t first = 0; first < total; first += blockSize)
        {
            if (columns.first() != first)
            {
                ASSERT_TRUE(columns.read(first));
            }
            const std::span<const double> column = columns.column(k);
            ASSERT_EQ(column.size(), std::min(blockSize, total - first)) << first;
            for (std::uint64_t i = 0; i < column.size(); ++i, packed.next(), real.next())
            {
                ASSERT_TRUE(packed.isValid());
                ASSERT_EQ(columnBits(column[i]), columnBits(packed.currentAsReal())) << first + i;
                ASSERT_EQ(columnBits(column[i]), columnBits(real.currentAsReal())) << first + i;
            }
        }
        EXPECT_FALSE(packed.isValid());
    }
    std::uint64_t end = 0;
    for (std::size_t k = 0; k < channels.size(); ++k)
        end = std::max(end, columns.sampleCount(k));
    EXPECT_FALSE(columns.read(end));
}

std::size_t columnsInOnePass(const std::vector<LogChannelPtr>& channels, std::uint64_t blockSize)
{
    std::size_t onePass = 0;
    expectColumnsMatchReaders(channels, blockSize, onePass);
    return onePass;
}

TEST(ChannelColumns, FixtureWnlogChannelsOfBothByteOrdersMatchThePerSampleReader)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("wnlog", {}, "make_wnlog.py"));
    for (const std::string name : {"little", "big", "wrapping"})
    {
        SCOPED_TRACE(name);
        const LogDataSourcePtr source = openColumnSource(folder.path(name + ".wnlog"));
        // The logged channels, and the lap and time channels of the source, of other lengths.
        const std::vector<LogChannelPtr> channels = columnChannels(*source);
        // The float channels and the time words go in one pass.
        std::size_t logged = 0;
        for (const LogChannelPtr& channel : channels)
            logged += !ulvo::toUtf8(channel->getName()).starts_with(":");
        EXPECT_GE(logged, 7u);
        // Blocks of one record, of odd sizes, and longer than a long read takes at once.
        for (const std::uint64_t blockSize : {2048, 1, 97, 4999})
            EXPECT_EQ(columnsInOnePass(channels, blockSize), logged) << blockSize;
        // A subset out of order, one channel twice.
        const std::vector<LogChannelPtr> some = {source->findChannel(L"Gaps"),
                                                 source->findChannel(L"TimeLow"),
                                                 source->findChannel(L"Ramp"), source->findChannel(L"Gaps")};
        EXPECT_EQ(columnsInOnePass(some, 500), 4u);
    }
}

constexpr std::size_t kAwkwardChannels = 6;
constexpr std::size_t kAwkwardRecords = 151;

// A log of six float channels beside the time words, in the byte order asked: channel j of
// record i holds value (i + j) mod the count. Four or more float channels side by side in a
// record are read four records at a time, the rest one at a time.
std::string writeAwkwardWnlog(const std::filesystem::path& folder, bool bigEndian,
                              const std::vector<float>& values)
{
    std::string out(bigEndian ? "EL-L" : "L-LE");
    const auto put = [&](std::uint64_t value, int bytes)
    {
        for (int b = 0; b < bytes; ++b)
        {
            const int shift = 8 * (bigEndian ? bytes - 1 - b : b);
            out += static_cast<char>((value >> shift) & 0xFF);
        }
    };
    put(516, 4);
    put(2 + kAwkwardChannels, 2);
    put(0xBEEF, 2);
    std::vector<std::string> names = {"TimeHigh []", "TimeLow []"};
    for (std::size_t j = 0; j < kAwkwardChannels; ++j)
        names.push_back("Odd" + std::to_string(j) + " [V]");
    for (const std::string& text : names)
    {
        out += static_cast<char>(text.size());
        out += text;
    }
    out += '\x01';
    out += 'x';
    for (std::size_t i = 0; i < kAwkwardRecords; ++i)
    {
        put(0, 4);
        put(1000 * i, 4);
        for (std::size_t j = 0; j < kAwkwardChannels; ++j)
            put(std::bit_cast<std::uint32_t>(values[(i + j) % values.size()]), 4);
    }
    const std::filesystem::path path = folder / (bigEndian ? "big.wnlog" : "little.wnlog");
    std::ofstream(path, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
    return path.string();
}

TEST(ChannelColumns, SignedZerosNaNPayloadsInfinitiesAndDenormalsKeepTheirBits)
{
    constexpr float kMax = std::numeric_limits<float>::max();
    const std::vector<float> values = {0.0f,
                                       -0.0f,
                                       std::bit_cast<float>(0x7FC00001u),
                                       std::bit_cast<float>(0xFFC12345u),
                                       std::bit_cast<float>(0x7F800001u),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::denorm_min(),
                                       -std::numeric_limits<float>::denorm_min(),
                                       kMax,
                                       -kMax,
                                       1.0f / 3.0f,
                                       -1e-40f};
    ulvo::testing::ScratchFolder folder;
    for (const bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big" : "little");
        const LogDataSourcePtr source = openColumnSource(writeAwkwardWnlog(folder.path(), bigEndian, values));
        // In record order, so that the float channels stand side by side; and out of it.
        std::vector<LogChannelPtr> inOrder = {source->findChannel(L"TimeHigh"),
                                              source->findChannel(L"TimeLow")};
        for (std::size_t j = 0; j < kAwkwardChannels; ++j)
            inOrder.push_back(source->findChannel(ulvo::String(L"Odd") + ulvo::String::number(j)));
        for (const LogChannelPtr& channel : inOrder)
            ASSERT_TRUE(channel);
        const std::vector<LogChannelPtr> shuffled = {inOrder[5], inOrder[0], inOrder[2], inOrder[7],
                                                     inOrder[3]};
        for (const std::uint64_t blockSize : {2048, 7, 5, 4})
        {
            EXPECT_EQ(columnsInOnePass(inOrder, blockSize), inOrder.size());
            EXPECT_EQ(columnsInOnePass(shuffled, blockSize), shuffled.size());
        }
        ChannelColumnReader columns(inOrder, 2048);
        ASSERT_TRUE(columns.read(0));
        for (std::size_t j = 0; j < kAwkwardChannels; ++j)
        {
            const std::span<const double> column = columns.column(2 + j);
            ASSERT_EQ(column.size(), kAwkwardRecords);
            for (std::size_t i = 0; i < kAwkwardRecords; ++i)
                ASSERT_EQ(columnBits(column[i]), columnBits(double(values[(i + j) % values.size()])))
                    << i << " " << j;
        }
    }
}

// The limits cache goes into a scratch folder for the test.
class ChannelColumnLimitsTest : public ::testing::Test
{
protected:
    ChannelColumnLimitsTest() { m_environment.set("XDG_CACHE_HOME", (m_scratch.path() / "cache").string()); }

    ulvo::testing::ScratchFolder m_scratch;
    testsupport::ScopedEnvironment m_environment;
};

TEST_F(ChannelColumnLimitsTest, AJobSharingColumnReadsFindsWhatEachPackedPassFinds)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("wnlog", {}, "make_wnlog.py"));
    const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    for (const std::string name : {"little", "big"})
    {
        SCOPED_TRACE(name);
        const LogDataSourcePtr source = openColumnSource(folder.path(name + ".wnlog"));
        const std::vector<LogChannelPtr> channels = columnChannels(*source);
        const std::atomic<bool> running{true};
        const std::atomic<std::int32_t> cancelled{0};
        ChannelLimitsJob(source->findChannel(L"Sine")).compute(LimitsJobControl(running, cancelled));
        for (const LogChannelPtr& channel : channels)
        {
            // The lap and time channels of the source have no limits job.
            if (ulvo::toUtf8(channel->getName()).starts_with(":"))
                continue;
            SCOPED_TRACE(ulvo::toUtf8(channel->getName()));
            ChannelSampleReader reader(channel, 512);
            reader.rewind();
            const std::uint64_t total = reader.sampleCount();
            LimitsPass alone(true, envelopeBucketSize(total), total);
            std::vector<double> block;
            for (bool more = reader.isValid(); more; more = reader.nextBlock())
            {
                readBlockAsDoubles(reader, block);
                alone.add(block);
            }
            alone.finish();
            const LimitsResult expected = alone.result(1.0, 0.0);
            const LogChannelInfoPtr info = channel->getInfo();
            ASSERT_TRUE(hasDataLimits(*info));
            EXPECT_EQ(bits(info->dataLimitsMin), bits(expected.range.first));
            EXPECT_EQ(bits(info->dataLimitsMax), bits(expected.range.second));
            EXPECT_EQ(bits(info->limitsExtra), bits(expected.mean));
            EXPECT_EQ(bits(info->resolution), bits(expected.deviation));
            EXPECT_EQ(info->decimalPlacesSetting, expected.decimals);
            ASSERT_EQ(channel->envelopeBucketSize(), alone.bucketSize());
            std::vector<EnvelopeEntry> envelope(alone.envelope().size());
            ASSERT_EQ(channel->readEnvelope(0, envelope.data(), envelope.size()), envelope.size());
            EXPECT_EQ(std::memcmp(envelope.data(), alone.envelope().data(),
                                  envelope.size() * sizeof(EnvelopeEntry)),
                      0);
        }
    }
}

} // namespace
} // namespace ryn::testing
