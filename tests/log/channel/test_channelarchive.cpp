/*
 * Checks how a channel definition is filled from an XML description and how its settings are
 * written, read back and digested. Loading turns each output element into a derived definition
 * that points back to the channel, with number formats, range and sensor scaling taken from
 * attributes. Settings go through the same serialize methods in both directions, with the
 * archive's mode deciding which. The digest is compared with the external rhash tool, and the last
 * test follows the format text to the formatter that prints values.
 */
#include "log_channelinfo.h"

#include "ulvo_archivexml.h"
#include "ulvo_exception.h"
#include "ulvo_stringconversion.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace
{

using ryn::LogChannelInfo;

// The caller of a description sets the shape of the stored words first.
LogChannelInfo::Ptr loadedChannel(const wchar_t* xml, std::int32_t rawType = 2)
{
    // Type and count are set before the load because the description may leave the type open. The
    // count 42 is later expected on the outputs as well.
    const LogChannelInfo::Ptr info = LogChannelInfo::create();
    info->setRawType(rawType);
    info->setSampleCount(42);
    info->loadFromText(xml);
    return info;
}

TEST(ChannelArchive, DescriptionWithoutChannelOnlySetsRawAndRate)
{
    // An unrelated root element is no error. The load still marks the definition raw and sets the
    // variable rate, but its src_name is not taken as the name.
    const LogChannelInfo::Ptr info = loadedChannel(L"<other src_name=\"x\"/>");
    EXPECT_TRUE(info->flags.raw);
    EXPECT_TRUE(info->derived().empty());
    EXPECT_TRUE(info->name.empty());
    EXPECT_EQ(info->logRate, ryn::LogRate(ryn::LogRate::Kind::Variable));
}

TEST(ChannelArchive, RawTypeZeroOrAbsentKeepsTheCallersType)
{
    for (const wchar_t* xml : {L"<channel/>", L"<channel raw_type=\"0\"/>"})
    {
        // A zero type is treated like a missing one, so 0x8003 still gives 3 bytes and 130 still
        // gives 2. Any other value, such as 132 below, replaces the caller's type.
        EXPECT_EQ(loadedChannel(xml, 0x8003)->rawSize(), 3u);
        EXPECT_EQ(loadedChannel(xml, 130)->rawSize(), 2u);
    }
    EXPECT_EQ(loadedChannel(L"<channel raw_type=\"132\"/>")->rawType(), 132);
}

TEST(ChannelArchive, OutputsBecomeDerivedDefinitionsInOrder)
{
    // The first output covers the bit attributes and a reversed range, the second zero and
    // hexadecimal numbers, the third a scaling of its own.
    const LogChannelInfo::Ptr info =
        loadedChannel(LR"(<channel src_name="Word" units="speed:km/h" address="4096">
  <output name="A" bitmask="255" bitshift="-3" endian="swap" arithmetic="SIGNED" swizzle="10" min="9" max="1"/>
  <output name="B" raw_type="0" bitstart="4" bitlength="0x4" interpolate="1"><comment>note</comment></output>
  <output name="C" min="0" max="1" scalar="1"><scalar m="2" c="1"/></output>
</channel>)");
    EXPECT_EQ(info->name, L"Word");
    EXPECT_EQ(info->address, 4096u);
    // The text before the colon is not part of the unit; "speed:km/h" gives km/h.
    EXPECT_EQ(info->units.unit, L"km/h");
    ASSERT_EQ(info->derived().size(), 3u);
    const LogChannelInfo& a = *info->derived()[0];
    const LogChannelInfo& b = *info->derived()[1];
    EXPECT_EQ(a.name, L"A");
    EXPECT_EQ(a.getBase(), info);
    EXPECT_EQ(a.sampleCount(), 42u);
    EXPECT_EQ(a.sampleFormat.bitMask, 255u);
    EXPECT_EQ(a.sampleFormat.bitShift, -3);
    EXPECT_EQ(a.sampleFormat.endian, ulvo::EndianSwap::Swap);
    EXPECT_EQ(a.sampleFormat.arithmetic, ulvo::Arithmetic::Signed);
    // The text 10 ends up as 0x00 in the lowest byte and 0x01 in the next, and the six bytes
    // without a digit are 0xFF.
    EXPECT_EQ(a.sampleFormat.swizzle, 0xFFFFFFFFFFFF0100u);
    // The range comes back in ascending order although the description has 9 as min and 1 as max.
    EXPECT_EQ(a.range(), (std::pair{1.0, 9.0}));
    // An output keeps an explicit zero type, unlike the channel, where zero leaves the caller's
    // type.
    EXPECT_EQ(b.rawType(), 0);
    EXPECT_EQ(b.sampleFormat.bitStart, 4);
    EXPECT_EQ(b.sampleFormat.bitLength, 4);
    EXPECT_EQ(b.interpolation, 1);
    EXPECT_EQ(b.comment, L"note");
    // A sensor exists even though this output describes no scaling.
    ASSERT_NE(b.sensor(), nullptr);
    const LogChannelInfo& c = *info->derived()[2];
    // With m 2 and c 1, an input of 3 gives 2 * 3 + 1 = 7.
    EXPECT_EQ(c.sensor()->scaling.evaluate(ulvocom::Var::fromDouble(3)).toDouble(), 7.0);
}

TEST(ChannelArchive, SensorRangeOverridesTheOutputRangeWhenItsEndsDiffer)
{
    // The sensor reads its own "min" and "max" from the same element.
    const LogChannelInfo::Ptr other = loadedChannel(
        LR"(<channel><output name="A" min="5000" max="0"/><output name="B" min="3" max="3"/></channel>)");
    // The ends 5000 and 0 differ and come back sorted as 0 to 5000. Equal ends such as 3 and 3
    // also stay as written.
    EXPECT_EQ(other->derived()[0]->range(), (std::pair{0.0, 5000.0}));
    EXPECT_EQ(other->derived()[1]->range(), (std::pair{3.0, 3.0}));
}

TEST(ChannelArchive, BitShiftTexts)
{
    // The prefixes 0x, b and $ select the base and an empty text is 0. The shift keeps 16 bits, so
    // 70000 becomes 70000 - 65536 = 4464.
    for (const auto& [text, shift] :
         {std::pair{L"-3", -3}, {L"0x10", 16}, {L"b101", 5}, {L"$1F", 31}, {L"", 0}, {L"70000", 4464}})
    {
        const ulvo::String xml = ulvo::String(L"<channel><output bitshift=\"") + text + L"\"/></channel>";
        EXPECT_EQ(loadedChannel(xml.wc_str())->derived()[0]->sampleFormat.bitShift, shift)
            << ulvo::String(text);
    }
    // A known prefix with a digit outside its base throws as well, instead of stopping at the last
    // good digit.
    EXPECT_THROW(loadedChannel(L"<channel><output bitshift=\"b102\"/></channel>"), ulvo::BadStringConversion);
    try
    {
        loadedChannel(L"<channel><output bitshift=\"zz\"/></channel>");
        FAIL();
    }
    catch (const ulvo::BadStringConversion& e)
    {
        // The text has no known prefix and is no decimal number, so the message names base 0 along
        // with the text.
        EXPECT_STREQ(e.what(), "Unknown base (0) for conversion of \"zz\"");
    }
}

TEST(ChannelArchive, MalformedAndDeeplyNestedTextFailsBeforeAnyChange)
{
    // The elements are opened 100000 levels deep and never closed, so the parser must end with its
    // own exception rather than exhaust the stack.
    std::wstring deep;
    for (int i = 0; i < 100000; ++i)
        deep += L"<channel>";
    for (const std::wstring& xml : {std::wstring(L"<channel"), deep})
    {
        const LogChannelInfo::Ptr info = LogChannelInfo::create();
        info->name = L"kept";
        EXPECT_THROW(info->loadFromText(xml), ulvo::Exception);
        // Text must be parsed completely before the first field is set. The raw flag would give a
        // partial load away, since even a description without a channel sets it.
        EXPECT_EQ(info->name, L"kept");
        EXPECT_FALSE(info->flags.raw);
    }
    // This XML is well formed, so here the error comes from reading the swizzle digits and not
    // from the parser.
    EXPECT_THROW(loadedChannel(L"<channel><output swizzle=\"8\"/></channel>"), ulvo::Exception);
}

// Settings written by one definition and read into a fresh one.
LogChannelInfo::Ptr settingsRoundTrip(LogChannelInfo& source, ulvo::String* xml = nullptr)
{
    // Both archives enter the same element name, as the settings are written into the current
    // element. The text is taken only after the element has been left, and it is handed out when
    // the caller asks for it.
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"item");
    source.serializeChannelSettings(out);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);
    if (xml)
        *xml = text;
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(text);
    const LogChannelInfo::Ptr read = LogChannelInfo::create();
    in.enterChild(L"item");
    read->serializeChannelSettings(in);
    in.leaveChild();
    return read;
}

TEST(ChannelArchive, SettingsRoundTrip)
{
    const LogChannelInfo::Ptr info = LogChannelInfo::create();
    info->name = L"Adjusted";
    info->units = ulvo::units::UnitID(L"m", L"distance");
    // The ends are reversed on purpose; the check after reading expects 2 to 10.
    info->rangeMin = 10;
    info->rangeMax = 2;
    // Quotes, an ampersand and a less-than sign have to be escaped in the XML and come back
    // unchanged, as must the line break in the comment.
    info->script = L"'a' < 'b' & \"c\"";
    info->comment = L"two\nlines";
    info->flags.adjustment = 1;
    info->flags.autoRange = 0;
    info->adjustmentBase = L"Speed";
    info->filterKind = 6;
    info->declickKind = 1;
    info->offset = ulvocom::Var::fromSigned(-7, ulvocom::Var::kI32);
    info->declickThreshold = ulvocom::Var::fromFloat(0.5f);
    info->filterTaps = 7;
    ulvo::String xml;
    const LogChannelInfo::Ptr read = settingsRoundTrip(*info, &xml);
    // This exact spelling is the stored name of filter kind 6. Changing it would alter the written
    // form, and the reader would no longer recognize settings stored before.
    EXPECT_NE(xml.find(L"filter=\"Guassian\""), ulvo::String::npos) << xml;
    EXPECT_EQ(read->name, info->name);
    EXPECT_EQ(read->units, info->units);
    EXPECT_EQ(read->range(), (std::pair{2.0, 10.0}));
    EXPECT_EQ(read->script, info->script);
    EXPECT_EQ(read->comment, info->comment);
    EXPECT_FALSE(read->flags.autoRange);
    EXPECT_EQ(read->cacheTime, info->cacheTime);
    EXPECT_EQ(read->filterKind, 6);
    EXPECT_EQ(read->declickKind, 1);
    EXPECT_EQ(read->offset, info->offset);
    // The value's type is stored with it, so an integer offset does not come back as a double, nor
    // a float threshold.
    EXPECT_EQ(read->offset.type(), ulvocom::Var::kI32);
    EXPECT_EQ(read->declickThreshold.type(), ulvocom::Var::kFloat);
    EXPECT_EQ(read->filterTaps, 7u);
}

TEST(ChannelArchive, AdjustmentNamesAndUntypedOffsets)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    // Names match without regard to case, an unknown declick name reads as 0, and an offset
    // without a stored type is taken as a double.
    in.fromString(
        LR"(<item is_adjustment="1"><adjustment filter="GUASSIAN" declick="x" offset="2.5"/></item>)");
    const LogChannelInfo::Ptr read = LogChannelInfo::create();
    in.enterChild(L"item");
    read->serializeSettings(in);
    in.leaveChild();
    EXPECT_EQ(read->filterKind, 6);
    EXPECT_EQ(read->declickKind, 0);
    EXPECT_EQ(read->offset.type(), ulvocom::Var::kDouble);
    EXPECT_EQ(read->offset.toDouble(), 2.5);
    // This reads into the definition that already holds filter kind 6, so the 0 shows that an
    // unknown name resets the kind instead of leaving the old one.
    ulvo::ArchiveXml gaussian(ulvo::Archive::kLoading);
    gaussian.fromString(LR"(<item is_adjustment="1"><adjustment filter="Gaussian"/></item>)");
    gaussian.enterChild(L"item");
    read->serializeSettings(gaussian);
    gaussian.leaveChild();
    EXPECT_EQ(read->filterKind, 0);
}

TEST(ChannelArchive, DigestFollowsTheSettingsOnly)
{
    const LogChannelInfo::Ptr info = LogChannelInfo::create();
    const LogChannelInfo::Ptr copy = LogChannelInfo::clone(*info);
    EXPECT_EQ(info->settingsDigest(), copy->settingsDigest());
    // The name does not enter the digest, so a renamed definition still matches; the comment does,
    // and changes it.
    copy->name = L"renamed";
    EXPECT_EQ(info->settingsDigest(), copy->settingsDigest());
    copy->comment = L"changed";
    EXPECT_NE(info->settingsDigest(), copy->settingsDigest());
}

// rhash reads the digest as bytes; the text gives the eight little-endian words.
std::string rhashWords(const std::string& path)
{
    // The simple output starts with the digest as 64 hexadecimal digits, which is 32 bytes or
    // eight words.
    const std::string command = "rhash --gost94 --simple " + path;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {};
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    // An empty result stands for a tool that could not be run or printed nothing; the caller turns
    // it into a readable failure.
    if (!read)
        return {};
    const std::string hex(line, 64);
    std::string words;
    for (int w = 0; w < 8; ++w)
    {
        std::uint32_t word = 0;
        // Bytes are taken from the last to the first, so the digits 01020304 become the word
        // 0x04030201.
        for (int b = 3; b >= 0; --b)
            word =
                word << 8 | static_cast<std::uint32_t>(std::stoul(hex.substr(8 * w + 2 * b, 2), nullptr, 16));
        char text[16];
        // Words are printed without leading zeros, so 0x04030201 is written as 4030201 and the
        // space is needed to separate them.
        std::snprintf(text, sizeof text, "%s%X", w ? " " : "", word);
        words += text;
    }
    return words;
}

TEST(ChannelArchive, DigestIsGostR3411OfTheUtf16Settings)
{
    const LogChannelInfo::Ptr info = LogChannelInfo::create();
    // The text needs characters beyond ASCII and one beyond 16 bits, so that an encoding other
    // than UTF-16 would give a different digest.
    info->comment = L"Gr\u00fc\u00dfe \U0001F600";
    info->flags.adjustment = 1;
    info->adjustmentBase = L"Speed";
    ulvo::ArchiveXml archive(ulvo::Archive::kSaving);
    LogChannelInfo::clone(*info)->serializeSettings(archive);
    ulvo::String xml;
    archive.toString(xml, false);
    std::u16string units;
    for (const wchar_t c : std::wstring_view(xml.wc_str(), xml.length()))
    {
        // Where wchar_t has 32 bits, a large character must be split into a surrogate pair.
        // U+1F600 leaves 0xF600 after the subtraction, which gives 0xD83D and 0xDE00.
        if (static_cast<std::uint32_t>(c) >= 0x10000)
        {
            const std::uint32_t v = static_cast<std::uint32_t>(c) - 0x10000;
            units += static_cast<char16_t>(0xD800 + (v >> 10));
            units += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        }
        else
        {
            units += static_cast<char16_t>(c);
        }
    }
    ulvo::testing::FixtureFolder folder;
    std::vector<std::uint8_t> bytes;
    for (const char16_t unit : units)
    {
        // The low byte goes first, as the digest is taken over little-endian UTF-16.
        bytes.push_back(static_cast<std::uint8_t>(unit));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    folder.write("settings.utf16", bytes);
    const std::string expected = rhashWords(folder.path("settings.utf16"));
    ASSERT_FALSE(expected.empty()) << "rhash is needed (scripts/install-deps.sh)";
    EXPECT_EQ(ulvo::toUtf8(info->settingsDigest()), expected);
}

} // namespace

namespace
{

// The formatter follows the format text through loading and through maths settings taken over.
TEST(ChannelArchive, FormatTextBuildsTheFormatterThatShowsValues)
{
    const LogChannelInfo::Ptr info = loadedChannel(
        LR"(<channel src_name="W"><output name="A" format_str="###.##"/><output name="B"/></channel>)");
    ASSERT_EQ(info->derived().size(), 2u);
    LogChannelInfo& formatted = *info->derived()[0];
    ASSERT_TRUE(formatted.formatter);
    // The formatter takes precedence over the requested decimals: five are asked for, but the
    // pattern gives two.
    EXPECT_EQ(formatted.formatValue(ulvocom::Var::fromDouble(3.14159), 5), L"3.14");
    EXPECT_FALSE(info->derived()[1]->formatter);

    const LogChannelInfo::Ptr other = LogChannelInfo::create();
    other->formatText = L"X";
    formatted.assignMathsSettings(*other);
    EXPECT_EQ(formatted.formatValue(ulvocom::Var::fromUnsigned(255), 0), L"0xff");
    // Taking over settings without a format text has to drop the old formatter. After that the
    // requested decimals count again, so one gives 3.1.
    formatted.assignMathsSettings(*LogChannelInfo::create());
    EXPECT_FALSE(formatted.formatter);
    EXPECT_EQ(formatted.formatValue(ulvocom::Var::fromDouble(3.14159), 1), L"3.1");
}

} // namespace
