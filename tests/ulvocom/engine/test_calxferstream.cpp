#include "../calibration/calibration_fixture.h"
#include "ulvocom_calxferstream.h"

#include <gtest/gtest.h>

using namespace ulvocom;
using namespace ulvocom::comms;

namespace
{
std::vector<std::uint8_t> calBytes(std::size_t n, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = std::uint8_t(i * 5 + seed);
    return bytes;
}

std::vector<std::uint8_t> imageBytes(Calibration& calibration, std::int32_t address, std::uint32_t size,
                                     std::vector<std::uint8_t>* states = nullptr)
{
    std::vector<std::uint8_t> bytes, flags;
    calibration.readBytes({address, size, 0}, bytes, flags);
    if (states)
        *states = flags;
    return bytes;
}

// Two regions that transfer, around a disabled one and one of a kind that never transfers; the
// first keeps its checksum as a tail, the second's checksum lies elsewhere.
struct WalkFixture
{
    WalkFixture()
    {
        calibrationtest::regionAt(*ort, 0x1000, 100, 2).setChecksumType(Region::kChecksumZero);
        calibrationtest::regionAt(*ort, 0x2000, 64, 1).setEnabled(false);
        calibrationtest::regionAt(*ort, 0x3000, 32, 1).setMemoryType(5);
        calibrationtest::regionAt(*ort, 0x4000, 100, 2).setChecksumType(Region::kChecksumDiscontinuous);
        image = CalibrationPtr(new Calibration(ort));
        ort->setCalibration(image.get());
        image->writeRaw({0x1000, 0, 0}, first, 0);
        image->writeRaw({0x4000, 0, 0}, second, 0);
    }

    OrtPtr ort{new Ort};
    CalibrationPtr image;
    const std::vector<std::uint8_t> first = calBytes(100, 1);
    const std::vector<std::uint8_t> second = calBytes(100, 2);
};
} // namespace

TEST(CalXferStream, ReadsTheTransferredRegionsInOrderAndPadsAfterThem)
{
    WalkFixture f;
    CalXferStream stream(f.image.get());
    EXPECT_EQ(stream.size(), 100u + 64 + 32 + 100);
    ByteBuffer block;
    EXPECT_EQ(stream.readBlock(block, 150, 0xEE), 150u);
    std::vector<std::uint8_t> expected = f.first;
    expected.insert(expected.end(), f.second.begin(), f.second.begin() + 50);
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin(), block.end()), expected);
    EXPECT_EQ(stream.tell(), 50u);
    EXPECT_TRUE(stream.hasMore());

    EXPECT_EQ(stream.readBlock(block, 100, 0xEE), 50u);
    expected.assign(f.second.begin() + 50, f.second.end());
    expected.resize(100, 0xEE);
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin(), block.end()), expected);
    EXPECT_FALSE(stream.hasMore());
    stream.read(block, 10);
    EXPECT_TRUE(block.empty());
}

TEST(CalXferStream, WritesLandInTheTransferredRegionsAndKeepTheStates)
{
    WalkFixture f;
    f.image->writeRaw({0x1000, 0, 0}, f.first, 3);
    const auto skippedBefore = imageBytes(*f.image, 0x2000, 64);
    CalXferStream stream(f.image.get());
    const auto incoming = calBytes(250, 9);
    stream.write(incoming.data(), std::uint32_t(incoming.size()));
    std::vector<std::uint8_t> states;
    EXPECT_EQ(imageBytes(*f.image, 0x1000, 100, &states),
              std::vector<std::uint8_t>(incoming.begin(), incoming.begin() + 100));
    EXPECT_EQ(states, std::vector<std::uint8_t>(100, 3));
    EXPECT_EQ(imageBytes(*f.image, 0x4000, 100),
              std::vector<std::uint8_t>(incoming.begin() + 100, incoming.begin() + 200));
    EXPECT_EQ(imageBytes(*f.image, 0x2000, 64), skippedBefore);
    EXPECT_FALSE(stream.hasMore());
}
