#include "log_channelinfo.h"
#include "log_sampleblock.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using ryn::LogChannelInfo;
using ulvocom::Var;

// Decodes raw bytes through a definition's layout, one value per sample.
std::vector<Var> decodeSampleBytes(const LogChannelInfo& info, const std::vector<std::uint8_t>& bytes)
{
    ryn::SampleBlock block;
    block.setLayout(info.getSampleLayout());
    const std::uint64_t n = block.stride() ? bytes.size() / block.stride() : 0;
    block.resize(n, false);
    block.rawBytes = bytes;
    info.convertBlock(block);
    std::vector<Var> out;
    for (std::uint64_t i = 0; i < n; ++i)
        out.push_back(block.values[i].toVar());
    return out;
}

LogChannelInfo::Ptr sampleChannel(std::int32_t rawType, const ryn::SampleFormat& format)
{
    const LogChannelInfo::Ptr info = LogChannelInfo::create();
    info->setRawType(rawType);
    info->sampleFormat = format;
    return info;
}

TEST(SampleDecode, FormatTable)
{
    using ulvo::Arithmetic;
    using ulvo::EndianSwap;
    struct Case
    {
        const char* what;
        std::int32_t rawType;
        ryn::SampleFormat format;
        std::vector<std::uint8_t> bytes;
        std::uint64_t payload;
        std::uint32_t type;
    };
    const Case cases[] = {
        {"swap", 2, {.endian = EndianSwap::Swap}, {0x34, 0x12}, 0x3412, Var::kU16},
        {"signed nibble",
         1,
         {.bitStart = 4, .bitLength = 4, .arithmetic = Arithmetic::Signed},
         {0xF0},
         ~std::uint64_t(0),
         Var::kI8},
        {"unsigned nibble",
         1,
         {.bitStart = 4, .bitLength = 4, .arithmetic = Arithmetic::Unsigned},
         {0xF0},
         15,
         Var::kU8},
        {"mask down", 2, {.bitMask = 0x0FF0}, {0x30, 0x12}, 0x23, Var::kU16},
        {"mask up", 2, {.bitMask = 0x0FF0, .bitShift = 8}, {0x30, 0x12}, 0x2300, Var::kU16},
        {"signed 64",
         136,
         {.arithmetic = Arithmetic::Signed},
         {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         ~std::uint64_t(1),
         Var::kI64},
        {"float 32", 4, {.arithmetic = Arithmetic::Float}, {0x00, 0x00, 0x80, 0x3F}, 0x3F800000, Var::kFloat},
        {"byte mask", 2, {.byteMask = 0b00001100}, {0xAA, 0xBB}, 0xBBAA0000, Var::kU16},
        {"record field",
         0x8000,
         {.byteOffset = 1, .byteCount = 2},
         {0x11, 0x22, 0x33, 0x44},
         0x3322,
         Var::kU64},
        {"sign-extended 24", 131, {}, {0xFF, 0xFF, 0xFF}, ~std::uint64_t(0), Var::kI32},
        {"raw word 3", 0x8003, {}, {0x01, 0x02, 0x03}, 0x030201, Var::kU64},
    };
    for (const Case& c : cases)
    {
        LogChannelInfo::Ptr info = sampleChannel(c.rawType, c.format);
        if (c.rawType == 0x8000)
            info->setRawSize(4);
        const std::vector<Var> values = decodeSampleBytes(*info, c.bytes);
        ASSERT_EQ(values.size(), 1u) << c.what;
        EXPECT_EQ(values[0].payload(), c.payload) << c.what;
        EXPECT_EQ(values[0].type(), c.type) << c.what;
    }
}

TEST(SampleDecode, HalfFloatCast)
{
    const LogChannelInfo::Ptr info =
        sampleChannel(2, {.bitLength = 16, .arithmetic = ulvo::Arithmetic::Float});
    const std::vector<Var> values = decodeSampleBytes(*info, {0x00, 0x3C});
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].type(), Var::kFloat);
    EXPECT_EQ(values[0].toDouble(), 1.0);
}

TEST(SampleDecode, RecordFieldOutsideItsRecordHasNoData)
{
    ryn::SampleFormat format;
    format.byteOffset = 3;
    format.byteCount = 2;
    const LogChannelInfo::Ptr info = sampleChannel(0x8000, format);
    info->setRawSize(4);
    EXPECT_FALSE(info->getSampleLayout().hasSamples());
    info->sampleFormat.byteCount = 9;
    EXPECT_FALSE(info->getSampleLayout().hasSamples());
    info->sampleFormat = {.bitLength = 65};
    info->setRawType(2);
    EXPECT_FALSE(info->getSampleLayout().hasSamples());
}

TEST(SampleDecode, UndecodableSamplesBecomeInvalid)
{
    ryn::SampleBlock block;
    ryn::RawSampleLayout layout;
    layout.decodeRawType = 72;
    layout.recordSize = 8;
    block.setLayout(layout);
    block.resize(2, false);
    block.values.assign(2, ryn::PackedVar(Var::fromSigned(5)));
    block.decodeRaw();
    EXPECT_FALSE(block.values[0].isValid());
    EXPECT_FALSE(block.values[1].isValid());
    // Raw bytes that stop short leave the missing samples invalid, never stale.
    layout.decodeRawType = 2;
    layout.recordSize = 2;
    block.setLayout(layout);
    block.resize(2, false);
    block.rawBytes = {0x01, 0x00};
    block.values.assign(2, ryn::PackedVar(Var::fromSigned(5)));
    block.decodeRaw();
    EXPECT_EQ(block.values[0].toVar().payload(), 1u);
    EXPECT_FALSE(block.values[1].isValid());
}

TEST(SampleDecode, ShiftCountsWrapAtTheWordWidth)
{
    // 300 is 44 past four whole words.
    const LogChannelInfo::Ptr info = sampleChannel(8, {.bitMask = 0xFF, .bitShift = 300});
    const std::vector<Var> values = decodeSampleBytes(*info, {0xFF, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].payload(), 0xFFull << 44);
}

TEST(SampleDecode, SwizzleTexts)
{
    ryn::SampleFormat format;
    // Leading zero bytes are left out of the text: they are what a shorter text means.
    for (const auto& [text, shown, bytes, expected] :
         {std::tuple{L"10", L"10", std::vector<std::uint8_t>{0x34, 0x12}, 0x1234ull},
          {L"01", L"01", {0x34, 0x12}, 0x3412ull},
          {L"#0", L"0", {0x34, 0x12}, 0x34ull}})
    {
        format.setSwizzleText(text);
        EXPECT_EQ(format.swizzleText(), ulvo::String(shown));
        const std::vector<Var> values = decodeSampleBytes(*sampleChannel(2, format), bytes);
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(values[0].payload(), expected) << ulvo::String(text);
    }
    EXPECT_THROW(format.setSwizzleText(L"8"), ulvo::Exception);
}

TEST(SampleDecode, OutputsApplyTheirStepAfterTheRoot)
{
    const LogChannelInfo::Ptr root = sampleChannel(2, {.endian = ulvo::EndianSwap::Swap});
    root->flags.raw = 1;
    const LogChannelInfo::Ptr output = LogChannelInfo::createDerived(root);
    root->addDerived(output);
    output->sampleFormat = {.bitStart = 8, .bitLength = 8};
    const std::vector<Var> values = decodeSampleBytes(*output, {0x12, 0x34});
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].payload(), 0x12u);
}

} // namespace

TEST(SampleDecode, DecodeStepsOfOneLevel)
{
    using ulvo::Arithmetic;
    using ulvo::EndianSwap;
    constexpr std::uint64_t kAll = ~std::uint64_t(0);
    struct Case
    {
        const char* name;
        std::uint32_t size;
        ryn::SampleFormat format;
        std::uint64_t shuffle;
        std::uint64_t mask;
        std::uint8_t left;
        std::uint8_t right;
        std::uint64_t signBit;
        std::uint8_t empty;
    };
    const Case cases[] = {
        {"retained", 2, {.endian = EndianSwap::Retain}, 0x0706050403020100, kAll, 0, 0, 0, 0},
        {"swapped", 2, {.endian = EndianSwap::Swap}, 0xFFFFFFFFFFFF0001, kAll, 0, 0, 0, 0},
        {"signed word", 8, {.arithmetic = Arithmetic::Signed}, 0x0706050403020100, kAll, 0, 0, 1ull << 63, 0},
        {"mask", 2, {.bitMask = 0xF0}, 0x0706050403020100, 0xF0, 0, 4, 0, 0},
        {"mask and shift", 2, {.bitMask = 0xF0, .bitShift = 2}, 0x0706050403020100, 0xF0, 0, 2, 0, 0},
        {"signed field",
         2,
         {.bitStart = 4, .bitLength = 12, .endian = EndianSwap::Retain, .arithmetic = Arithmetic::Signed},
         0x0706050403020100,
         0xFFF0,
         0,
         4,
         0x800,
         0},
        {"byte mask", 4, {.byteMask = 0x0F}, 0xFFFFFFFF03020100, kAll, 0, 0, 0, 0},
        {"empty field",
         2,
         {.bitMask = 0xF0, .bitShift = -8, .arithmetic = Arithmetic::Signed},
         0x0706050403020100,
         0xF0,
         0,
         12,
         0,
         1},
        // Shift counts are taken modulo 64.
        {"long left shift", 2, {.bitShift = 70}, 0x0706050403020100, 0xFFFF, 6, 0, 0, 0},
        {"longest right shift", 2, {.bitShift = -32768}, 0x0706050403020100, 0xFFFF, 0, 0, 0, 0},
        // The swapped start 20 of a two-byte container is -4 in byte arithmetic, 252: bit 60.
        {"swapped start below the container",
         2,
         {.bitStart = 20, .bitLength = 4, .endian = EndianSwap::Swap},
         0xFFFFFFFFFFFF0001,
         0xF000000000000000,
         0,
         60,
         0,
         0},
    };
    for (const Case& c : cases)
    {
        const ryn::DecodeStep step = c.format.buildStep(c.size, 0);
        EXPECT_EQ(step.shuffle, c.shuffle) << c.name;
        EXPECT_EQ(step.mask, c.mask) << c.name;
        EXPECT_EQ(step.shiftLeft, c.left) << c.name;
        EXPECT_EQ(step.shiftRight, c.right) << c.name;
        EXPECT_EQ(step.signBit, c.signBit) << c.name;
        EXPECT_EQ(step.emptyField, c.empty) << c.name;
    }
    EXPECT_TRUE(cases[0].format.buildStep(2, 0).isIdentity());
    // A byte mask widens the container to eight bytes, so a swap reverses all of them.
    EXPECT_EQ((ryn::SampleFormat{.byteMask = 0x0F, .endian = EndianSwap::Swap}.buildStep(4, 0).shuffle),
              0x00010203FFFFFFFFu);
}
