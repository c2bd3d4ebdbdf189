/*
 * Builds named constants, renders them as text and finds them by linear search over a range. The
 * built-in ones live in one static array made on first use, so pointers into it stay valid, while
 * a pointer into a caller's list lasts only until that list reallocates.
 */
#include "maths_constant.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace ryn
{

MathConstant::MathConstant(const ulvo::String& name, std::int64_t value)
    : name(name), value(MathValue::ofInt(value))
{
}

MathConstant::MathConstant(const ulvo::String& name, double value)
    : name(name), value(MathValue::ofReal(value))
{
}

ulvo::String MathConstant::valueText() const
{
    char buffer[32];
    switch (value.tag)
    {
    case MathOp::Int:
        std::snprintf(buffer, sizeof buffer, "%" PRId64, value.asInt());
        return ulvo::String(buffer);
    case MathOp::UInt:
        std::snprintf(buffer, sizeof buffer, "%" PRIu64, value.asUInt());
        return ulvo::String(buffer);
    case MathOp::Real:
        // Six digits turn PI into 3.14159, so this text does not read back as the same value.
        std::snprintf(buffer, sizeof buffer, "%g", value.asReal());
        return ulvo::String(buffer);
    default:
        return text;
    }
}

const std::array<MathConstant, 5>& builtinMathConstants()
{
    // The integers are spelled std::int64_t because a plain 1 converts equally well to both
    // constructors' types and would be ambiguous.
    static const std::array<MathConstant, 5> constants{
        MathConstant("PI", 3.141592653589793),  MathConstant("PHI", 1.618033988749895),
        MathConstant("E", 2.718281828459045),   MathConstant("true", std::int64_t{1}),
        MathConstant("false", std::int64_t{0}),
    };
    return constants;
}

const MathConstant* findMathConstant(const MathConstant* first, const MathConstant* last,
                                     const ulvo::String& name)
{
    const MathConstant* found =
        std::find_if(first, last, [&name](const MathConstant& constant) { return constant.name == name; });
    return found == last ? nullptr : found;
}

const MathConstant* findMathConstant(const ulvo::String& name)
{
    const auto& constants = builtinMathConstants();
    return findMathConstant(constants.data(), constants.data() + constants.size(), name);
}

void appendBuiltinMathConstants(std::vector<MathConstant>& list)
{
    const auto& constants = builtinMathConstants();
    list.reserve(list.size() + constants.size());
    // Added at the end, so a search from the front meets a constant of the same name already in
    // the list first.
    list.insert(list.end(), constants.begin(), constants.end());
}

void appendMathConstantNames(const MathConstant* first, const MathConstant* last, ulvo::String& text)
{
    for (; first != last; ++first)
    {
        text += first->name;
        text += L' ';
    }
}

} // namespace ryn
