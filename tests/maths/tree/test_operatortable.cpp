/*
 * Checks the operator table code by code. Operand counts are compared with the arity that
 * MathProgram reports, and precedence levels with a fixed list in which a lower level binds
 * tighter.
 */
#include "maths_operatortable.h"
#include "maths_program.h"
#include "maths_value.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using ryn::GetOperandCountOf;
using ryn::GetPrecedenceOf;

TEST(OperatorTableTest, OperandCountsAgreeWithTheProgramsArity)
{
    for (std::int32_t code = 0; code <= 60; ++code)
    {
        ryn::MathInstruction instruction;
        instruction.kind = static_cast<ryn::MathOp>(code);
        // A call's count is its own, not its code's.
        if (instruction.kind == ryn::MathOp::Call)
            continue;
        try
        {
            EXPECT_EQ(GetOperandCountOf(code), ryn::MathProgram::getArity(instruction)) << code;
        }
        catch (const ryn::MathVMException&)
        {
            // A code for which the program raises an error must have the count -1 in the table.
            EXPECT_EQ(GetOperandCountOf(code), -1) << code;
        }
    }
    // These are pinned separately, so they hold whatever the program says; -1 and 1000 also lie
    // outside the loop.
    for (std::int32_t code : {33, -1, 53, 1000})
        EXPECT_EQ(GetOperandCountOf(code), -1) << code;
}

TEST(OperatorTableTest, PrecedenceLevels)
{
    // Having a level does not imply having an operand count: code 33 has level 1 here but the
    // count -1 above.
    const std::vector<std::pair<std::int32_t, unsigned>> levels = {
        {0, 0},  {3, 2},   {5, 2},  {6, 4},   {7, 4},   {8, 3},  {9, 3},   {10, 5},  {12, 3}, {13, 3},
        {14, 8}, {15, 10}, {16, 9}, {17, 11}, {18, 12}, {19, 7}, {24, 6},  {25, 0},  {27, 0}, {29, 0},
        {30, 1}, {32, 0},  {33, 1}, {34, 3},  {36, 4},  {37, 3}, {38, 14}, {48, 14}, {49, 1}, {52, 1},
    };
    for (const auto& [code, level] : levels)
        EXPECT_EQ(GetPrecedenceOf(code), level) << code;
}

TEST(OperatorTableTest, CodesThatAreNoOperatorsRaise)
{
    for (std::int32_t code : {1, 2, 53, -1, 54, 1000})
    {
        try
        {
            GetPrecedenceOf(code);
            // Reached only if no exception was raised.
            ADD_FAILURE() << code;
        }
        catch (const ryn::MathVMException& error)
        {
            EXPECT_EQ(ulvo::toUtf8(error.message()), "GetPrecedenceOf: operator not handled") << code;
        }
    }
}

} // namespace
