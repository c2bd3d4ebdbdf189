/*
 * Checks how ryn::readCts turns a telemetry document into a network of CAN frames and signals. The
 * tests of the reader build a document item by item in a storage session, read it into a new,
 * empty sdb::Database and compare what arrived there. The version text can refuse a document or
 * put a question to a callback. Messages and channels are paired by the number in their CAN name,
 * so a channel gives a signal when a message of the same number exists. A refused or failed read
 * must leave the database without a network.
 */
#include "cts_reader.h"

#include "ulvo_brindleitem.h"
#include "ulvo_stringconversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{

constexpr std::uint16_t kNameValue = 1002;
constexpr std::uint16_t kVersionValue = 1003;

// A telemetry document built through the storage library, as the tuning software lays it out.
class CtsDocument
{
public:
    CtsDocument(const char* version = "0.1", const char* name = "Chassis")
    {
        m_session.create();
        m_telemetry = Brindle5::Item::appendItem(m_session.root(), 198);
        // The version field is five bytes wide; a shorter text is padded with zeros.
        if (version)
        {
            char field[5] = {};
            // The terminating zero is copied along where there is room: "0.1" copies four bytes,
            // while "0.1xy" copies five and fills the field without a terminator. The reader
            // therefore has to stop at the width of the field. A null version leaves the value out
            // altogether.
            std::memcpy(field, version, std::min(std::strlen(version) + 1, sizeof field));
            BL5_setValue(m_telemetry, kVersionValue, field, sizeof field);
        }
        BL5_setUtf8(m_telemetry, kNameValue, name);
    }

    Brindle5::LegacySession& session() { return m_session; }
    BL5_Item telemetry() const { return m_telemetry; }

    // A negative standard identifier or a zero extended one is not written at all, so
    // message("CAN") makes an item with just a name. Identifiers are given in their stored,
    // shifted form: 0x2460 is 0x123 << 5, and 0x108 is 0x21 << 3.
    BL5_Item message(const char* name, int standardId = -1, std::uint32_t extendedId = 0)
    {
        const BL5_Item item = Brindle5::Item::appendItem(m_telemetry, 100);
        BL5_setUtf8(item, kNameValue, name);
        if (standardId >= 0)
        {
            const auto id = static_cast<std::uint16_t>(standardId);
            BL5_setValue(item, 1124, &id, sizeof id);
        }
        if (extendedId)
            BL5_setValue(item, 1144, &extendedId, sizeof extendedId);
        return item;
    }

    // In bytes, each bit selects one data byte: 0x0C picks bytes 2 and 3. A mask of 0 takes the
    // selected bytes whole, while a nonzero mask picks bits within them.
    struct Channel
    {
        const char* name;
        const char* canName;
        std::uint8_t bytes;
        std::uint16_t mask;
        std::uint8_t littleEndian;
        bool scaling = true;
    };

    // One channel is spread over three items: the channel itself below the telemetry item, its CAN
    // input and its scaling below the root. References 1 and 65 tie them together, so the reader
    // has to follow both to find the bits and the factor.
    void channel(const Channel& channel)
    {
        const BL5_Item can = Brindle5::Item::appendItem(m_session.root(), 50);
        BL5_setUtf8(can, kNameValue, channel.canName);
        BL5_setValue(can, 1090, &channel.bytes, 1);
        const BL5_Item item = Brindle5::Item::appendItem(m_telemetry, 107);
        BL5_setUtf8(item, kNameValue, channel.name);
        BL5_setUtf8(item, 1004, "bar");
        Brindle5::Item(item).setReferenceIfChanged(1, Brindle5::Item(can));
        // The channel keeps its name, unit and CAN input but has no reference 65, a case for which
        // the reader adds no signal.
        if (!channel.scaling)
            return;
        const BL5_Item scaling = Brindle5::Item::appendItem(m_session.root(), 51);
        const double factor = 0.5, offset = -3.0, minimum = -10.0, maximum = 250.0;
        const std::uint8_t isSigned = 1;
        BL5_setValue(scaling, 1011, &factor, 8);
        BL5_setValue(scaling, 1012, &offset, 8);
        BL5_setValue(scaling, 1005, &minimum, 8);
        BL5_setValue(scaling, 1006, &maximum, 8);
        BL5_setValue(scaling, 1009, &isSigned, 1);
        BL5_setValue(scaling, 1048, &channel.mask, 2);
        BL5_setValue(scaling, 6045, &channel.littleEndian, 1);
        Brindle5::Item(item).setReferenceIfChanged(65, Brindle5::Item(scaling));
    }

private:
    // The telemetry handle is taken from this session, so it must not be used after the document
    // is gone.
    Brindle5::LegacySession m_session;
    BL5_Item m_telemetry = nullptr;
};

struct ReadResult
{
    bool ok = false;
    std::string error;
    int questions = 0;
};

// The callback gives a fixed answer and counts its calls, which tells a refusal by the user from
// one made without asking. A conversion exception passes straight through, and then there is no
// result to look at.
ReadResult read(CtsDocument& document, sdb::Database& database, bool answer = true)
{
    ReadResult result;
    ulvo::String error;
    result.ok = ryn::readCts(document.session(), database, error,
                             [&]
                             {
                                 ++result.questions;
                                 return answer;
                             });
    result.error = error.utf8_string();
    return result;
}

TEST(CtsReader, VersionTextsSplitIntoMajorAndMinor)
{
    // A leading "V" is read as major 0 with the number as minor, a number without a point is a
    // major with minor 0, and letters after the minor are ignored.
    const struct
    {
        const char* text;
        std::uint16_t major, minor;
    } rows[] = {{"0.1", 0, 1}, {"V1", 0, 1}, {"12.34", 12, 34}, {"", 0, 0}, {"0.1xy", 0, 1}, {"2", 2, 0}};
    for (const auto& row : rows)
    {
        const ryn::CtsVersion version = ryn::parseCtsVersion(row.text);
        EXPECT_EQ(version.major, row.major) << row.text;
        EXPECT_EQ(version.minor, row.minor) << row.text;
    }
}

TEST(CtsReader, VersionGateRefusesOrAsksBeforeReading)
{
    const std::string older = "This CTS file was created with a version of the tuning software prior to "
                              "4.01.28 and cannot be imported.";
    const std::string advanced = "This CTS file is for an advanced version that cannot be imported.";
    // Versions 0.0 and 0.1 are read without a question, even when their text is "V1" or "0.1xy".
    // Version 0.2 asks once and follows the answer. Version 1.0 and an absent version are refused
    // with no question, although the answer would have been yes.
    const struct
    {
        const char* version;
        bool answer;
        bool ok;
        int questions;
        std::string error;
    } rows[] = {
        {"0.0", false, true, 0, ""},         {"0.1", false, true, 0, ""},
        {"V1", false, true, 0, ""},          {"0.1xy", false, true, 0, ""},
        {"0.2", true, true, 1, ""},          {"0.2", false, false, 1, ""},
        {"1.0", true, false, 0, advanced},   {nullptr, true, false, 0, older},
        {"\0\0\0\0", true, false, 0, older},
    };
    for (const auto& row : rows)
    {
        CtsDocument document(row.version);
        auto database = sdb::Database::create();
        const ReadResult result = read(document, *database, row.answer);
        const char* label = row.version ? row.version : "(absent)";
        EXPECT_EQ(result.ok, row.ok) << label;
        EXPECT_EQ(result.questions, row.questions) << label;
        EXPECT_EQ(result.error, row.error) << label;
        EXPECT_EQ(database->networkCount(), row.ok ? 1u : 0u) << label;
    }
}

TEST(CtsReader, DocumentWithoutTelemetryIsRefused)
{
    // The session has a root but no item 198. The callback says yes, so the refusal cannot come
    // from an answer.
    Brindle5::LegacySession session;
    session.create();
    auto database = sdb::Database::create();
    ulvo::String error;
    EXPECT_FALSE(ryn::readCts(session, *database, error, [] { return true; }));
    EXPECT_EQ(error.utf8_string(), "Failed to locate telemetry details in the file");
}

TEST(CtsReader, MessagesBecomeFramesByNumberWithTheirIdentifiers)
{
    CtsDocument document("0.1", "");
    // The number in the name identifies the message. "CAN" without digits counts as number 0, and
    // "CAN5" and "CAN05" are both number 5, so they share one frame. "Other" and "CAN-1" give no
    // frame.
    document.message("CAN1", 0x2460);
    document.message("CAN2", -1, 0x108);
    document.message("CAN");
    document.message("CAN5", 0x20);
    document.message("CAN05", 0x40);
    document.message("Other");
    document.message("CAN-1");
    auto database = sdb::Database::create();
    ASSERT_TRUE(read(document, *database).ok);
    const sdb::Network& network = *database->network(0);
    EXPECT_EQ(network.name(), "CAN Channel");
    ASSERT_EQ(network.frameCount(), 4u);
    // Frames stand in the order in which their numbers first appear, and each is named with its
    // number plus one. Standard identifiers are shifted down by 5, extended ones by 3 with bit 31
    // set: 0x108 >> 3 is 0x21, hence 0x80000021. For number 5 the later message wins: 0x40 >> 5 is
    // 2.
    const struct
    {
        const char* name;
        std::uint32_t id;
    } frames[] = {{"Message 2", 0x123}, {"Message 3", 0x80000021}, {"Message 1", 0}, {"Message 6", 2}};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(network.frame(i)->name(), frames[i].name);
        EXPECT_EQ(network.frame(i)->id(), frames[i].id) << frames[i].name;
        EXPECT_EQ(network.frame(i)->dlc(), 8);
        EXPECT_TRUE(network.frame(i)->selected());
    }
}

TEST(CtsReader, ChannelsTakeTheirBitsFromByteSelectionAndMask)
{
    CtsDocument document;
    document.message("CAN1", 0x2460);
    // "CAN01" must find the message "CAN1", as the numbers are compared and not the texts.
    const CtsDocument::Channel channels[] = {
        {"Wide LE", "CAN1", 0x0C, 0, 1},
        {"Wide BE", "CAN1", 0x0C, 0, 0},
        {"Masked", "CAN01", 0x01, 0x0FF0, 1},
        {"Whole", "CAN1", 0xFF, 0, 1},
        {"Last byte BE", "CAN1", 0x80, 0, 0},
        {"No message", "CAN7", 0x01, 0, 1},
        {"No scaling", "CAN1", 0x01, 0, 1, false},
        {"Not CAN", "LIN1", 0x01, 0, 1},
        // No byte selected, and a mask that selects none of the selected byte's bits.
        {"No bytes", "CAN1", 0x00, 0, 1},
        {"Empty mask", "CAN1", 0x01, 0xFF00, 1},
    };
    for (const auto& channel : channels)
        document.channel(channel);
    auto database = sdb::Database::create();
    ASSERT_TRUE(read(document, *database).ok);
    const sdb::Frame& frame = *database->network(0)->frame(0);
    // Bytes 2 and 3 start at bit 16 in little endian, but at 23, the top bit of byte 2, in big
    // endian. For "Masked", byte 0 holds the low half of 0x0FF0, which is 0xF0: four bits from bit
    // 4. Its factor grows by those four places, 0.5 * 16 = 8, while the offset stays -3.
    const struct
    {
        const char* name;
        std::uint16_t start, length;
        bool bigEndian;
        double factor;
    } expected[] = {
        {"Wide LE", 16, 16, false, 0.5}, {"Wide BE", 23, 16, true, 0.5},     {"Masked", 4, 4, false, 8.0},
        {"Whole", 0, 64, false, 0.5},    {"Last byte BE", 63, 8, true, 0.5},
    };
    // The expected signals keep the order of the channels, with the skipped ones left out. The
    // count is asserted first because the loop indexes by it.
    ASSERT_EQ(frame.signalCount(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        const sdb::SignalSpec& spec = frame.signal(i)->spec();
        EXPECT_EQ(spec.name, expected[i].name);
        EXPECT_EQ(spec.startBit, expected[i].start) << spec.name;
        EXPECT_EQ(spec.bitLength, expected[i].length) << spec.name;
        EXPECT_EQ(spec.bigEndian(), expected[i].bigEndian) << spec.name;
        EXPECT_EQ(spec.factor, expected[i].factor) << spec.name;
        EXPECT_TRUE(spec.isSigned());
        EXPECT_EQ(spec.offset, -3.0);
        EXPECT_EQ(spec.minimum, -10.0);
        EXPECT_EQ(spec.maximum, 250.0);
        EXPECT_EQ(spec.unit, "bar");
        EXPECT_EQ(spec.valueType, 0);
    }
}

TEST(CtsReader, IdentifierValuesAreReadInTheirFieldWidth)
{
    CtsDocument document;
    const BL5_Item wide = document.message("CAN1");
    // Both identifiers are set from eight bytes here, where message() passes two and four. The
    // frames must still get the same identifiers as from the narrow values.
    const std::uint64_t standard = 0x2460;
    ASSERT_EQ(BL5_setValue(wide, 1124, &standard, 8), BL5_OK);
    const BL5_Item extended = document.message("CAN2");
    const std::uint64_t extendedWide = 0x108;
    ASSERT_EQ(BL5_setValue(extended, 1144, &extendedWide, 8), BL5_OK);
    auto database = sdb::Database::create();
    ASSERT_TRUE(read(document, *database).ok);
    EXPECT_EQ(database->network(0)->frame(0)->id(), 0x123u);
    EXPECT_EQ(database->network(0)->frame(1)->id(), 0x80000021u);
}

TEST(CtsReader, NameWithoutNumberFailsAndAddsNoNetwork)
{
    // The bad name is tried once in a message and once in a channel. Unlike "Other" or "LIN1",
    // "CANx" starts as a CAN name, so its rest "x" is converted to a number and throws.
    for (const bool inChannel : {false, true})
    {
        CtsDocument document;
        document.message("CAN1", 0x2460);
        document.channel({"Speed", "CAN1", 0x03, 0, 1});
        // The bad item comes after a good message and channel, so the final count of 0 shows that
        // nothing read before the exception stays in the database.
        if (inChannel)
            document.channel({"Bad", "CANx", 0x03, 0, 1});
        else
            document.message("CANx", 0x40);
        auto database = sdb::Database::create();
        try
        {
            read(document, *database);
            ADD_FAILURE() << "no conversion error";
        }
        catch (const ulvo::BadStringConversion& e)
        {
            EXPECT_EQ(e.message().utf8_string(), "Converting: \"x\" to type: int");
        }
        EXPECT_EQ(database->networkCount(), 0u);
    }
}

} // namespace
