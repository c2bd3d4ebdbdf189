// Downloads written by the independent writer make_rawlogs.py from the byte layouts, converted by
// each family and read back through the VMF reader.
#include "eculogs_qz80mdecoder.h"
#include "loggers_combined.h"
#include "loggers_px10processor.h"
#include "loggers_rk3processor.h"

#include "vmf_file.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Gives each test its own folder with generated downloads and helpers to reach their samples. A
// conversion goes from in(name) to out(name), then the VMF is opened and queried.
class RawLogFixtures : public ::testing::Test
{
protected:
    // Runs before each test and generates all four sets. A fatal failure here keeps the test body
    // from running on absent inputs.
    void SetUp() override
    {
        for (const char* command : {"display", "rk3", "px10", "qz80m"})
            ASSERT_TRUE(m_folder.generate(command, {}, "make_rawlogs.py")) << command;
    }
    ulvo::String in(const char* name) const { return ulvo::fromUtf8(m_folder.path(name).c_str()); }
    // The suffix keeps the output beside its input without overwriting it; the name need not
    // belong to an existing input.
    ulvo::String out(const char* name) const
    {
        return ulvo::fromUtf8((m_folder.path(name) + ".vmf").c_str());
    }

    // The samples of a source as the VMF reader serves them.
    static Bytes sourceBytes(const ryn::vmf::File& file, const wchar_t* name)
    {
        // The first source with the name wins. An unknown name gives empty bytes, which le16 then
        // turns into an exception through at() instead of reading out of bounds.
        for (std::size_t i = 0; i < file.sourceCount(); ++i)
        {
            const ryn::vmf::SourcePtr& source = file.sourceAt(i);
            if (source->info->name != name)
                continue;
            Bytes bytes(source->length);
            source->readBytes(nullptr, 0, bytes.data(), bytes.size());
            return bytes;
        }
        return {};
    }
    // sample counts 16-bit samples, not bytes: sample 3 is made of bytes 6 and 7, low byte first.
    static std::uint16_t le16(const Bytes& bytes, std::size_t sample)
    {
        return static_cast<std::uint16_t>(bytes.at(2 * sample) | (bytes.at(2 * sample + 1) << 8));
    }

    ulvo::testing::FixtureFolder m_folder;
};

TEST_F(RawLogFixtures, DisplayLoggerImage)
{
    auto processor = ryn::logger::createProcessorForCombinedFile(in("display.bin"));
    ASSERT_TRUE(processor);
    ASSERT_TRUE(processor->processCombined(in("display.bin"), out("display.bin")));
    ryn::vmf::File file;
    ASSERT_TRUE(file.open(out("display.bin"))) << ulvo::toUtf8(file.lastError());
    // 675 passes of two 20 ms frames, 27000 ms. The total of 2025 samples noted below is three for
    // each pass.
    EXPECT_EQ(file.runTimeMs(), 675u * 2 * 20);
    const Bytes speed = sourceBytes(file, L"Speed");
    ASSERT_EQ(speed.size(), 675u * 2);
    EXPECT_EQ(le16(speed, 0), 100);
    // Speed counts up from 100 by one a pass, so the last of its 675 samples is 100 + 674.
    // Checking both ends shows that no sample was lost or shifted in between.
    EXPECT_EQ(le16(speed, 674), 774);
    EXPECT_EQ(le16(sourceBytes(file, L"Rpm"), 334), 5334);
    EXPECT_EQ(le16(sourceBytes(file, L"Gear"), 600), 600);
    ASSERT_EQ(file.markers().size(), 2u);
    EXPECT_EQ(file.markers()[0].time, 60u);
    EXPECT_EQ(file.markers()[0].year, 2025);
    EXPECT_EQ(file.markers()[0].milliseconds, 500);
    EXPECT_EQ(processor->notes().valueAt(L"notes/main/log/setup_file"), L"dash.setup");
    EXPECT_EQ(file.notes().valueAt(L"notes/main/log/total_samples"), L"2025");
}

TEST_F(RawLogFixtures, Rk3SetupBinaryWithAnLzrw1Document)
{
    ryn::RK3Processor processor;
    ryn::logger::ProcessRequest request;
    request.setupPath = in("rk3_setup.bin");
    request.runFiles = {in("rk3_run.bin")};
    request.outputPath = out("rk3");
    ASSERT_TRUE(processor.process(request));
    ryn::vmf::File file;
    ASSERT_TRUE(file.open(request.outputPath)) << ulvo::toUtf8(file.lastError());
    // 511 passes of one 5 ms frame, 2555 ms; sample 510 is therefore the last one of Oil.
    EXPECT_EQ(file.runTimeMs(), 511u * 5);
    EXPECT_EQ(le16(sourceBytes(file, L"Oil"), 510), 510);
    EXPECT_EQ(le16(sourceBytes(file, L"Fuel"), 100), 300);
}

TEST_F(RawLogFixtures, Px10RunsContinueEachOther)
{
    ryn::PX10Processor processor;
    ASSERT_TRUE(
        processor.process(in("px10_setup.bin"), {in("px10_run1.bin"), in("px10_run2.bin")}, out("px10")));
    ryn::vmf::File file;
    ASSERT_TRUE(file.open(out("px10"))) << ulvo::toUtf8(file.lastError());
    EXPECT_EQ(file.runTimeMs(), 676u * 2 * 10);
    const Bytes rpm = sourceBytes(file, L"Rpm");
    ASSERT_EQ(rpm.size(), 676u * 2 * 2);
    // Each of the 338 passes in the first file stores two Rpm samples, so sample 676 is the first
    // one of the second file.
    EXPECT_EQ(le16(rpm, 676), 5000);
    ASSERT_EQ(file.markers().size(), 2u);
    // The first file's 338 passes last 20 ms each, 6760 ms, and the marker's own 20 ms come on
    // top.
    EXPECT_EQ(file.markers()[1].time, 338u * 20 + 20);
}

TEST_F(RawLogFixtures, Qz80mImagesInBothByteOrders)
{
    // The two images differ in byte order, yet the same expectations hold for both, down to single
    // stored bytes.
    for (const char* name : {"qz80m_le.bin", "qz80m_be.bin"})
    {
        ASSERT_TRUE(ryn::convertQZ80MLog(nullptr, ulvocom::OrtPtr(), in(name), out(name))) << name;
        ryn::vmf::File file;
        ASSERT_TRUE(file.open(out(name))) << ulvo::toUtf8(file.lastError());
        EXPECT_EQ(file.runTimeMs(), 42000u) << name;
        const Bytes wide = sourceBytes(file, L"Param_0x02000010-src.00");
        // 42 samples of 2 bytes; bytes 82 and 83 are the last one.
        ASSERT_EQ(wide.size(), 84u) << name;
        EXPECT_EQ(wide[82], 0x10);
        EXPECT_EQ(wide[83], 41);
        EXPECT_EQ(sourceBytes(file, L"Param_0x01000020-src.01").size(), 42u * 4) << name;
    }
}

} // namespace
