#include "ulvocom_varcomcode.h"

#include <gtest/gtest.h>

using ulvocom::EcuComCode;
using ulvocom::Var;

namespace
{
struct ComCodeCase
{
    EcuComCode code;
    // Whether the 16-, 24- and 32-bit forms carry the code whole.
    bool in16;
    bool in24;
    bool in32;
};
} // namespace

TEST(VarComCode, EveryPackingRoundTripsThroughTheValueForms)
{
    const ComCodeCase cases[] = {
        {EcuComCode(), true, true, true},
        {EcuComCode::fromCode(0x7F42), true, false, false},
        {EcuComCode(0x1234, 1, 0), true, true, true},
        {EcuComCode(0x1FFF, 2, 0), true, true, true},
        {EcuComCode(0x40, 3, 0), false, true, true},
        {EcuComCode(0xABCD, 5, 7), false, true, true},
        {EcuComCode(0x12345, 4, 2), false, false, true},
        {EcuComCode(0xFFFFFF, 7, 7), false, false, true},
        {EcuComCode(0x2000, 1, 0), false, true, true},
    };
    for (const ComCodeCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.code.address() << " flags " << int(c.code.flags()));
        const Var v16 = ulvocom::fromComCode(c.code, 2);
        const Var v24 = ulvocom::fromComCode(c.code, 3);
        const Var v32 = ulvocom::fromComCode(c.code, 4);
        EXPECT_EQ(v16.type(), Var::kComCode16);
        EXPECT_EQ(v24.type(), Var::kComCode24);
        EXPECT_EQ(v32.type(), Var::kComCode32);
        EXPECT_EQ(v16.payload(), c.code.toCode16());
        EXPECT_EQ(v24.payload(), c.code.toCode24());
        EXPECT_EQ(v32.payload(), c.code.toValue());
        // What comes back is what the form holds, and the code itself wherever it fits.
        EXPECT_EQ(ulvocom::toComCode(v16), EcuComCode::fromCode(c.code.toCode16()));
        EXPECT_EQ(ulvocom::toComCode(v24), EcuComCode::fromPacked24(c.code.toCode24()));
        EXPECT_EQ(ulvocom::toComCode(v32), EcuComCode::fromPacked(c.code.toValue()));
        EXPECT_EQ(ulvocom::toComCode(v16) == c.code, c.in16);
        EXPECT_EQ(ulvocom::toComCode(v24) == c.code, c.in24);
        EXPECT_EQ(ulvocom::toComCode(v32) == c.code, c.in32);
        // The value's own conversions agree with the class's packings.
        Var converted = v32;
        converted.convertTo(Var::kComCode24);
        EXPECT_EQ(converted.payload(), EcuComCode::fromPacked(c.code.toValue()).toCode24());
    }
}

TEST(VarComCode, OtherTypesAndSizesReadTheirWordByTheirOwnSize)
{
    EXPECT_EQ(ulvocom::toComCode(Var::fromDouble(4096.9)), EcuComCode(0x1000, 0, 0));
    EXPECT_EQ(ulvocom::toComCode(Var(0xE51234, Var::kU24)), EcuComCode(0x1234, 5, 7));
    EXPECT_EQ(ulvocom::toComCode(Var(0x2040, Var::kI16)), EcuComCode(0x40, 2, 0));
    EXPECT_EQ(ulvocom::fromComCode(EcuComCode(5, 1, 1), 8).type(), Var::kComCode32);
}

TEST(VarComCode, EqualityOfAComCodeComparesTheCodesBothSidesName)
{
    // 16-bit code for two bytes at 0x40 against the 32-bit form of the same code.
    const Var code16(0x2040, Var::kComCode16);
    const Var word32(0x02000040, Var::kU32);
    EXPECT_TRUE(code16 == word32);
    // An integer on the left compares payloads.
    EXPECT_FALSE(word32 == code16);
    EXPECT_FALSE(code16 == Var(0x01000040, Var::kU32));
    EXPECT_TRUE(Var(0x051234, Var::kComCode24) == Var(0x05001234, Var::kComCode32));
    EXPECT_TRUE(Var(0x1000, Var::kComCode32) == Var::fromDouble(4096.5));
    EXPECT_FALSE(Var(0x7F42, Var::kComCode16) == Var(0x42, Var::kComCode32));
}
