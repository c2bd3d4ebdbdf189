#pragma once
// Named constants a maths script may use without declaring them, and the five built-in ones.
#include "maths_value.h"

#include "ulvo_string.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ryn
{

struct MathConstant
{
    MathConstant() = default;
    MathConstant(const ulvo::String& name, std::int64_t value);
    MathConstant(const ulvo::String& name, double value);

    // Decimal for integers, six significant digits for reals, else the text.
    ulvo::String valueText() const;

    ulvo::String name;
    MathValue value;
    ulvo::String text;
};

// PI, PHI, E, true and false.
const std::array<MathConstant, 5>& builtinMathConstants();

// The first constant of exactly that name (case matters), or null.
const MathConstant* findMathConstant(const MathConstant* first, const MathConstant* last,
                                     const ulvo::String& name);
const MathConstant* findMathConstant(const ulvo::String& name);

// Appends copies of the built-in constants, also when the list holds them already.
void appendBuiltinMathConstants(std::vector<MathConstant>& list);
// Each name followed by one space.
void appendMathConstantNames(const MathConstant* first, const MathConstant* last, ulvo::String& text);

} // namespace ryn
