/*
 * Renders small sets of hand-built channels through px10ConfigurationReport and compares the whole
 * HTML page with an expected string. The builders make Info trees in which an output holds its
 * inputs in sources, and report passes them on together with a name filter. The expected page is
 * joined from the constants and row helpers in the order the report uses: head, main CAN line,
 * message tables, CAN derived outputs, serial section, internal channels, tail. The match is
 * exact, so a change in spacing, escaping or order makes a test fail.
 */
#include "px10pages_report.h"

#include "px10pages_channelmodel.h"

#include "log_sensorinfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ryn
{
namespace
{

using Info = Px10ChannelInfo;

// These fragments are compared character by character, so they can change only together with the
// text the report writes.
const std::string kHead =
    "<html><head><style type=\"text/css\">*{font-family:sans-serif;}</style></head><body>"
    "<h2>PX10 Configuration Information</h2>";
const std::string kTable = "<table border=\"0\" cellspacing=\"5\" width=\"100%\">";
const std::string kFieldHead =
    "<thead><tr bgcolor=\"#EEEEEE\"><td>Byte/Word</td><td>Name</td><td>Big Endian?</td></tr></thead>";
const std::string kDerivedHead =
    "<thead><tr bgcolor=\"#EEEEEE\"><td>Output</td><td>Source / Scaling</td></tr></thead>";
const std::string kGap = "<p><br/></p>";
const std::string kTail = "</body></html>";

Info internal(const wchar_t* name)
{
    Info info;
    info.name = name;
    info.sourceIndex = 1;
    return info;
}

// firstByte counts from zero while the report counts from one, so 0 is shown as Byte 1. The last
// column asks for big endian, so littleEndian set to true gives "No".
Info canField(const wchar_t* name, std::uint32_t id, int firstByte, int byteCount, bool littleEndian = false)
{
    Info info;
    info.name = name;
    info.sourceIndex = 3;
    info.canSource = true;
    info.canId = id;
    info.firstByte = firstByte;
    info.byteCount = byteCount;
    info.littleEndian = littleEndian;
    return info;
}

// A mask of zero stands for no mask, and the scaling text then has no bit-and part.
ulvo::RCPtr<LogSensorInfo> sensor(std::uint32_t flags, std::uint64_t mask = 0)
{
    ulvo::RCPtr<LogSensorInfo> made(new LogSensorInfo());
    made->flags = flags;
    made->bitmask = mask;
    return made;
}

// The inputs are taken by value and moved into the output, so a field given to several outputs is
// a separate copy in each. The report has to recognise such copies by their content.
Info derived(const wchar_t* name, ulvo::RCPtr<LogSensorInfo> scaling, std::vector<Info> inputs)
{
    Info info;
    info.name = name;
    info.sourceIndex = 3;
    info.canSource = true;
    info.sensor = std::move(scaling);
    info.sources = std::move(inputs);
    return info;
}

// Both coefficients go through fromSigned, so an offset of -1 keeps its sign and prints as "- 1".
// An offset of 0 is left out of the text, but a gain of 1 is still printed.
ulvo::RCPtr<LogSensorInfo> linear(std::int64_t gain, std::int64_t offset, std::uint64_t mask = 0)
{
    ulvo::RCPtr<LogSensorInfo> made = sensor(LogSensorInfo::kKindScalar, mask);
    made->scaling =
        ulvocom::RationalFunction(ulvocom::Var::fromSigned(gain), ulvocom::Var::fromSigned(offset));
    return made;
}

// The filter rejects one fixed name, so a test can add an output called "unlogged (ECU)" and
// expect no trace of it.
std::string report(const std::vector<Info>& outputs, Px10ReportSources sources = {})
{
    return px10ConfigurationReport(
               outputs, [](const Info& info) { return info.name != L"unlogged (ECU)"; }, sources)
        .utf8_string();
}

// The caller passes the identifier already padded as the report prints it: 0x100 is "0100" and
// 0x12345 is "00012345".
std::string messageTable(const std::string& id, const std::vector<std::string>& rows)
{
    std::string html = "<p><b>CAN Message: 0x" + id + "</b>" + kTable + kFieldHead;
    for (const std::string& row : rows)
        html += row;
    return html + "</table></p>" + kGap;
}

std::string fieldRow(const std::string& position, const std::string& name, const std::string& bigEndian)
{
    return "<tr><td>" + position + "</td><td>" + name + "</td><td>" + bigEndian + "</td></tr>";
}

std::string derivedRow(const std::string& name, const std::string& scaling)
{
    return "<tr><td><b>" + name + "</b></td><td>" + scaling + "</td></tr>";
}

TEST(Px10Report, OnlyTheBatteryGivesTheInternalSectionAndTheMainCanLine)
{
    const std::string expected = kHead + "<p><b>Main CAN: Race ECU<br /></b></p>" +
                                 "<b>Logged Internal Channels</b>" + kTable +
                                 "<thead><tr bgcolor=\"#EEEEEE\"><td>Output</td></tr></thead>" +
                                 "<tr><td>Battery (PX10)</td></tr></table>" + kGap + kTail;
    // The third text must not appear here, because there is a channel to list. The main CAN line
    // appears although no CAN channel is present, since it depends on the first text.
    EXPECT_EQ(report({internal(L"Battery (PX10)")}, {L"Race ECU", L"", L"Nothing & none."}), expected);
    EXPECT_EQ(report({}), kHead + kTail);
    // With nothing to list, the report says why when it is told.
    EXPECT_EQ(report({}, {L"", L"", L"Nothing & none."}), kHead + "<p>Nothing &amp; none.</p>" + kTail);
}

TEST(Px10Report, CanFieldsAreGroupedByMessageAndPlacedByByteOrWord)
{
    // A two-byte field is placed by word, firstByte / 2 + 1 with the remainder dropped: byte 6
    // gives Word 4 and byte 3 gives Word 2. The field with identifier 0 gets no message table, but
    // the output that uses it keeps its derived row.
    const std::vector<Info> outputs{
        derived(L"Speed (ECU)", linear(1, 0), {canField(L"speed raw", 0x7E8, 6, 2)}),
        derived(L"Gear (ECU)", linear(1, 0), {canField(L"gear raw", 0x7E8, 3, 1)}),
        derived(L"Temp (ECU)", linear(1, 0), {canField(L"temp raw", 0x7E8, 3, 2, true)}),
        derived(L"Lost (ECU)", linear(1, 0), {canField(L"no id", 0, 0, 1)}),
        derived(L"Low (ECU)", linear(1, 0), {canField(L"low id", 0x100, 0, 1)}),
    };
    // Messages are sorted by identifier, so 0100 leads although its output comes last. Within 07E8
    // the fields go by first byte, and gear raw stands before temp raw, which also starts at byte
    // 3. The derived rows keep the order of the outputs.
    const std::string expected =
        kHead + messageTable("0100", {fieldRow("Byte 1", "low id", "Yes")}) +
        messageTable("07E8", {fieldRow("Byte 4", "gear raw", "Yes"), fieldRow("Word 2", "temp raw", "No"),
                              fieldRow("Word 4", "speed raw", "Yes")}) +
        "<b>CAN Derived Outputs</b>" + kTable + kDerivedHead + derivedRow("Speed (ECU)", "1 * 'speed raw'") +
        derivedRow("Gear (ECU)", "1 * 'gear raw'") + derivedRow("Temp (ECU)", "1 * 'temp raw'") +
        derivedRow("Lost (ECU)", "1 * 'no id'") + derivedRow("Low (ECU)", "1 * 'low id'") + "</table>" +
        kGap + kTail;
    EXPECT_EQ(report(outputs), expected);
}

TEST(Px10Report, DerivedOutputsShowTheirScalingFromTheirFirstSource)
{
    ulvo::RCPtr<LogSensorInfo> maths = sensor(LogSensorInfo::kKindMaths);
    // The formula holds two spaces in a row. HTML would fold them into one, so the second is
    // expected as a non-breaking space, and the less-than sign is expected escaped.
    maths->mathFunction = L"if ('Oil' < 3,  'Oil', 0)";
    const Info oil = canField(L"Oil", 0x7E8, 0, 1);
    // "Oil scaled (ECU)" occurs twice with different scalings. Only the first gives a row, so the
    // text 3 * 'Oil' must not appear.
    const std::vector<Info> outputs{
        derived(L"Oil scaled (ECU)", linear(2, -1), {oil}),
        derived(L"Oil masked (ECU)", linear(2, -1, 0xFF), {oil}),
        derived(L"Oil bit (ECU)", linear(2, -1, 0x100), {oil}),
        derived(L"Oil wide (ECU)", linear(2, -1, 0x1FFFF), {oil}),
        derived(L"Oil limit (ECU)", maths, {oil}),
        derived(L"Oil table (ECU)", sensor(LogSensorInfo::kKindTable), {oil}),
        derived(L"Oil sum (ECU)", sensor(LogSensorInfo::kKindIntegrator), {oil}),
        derived(L"Oil scaled (ECU)", linear(3, 0), {oil}),
        derived(L"unlogged (ECU)", linear(3, 0), {oil}),
    };
    // Masks are padded to two, four or eight hex digits, as in 0xFF, 0x0100 and 0x0001FFFF. The
    // linear part gets brackets only when a mask follows it.
    const std::string expected =
        kHead + messageTable("07E8", {fieldRow("Byte 1", "Oil", "Yes")}) + "<b>CAN Derived Outputs</b>" +
        kTable + kDerivedHead + derivedRow("Oil scaled (ECU)", "2 * 'Oil' - 1") +
        derivedRow("Oil masked (ECU)", "(2 * 'Oil' - 1) &amp; 0xFF") +
        derivedRow("Oil bit (ECU)", "(2 * 'Oil' - 1) &amp; 0x0100") +
        derivedRow("Oil wide (ECU)", "(2 * 'Oil' - 1) &amp; 0x0001FFFF") +
        derivedRow("Oil limit (ECU)", "if ('Oil' &lt; 3, &nbsp;'Oil', 0)") +
        derivedRow("Oil table (ECU)", "'Oil' -&gt; {Function Table}") +
        derivedRow("Oil sum (ECU)", "'Oil' -&gt; {Integrator}") + "</table>" + kGap + kTail;
    EXPECT_EQ(report(outputs), expected);
}

TEST(Px10Report, SharedInputsGiveOneFieldRowAndNestedOutputsTheirOwnRows)
{
    const Info rpm = canField(L"rpm raw", 0x7E8, 0, 2);
    const std::vector<Info> outputs{
        derived(L"RPM (ECU)", linear(1, 0), {derived(L"rpm filtered", linear(2, 0), {rpm})}),
        derived(L"RPM2 (ECU)", linear(1, 0), {rpm}),
    };
    // Inputs are followed depth first: "rpm filtered" has an input of its own, so its row comes
    // directly after RPM and before RPM2. "rpm raw" is reached through both outputs but is listed
    // once.
    const std::string expected = kHead + messageTable("07E8", {fieldRow("Word 1", "rpm raw", "Yes")}) +
                                 "<b>CAN Derived Outputs</b>" + kTable + kDerivedHead +
                                 derivedRow("RPM (ECU)", "1 * 'rpm filtered'") +
                                 derivedRow("rpm filtered", "2 * 'rpm raw'") +
                                 derivedRow("RPM2 (ECU)", "1 * 'rpm raw'") + "</table>" + kGap + kTail;
    EXPECT_EQ(report(outputs), expected);
}

TEST(Px10Report, NamesAreEscapedAndExtendedIdentifiersShownWhole)
{
    Info serial = internal(L"Lap <b>& (GPS)");
    serial.serialSource = true;
    serial.sourceIndex = 2;
    serial.sensor = linear(1, 0);
    // This input has neither a sensor nor inputs of its own, so it is named in the scaling of its
    // output but gets no row.
    Info serialRaw = internal(L"lap raw");
    serialRaw.serialSource = true;
    serial.sources = {serialRaw};
    const std::vector<Info> outputs{
        derived(L"A<b> (ECU)", linear(1, 0), {canField(L"x&y", 0x12345, 0, 1)}),
        serial,
        internal(L"T < 5 (PX10)"),
    };
    // Escaping covers the main CAN text and the serial heading as well as the channel names. The
    // identifier needs more than four hex digits and is therefore padded to eight.
    const std::string expected = kHead + "<p><b>Main CAN: &lt;Main&gt;<br /></b></p>" +
                                 messageTable("00012345", {fieldRow("Byte 1", "x&amp;y", "Yes")}) +
                                 "<b>CAN Derived Outputs</b>" + kTable + kDerivedHead +
                                 derivedRow("A&lt;b&gt; (ECU)", "1 * 'x&amp;y'") + "</table>" + kGap +
                                 "<b>GPS &amp; Co</b></br>" + kTable + kDerivedHead +
                                 derivedRow("Lap &lt;b&gt;&amp; (GPS)", "1 * 'lap raw'") + "</table>" + kGap +
                                 "<b>Logged Internal Channels</b>" + kTable +
                                 "<thead><tr bgcolor=\"#EEEEEE\"><td>Output</td></tr></thead>" +
                                 "<tr><td>T &lt; 5 (PX10)</td></tr></table>" + kGap + kTail;
    EXPECT_EQ(report(outputs, {L"<Main>", L"GPS & Co", L""}), expected);
}

} // namespace
} // namespace ryn
