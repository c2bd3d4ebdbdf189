// Memory places: the packed forms of communication codes and their data references.
#include "ulvocom_ecucomcode.h"
#include "ulvocom_var.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

using ulvocom::EcuComCode;
using ulvocom::EcuDataRef;

TEST(EcuComCode, SixteenBitCodes)
{
    struct Case
    {
        std::uint16_t code;
        std::uint32_t address;
        std::uint32_t bytes;
        bool special;
        EcuDataRef ref;
    };
    for (const Case& c :
         {Case{0x7F12, 0x12, 1, true, {-1, 1, 0}}, Case{0x8123, 0x123, 1, false, {0x123, 1, 0}},
          Case{0x2010, 0x10, 2, false, {0x10, 2, 0}}, Case{0, 0, 0, false, {0, 0, 0}}})
    {
        const EcuComCode code = EcuComCode::fromCode(c.code);
        EXPECT_EQ(code.address(), c.address) << c.code;
        EXPECT_EQ(code.byteCount(), c.bytes) << c.code;
        EXPECT_EQ(code.isSpecial(), c.special) << c.code;
        EXPECT_EQ(code.toDataRef(), c.ref) << c.code;
    }
    EXPECT_EQ(EcuComCode::fromCode(0x7F12).toCode16(), 0x7F12);
    bool ok = false;
    EXPECT_EQ(EcuComCode(0x1234, 4, 0).toCode16(&ok), 0x3234);
    EXPECT_TRUE(ok);
}

TEST(EcuComCode, WidePackingsKeepSizeAndPageAndReportAddressesThatDoNotFit)
{
    const std::uint32_t packed = 0x00ABCDEFu | (2u << 24) | (4u << 29);
    const EcuComCode code = EcuComCode::fromPacked(packed);
    EXPECT_EQ(code.flags(), 0x22);
    EXPECT_EQ(code.address(), 0xABCDEFu);
    bool ok = false;
    EXPECT_EQ(code.toValue(&ok), packed);
    EXPECT_TRUE(ok);

    const std::uint32_t packed24 = 0x1234u | (3u << 16) | (5u << 21);
    EXPECT_EQ(EcuComCode::fromPacked24(packed24).toCode24(&ok), packed24);
    EXPECT_TRUE(ok);
    // Bits 19, 20 and 24 up are not part of the 24-bit form.
    EXPECT_EQ(EcuComCode::fromPacked24(packed24 | 0xFF180000u), EcuComCode::fromPacked24(packed24));

    EXPECT_EQ(EcuComCode(0x12345, 1, 0).toCode24(&ok) & 0xFFFF, 0x2345u);
    EXPECT_FALSE(ok);
    EcuComCode(0x1234567, 1, 0).toValue(&ok);
    EXPECT_FALSE(ok);
}

TEST(EcuComCode, FromDataRefAndByteCounts)
{
    EXPECT_EQ(EcuComCode::fromDataRef({0x40, 8, 0}).sizeCode(), 5);
    try
    {
        EcuComCode::fromDataRef({0x40, 5, 0});
        ADD_FAILURE() << "a five-byte reference has no size code";
    }
    catch (const std::domain_error& error)
    {
        EXPECT_STREQ(error.what(), "EcuComCode::fromDataRef: Invalid size");
    }
    EXPECT_EQ(EcuComCode::fromDataRef({-1, 5, 3}), EcuComCode());

    // The page travels both ways: a code's page bits are its reference's memory space.
    EXPECT_EQ(EcuComCode::fromDataRef({0x123456, 16, 5}).toValue(), 0x123456u | (6u << 24) | (5u << 29));
    EXPECT_EQ(EcuComCode::fromPacked(0x123456u | (2u << 24) | (5u << 29)).toDataRef(),
              (EcuDataRef{0x123456, 2, 5}));
    EXPECT_EQ(EcuComCode::fromDataRef({0x10, 4, 6}).toDataRef(), (EcuDataRef{0x10, 4, 6}));

    EcuComCode code(0x10, 1, 7);
    bool ok = false;
    EXPECT_TRUE(code.setByteCount(16, &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(code.flags(), 0x3E);
    EXPECT_FALSE(code.setByteCount(12, &ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(code.flags(), 0x3E) << "a refused count leaves the code";
}

TEST(EcuDataRef, OrderedByPageThenAddressThenCount)
{
    EXPECT_LT((EcuDataRef{0x200, 1, 0}), (EcuDataRef{0x100, 1, 1}));
    EXPECT_LT((EcuDataRef{-1, 9, 0}), (EcuDataRef{0, 1, 0}));
    EXPECT_LT((EcuDataRef{0x100, 1, 0}), (EcuDataRef{0x100, 2, 0}));
    EXPECT_FALSE((EcuDataRef{0x100, 2, 0}) < (EcuDataRef{0x100, 2, 0}));
}

} // namespace

// The value converts com codes with its own copy of these packings: the two must agree.
TEST(EcuComCode, ValueConversionsAgreeWithThePackings)
{
    using ulvocom::Var;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 3000; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const EcuComCode sources[] = {EcuComCode::fromCode(static_cast<std::uint16_t>(seed)),
                                      EcuComCode::fromPacked24(seed & 0xFFFFFF),
                                      EcuComCode::fromPacked(seed)};
        const Var values[] = {Var(seed & 0xFFFF, Var::kU16), Var(seed & 0xFFFFFF, Var::kU24),
                              Var(seed, Var::kU32)};
        for (int form = 0; form < 3; ++form)
        {
            const EcuComCode& code = sources[form];
            const std::pair<std::uint32_t, std::uint64_t> targets[] = {{Var::kComCode16, code.toCode16()},
                                                                       {Var::kComCode24, code.toCode24()},
                                                                       {Var::kComCode32, code.toValue()}};
            for (const auto& [target, packed] : targets)
            {
                Var value = values[form];
                value.convertTo(target);
                ASSERT_EQ(value.payload(), packed)
                    << std::hex << seed << " form " << form << " to " << target;
            }
        }
    }
}
