// The communications engine's log processing with the converter behind it, as start-up sets it.
#include "ulvocom_eculogfile.h"
#include "ulvocom_logprocessor.h"

#include "python_oracle.h"
#include "rawlog_builder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// Adapts LogProcessor to the interface the engine's factory has to return. It passes null for the
// source and the delegate, so channels get their fallback names and no messages are collected.
class Converter : public ulvocom::ILogProcessor
{
public:
    Converter(std::uint32_t type, std::uint64_t size) : m_processor(type, size, nullptr, nullptr) {}
    void process(std::istream& stream, const ulvo::String& logPath, const ulvo::String& outputPath) override
    {
        m_processor.process(stream, logPath, outputPath);
    }

private:
    ulvocom::LogProcessor m_processor;
};

class EcuLogRunWithConverter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to be installed before processEcuLogFile runs, which gets its converter through this
        // factory. The calibration and delegate arguments are dropped, as the tests pass null for
        // both.
        ulvocom::setLogProcessorFactory(
            [](std::uint32_t type, std::uint64_t size, ulvocom::ICalibration*, ulvocom::IProcessLogDelegate*)
            { return std::make_unique<Converter>(type, size); });
    }
    // The factory is set through a free function and would outlast the fixture, so it is cleared
    // for tests that run later.
    void TearDown() override { ulvocom::setLogProcessorFactory(nullptr); }

    std::string generate(const std::string& layout)
    {
        const std::string path = scratch.path(layout + ".bin");
        const std::string command = "/usr/bin/python3 " + ryn::testing::pythonFixturePath("make_ecu_log.py") +
                                    " " + layout + " " + path;
        // Throws instead of asserting, because gtest's fatal assertions cannot be used in a
        // function that returns a value.
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error(command);
        return path;
    }

    rawlog::Scratch scratch;
};

TEST_F(EcuLogRunWithConverter, DownloadsOfEveryLeadingTextBecomeLogs)
{
    for (const char* layout : {"v1", "v6", "v7", "qz80"})
    {
        const std::string input = generate(layout);
        const ulvo::String output = ulvo::fromUtf8((input + ".vmf").c_str());
        ulvocom::processEcuLogFile(ulvo::fromUtf8(input.c_str()), output, nullptr, nullptr);
        rawlog::Readback back(output);
        EXPECT_TRUE(back.ok()) << layout;
        // Item type 3 under the root is the log; one download must give one log.
        EXPECT_EQ(BL5_getItemCount(back.root(), 3), 1) << layout;
    }
}

TEST_F(EcuLogRunWithConverter, TheCorruptSideFileBesideTheDownloadMarksEvents)
{
    const std::string input = generate("v1");
    rawlog::Bytes side;
    // The side file is a row of 32-bit little-endian words: the block size first, then the numbers
    // of the corrupt blocks. Here it names block 5 of 16 bytes.
    rawlog::putLe(side, 16, 4);
    rawlog::putLe(side, 5, 4);
    // The name must be the download's own name plus ".corrupt", since no path to it is passed on.
    scratch.write("v1.bin.corrupt", side);
    const ulvo::String output = scratch.wide("v1.vmf");
    ulvocom::processEcuLogFile(ulvo::fromUtf8(input.c_str()), output, nullptr, nullptr);
    rawlog::Readback back(output);
    BL5_Item log = BL5_getItem(back.root(), 3, 0);
    int events = 0;
    // Value 5 in field 1074 is what tells a corruption event from the segment markers under the
    // same item type, so only those are counted.
    for (int i = 0; i < BL5_getItemCount(log, 137); ++i)
        events += rawlog::Readback::value<std::uint8_t>(BL5_getItem(log, 137, i), 1074) == 5;
    EXPECT_EQ(events, 1);
}

TEST_F(EcuLogRunWithConverter, RefusedDownloadsReachTheCallerWithoutOutput)
{
    // 300 bytes are enough to pass the size check, so the unknown leading text is what gets
    // refused. With 256 bytes the size is reported first, although the text is just as unknown.
    rawlog::Bytes unknown(300, 'x');
    rawlog::Bytes small(256, 'x');
    const std::pair<rawlog::Bytes, const char*> cases[] = {{unknown, "Unrecognised file type"},
                                                           {small, "Log file too small"}};
    for (const auto& [bytes, message] : cases)
    {
        const ulvo::String input = scratch.write("bad.bin", bytes);
        try
        {
            ulvocom::processEcuLogFile(input, scratch.wide("bad.vmf"), nullptr, nullptr);
            ADD_FAILURE() << message;
        }
        catch (const ulvocom::BadLogFile& e)
        {
            EXPECT_EQ(ulvo::toUtf8(e.message()), message);
        }
        // A refusal must not leave an empty or partial output file behind.
        EXPECT_FALSE(std::filesystem::exists(scratch.path("bad.vmf")));
    }
}

} // namespace
