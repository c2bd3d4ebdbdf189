#include "setup_itemvalues.h"

#include "memory_log.h"
#include "ulvo_brindlesession.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>

namespace ryn::testing
{
namespace
{

using kps::SampleLayout;

constexpr std::uint16_t kTidLogger = 33;
constexpr std::uint16_t kTidChannel = 107;
constexpr std::uint16_t kTidSource130 = 130;

// A setup document with one channel item under its logger.
class SetupItemValues : public ::testing::Test
{
protected:
    SetupItemValues()
    {
        m_logger = Brindle5::Item::appendItem(BL5_getRoot(m_document.handle()), kTidLogger);
        m_channel = Brindle5::Item::appendItem(m_logger, kTidChannel);
    }

    template<class T>
    static void set(BL5_Item item, std::uint16_t vid, T value)
    {
        ASSERT_EQ(BL5_setValue(item, vid, &value, sizeof value), BL5_OK) << vid;
    }
    void setBits(std::uint8_t startBit, std::uint8_t bitLength, std::optional<std::uint8_t> byteOrder)
    {
        set<std::uint16_t>(m_channel, 8054, startBit);
        set<std::uint8_t>(m_channel, 6074, bitLength);
        if (byteOrder)
            set<std::uint8_t>(m_channel, 6055, *byteOrder);
    }
    BL5_Item appendNamed(std::uint16_t tid, const char16_t* name)
    {
        const BL5_Item item = Brindle5::Item::appendItem(m_logger, tid);
        BL5_setUtf16(item, 1002, name);
        return item;
    }

    Brindle5::Session m_document;
    BL5_Item m_logger = nullptr;
    BL5_Item m_channel = nullptr;
};

using ByteMap = std::array<std::uint8_t, 8>;

ByteMap byteMapOf(const SampleLayout& layout)
{
    ByteMap map{};
    std::copy(std::begin(layout.byteMap), std::end(layout.byteMap), map.begin());
    return map;
}

constexpr ByteMap kIdentity{0, 1, 2, 3, 4, 5, 6, 7};
constexpr std::uint8_t kNone = 255;

TEST_F(SetupItemValues, SampleLayoutsPlaceTheValueInItsBytes)
{
    struct Case
    {
        const char* name;
        std::uint8_t startBit, bitLength, byteOrder;
        std::uint64_t explicitMask;
        std::uint32_t size;
        int byteOffset;
        std::uint8_t byteSelect;
        std::uint32_t sizeWord;
        std::int16_t startByte;
        std::uint64_t mask;
        ByteMap byteMap;
        std::uint8_t byteCount;
    };
    const Case cases[] = {
        {"16-bit little-endian at bit 8", 8, 16, 1, 0, 2, 0, 0, 0x8000, 1, 0xFFFF, kIdentity, 2},
        {"12-bit big-endian at bit 12",
         12,
         12,
         0,
         0,
         2,
         0,
         0,
         0x8002,
         0,
         0xFFF0,
         {1, 0, 2, 3, 4, 5, 6, 7},
         2},
        {"whole 4-byte big-endian value", 0, 0, 0, 0, 4, 0, 0, 0x8004, 0, 0, {3, 2, 1, 0, 4, 5, 6, 7}, 4},
        {"explicit mask within the length", 0, 8, 1, 0xF0, 1, 0, 0, 0x8001, 0, 0xF0, kIdentity, 1},
        {"byte offset moves the start", 16, 8, 1, 0, 1, 1, 0, 0x8000, 1, 0xFF, kIdentity, 1},
        {"byte offset far out wraps in 8 bits", 16, 8, 1, 0, 1, 0x20000001, 0, 0x8000, 1, 0xFF, kIdentity, 1},
        {"wide value", 0, 0, 1, 0, 12, 0, 0, 0x8000, 0, 0, kIdentity, 8},
        {"selected bytes",
         0,
         0,
         1,
         0,
         4,
         0,
         0x0D,
         0x8004,
         0,
         0,
         {0, kNone, 1, 2, kNone, kNone, kNone, kNone},
         4},
        {"selected bytes, big-endian before the first byte",
         12,
         16,
         0,
         0,
         4,
         0,
         0x0F,
         0x8004,
         0,
         0xFFFF0,
         {2, 1, 0, 3, kNone, kNone, kNone, kNone},
         4},
        {"selected bytes shifted to the start byte",
         16,
         8,
         1,
         0,
         4,
         0,
         0x0F,
         0x8004,
         0,
         0xFF,
         {2, 3, kNone, kNone, kNone, kNone, kNone, kNone},
         4},
    };
    for (const Case& c : cases)
    {
        setBits(c.startBit, c.bitLength, c.byteOrder);
        set<std::uint64_t>(m_channel, 13500, c.explicitMask);
        set<std::uint16_t>(m_channel, 8034, 0x1234);
        set<std::uint8_t>(m_channel, 6075, 1);
        const SampleLayout layout = kps::sampleLayout(m_channel, c.size, c.byteOffset, c.byteSelect);
        EXPECT_EQ(layout.sizeWord, c.sizeWord) << c.name;
        EXPECT_EQ(layout.valueSize, c.size) << c.name;
        EXPECT_EQ(layout.startByte, c.startByte) << c.name;
        EXPECT_EQ(layout.mask, c.mask) << c.name;
        EXPECT_EQ(byteMapOf(layout), c.byteMap) << c.name;
        EXPECT_EQ(layout.byteCount, c.byteCount) << c.name;
        EXPECT_EQ(layout.field8034, 0x1234) << c.name;
        EXPECT_EQ(layout.dataType, 1u) << c.name;
        // A bit field is given by the mask alone.
        EXPECT_EQ(layout.bitLength, 0) << c.name;
        EXPECT_EQ(layout.startBit, c.bitLength ? 0 : c.startBit) << c.name;
    }
}

// Bit lengths come from setup files: 64 bits may span 9 bytes, and more than 64 have no mask.
TEST_F(SetupItemValues, BitLengthsOf64AndMoreStayInsideTheLayout)
{
    setBits(0, 64, 1);
    EXPECT_EQ(kps::bitMask(m_channel), ~std::uint64_t{0});
    SampleLayout layout = kps::sampleLayout(m_channel, 8, 0, 0);
    EXPECT_EQ(layout.mask, ~std::uint64_t{0});
    EXPECT_EQ(layout.byteCount, 8);

    setBits(7, 64, 0);
    layout = kps::sampleLayout(m_channel, 8, 0, 0);
    EXPECT_EQ(layout.startByte, -8);
    EXPECT_EQ(layout.mask, ~std::uint64_t{0} << 7);
    EXPECT_EQ(byteMapOf(layout), (ByteMap{7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(layout.byteCount, 8);
    EXPECT_EQ(layout.sizeWord, 0x8000u);
    layout = kps::sampleLayout(m_channel, 8, 0, 0xFF);
    EXPECT_EQ(layout.mask, ~std::uint64_t{0} << 7);
    EXPECT_EQ(byteMapOf(layout), (ByteMap{7, 6, 5, 4, 3, 2, 1, 0}));

    ulvo::testing::InstalledMemoryLog log;
    set<std::uint64_t>(m_channel, 13500, 0xF0);
    setBits(3, 200, 0);
    EXPECT_EQ(kps::bitMask(m_channel), 0xF0u);
    layout = kps::sampleLayout(m_channel, 4, 0, 0x0F);
    const SampleLayout empty{};
    EXPECT_EQ(std::memcmp(&layout, &empty, sizeof layout), 0);
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_NE(log.texts()[0].find("<Warning>"), std::string::npos) << log.texts()[0];
    EXPECT_NE(log.texts()[0].find("200"), std::string::npos) << log.texts()[0];
}

TEST_F(SetupItemValues, ByteOrderFallsBackToTheLoggerThenLittleEndian)
{
    EXPECT_EQ(kps::byteOrder(m_channel), 1);
    set<std::uint8_t>(m_logger, 6055, 0);
    EXPECT_EQ(kps::byteOrder(m_channel), 0);
    set<std::uint8_t>(m_channel, 6055, 5);
    EXPECT_EQ(kps::byteOrder(m_channel), 1);
    set<std::uint8_t>(m_logger, 6055, 1);
    set<std::uint8_t>(m_channel, 6055, 0);
    EXPECT_EQ(kps::byteOrder(m_channel), 0);
    const BL5_Item loose = Brindle5::Item::appendItem(BL5_getRoot(m_document.handle()), kTidChannel);
    EXPECT_EQ(kps::byteOrder(loose), 1);
}

TEST_F(SetupItemValues, DataTypesRoundTripThroughTheirStoredCoding)
{
    struct Case
    {
        std::uint32_t code;
        std::optional<std::uint8_t> stored;
    };
    for (const Case& c : {Case{2, 0}, Case{1, 1}, Case{3, 3}, Case{0, std::nullopt}})
    {
        kps::setDataType(m_channel, c.code);
        EXPECT_EQ(kps::dataType(m_channel), c.code);
        std::uint8_t stored = 0;
        const bool present = BL5_getValue(m_channel, 6075, &stored, 1) == 1;
        EXPECT_EQ(present, c.stored.has_value()) << c.code;
        if (present && c.stored)
        {
            EXPECT_EQ(stored, *c.stored) << c.code;
        }
    }
    kps::setDataType(m_channel, 1);
    kps::setDataType(m_channel, 4);
    EXPECT_EQ(kps::dataType(m_channel), 1u);
    set<std::uint8_t>(m_channel, 6075, 2);
    EXPECT_EQ(kps::dataType(m_channel), 3u);
    set<std::uint8_t>(m_channel, 6075, 9);
    EXPECT_EQ(kps::dataType(m_channel), 0u);
}

TEST_F(SetupItemValues, LastBitScalingAndDisplayRange)
{
    setBits(4, 8, 1);
    EXPECT_EQ(kps::lastBit(m_channel), 11);
    setBits(12, 12, 0);
    EXPECT_EQ(kps::lastBit(m_channel), 7);

    kps::Scaling scaling = kps::scaling(m_channel);
    EXPECT_EQ((std::array{scaling.p, scaling.q, scaling.r, scaling.s}), (std::array{1.0, 0.0, 0.0, 1.0}));
    set<double>(m_channel, 1011, 2);
    set<double>(m_channel, 1012, 3);
    scaling = kps::scaling(m_channel);
    EXPECT_EQ((std::array{scaling.p, scaling.q, scaling.r, scaling.s}), (std::array{2.0, 3.0, 0.0, 1.0}));
    set<std::uint8_t>(m_channel, 1142, 1);
    scaling = kps::scaling(m_channel);
    EXPECT_EQ((std::array{scaling.p, scaling.q, scaling.r, scaling.s}), (std::array{3.0, 2.0, 1.0, 0.0}));

    EXPECT_EQ(kps::displayRange(m_channel), std::make_pair(0.0, 10.0));
    set<double>(m_channel, 1005, 5);
    set<double>(m_channel, 1006, -5);
    EXPECT_EQ(kps::displayRange(m_channel), std::make_pair(-5.0, 5.0));
    set<double>(m_channel, 12008, 1);
    EXPECT_EQ(kps::displayRange(m_channel), std::make_pair(-5.0, 1.0));
    set<double>(m_channel, 12009, 20);
    EXPECT_EQ(kps::displayRange(m_channel), std::make_pair(1.0, 20.0));
}

TEST_F(SetupItemValues, SourceKindFromTheFieldElseFromTheReferencedSource)
{
    const BL5_Item source130 = appendNamed(kTidSource130, u"GPS");
    const BL5_Item other = appendNamed(131, u"CAN");
    EXPECT_FALSE(kps::isSourceKind130(m_channel));
    kps::setSource(m_channel, source130);
    EXPECT_EQ(BL5_getReference(m_channel, 65), source130);
    EXPECT_TRUE(kps::isSourceKind130(m_channel));
    kps::setSource(m_channel, source130);
    EXPECT_EQ(BL5_getItemCount(m_channel, 112), 1);
    set<std::uint16_t>(m_channel, 8064, 101);
    EXPECT_FALSE(kps::isSourceKind130(m_channel));
    set<std::uint16_t>(m_channel, 8064, 130);
    EXPECT_TRUE(kps::isSourceKind130(m_channel));
    BL5_deleteValue(m_channel, 8064);
    kps::setSource(m_channel, other);
    EXPECT_EQ(BL5_getReference(m_channel, 65), other);
    EXPECT_FALSE(kps::isSourceKind130(m_channel));
    kps::setSource(m_channel, source130);
    BL5_detachItem(source130);
    EXPECT_FALSE(kps::isSourceKind130(m_channel));
}

TEST(SetupRenamePattern, NumbersInParenthesesCountOn)
{
    struct Case
    {
        const wchar_t* name;
        const wchar_t* pattern;
        int number;
    };
    const Case cases[] = {
        {L"Speed (3)", L"Speed (%0)", 4},
        {L"Speed", L"Speed (%0)", 1},
        {L"Speed (x)", L"Speed (x) (%0)", 1},
        {L"Speed ()", L"Speed () (%0)", 1},
        {L"Speed(12)", L"Speed (%0)", 13},
        {L"Speed  (1)", L"Speed  (%0)", 2},
        {L"A (1) (2)", L"A (1) (%0)", 3},
        {L"Speed (3) x", L"Speed (3) x (%0)", 1},
        {L"Speed (99999999999)", L"Speed (99999999999) (%0)", 1},
        {L"", L" (%0)", 1},
    };
    for (const Case& c : cases)
    {
        const auto [pattern, number] = kps::renamePattern(c.name);
        EXPECT_EQ(pattern.ToStdWstring(), c.pattern) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
}

} // namespace
} // namespace ryn::testing
