/*
 * Checks the text shown in the grids for CAN networks, frames and signals, where a column number
 * selects the field and a number outside the columns gives an empty string. The fixture builds a
 * small database, and tests change a signal's spec or a frame's id and read the text back. Headers
 * and the sorting of rows by their text are checked without a database.
 */
#include "can_signalfields.h"

#include <gtest/gtest.h>

namespace
{

// The first four members are put into the signal's spec; the strings are the texts expected in
// columns 1, 3 and 4.
struct SignalRow
{
    std::uint16_t start;
    std::uint16_t length;
    std::uint8_t flags;
    std::uint8_t valueType;
    const char* offset;
    const char* endian;
    const char* type;
};

class SignalFieldsTest : public ::testing::Test
{
protected:
    sdb::Signal& addSignal(const char* name)
    {
        sdb::Signal& signal = *frame->createSignal();
        signal.setName(name);
        return signal;
    }

    // Comes first because the network is created from it and the frame from the network; both are
    // kept as plain pointers that rely on the database staying alive.
    std::unique_ptr<sdb::Database> database = sdb::Database::create();
    sdb::Network* network = database->createNetwork();
    sdb::Frame* frame = network->createFrame();
};

// For a big-endian signal the start bit is the most significant one, so the offset has to be
// worked out: start 7 with 16 bits covers bits 7 to 0 and then 15 to 8, ending at 8. A
// little-endian start bit already is the lowest and is shown unchanged. Value types 1 and 2 give
// float and double whatever the sign flag says.
TEST_F(SignalFieldsTest, OffsetIsTheLeastSignificantBitAndTypeFollowsTheValueType)
{
    using F = sdb::SignalSpec::Flag;
    for (const SignalRow& row : {
             SignalRow{7, 16, F::BigEndian, 0, "8", "BE/Motorola", "unsigned"},
             SignalRow{23, 16, F::BigEndian | F::IsSigned, 0, "24", "BE/Motorola", "signed"},
             SignalRow{7, 8, F::BigEndian, 0, "0", "BE/Motorola", "unsigned"},
             SignalRow{7, 0, F::BigEndian, 0, "8", "BE/Motorola", "unsigned"},
             SignalRow{12, 16, 0, 0, "12", "LE/Intel", "unsigned"},
             SignalRow{0, 32, F::IsSigned, 1, "0", "LE/Intel", "float"},
             SignalRow{63, 32, 0, 1, "63", "LE/Intel", "float"},
             SignalRow{0, 64, F::IsSigned, 2, "0", "LE/Intel", "double"},
         })
    {
        sdb::Signal& signal = addSignal("S");
        signal.spec().startBit = row.start;
        signal.spec().bitLength = row.length;
        signal.spec().flags = row.flags;
        signal.spec().valueType = row.valueType;
        EXPECT_EQ(ryn::signalFieldText(signal, 1), row.offset) << row.start << "/" << row.length;
        EXPECT_EQ(ryn::signalFieldText(signal, 2), ulvo::String::number(row.length));
        EXPECT_EQ(ryn::signalFieldText(signal, 3), row.endian);
        EXPECT_EQ(ryn::signalFieldText(signal, 4), row.type);
    }
}

// Names and units are set as UTF-8 bytes and must read back as the matching wide characters.
// Numbers keep six significant digits, so 1234567 becomes 1.23457e+06, and 1e-9 turns to exponent
// form.
TEST_F(SignalFieldsTest, NamesUnitsAndScaleTermsAsAWideStreamWritesThem)
{
    sdb::Signal& signal = addSignal("Temp\xc2\xb0");
    // The literal is split because a hex escape takes in every hex digit that follows, and the C
    // would become part of \xb0.
    signal.spec().unit = "\xc2\xb0"
                         "C";
    signal.spec().factor = 0.03125;
    signal.spec().offset = -40;
    EXPECT_EQ(ryn::signalFieldText(signal, 0), ulvo::String(L"Temp\u00b0"));
    EXPECT_EQ(ryn::signalFieldText(signal, 5), "0.03125");
    EXPECT_EQ(ryn::signalFieldText(signal, 6), "-40");
    EXPECT_EQ(ryn::signalFieldText(signal, 7), ulvo::String(L"\u00b0C"));
    signal.spec().factor = 1e-9;
    signal.spec().offset = 1234567.0;
    EXPECT_EQ(ryn::signalFieldText(signal, 5), "1e-09");
    EXPECT_EQ(ryn::signalFieldText(signal, 6), "1.23457e+06");
    // Column 8 lies just past the last field, which is the offset-by-one case a caller's loop
    // would hit.
    EXPECT_EQ(ryn::signalFieldText(signal, 8), "");
}

// The identifier alone, as every other CAN identifier of the program shows in the user's style.
TEST_F(SignalFieldsTest, FrameIdShowsTheIdentifierInTheChosenStyleWithoutTheFileMarkBit)
{
    struct Case
    {
        std::uint32_t id;
        ulvo::CanIdStyle style;
        const char* text;
    };
    // Bit 31 marks an extended identifier and is dropped from the text, but it still sets the
    // width: eight hex digits with it, three without. Its remaining value 0x201 is 513 in decimal.
    const Case cases[] = {
        {0x80000201u, 0, "0x00000201"},
        {0x80000201u, ulvo::kCanIdDecimal, "513"},
        {0x7ffu, 0, "0x7FF"},
        {0x7ffu, ulvo::kCanIdDecimal, "2047"},
    };
    frame->setName("Engine");
    EXPECT_EQ(ryn::frameFieldText(*frame, 0, 0), "Engine");
    for (const Case& c : cases)
    {
        frame->setId(c.id);
        EXPECT_EQ(ryn::frameFieldText(*frame, 1, c.style), c.text) << c.id << " " << int(c.style);
    }
    // The setup form keeps the mark but moves it from bit 31 to bit 29, so 0x80000201 becomes
    // 0x20000201.
    EXPECT_EQ(ryn::canSetupIdentifier(0x80000201u), 0x20000201u);
    network->setName("Powertrain");
    EXPECT_EQ(ryn::networkFieldText(*network, 0), "Powertrain");
}

// The same column is worded differently per dialog, such as Frame for Dbc and Message for Cts,
// while signal headers take no wording at all.
TEST(SignalFields, HeadersFollowTheDialogsWordingAndEndAfterTheLastColumn)
{
    using ryn::CanGridWording;
    EXPECT_EQ(ryn::networkFieldHeader(CanGridWording::Dbc, 0), "Network");
    EXPECT_EQ(ryn::networkFieldHeader(CanGridWording::Cts, 0), "Channel");
    EXPECT_EQ(ryn::networkFieldHeader(CanGridWording::Dbc, 1), "");
    EXPECT_EQ(ryn::frameFieldHeader(CanGridWording::Dbc, 0), "Frame");
    EXPECT_EQ(ryn::frameFieldHeader(CanGridWording::Cts, 0), "Message");
    EXPECT_EQ(ryn::frameFieldHeader(CanGridWording::Cts, 1), "ID");
    EXPECT_EQ(ryn::frameFieldHeader(CanGridWording::Cts, 2), "");
    const char* const signalHeaders[] = {"Signal", "Offset", "Count", "Endian", "Type",
                                         "M",      "C",      "Units", ""};
    // Runs one step past the last column on purpose, to reach the empty header; signalHeaders
    // therefore needs kSignalFieldCount + 1 entries.
    for (int column = 0; column <= ryn::kSignalFieldCount; ++column)
        EXPECT_EQ(ryn::signalFieldHeader(column), signalHeaders[column]);
    EXPECT_EQ(ryn::signalFieldHeader(-1), "");
}

// Digits compare as characters, not as numbers, so "100" comes before "9". Ignoring case puts
// Alpha before ALPHA2, where a plain byte comparison would reverse them.
TEST(SignalFields, SortingOrdersByTextWithoutCase)
{
    std::vector<ulvo::String> rows = {"9", "10", "beta", "Alpha", "100", "ALPHA2"};
    const auto self = [](const ulvo::String& text) { return text; };
    ryn::sortRowsByFieldText(rows, self, true);
    EXPECT_EQ(rows, (std::vector<ulvo::String>{"10", "100", "9", "Alpha", "ALPHA2", "beta"}));
    ryn::sortRowsByFieldText(rows, self, false);
    EXPECT_EQ(rows, (std::vector<ulvo::String>{"beta", "ALPHA2", "Alpha", "9", "100", "10"}));
}

} // namespace
