// Downloads written by the independent writer make_legacy.py from the byte layouts, converted by
// each family and read back through the VMF reader.
#include "legacy_mz90processor.h"
#include "legacy_rk1processor.h"
#include "legacy_rk2processor.h"
#include "legacy_rk99cardreader.h"

#include "vmf_file.h"

#include "ulvo_pageecc.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Gives each test its own folder: generate() has the script fill it, in() names a generated input
// there and out() the VMF that the conversion writes. Results are judged on that VMF after
// reopening it, not on the processor's own state.
class LegacyFixtures : public ::testing::Test
{
protected:
    void generate(const char* command)
    {
        ASSERT_TRUE(m_folder.generate(command, {}, "make_legacy.py")) << command;
    }
    ulvo::String in(const char* name) const { return ulvo::fromUtf8(m_folder.path(name).c_str()); }
    ulvo::String out() const { return ulvo::fromUtf8(m_folder.path("out.vmf").c_str()); }

    // Returns the whole content of the first source with this name, or an empty buffer if there is
    // none, so a missing source shows up as a failed comparison.
    static Bytes sourceBytes(const ryn::vmf::File& file, const wchar_t* name)
    {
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
    // Pairs bytes low byte first, so 0xE8, 0x03 becomes 1000. An odd last byte is dropped.
    static std::vector<std::uint16_t> words(const Bytes& bytes)
    {
        std::vector<std::uint16_t> out;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            out.push_back(static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8));
        return out;
    }
    // A ramp to compare with: counting(1000, 375) runs from 1000 to 1374, so a lost, repeated or
    // swapped sample changes the result.
    static std::vector<std::uint16_t> counting(std::uint16_t first, std::size_t count)
    {
        std::vector<std::uint16_t> out(count);
        for (std::size_t i = 0; i < count; ++i)
            out[i] = static_cast<std::uint16_t>(first + i);
        return out;
    }

    std::vector<std::string> m_messages;
    ulvo::testing::FixtureFolder m_folder;
};

TEST_F(LegacyFixtures, PythonEccAgreesWithThePageCode)
{
    generate("ecc");
    const Bytes block = m_folder.bytes("ecc_block.bin");
    // 256 data bytes, then the 3 code bytes that the page code must reproduce from them.
    ASSERT_EQ(block.size(), 259u);
    std::uint8_t code[3];
    ulvo::computeBlockEcc(block.data(), code);
    EXPECT_EQ(Bytes(code, code + 3), Bytes(block.begin() + 256, block.end()));
}

TEST_F(LegacyFixtures, Rk2CardDownload)
{
    generate("rk2");
    ryn::legacy::RK2Processor processor;
    processor.messageSignal.connect([&](const ulvo::String& m) { m_messages.push_back(ulvo::toUtf8(m)); });
    ASSERT_TRUE(processor.processLog(in("rk2_logf.bin"), in("rk2_kvtp.bin"), out(), in("rk2_info.txt")));
    // Shows that the repair path was really taken; the unbroken ramps below then show that it left
    // the samples right.
    EXPECT_NE(std::find(m_messages.begin(), m_messages.end(), "Page 1: recovered single bit corruption."),
              m_messages.end());
    ryn::vmf::File file;
    ASSERT_TRUE(file.open(out())) << ulvo::toUtf8(file.lastError());
    // 375 samples have 374 gaps of 500 ms between them, which makes 187000 ms.
    EXPECT_EQ(file.runTimeMs(), 374u * 5 * 100);
    EXPECT_EQ(words(sourceBytes(file, L"Oil")), counting(1000, 375));
    EXPECT_EQ(words(sourceBytes(file, L"Fuel")), counting(2000, 375));
    // An ASSERT, because the lines after it index into the markers.
    ASSERT_EQ(file.markers().size(), 2u);
    EXPECT_EQ(file.markers()[0].year, 2025);
    EXPECT_EQ(file.markers()[0].milliseconds, 80);
    EXPECT_EQ(file.markers()[0].time, 30u);
    EXPECT_EQ(file.markers()[1].time, 10u + 5 * 251);
    // Counts the samples of both sources together: 2 times 375.
    EXPECT_EQ(file.notes().valueAt(L"notes/main/log/total_samples"), L"750");
}

TEST_F(LegacyFixtures, Mz90WrappedRing)
{
    generate("mz90");
    ryn::legacy::Mz90LogProcessor processor;
    processor.messageSignal.connect([&](const ulvo::String& m) { m_messages.push_back(ulvo::toUtf8(m)); });
    ASSERT_TRUE(processor.processLog(in("mz90.log"), out()));
    // Unrolling the ring must report a single seam, and the ramps below must run on across it, C
    // from 100 to 334 and D from 500 to 734.
    EXPECT_EQ(std::count(m_messages.begin(), m_messages.end(), "Inserting loop marker."), 1);
    ryn::vmf::File file;
    ASSERT_TRUE(file.open(out())) << ulvo::toUtf8(file.lastError());
    EXPECT_EQ(file.runTimeMs(), 234u * 10 * 100);
    EXPECT_EQ(words(sourceBytes(file, L"C")), counting(100, 235));
    EXPECT_EQ(words(sourceBytes(file, L"D")), counting(500, 235));
    ASSERT_EQ(file.markers().size(), 2u);
    // The reader's normalised beacon code of 40.
    EXPECT_EQ(file.markers()[0].beaconCode, 42);
    EXPECT_EQ(file.markers()[0].time, 5u);
    EXPECT_EQ(file.markers()[0].year, 0);
    EXPECT_EQ(file.markers()[1].beaconCode, 4);
    EXPECT_EQ(file.markers()[1].time, 116u * 10);
}

TEST_F(LegacyFixtures, Rk1LoopedMemory)
{
    generate("rk1");
    ryn::legacy::RK1Processor processor;
    ASSERT_TRUE(processor.processLog(in("rk1_data.bin"), in("rk1_beacons.bin"), in("rk1_setup.bin"), out()));
    ryn::vmf::File file;
    ASSERT_TRUE(file.open(out())) << ulvo::toUtf8(file.lastError());
    EXPECT_EQ(file.runTimeMs(), 800u);
    // A rotation of 1 to 5, so the output has to begin inside the numbering and carry on from 5 to
    // 1. S1 has the same shape plus 100, which shows that both sources were turned by the same
    // amount.
    EXPECT_EQ(words(sourceBytes(file, L"S0")), (std::vector<std::uint16_t>{4, 5, 1, 2, 3}));
    EXPECT_EQ(words(sourceBytes(file, L"S1")), (std::vector<std::uint16_t>{104, 105, 101, 102, 103}));
    // Beacon 7 lies past the run time; the reader sorts by time.
    ASSERT_EQ(file.markers().size(), 2u);
    EXPECT_EQ(file.markers()[0].time, 20u);
    EXPECT_EQ(file.markers()[1].time, 450u);
}

TEST_F(LegacyFixtures, Rk99CardWithMarkersAndAWrap)
{
    generate("rk99");
    ryn::legacy::RK99Processor reader;
    ASSERT_TRUE(reader.readCard(in("card.img"), out(), false));
    ryn::vmf::File file;
    ASSERT_TRUE(file.open(out())) << ulvo::toUtf8(file.lastError());
    EXPECT_EQ(file.runTimeMs(), 600u);
    // Compared as raw bytes, since the order within a sample matters: in W0 the second byte is the
    // first plus 0x80, while W1 leads with a constant 0x10. Both follow the cycle 3, 4, 5, 0, 1,
    // 2.
    EXPECT_EQ(sourceBytes(file, L"W0"), (Bytes{3, 0x83, 4, 0x84, 5, 0x85, 0, 0x80, 1, 0x81, 2, 0x82}));
    EXPECT_EQ(sourceBytes(file, L"W1"), (Bytes{0x10, 3, 0x10, 4, 0x10, 5, 0x10, 0, 0x10, 1, 0x10, 2}));
    ASSERT_EQ(file.markers().size(), 2u);
    EXPECT_EQ(file.markers()[0].beaconCode, 4);
    // The year is expected as 25 here, where the Rk2 download gives 2025.
    EXPECT_EQ(file.markers()[0].year, 25);
    EXPECT_EQ(file.markers()[0].month, 3);
    EXPECT_EQ(file.markers()[0].milliseconds, 80);
    EXPECT_EQ(file.markers()[0].time, 200u);
    EXPECT_EQ(file.markers()[1].beaconCode, 2);
    // Both markers have time 200, so only their codes tell them apart, and the order of the two is
    // part of the check.
    EXPECT_EQ(file.markers()[1].time, 200u);
}

} // namespace
