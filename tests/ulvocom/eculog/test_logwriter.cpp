/*
 * Checks what the log writer takes from a definition and a calibration: names, units, scalings,
 * labels and the embedded calibration image. The input is a generated version 1 download patched
 * so that two channels log the same value. A test fills a definition, convert() hands it to
 * LogProcessor through a Source, and the container is read back item by item. The parameters match
 * channels by address and width, so the addresses chosen here decide which channel gets which
 * name.
 */
#include "ulvocom_calibration.h"
#include "ulvocom_containerkey.h"
#include "ulvocom_enumeration.h"
#include "ulvocom_logprocessor.h"
#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"

#include "python_oracle.h"
#include "rawlog_builder.h"

#include "ulvo_blowfish.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

namespace
{

using rawlog::Readback;
using ulvocom::Var;

// Hands the processor a definition and an optional calibration. It keeps plain pointers and owns
// neither, so both must outlive the conversion.
class Source : public ulvocom::IEcuLogSource
{
public:
    explicit Source(ulvocom::Ort* definition, ulvocom::ICalibration* calibration = nullptr)
        : m_definition(definition), m_calibration(calibration)
    {
    }
    ulvocom::Ort* definition() const override { return m_definition; }
    ulvocom::ICalibration* calibration() const override { return m_calibration; }

private:
    ulvocom::Ort* m_definition;
    ulvocom::ICalibration* m_calibration;
};

// The version-1 download of the generator with channel 2 logging channel 0's value again.
std::string duplicatedDownload(const rawlog::Scratch& scratch)
{
    const std::string path = scratch.path("in.bin");
    const std::string command =
        "/usr/bin/python3 " + ryn::testing::pythonFixturePath("make_ecu_log.py") + " v1 " + path;
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error(command);
    // Opening for both reading and writing keeps the existing contents; opening for writing alone
    // would empty the download.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // Header text, count and tick, then channel 2's descriptor.
    file.seekp(23 + 3 + 2 * 4);
    // Big-endian 0x2010, the identifier channel 0 already has. The explicit length says how much
    // of the descriptor is replaced.
    file.write("\x20\x10", 2);
    return path;
}

// Adds a parameter and returns a reference for further settings. The definition takes ownership,
// so the reference is good only while the definition keeps the item.
ulvocom::Parameter& addParameter(ulvocom::Ort& definition, const wchar_t* name, std::int32_t address,
                                 std::uint32_t bytes)
{
    return static_cast<ulvocom::Parameter&>(definition.addItem(
        std::make_unique<ulvocom::Parameter>(&definition, name, ulvocom::EcuDataRef{address, bytes, 0})));
}

void convert(const std::string& input, const std::string& output, ulvocom::Ort& definition,
             ulvocom::ICalibration* calibration = nullptr)
{
    Source source(&definition, calibration);
    std::ifstream stream(input, std::ios::binary);
    // Skips the 23-byte header text, because the processor starts at the channel count. Type 1 is
    // fixed below, so only version 1 downloads fit.
    stream.seekg(23);
    ulvocom::LogProcessor processor(1, std::filesystem::file_size(input), &source, nullptr);
    processor.process(stream, ulvo::fromUtf8(input.c_str()), ulvo::fromUtf8(output.c_str()));
}

TEST(LogWriter, ChannelsOfOneParameterShareItsNameAndScaling)
{
    rawlog::Scratch scratch;
    const std::string input = duplicatedDownload(scratch);
    ulvocom::OrtPtr definition(new ulvocom::Ort);
    // Address 0x10 with two bytes matches identifier 0x2010, and so both channel 0 and channel 2.
    ulvocom::Parameter& speed = addParameter(*definition, L"Speed", 0x10, 2);
    speed.setMultiplier(Var::fromDouble(0.5));
    speed.setUnitTexts(L"rpm", L"");
    speed.setRadixMode(1);
    auto& names = static_cast<ulvocom::Enumeration&>(
        definition->addItem(std::make_unique<ulvocom::Enumeration>(definition.get(), L"gears")));
    names.addEntry(Var(1, Var::kU8), L"first");
    // One byte at 0x11 matches channel 1. Index 0 refers to the enumeration added just above, the
    // first in the definition.
    addParameter(*definition, L"Gear", 0x11, 1).setEnumerationIndex(0);
    convert(input, scratch.path("out.vmf"), *definition);

    Readback back(scratch.wide("out.vmf"));
    ASSERT_TRUE(back.ok());
    BL5_Item log = BL5_getItem(back.root(), 3, 0);
    // The sources stay separate and are told apart by channel number, although both channels carry
    // the same parameter.
    EXPECT_NE(Readback::child(log, 100, "Speed_SRC0"), nullptr);
    EXPECT_NE(Readback::child(log, 100, "Speed_SRC2"), nullptr);
    BL5_Item first = Readback::child(log, 107, "Speed");
    // Names must differ within the log, so the second channel of the parameter gets a number
    // behind its name.
    BL5_Item second = Readback::child(log, 107, "Speed.02");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    std::string units;
    std::string format;
    Brindle5::Item::getUtf8(first, 1004, units);
    Brindle5::Item::getUtf8(first, 1016, format);
    EXPECT_EQ(units, "rpm");
    // Radix mode 1 comes out as the display format "X".
    EXPECT_EQ(format, "X");
    BL5_Item scaling = Readback::child(log, 101, "Speed_SC0");
    ASSERT_NE(scaling, nullptr);
    EXPECT_EQ(Readback::value<double>(scaling, 1011), 0.5);
    // The channel points to the shared scaling item itself, not to a copy with equal values.
    EXPECT_EQ(BL5_getReference(first, 65), scaling);
    EXPECT_NE(Readback::child(log, 120, "Gear_OL1"), nullptr);
    // A channel with no matching parameter keeps its fallback name beside the defined ones.
    EXPECT_NE(Readback::child(log, 107, "Param_0x2020"), nullptr);
}

TEST(LogWriter, AParameterWiderThanTwoBytesStopsTheWriting)
{
    rawlog::Scratch scratch;
    const std::string input = duplicatedDownload(scratch);
    ulvocom::OrtPtr definition(new ulvocom::Ort);
    addParameter(*definition, L"Speed", 0x10, 2);
    // Shares the address of Speed, yet the fitting two-byte parameter doesn't save the conversion:
    // the four-byte one stops it.
    addParameter(*definition, L"Odometer", 0x10, 4);
    try
    {
        convert(input, scratch.path("out.vmf"), *definition);
        ADD_FAILURE() << "written";
    }
    catch (const ulvocom::ProcessLogException& e)
    {
        EXPECT_EQ(ulvo::toUtf8(e.message()),
                  "Writing log file: Data size of \"Odometer\" exceeds supported size (2 bytes)");
    }
    // The error comes up during writing, when output may already have been started, so its absence
    // has to be checked.
    EXPECT_FALSE(std::filesystem::exists(scratch.path("out.vmf")));
}

// Undoes the writer's steps in reverse, deciphering first and inflating second, and expects the
// image that the calibration saves by itself.
TEST(LogWriter, TheCalibrationGoesInCompressedAndEnciphered)
{
    rawlog::Scratch scratch;
    const std::string input = duplicatedDownload(scratch);
    ulvocom::OrtPtr definition(new ulvocom::Ort);
    ulvocom::ICalibrationPtr calibration(new ulvocom::Calibration(definition));
    std::vector<std::uint8_t> image;
    // Taken before the conversion as the reference; a result of 0 means the save succeeded.
    ASSERT_EQ(calibration->saveToBuffer(image, 0), 0);
    convert(input, scratch.path("out.vmf"), *definition, calibration.get());

    Readback back(scratch.wide("out.vmf"));
    ASSERT_EQ(BL5_getItemCount(back.root(), 146), 1);
    rawlog::Bytes sealed = Readback::dataOf(BL5_getItem(back.root(), 146, 0));
    // Blowfish works on blocks of 8 bytes, so the compressed data must have been padded to a
    // multiple of 8.
    ASSERT_EQ(sealed.size() % 8, 0u);
    ulvo::BlowfishCipher(ulvocom::kContainerKey, ulvocom::kContainerKeyLength)
        .decrypt(sealed.data(), sealed.size());
    // The 64 spare bytes let an image that is too long inflate and then fail the comparison,
    // instead of running out of room.
    std::vector<std::uint8_t> unpacked(image.size() + 64);
    z_stream stream{};
    ASSERT_EQ(inflateInit(&stream), Z_OK);
    stream.next_in = sealed.data();
    stream.avail_in = static_cast<uInt>(sealed.size());
    stream.next_out = unpacked.data();
    stream.avail_out = static_cast<uInt>(unpacked.size());
    // Z_STREAM_END shows that the stream is complete. Inflating stops there, so padding behind it
    // does no harm.
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    unpacked.resize(stream.total_out);
    inflateEnd(&stream);
    EXPECT_EQ(unpacked, image);

    // Without a calibration the item is left out.
    convert(input, scratch.path("plain.vmf"), *definition);
    Readback plain(scratch.wide("plain.vmf"));
    EXPECT_EQ(BL5_getItemCount(plain.root(), 146), 0);
}

} // namespace
