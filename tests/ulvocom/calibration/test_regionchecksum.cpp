// Region checksums against an independent writer (Python struct sums and binascii CRCs), the
// sequence's refusals, and writing and checking the checksums of a calibration.
#include "calibration_fixture.h"

#include "ulvocom_regionchecksum.h"

#include "ulvo_exception.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{

using calibrationtest::regionAt;
using ulvocom::Calibration;
using ulvocom::CalibrationPtr;
using ulvocom::EcuDataRef;
using ulvocom::Ort;
using ulvocom::OrtPtr;
using ulvocom::Region;

struct ChecksumCase
{
    std::string name;
    std::string expected;
    struct Span
    {
        std::uint32_t kind;
        std::uint32_t ends;
        std::uint32_t endian;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Span> spans;
};

std::vector<std::uint8_t> fromHex(const std::string& text)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::vector<ChecksumCase> readCases(const std::string& path)
{
    std::vector<ChecksumCase> cases;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        ChecksumCase c;
        std::string regions;
        words >> c.name >> c.expected >> regions;
        std::istringstream spans(regions);
        std::string span;
        while (std::getline(spans, span, '/'))
        {
            std::istringstream fields(span);
            std::string kind, ends, endian, hex;
            std::getline(fields, kind, ':');
            std::getline(fields, ends, ':');
            std::getline(fields, endian, ':');
            std::getline(fields, hex);
            c.spans.push_back({static_cast<std::uint32_t>(std::stoul(kind)),
                               static_cast<std::uint32_t>(std::stoul(ends)),
                               static_cast<std::uint32_t>(std::stoul(endian)), fromHex(hex)});
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

// One region per listed span, 64 KiB apart, filled with the span's bytes.
CalibrationPtr calibrationOf(const ChecksumCase& c)
{
    OrtPtr ort(new Ort);
    for (std::size_t i = 0; i < c.spans.size(); ++i)
    {
        Region& region = regionAt(*ort, static_cast<std::int32_t>(0x10000 * (i + 1)),
                                  static_cast<std::uint32_t>(c.spans[i].bytes.size()), c.spans[i].ends);
        region.setChecksumType(c.spans[i].kind);
        region.setEndianMode(c.spans[i].endian);
    }
    CalibrationPtr calibration(new Calibration(ort));
    ort->setCalibration(calibration.get());
    for (std::size_t i = 0; i < c.spans.size(); ++i)
        calibration->writeRaw({static_cast<std::int32_t>(0x10000 * (i + 1)), 0, 0}, c.spans[i].bytes, 0);
    return calibration;
}

TEST(RegionChecksums, EqualTheIndependentSumsAndCrcs)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("cases", {}, "make_checksum_cases.py"));
    const std::vector<ChecksumCase> cases = readCases(folder.path("cases.txt"));
    ASSERT_GE(cases.size(), 20u);
    for (const ChecksumCase& c : cases)
    {
        const CalibrationPtr calibration = calibrationOf(c);
        const int last = static_cast<int>(c.spans.size()) - 1;
        std::uint32_t value = 0;
        const bool computed = calibration->computeRegionChecksum(last, value);
        if (c.expected == "none")
        {
            EXPECT_FALSE(computed) << c.name;
            EXPECT_EQ(value, 0xFFFFFFFFu) << c.name;
            EXPECT_FALSE(calibration->checksumsValid()) << c.name;
            continue;
        }
        ASSERT_TRUE(computed) << c.name;
        EXPECT_EQ(value, std::stoul(c.expected, nullptr, 16)) << c.name;

        calibration->updateChecksums();
        EXPECT_TRUE(calibration->checksumsValid()) << c.name;
        const Region& holder = *calibration->ort()->region(last);
        EXPECT_EQ(holder.storedChecksum(calibration.get()).payload(), value) << c.name;
    }
}

TEST(RegionChecksums, TheChecksumSitsInTheRegionsLastBytesInItsByteOrder)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("cases", {}, "make_checksum_cases.py"));
    for (const ChecksumCase& c : readCases(folder.path("cases.txt")))
    {
        if (c.name != "words_big" && c.name != "words_little")
            continue;
        const CalibrationPtr calibration = calibrationOf(c);
        calibration->updateChecksums();
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(calibration->readBlock({0x10004, 2, 0}, bytes, nullptr));
        // 0x68AC big-endian and 0xAC68 little-endian are the same two bytes.
        EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x68, 0xAC})) << c.name;
    }
}

TEST(RegionChecksums, TheSequenceRefusesRegionsWithoutAComputableChecksum)
{
    OrtPtr ort(new Ort);
    regionAt(*ort, 0x1000, 0x10, 1).setChecksumType(Region::kChecksumDiscontinuous);
    regionAt(*ort, 0x2000, 0x10, 1).setChecksumType(Region::kChecksumZero);
    regionAt(*ort, 0x3000, 0x10, 1).setChecksumType(Region::kNoChecksum);
    regionAt(*ort, 0x4000, 0x10, 1).setChecksumType(7);
    struct Case
    {
        int region;
        const wchar_t* message;
    };
    for (const Case& c : {Case{-1, L"RegionChecksumSequence: Invalid region index"},
                          Case{4, L"RegionChecksumSequence: Invalid region index"},
                          Case{0, L"RegionChecksumSequence: Region does not have a checksum"},
                          Case{2, L"RegionChecksumSequence: Region does not have a checksum"},
                          Case{3, L"RegionChecksumSequence: Checksum type not handled"}})
    {
        try
        {
            ulvocom::RegionChecksumSequence sequence(*ort, c.region);
            ADD_FAILURE() << c.region;
        }
        catch (const ulvo::Exception& e)
        {
            EXPECT_EQ(ulvo::String(e.message()), ulvo::String(c.message)) << c.region;
        }
    }
    ulvocom::RegionChecksumSequence chained(*ort, 1);
    EXPECT_EQ(chained.firstIndex(), 0);
    EXPECT_EQ(chained.lastIndex(), 1);

    const CalibrationPtr calibration(new Calibration(ort));
    std::uint32_t value = 0;
    EXPECT_FALSE(calibration->computeRegionChecksum(0, value));
    EXPECT_EQ(value, 0xFFFFFFFFu);
    EXPECT_TRUE(calibration->computeRegionChecksum(1, value));
}

TEST(RegionChecksums, RegionsNotHeldOrProtectedStayWrong)
{
    OrtPtr ort(new Ort);
    regionAt(*ort, 0x1000, 0x10, 1).setChecksumType(Region::kChecksumZero);
    Region& unheld = regionAt(*ort, 0x2000, 0x10, 2);
    unheld.setChecksumType(Region::kChecksumZero);
    unheld.setEnabled(false);
    const CalibrationPtr calibration(new Calibration(ort));
    ort->setCalibration(calibration.get());
    calibration->writeRaw({0x1000, 0, 0}, {1, 2, 3}, 0);

    std::uint32_t value = 0;
    EXPECT_FALSE(calibration->computeRegionChecksum(1, value)) << "no bytes are held";
    calibration->updateChecksums();
    EXPECT_FALSE(calibration->checksumsValid());
    EXPECT_EQ(calibration->regionBytes(0).data[0xF], 6);
    EXPECT_TRUE(calibration->pageStore().empty()) << "nothing written for the region not held";

    ort->region(1)->setChecksumType(Region::kNoChecksum);
    EXPECT_TRUE(calibration->checksumsValid());
    calibration->writeRaw({0x100F, 0, 0}, {0x55}, Calibration::kStateProtected);
    calibration->writeRaw({0x1003, 0, 0}, {9}, 0);
    calibration->updateChecksums();
    EXPECT_EQ(calibration->regionBytes(0).data[0xF], 0x55) << "protected";
    EXPECT_FALSE(calibration->checksumsValid());
}

} // namespace
