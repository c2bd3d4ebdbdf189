/*
 * Converts ECU log downloads with LogProcessor and compares the written container with what a
 * Python generator says it put in. A test obtains an input from that script or builds a small
 * header by hand, convert() picks the type from the leading text and runs the processor, and
 * Readback opens the result. The delegate records messages and can ask for a stop, which lets the
 * tests see recovery, dropped data and cancellation. Refused or cancelled conversions are also
 * checked for files left behind.
 */
#include "ulvocom_logprocessor.h"

#include "python_oracle.h"
#include "rawlog_builder.h"

#include "ulvo_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

using rawlog::Bytes;
using rawlog::Readback;

// Stands in for the caller's side of a conversion: it keeps the messages for later searches and
// counts how often the processor asks whether to go on.
class Delegate : public ulvocom::IProcessLogDelegate
{
public:
    // The call numbered stopAfter is the first to answer no: with stopAfter 3 the answers are yes,
    // yes, no.
    bool shouldContinue() override { return ++asked < stopAfter; }
    void message(const ulvo::String& text) override { seen.push_back(ulvo::toUtf8(text)); }
    void progress(double) override {}

    int asked = 0;
    // High enough that a test which doesn't set it runs to the end, while asked still counts the
    // calls.
    int stopAfter = 1 << 30;
    std::vector<std::string> seen;
};

// The generator's own account of a download, filled by generate() from the text file beside it. A
// segment holds the values compared with marker fields 1018 and 1163, then a flag; a beacon is a
// time with its raw bytes.
struct Expected
{
    std::uint32_t runTime = 0;
    std::vector<std::array<std::int64_t, 3>> segments;
    std::vector<std::pair<std::uint32_t, Bytes>> beacons;
    std::vector<Bytes> channels;
};

Bytes fromHex(const std::string& text)
{
    Bytes bytes;
    // A lone "-" stands for no bytes, because reading with >> cannot deliver an empty word.
    // Otherwise two digits make a byte, so "0aff" gives 0A FF.
    for (std::size_t i = 0; text != "-" && i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Runs the script for one layout, which writes the download to path and its description to path +
// ".txt", then parses the description. Throws if the script fails, so a test never compares
// against an empty expectation for that reason.
Expected generate(const std::string& layout, const std::string& path)
{
    const std::string command =
        "/usr/bin/python3 " + ryn::testing::pythonFixturePath("make_ecu_log.py") + " " + layout + " " + path;
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error(command);
    Expected expected;
    std::ifstream in(path + ".txt");
    std::string kind;
    // Each record starts with a word naming its kind, and the branch must consume exactly that
    // record's fields or the next kind would be read from the middle of a record.
    while (in >> kind)
        if (kind == "run")
            in >> expected.runTime;
        else if (kind == "segment")
        {
            std::array<std::int64_t, 3> s{};
            in >> s[0] >> s[1] >> s[2];
            expected.segments.push_back(s);
        }
        else if (kind == "beacon")
        {
            std::uint32_t time = 0;
            std::string hex;
            in >> time >> hex;
            expected.beacons.emplace_back(time, fromHex(hex));
        }
        else
        {
            // Any other kind is a channel. Its code is read only to get past it, since channels
            // are compared by their order.
            std::string code, hex;
            in >> code >> hex;
            expected.channels.push_back(fromHex(hex));
        }
    return expected;
}

// Opens the download as the processing entry does and converts it.
void convert(const std::string& input, const std::string& output, Delegate* delegate = nullptr,
             std::vector<ulvocom::BeaconRecord>* beacons = nullptr)
{
    std::ifstream stream(input, std::ios::binary);
    const std::string head(26, '\0');
    std::string magic = head;
    // 26 bytes is the length of the longest text, the linear one; the others are 23 or 24 bytes
    // and are matched as prefixes.
    stream.read(magic.data(), 26);
    // The order matters: the position plus one is the type number handed to LogProcessor, so the
    // linear text is type 7 and the setup text type 8.
    const char* const texts[] = {"ECU LOGGING FILE V0.01\x1A",    "ECU LOGGING FILE V0.02\x1A",
                                 "ECU LOGGING FILE V0.03\x1A",    "ECU LOGGING FILE V0.04\x1A",
                                 "ECU LOGGING FILE V0.05\x1A",    "ECU LOGGING FILE V0.06\x1A",
                                 "ECU LINEAR LOG FILE V0.01\x1A", "ECU LOG AND SETUP 00v01\x1A"};
    std::uint32_t type = 0;
    for (std::uint32_t i = 0; i < 8 && type == 0; ++i)
        if (magic.starts_with(texts[i]))
            type = i + 1;
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_NE(type, 0u);
    // A file shorter than 26 bytes sets the fail bit, and seekg does nothing until that is
    // cleared.
    stream.clear();
    // The processor expects the stream just behind the text, at 23, 26 or 24 depending on the
    // type.
    stream.seekg(static_cast<std::streamoff>(std::string_view(texts[type - 1]).size()));
    ulvocom::LogProcessor processor(type, std::filesystem::file_size(input), nullptr, delegate);
    processor.process(stream, ulvo::fromUtf8(input.c_str()), ulvo::fromUtf8(output.c_str()));
    // Reached only when process() returns, so the caller's list stays untouched if the conversion
    // throws.
    if (beacons)
        *beacons = processor.beacons();
}

// Compares beacons, run time, channel bytes and segment markers for each layout. The ASSERT lines
// guard the counts before the loops index by them, and a failing one ends the test without trying
// the remaining layouts.
TEST(LogProcessor, EveryLayoutConvertsToTheGeneratorsSamplesAndSegments)
{
    for (const std::string layout :
         {"v1", "v2", "v3", "v4wrap", "v5loop", "v6", "v7", "qz80", "qz80ecc", "qz80runs"})
    {
        SCOPED_TRACE(layout);
        rawlog::Scratch scratch;
        const Expected expected = generate(layout, scratch.path("in.bin"));
        Delegate delegate;
        std::vector<ulvocom::BeaconRecord> beacons;
        convert(scratch.path("in.bin"), scratch.path("out.vmf"), &delegate, &beacons);
        ASSERT_EQ(beacons.size(), expected.beacons.size());
        for (std::size_t b = 0; b < beacons.size(); ++b)
        {
            EXPECT_EQ(beacons[b].time, expected.beacons[b].first) << "beacon " << b;
            EXPECT_EQ(Bytes(beacons[b].data.begin(), beacons[b].data.end()), expected.beacons[b].second) << b;
        }
        // This layout carries a damaged end marker after its beacon table. The conversion has to
        // report it and carry on, as the samples checked below show.
        if (layout == "qz80runs")
        {
            const auto seen = [&](const char* text)
            { return std::find(delegate.seen.begin(), delegate.seen.end(), text) != delegate.seen.end(); };
            EXPECT_TRUE(seen("Corrupted end of beacon table marker detected, continuing."));
        }
        Readback back(scratch.wide("out.vmf"));
        ASSERT_TRUE(back.ok());
        BL5_Item log = BL5_getItem(back.root(), 3, 0);
        EXPECT_EQ(Readback::value<std::uint32_t>(log, 1018), expected.runTime);
        // A single flipped bit in a page is repaired and several are only reported; neither may
        // stop the conversion.
        if (layout == "qz80ecc")
        {
            for (const char* text :
                 {"Page 1: recovered single bit corruption.", "Page 3: multiple bits corrupted, continuing."})
                EXPECT_NE(std::find(delegate.seen.begin(), delegate.seen.end(), text), delegate.seen.end())
                    << text;
        }
        ASSERT_EQ(BL5_getItemCount(log, 135), int(expected.channels.size()));
        for (std::size_t c = 0; c < expected.channels.size(); ++c)
            EXPECT_EQ(Readback::dataOf(BL5_getItem(log, 135, int(c))), expected.channels[c])
                << "channel " << c;
        // For versions 1 and 3 and the QZ80 layouts no segment markers are written, even where the
        // generator lists segments, so the expected count is 0 there.
        const bool withSegments = layout != "v1" && layout != "v3" && !layout.starts_with("qz80");
        ASSERT_EQ(BL5_getItemCount(log, 137), withSegments ? int(expected.segments.size()) : 0);
        for (int s = 0; withSegments && s < BL5_getItemCount(log, 137); ++s)
        {
            BL5_Item marker = BL5_getItem(log, 137, s);
            EXPECT_EQ(Readback::value<std::uint32_t>(marker, 1018), expected.segments[s][0]) << s;
            EXPECT_EQ(Readback::value<std::uint32_t>(marker, 1163), expected.segments[s][1]) << s;
            // The generator's flag selects the marker value: 4 when set, 0 when not.
            EXPECT_EQ(Readback::value<std::uint8_t>(marker, 1074), expected.segments[s][2] ? 4 : 0) << s;
        }
        std::string notes;
        Brindle5::Item::getUtf8(BL5_getItem(back.root(), 138, 0), 1135, notes);
        EXPECT_TRUE(notes.starts_with("Internal log of ECU type 'Unknown'\r\nDownloaded on ")) << notes;
        // The segment line closes the notes only when there is more than one segment. This depends
        // on the generator's list, not on whether markers were written.
        EXPECT_EQ(notes.ends_with(" Segments Logged\r\n"), expected.segments.size() > 1) << notes;
        // Output is built under a ".part" name, which must be gone once the conversion has
        // succeeded.
        EXPECT_FALSE(std::filesystem::exists(scratch.path("out.vmf.part")));
    }
}

// Without a definition nothing can give the channels names, so these are formed from the
// identifier in the descriptor, with the channel number behind _SRC.
TEST(LogProcessor, UnmatchedChannelsGetNamedIdentityScalings)
{
    rawlog::Scratch scratch;
    generate("v1", scratch.path("in.bin"));
    convert(scratch.path("in.bin"), scratch.path("out.vmf"));
    Readback back(scratch.wide("out.vmf"));
    BL5_Item log = BL5_getItem(back.root(), 3, 0);
    EXPECT_NE(Readback::child(log, 107, "Param_0x2010"), nullptr);
    EXPECT_NE(Readback::child(log, 100, "Param_0x0011_SRC1"), nullptr);
    BL5_Item wide = Readback::child(log, 101, "Param_0x2010_SC0");
    BL5_Item narrow = Readback::child(log, 101, "Param_0x0011_SC0");
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(narrow, nullptr);
    // The scaling's upper limit follows the sample width: 65535 for the two-byte channel 0x2010,
    // 255 for the one-byte channel 0x0011.
    EXPECT_EQ(Readback::value<double>(wide, 1006), 65535.0);
    EXPECT_EQ(Readback::value<double>(narrow, 1006), 255.0);
}

// Builds a version 1 to 6 download with a header and zeros for data. The version must be a single
// digit, since it is added to '0'. The defaults are valid, so a test case can spoil one field and
// know which check it reaches.
Bytes versionFile(int version, std::uint8_t count, std::uint16_t tick, std::uint8_t rate, std::size_t size,
                  std::uint16_t start = 256)
{
    Bytes out;
    rawlog::putText(out, "ECU LOGGING FILE V0.0");
    out.push_back(static_cast<std::uint8_t>('0' + version));
    out.push_back(0x1A);
    out.push_back(count);
    rawlog::putLe(out, tick, 2);
    // Only version 4 and later carry the start position, which moves the descriptors from offset
    // 26 to 28.
    if (version >= 4)
        rawlog::putLe(out, start, 2);
    for (int c = 0; c < count; ++c)
    {
        // A descriptor takes four bytes with the identifier in big-endian order, unlike the
        // little-endian fields before it. Bit 0x2000 makes a two-byte channel, so channel 0
        // becomes 0x2010.
        rawlog::putBe(out, 0x2000 | (0x10 + c), 2);
        out.push_back(0);
        out.push_back(rate);
    }
    // The larger of the two sizes is used so that a long descriptor table is never cut: 46
    // channels in version 6 end at 28 + 46 * 4 = 212.
    out.resize(std::max(out.size(), size), 0);
    return out;
}

// Builds a combined log and setup download with one entry. The setup block lies at offset 64, and
// dataAt is where the log data is said to start.
Bytes qzFile(std::uint16_t payload, std::uint8_t fast, std::uint8_t slow, std::uint64_t dataAt)
{
    Bytes out;
    rawlog::putText(out, "ECU LOG AND SETUP 00v01");
    out.push_back(0x1A);
    // The setup block's offset, which has to agree with the padding to 64 below. The entry count
    // follows at offset 32 and the data offset at 36.
    rawlog::putLe(out, 64, 8);
    rawlog::putLe(out, 1, 4);
    rawlog::putLe(out, dataAt, 8);
    out.resize(64, 0);
    rawlog::putText(out, "QZ80 SETUP 00v01");
    // The setup block's own numbers are big-endian, while the header around it is little-endian.
    rawlog::putBe(out, payload, 2);
    rawlog::putBe(out, 0, 2);
    rawlog::putBe(out, 100, 2);
    out.push_back(1);
    out.push_back(fast);
    out.push_back(slow);
    // Fixes the file at 600 bytes, so a data offset of 100 is inside it and 5000 is beyond its
    // end.
    out.resize(600, 0);
    return out;
}

TEST(LogProcessor, BadHeadersAreRefusedWithTheirTexts)
{
    struct Case
    {
        const char* name;
        Bytes file;
        const char* message;
    };
    // The cases pin the limits and the order of the checks. Version 3 refuses 27 channels, while
    // 28 pass the count check and fail later for want of run time. Version 1 with 8 channels
    // likewise gets as far as the log rate.
    const Case cases[] = {
        {"v1 seven channels", versionFile(1, 7, 1000, 1, 600), "Error in file - invalid channel count"},
        {"v3 27 channels", versionFile(3, 27, 1000, 1, 600), "Error in file - invalid channel count"},
        {"v6 46 channels", versionFile(6, 46, 1000, 1, 600), "Error in file - invalid channel count"},
        {"v3 28 channels", versionFile(3, 28, 1000, 1, 600), "Error in log file: Zero run time"},
        {"log rate 0", versionFile(1, 8, 1000, 0, 600), "Error in file - log rate set to zero"},
        {"start beyond end", versionFile(4, 8, 1000, 1, 600, 4000),
         "Error in file - log start position exceeds the end of the file."},
        {"page of 3 bytes", qzFile(3, 1, 1, 100), "Invalid setup block"},
        {"no channels", qzFile(128, 0, 0, 100), "Invalid setup block"},
        {"data beyond end", qzFile(128, 1, 1, 5000), "Invalid setup block"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rawlog::Scratch scratch;
        scratch.write("in.bin", c.file);
        try
        {
            convert(scratch.path("in.bin"), scratch.path("out.vmf"));
            ADD_FAILURE() << "converted";
        }
        catch (const ulvocom::ProcessLogException& e)
        {
            // Only ProcessLogException is caught, so another exception type fails the test even if
            // its text were right.
            EXPECT_EQ(ulvo::toUtf8(e.message()), c.message);
        }
        EXPECT_FALSE(std::filesystem::exists(scratch.path("out.vmf")));
    }
}

TEST(LogProcessor, AnOddExtraChannelInVersion3DropsWhatTheBuffersCannotHoldAndSaysSo)
{
    rawlog::Scratch scratch;
    // 31 channels: the single extra channel adds a slow cycle the buffers have no room for.
    scratch.write("in.bin", versionFile(3, 31, 1000, 1, 2000));
    Delegate delegate;
    convert(scratch.path("in.bin"), scratch.path("out.vmf"), &delegate);
    // The loss must be reported once, not once per dropped sample, and it is no error: the output
    // still has to open.
    EXPECT_EQ(std::count_if(delegate.seen.begin(), delegate.seen.end(),
                            [](const std::string& text)
                            { return text.starts_with("Info: ") && text.ends_with(" dropped"); }),
              1);
    Readback back(scratch.wide("out.vmf"));
    EXPECT_TRUE(back.ok());
}

TEST(LogProcessor, EveryPrefixOfAFileFailsCleanlyOrConverts)
{
    for (const char* layout : {"v6", "v7"})
    {
        rawlog::Scratch scratch;
        generate(layout, scratch.path("full.bin"));
        std::ifstream in(scratch.path("full.bin"), std::ios::binary);
        const Bytes full((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Starts just above the 256 bytes that the log entry point refuses as too small. The odd
        // step lets the cuts fall on both even and odd offsets.
        for (std::size_t size = 257; size <= full.size(); size += 7)
        {
            scratch.write("in.bin", Bytes(full.begin(), full.begin() + std::ptrdiff_t(size)));
            try
            {
                convert(scratch.path("in.bin"), scratch.path("out.vmf"));
            }
            catch (const ulvo::Exception&)
            {
                // Only the ".part" file is checked, because an out.vmf from an earlier,
                // convertible prefix may still lie in the same folder.
                EXPECT_FALSE(std::filesystem::exists(scratch.path("out.vmf.part"))) << size;
            }
        }
    }
}

TEST(LogProcessor, AStopRequestEndsReadingAndWritingWithoutOutput)
{
    rawlog::Scratch scratch;
    generate("v2", scratch.path("in.bin"));
    // An undisturbed run counts the questions first, so that the late stop can be placed relative
    // to the end. This needs the same input to cause the same number of questions each time.
    Delegate counting;
    convert(scratch.path("in.bin"), scratch.path("all.vmf"), &counting);
    // Stops once near the start and once near the end: if the full run asks 100 times, the second
    // stop comes at question 98. Both must throw and leave no output.
    for (const int stopAt : {3, counting.asked - 2})
    {
        SCOPED_TRACE(stopAt);
        Delegate delegate;
        delegate.stopAfter = stopAt;
        EXPECT_THROW(convert(scratch.path("in.bin"), scratch.path("out.vmf"), &delegate),
                     ulvocom::ProcessLogAborted);
        EXPECT_FALSE(std::filesystem::exists(scratch.path("out.vmf")));
    }
}

// Markers are made per damaged frame while the message counts blocks, so the two numbers can
// differ.
TEST(LogProcessor, CorruptBlocksBecomeEventMarkers)
{
    struct Case
    {
        std::vector<std::uint32_t> side;
        const char* message;
        int events;
    };
    // Blocks 41 and 42 of 10 bytes lie inside one 56-byte frame: one event for both.
    const Case cases[] = {{{10, 41, 42, 200}, "3 corrupted blocks.", 2}, {{10}, "0 corrupted blocks.", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        rawlog::Scratch scratch;
        generate("v1", scratch.path("in.bin"));
        Bytes side;
        for (const std::uint32_t word : c.side)
            rawlog::putLe(side, word, 4);
        scratch.write("in.bin.corrupt", side);
        Delegate delegate;
        convert(scratch.path("in.bin"), scratch.path("out.vmf"), &delegate);
        EXPECT_NE(std::find(delegate.seen.begin(), delegate.seen.end(), c.message), delegate.seen.end());
        Readback back(scratch.wide("out.vmf"));
        BL5_Item log = BL5_getItem(back.root(), 3, 0);
        ASSERT_EQ(BL5_getItemCount(log, 137), c.events);
        for (int e = 0; e < c.events; ++e)
        {
            // Value 5 marks a corruption event; version 1 writes no segment markers, so these are
            // the only markers in the log.
            EXPECT_EQ(Readback::value<std::uint8_t>(BL5_getItem(log, 137, e), 1074), 5);
            EXPECT_EQ(Readback::value<std::uint16_t>(BL5_getItem(log, 137, e), 1073), 2000);
        }
    }
}

// The QZ80M combined image of the raw-log fixtures, as a download: its header text ends in 0x1A
// and it lists its log data as the one entry.
Bytes qz80mDownload(const rawlog::Scratch& scratch)
{
    const std::string command = "/usr/bin/python3 " + ryn::testing::pythonFixturePath("make_rawlogs.py") +
                                " qz80m " + scratch.path("");
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error(command);
    std::ifstream in(scratch.path("qz80m_le.bin"), std::ios::binary);
    Bytes image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header text is 23 characters long, so its end byte belongs at offset 23.
    image[23] = 0x1A;
    // Low byte of the little-endian entry count.
    image[32] = 1;
    return image;
}

TEST(LogProcessor, AQz80mSectionIsConvertedByItsOwnDecoder)
{
    rawlog::Scratch scratch;
    Bytes image = qz80mDownload(scratch);
    scratch.write("in.bin", image);
    convert(scratch.path("in.bin"), scratch.path("out.vmf"));
    Readback back(scratch.wide("out.vmf"));
    ASSERT_TRUE(back.ok());
    // This decoder's result is stored under item type 32, not as the usual log under type 3, so
    // both counts are needed to prove which path ran.
    EXPECT_EQ(BL5_getItemCount(back.root(), 3), 0);
    EXPECT_EQ(BL5_getItemCount(back.root(), 32), 1);

    // A setup text the decoder does not know.
    image[44 + 11] = 'X';
    // The changed byte lies in the setup text, 11 characters into the block at offset 44, so the
    // header is still accepted and the refusal comes from the decoder.
    scratch.write("bad.bin", image);
    try
    {
        convert(scratch.path("bad.bin"), scratch.path("bad.vmf"));
        ADD_FAILURE() << "converted";
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_EQ(ulvo::toUtf8(e.message()), "Failed to process QZ80M log file");
    }
}

} // namespace
