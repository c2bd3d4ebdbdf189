/*
 * Describes a unit as a block with fixed texts and a kind, followed by up to three optional
 * keywords. The exponents and the conversion are only stored here; no value is converted.
 */
#pragma once
// A physical unit with its optional reference to another unit, SI exponents and linear
// conversion to that unit. REF_UNIT is also a member of conversion methods.
#include "a2l_enum.h"
#include "a2l_layout.h"

namespace A2L
{

class REF_UNIT : public LaidOut<REF_UNIT, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::REF_UNIT;

    explicit REF_UNIT(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    // Refers to the other unit by name; finding the UNIT object is left to the caller.
    Identifier unitName{this};
};

class SI_EXPONENTS : public LaidOut<SI_EXPONENTS, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::SI_EXPONENTS;

    explicit SI_EXPONENTS(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    // Signed, because units in a denominator have negative exponents: a speed in m/s has length 1
    // and time -1.
    Integer<short> length{this};
    Integer<short> mass{this};
    Integer<short> time{this};
    Integer<short> electricCurrent{this};
    Integer<short> temperature{this};
    Integer<short> amountOfSubstance{this};
    Integer<short> luminousIntensity{this};
};

class UNIT_CONVERSION : public LaidOut<UNIT_CONVERSION, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::UNIT_CONVERSION;

    explicit UNIT_CONVERSION(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    // The text gives the gradient first: "1.8 32" is a gradient of 1.8 and an offset of 32.
    Float<double> gradient{this};
    Float<double> offset{this};
};

class UNIT : public LaidOut<UNIT, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::UNIT;

    explicit UNIT(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
    String longIdentifier{this};
    String display{this};
    UNIT_Type kind{this};
    // Empty when the keyword is absent, like the two below, so test it first.
    Ptr<REF_UNIT> refUnit{this};
    Ptr<SI_EXPONENTS> siExponents{this};
    Ptr<UNIT_CONVERSION> unitConversion{this};
};

} // namespace A2L
