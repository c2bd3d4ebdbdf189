// The VMF data source over the logs of make_vmf.py, opened plain and streamed.
#include "log_channelsamplereader.h"
#include "log_datasourcevmf.h"
#include "log_sampleblock.h"
#include "log_sourcefactory.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "ulvo_exception.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace
{

using ryn::LogDataSourceVmf;

// The bool parameter is the stream caching flag, so each TEST_P body runs once without caching and
// once with it, against the same expectations.
class VmfSource : public ::testing::TestWithParam<bool>
{
protected:
    // The log is generated once for the whole suite and shared by its tests, which therefore must
    // not change the file.
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<ulvo::testing::FixtureFolder>();
        ASSERT_TRUE(s_folder->generate("basic", {}, "make_vmf.py"));
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    void SetUp() override
    {
        source = ulvo::RCPtr<LogDataSourceVmf>(new LogDataSourceVmf(nullptr));
        // Caching is chosen before open, so opening already happens in the mode under test.
        source->setStreamCaching(GetParam());
        ulvo::String error;
        ASSERT_TRUE(source->open(s_folder->path("basic.vmf"), &error)) << error;
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, so the pointer is checked first.
        if (source)
            source->close();
    }

    // Searches the outputs for an exact name. A missing name records a failure but still returns
    // 0, so the calling test goes on with the first output.
    std::uint64_t indexOf(const wchar_t* name)
    {
        ryn::vmf::File& file = source->file();
        for (std::size_t i = 0; i < file.outputCount(); ++i)
            if (file.outputAt(i)->info->name == name)
                return i;
        ADD_FAILURE() << "no output";
        return 0;
    }

    // Raw bytes and times of `count` samples from `first`.
    std::uint64_t readRaw(const wchar_t* name, std::uint64_t first, std::uint64_t count, std::uint32_t stride,
                          ryn::SampleBlock& block)
    {
        ryn::RawSampleLayout layout;
        layout.recordSize = stride;
        block.setLayout(layout);
        block.firstIndex = first;
        block.count = count;
        // The buffers start with 0xEE and -1 rather than zeros, so a slot the source did not fill
        // does not pass for a delivered zero.
        block.rawBytes.assign(count * stride, 0xEE);
        block.times.assign(count, -1);
        std::uint64_t next = 0;
        const std::uint64_t n = source->readSamples(indexOf(name), block, &next);
        // The next index must follow what was delivered, not what was requested: asking for 5
        // samples from 98 and getting 2 leaves it at 100.
        EXPECT_EQ(next, first + n);
        return n;
    }

    // Static because SetUpTestSuite runs before a fixture object exists; TearDownTestSuite resets
    // it and so removes the folder object.
    static std::unique_ptr<ulvo::testing::FixtureFolder> s_folder;
    ulvo::RCPtr<LogDataSourceVmf> source;
};

std::unique_ptr<ulvo::testing::FixtureFolder> VmfSource::s_folder;

TEST_P(VmfSource, OpensThroughTheFactoryWithItsChannelsAndMarkers)
{
    ulvo::String error;
    const ryn::LogDataSourcePtr made = ryn::createLogDataSource(s_folder->path("basic.vmf"), nullptr, error);
    ASSERT_TRUE(made) << error;
    // The factory returns the general source type, so the cast proves that it picked the VMF class
    // for this file.
    EXPECT_TRUE(dynamic_cast<LogDataSourceVmf*>(made.get()));
    EXPECT_TRUE(source->findChannel(L"Speed"));
    EXPECT_TRUE(source->findChannel(L"Speed2"));
    ASSERT_TRUE(source->getMathsInfo(0));
    EXPECT_EQ(source->getMathsInfo(0)->name, L"Double") << "maths channels of the file";
    EXPECT_EQ(source->getLapBeacon(), 42);
    const auto markers = source->getMarkerInfo();
    ASSERT_TRUE(markers);
    ASSERT_EQ(markers->markers.size(), 3u);
    EXPECT_EQ(markers->markers.back().time, 500000000);
    EXPECT_EQ(markers->markers.back().type, ryn::MarkerType::Beacon);
    EXPECT_EQ(source->getFileExtension(), L".vmf");
}

TEST_P(VmfSource, FixedRateSamplesComeSwappedWithComputedTimes)
{
    ryn::SampleBlock block;
    // Samples 98 and 99 are the last of 100, so a request for five is cut to two without an error.
    ASSERT_EQ(readRaw(L"Speed", 98, 5, 2, block), 2u) << "the run time keeps 100 samples";
    // Sample 98 holds 1098, which is 0x044A, so the low byte 0x4A comes first and 0x04 second.
    EXPECT_EQ(block.rawBytes[0], 0x4A) << "1098 read big-endian, delivered low byte first";
    EXPECT_EQ(block.rawBytes[1], 0x04);
    // Times are index times step: 98 * 10000000 is 980000000, and the next sample lies one step
    // later.
    EXPECT_EQ(block.times[0], 980000000);
    EXPECT_EQ(block.times[1], 990000000);
    // Starting exactly at the end is a valid request that yields nothing, while a record size of 4
    // for these 2-byte samples throws.
    EXPECT_EQ(readRaw(L"Speed", 100, 5, 2, block), 0u);
    EXPECT_THROW(readRaw(L"Speed", 0, 5, 4, block), ulvo::Exception) << "BufferCpy: raw size mismatch";
}

TEST_P(VmfSource, VariableRateTimesComeFromTheTimeSource)
{
    ryn::SampleBlock block;
    // Four samples are stored, so starting at index 1 leaves three of the ten requested.
    ASSERT_EQ(readRaw(L"Event", 1, 10, 2, block), 3u);
    EXPECT_EQ(block.rawBytes[0], 7) << "little-endian as stored";
    EXPECT_EQ(block.times[0], 6000000000);
    EXPECT_EQ(block.times[2], 71051000000);
    std::uint64_t index = 0;
    // A time beyond the last sample still succeeds and gives the last index, here 3.
    EXPECT_TRUE(source->findSampleIndex(indexOf(L"Event"), INT64_MAX, &index));
    EXPECT_EQ(index, 3u);
    EXPECT_EQ(source->getSampleTime(indexOf(L"Event"), 1), 6000000000);
}

TEST_P(VmfSource, StartTimesShiftIndexesOfFixedChannels)
{
    const std::uint64_t gear = indexOf(L"Gear");
    std::uint64_t index = 99;
    // Sample 0 lies at 40000000, so one unit earlier there is no sample to find.
    EXPECT_FALSE(source->findSampleIndex(gear, 39999999, &index));
    // With a start of 40000000 and a step of 100000000, time 240000000 falls on (240000000 -
    // 40000000) / 100000000 = 2. The reverse lookup of index 3 gives 340000000.
    EXPECT_TRUE(source->findSampleIndex(gear, 240000000, &index));
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(source->getSampleTime(gear, 3), 340000000);
}

TEST_P(VmfSource, ChannelReadersSeeEveryStoredSample)
{
    const auto channel = source->findChannel(L"Gear");
    ASSERT_TRUE(channel);
    ryn::ChannelSampleReader reader(channel, 3);
    ASSERT_EQ(reader.sampleCount(), 10u);
    reader.seekIndex(0);
    for (int k = 0; k < 10; ++k, reader.next())
    {
        // Validity is asserted before the value is read, so a reader that ends early stops the
        // test at the index it reached.
        ASSERT_TRUE(reader.isValid()) << k;
        EXPECT_EQ(reader.currentAsReal(), k) << k;
    }
}

TEST_P(VmfSource, EightReadersAtOnce)
{
    // The threads only count mismatches in this atomic; the assertion on the total runs on the
    // test's own thread after all have finished.
    std::atomic<int> failures{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 8; ++t)
        readers.emplace_back(
            [&]
            {
                for (int round = 0; round < 50; ++round)
                {
                    ryn::SampleBlock block;
                    ryn::RawSampleLayout layout;
                    layout.recordSize = 2;
                    block.setLayout(layout);
                    // Each round starts one sample later. The last one reads 49 to 58, well inside
                    // the 100 stored samples, so a full ten are expected each time.
                    block.firstIndex = static_cast<std::uint64_t>(round);
                    block.count = 10;
                    block.rawBytes.assign(20, 0);
                    // Output 0 is addressed directly and is expected to hold the values that start
                    // at 1000. The null argument shows that a caller may decline the next index.
                    const std::uint64_t n = source->readSamples(0, block, nullptr);
                    // Joins the two bytes low first: round 24 expects 1024, stored as 0x00 and
                    // 0x04. The buffer is filled with zeros beforehand, so reading it is valid
                    // even when no sample arrived.
                    const unsigned value = block.rawBytes[0] | (block.rawBytes[1] << 8);
                    if (n != 10 || value != 1000u + static_cast<unsigned>(round))
                        ++failures;
                }
            });
    // The threads hold references to the source and the counter, so they must be joined before
    // either is read or goes out of scope.
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST_P(VmfSource, SavingACopyLeavesTheOpenLogAndItsPathAlone)
{
    const std::string original = s_folder->path("basic.vmf");
    // Time and size are taken before the save, since comparing them afterwards is how the test
    // sees that the open log was left alone.
    const auto writtenBefore = std::filesystem::last_write_time(original);
    const auto sizeBefore = std::filesystem::file_size(original);
    ulvo::testing::FixtureFolder out;
    const ulvo::String copy = ulvo::String::FromUTF8(out.path("copy.vmf").c_str());
    ulvo::String error;
    ASSERT_TRUE(source->saveAs(copy, &error)) << error;
    EXPECT_EQ(source->file().path(), ulvo::String::FromUTF8(original.c_str()));
    EXPECT_EQ(std::filesystem::last_write_time(original), writtenBefore) << "the open log is not written";
    EXPECT_EQ(std::filesystem::file_size(original), sizeBefore);
    // The copy is opened by a separate file object, so its output count comes from what was
    // written and not from the open source.
    ryn::vmf::File back;
    ASSERT_TRUE(back.open(copy)) << back.lastError();
    EXPECT_EQ(back.outputCount(), source->file().outputCount());
}

// Bool() supplies false and true, the plain and the streamed run.
INSTANTIATE_TEST_SUITE_P(PlainAndStreamed, VmfSource, ::testing::Bool());

} // namespace

namespace
{

TEST(VmfSourceBudget, ActivationLoadsWhatFitsAndGivesItBack)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("basic", {}, "make_vmf.py"));
    // Speed holds 240 bytes, Gear 10 and Event 8: a budget of 20 bytes skips Speed and takes both.
    LogDataSourceVmf::setMemoryBudget(LogDataSourceVmf::memoryInUse() + 20);
    ulvo::RCPtr<LogDataSourceVmf> source(new LogDataSourceVmf(nullptr));
    ulvo::String error;
    ASSERT_TRUE(source->open(folder.path("basic.vmf"), &error)) << error;
    // Memory use is counted for the class as a whole, so the test compares differences from this
    // starting value and not absolute numbers.
    const std::uint64_t before = LogDataSourceVmf::memoryInUse();
    source->setActive(true);
    // Gear's 10 bytes and Event's 8 make 18, which fits into the 20 allowed above the starting
    // use; Speed's 240 do not.
    EXPECT_EQ(LogDataSourceVmf::memoryInUse() - before, 18u);
    ryn::vmf::File& file = source->file();
    for (std::size_t i = 0; i < file.sourceCount(); ++i)
        if (file.sourceAt(i)->info->name == L"Speed")
        {
            EXPECT_TRUE(file.sourceAt(i)->buffer.empty()) << "too large, left on disk";
        }
    source->setActive(false);
    // Deactivating must return exactly what activation took, or the shared count would drift with
    // each cycle.
    EXPECT_EQ(LogDataSourceVmf::memoryInUse(), before);
    source->close();
    // The budget is static and outlives this source, so the default is put back for the tests that
    // follow in the same process.
    LogDataSourceVmf::setMemoryBudget(LogDataSourceVmf::kMemoryBudget);
}

TEST(VmfSourceSave, TargetsItCannotWriteAreReported)
{
    ulvo::RCPtr<LogDataSourceVmf> unopened(new LogDataSourceVmf(nullptr));
    ulvo::String error;
    EXPECT_FALSE(unopened->save(&error, ulvo::String()));
    EXPECT_EQ(error, L"Invalid filename");

    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("basic", {}, "make_vmf.py"));
    ulvo::RCPtr<LogDataSourceVmf> source(new LogDataSourceVmf(nullptr));
    ASSERT_TRUE(source->open(folder.path("basic.vmf"), &error)) << error;
    // A save to a writable place succeeds first, so the failure further down can be put down to
    // the folder.
    EXPECT_TRUE(source->save(&error, folder.path("copy.vmf"))) << error;
    const std::string locked = folder.path("locked");
    std::filesystem::create_directory(locked);
    // Read and execute without write let the process enter the folder but not create a file in it.
    std::filesystem::permissions(locked,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const ulvo::String target = ulvo::String::FromUTF8((locked + "/log.vmf").c_str());
    // Root is not held back by these permission bits, so the refusal is only checked for other
    // users.
    if (::geteuid() != 0)
    {
        EXPECT_FALSE(source->save(&error, target));
        EXPECT_NE(error.Find(L"log.vmf"), wxNOT_FOUND) << error;
    }
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    source->close();
}

} // namespace

namespace
{

// A log of 3-byte samples (swapped, as every source without a format code) and of doubles.
class VmfSampleForms : public ::testing::Test
{
protected:
    // Builds the log item by item in a legacy session, saves it to the fixture's folder, and only
    // then opens that file with the data source under test.
    void SetUp() override
    {
        Brindle5::LegacySession session;
        BL5_Item logger = Brindle5::Item::appendItem(session.root(), 25);
        const std::uint32_t runTime = 1000;
        BL5_setValue(logger, 1018, &runTime, 4);
        // Six bytes at a size of 3 make two samples.
        addChannel(logger, "Wide", 3, 0, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06});
        std::vector<std::uint8_t> doubles(16);
        const double values[2] = {1.5, -2.25};
        std::memcpy(doubles.data(), values, 16);
        addChannel(logger, "Real", 8, 3, doubles);
        // The save location keeps a bare pointer into this string, so it must stay alive and
        // unchanged until save has returned.
        const std::u16string path =
            Brindle5::toUtf16(ulvo::String::FromUTF8(folder.path("forms.vmf").c_str()));
        BL5_Location location{};
        location.kind = BL5_LOCATION_SAVE_PATH;
        location.data = const_cast<char16_t*>(path.c_str());
        ASSERT_EQ(session.save(location), 0);
        source = ulvo::RCPtr<LogDataSourceVmf>(new LogDataSourceVmf(nullptr));
        ulvo::String error;
        ASSERT_TRUE(source->open(folder.path("forms.vmf"), &error)) << error;
    }
    void TearDown() override { source->close(); }

    // A source of `size`-byte samples at 1 ms, with arithmetic code `arithmetic`.
    static void addChannel(BL5_Item logger, const char* name, std::uint8_t size, std::uint8_t arithmetic,
                           const std::vector<std::uint8_t>& bytes)
    {
        // Source, rate and data items go under the same logger item with the same name. The output
        // is named with " out" added and reaches its source through a reference, so tests look up
        // "Wide out" and not "Wide".
        BL5_Item item = Brindle5::Item::appendItem(logger, 100);
        BL5_setUtf8(item, 1002, name);
        BL5_setValue(item, 6105, &size, 1);
        BL5_setValue(item, 6075, &arithmetic, 1);
        BL5_Item rate = Brindle5::Item::appendItem(logger, 133);
        BL5_setUtf8(rate, 1002, name);
        const std::uint8_t index = 0;
        BL5_setValue(rate, 1050, &index, 1);
        BL5_Item data = Brindle5::Item::appendItem(logger, 135);
        BL5_setUtf8(data, 1002, name);
        Brindle5::Item(data).insertData(static_cast<std::uint32_t>(bytes.size()), bytes.data());
        BL5_Item output = Brindle5::Item::appendItem(logger, 107);
        BL5_setUtf8(output, 1002, (std::string(name) + " out").c_str());
        BL5_createReference(output, 1, 1002, item);
    }

    std::uint64_t indexOf(const wchar_t* name)
    {
        for (std::size_t i = 0; i < source->file().outputCount(); ++i)
            if (source->file().outputAt(i)->info->name == name)
                return i;
        // Unlike the lookup of the other fixture, a missing name gives the largest 64-bit value,
        // which is no output's index.
        return ~std::uint64_t(0);
    }

    // Declared before the source, so the source is released before the folder that holds its file.
    ulvo::testing::FixtureFolder folder;
    ulvo::RCPtr<LogDataSourceVmf> source;
};

TEST_F(VmfSampleForms, BigEndianSamplesOfAnySizeComeReversed)
{
    ryn::SampleBlock block;
    ryn::RawSampleLayout layout;
    layout.recordSize = 3;
    block.setLayout(layout);
    block.firstIndex = 0;
    block.count = 2;
    block.rawBytes.assign(6, 0);
    ASSERT_EQ(source->readSamples(indexOf(L"Wide out"), block, nullptr), 2u);
    // Bytes are reversed within each 3-byte sample, while the samples keep their order: 01 02 03
    // becomes 03 02 01.
    EXPECT_EQ(block.rawBytes, (std::vector<std::uint8_t>{0x03, 0x02, 0x01, 0x06, 0x05, 0x04}));
}

TEST_F(VmfSampleForms, DoublesComeAsTypedValuesWithoutRawBytes)
{
    ryn::SampleBlock block;
    block.firstIndex = 0;
    block.count = 4;
    // Only the typed values are given room, which asks for decoded doubles. Two of the four slots
    // are filled, since two samples are stored, and the raw buffer stays empty.
    block.values.resize(4);
    ASSERT_EQ(source->readSamples(indexOf(L"Real out"), block, nullptr), 2u);
    EXPECT_EQ(block.values[0].type, 0x48);
    EXPECT_EQ(block.values[1].toVar().toDouble(), -2.25);
    EXPECT_TRUE(block.rawBytes.empty());
}

} // namespace
