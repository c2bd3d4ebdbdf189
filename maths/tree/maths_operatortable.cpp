#include "maths_operatortable.h"

#include "maths_value.h"
#include "ulvo_stringarg.h"

#include <array>

namespace ryn
{

namespace
{

// Codes first to last share a precedence (-1 where they are no operators) and an operand count
// (-1 where it is not fixed).
struct OperatorCodes
{
    std::int32_t first;
    std::int32_t last;
    int precedence;
    int operandCount;
};

constexpr int kNotAnOperator = -1;
constexpr int kAnyCount = -1;

constexpr std::array<OperatorCodes, 25> kOperators = {{
    {0, 0, 0, kAnyCount},              // none
    {1, 2, kNotAnOperator, kAnyCount}, // compile error, stop
    {3, 5, 2, 1},                      // negate, not, bit not
    {6, 7, 4, 2},                      // add, subtract
    {8, 9, 3, 2},                      // multiply, divide
    {10, 11, 5, 2},                    // shifts
    {12, 13, 3, 2},                    // modulo, power
    {14, 14, 8, 2},                    // bit and
    {15, 15, 10, 2},                   // bit or
    {16, 16, 9, 2},                    // bit xor
    {17, 17, 11, 2},                   // and
    {18, 18, 12, 2},                   // or
    {19, 20, 7, 2},                    // equal, not equal
    {21, 24, 6, 2},                    // comparisons
    {25, 29, 0, 0},                    // numbers, channels
    {30, 30, 1, 1},                    // units
    {31, 32, 0, 0},                    // variable, argument
    {33, 33, 1, kAnyCount},            // call
    {34, 34, 3, 1},                    // multiply by a constant
    {35, 36, 4, 1},                    // add to, subtract from a constant
    {37, 37, 3, 1},                    // divide by a constant
    {38, 48, 14, 2},                   // assignments
    {49, 50, 1, 1},                    // unit scales
    {51, 51, 1, 1},                    // begin layer
    {52, 52, 1, 0},                    // end layer
}};

const OperatorCodes* operatorCodes(std::int32_t code)
{
    for (const OperatorCodes& codes : kOperators)
    {
        if (code >= codes.first && code <= codes.last)
            return &codes;
    }
    return nullptr;
}

} // namespace

unsigned GetPrecedenceOf(std::int32_t code)
{
    const OperatorCodes* entry = operatorCodes(code);
    if (!entry || entry->precedence == kNotAnOperator)
        throw MathVMException(ulvo::translate(L"GetPrecedenceOf: operator not handled"));
    return static_cast<unsigned>(entry->precedence);
}

int GetOperandCountOf(std::int32_t code)
{
    const OperatorCodes* entry = operatorCodes(code);
    return entry ? entry->operandCount : kAnyCount;
}

int getPrecedenceOf(MathOp kind)
{
    if (kind == MathOp::RawChannel)
        return 0;
    if (kind == MathOp::None)
        throw MathVMException(ulvo::translate(L"GetPrecedenceOf: operator not handled"));
    return static_cast<int>(GetPrecedenceOf(static_cast<std::int32_t>(kind)));
}

} // namespace ryn
