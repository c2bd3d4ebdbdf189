/*
 * Checks what linking does to hand-written instruction lists: constant operands are folded, some
 * operations with one constant operand become a single constant form, and the rest stay as
 * written. Expected results are compared by kind and exact payload bits, so a fold that gives the
 * right number with the wrong type or rounding fails. Programs that could not run must be refused
 * at link.
 */
#include "maths_vm.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using ryn::MathOp;

struct FoldShape
{
    // Shown on failure to tell which shape broke.
    const char* name;
    std::vector<ryn::MathInstruction> code;
    std::vector<std::pair<MathOp, std::uint64_t>> expected; // without EndOfProgram
};

ryn::MathInstruction foldOp(MathOp kind, std::uint64_t payload = 0)
{
    ryn::MathInstruction instruction;
    instruction.kind = kind;
    instruction.payload = payload;
    return instruction;
}

ryn::MathInstruction foldReal(double v)
{
    return foldOp(MathOp::Real, std::bit_cast<std::uint64_t>(v));
}

std::uint64_t foldBits(double v)
{
    return std::bit_cast<std::uint64_t>(v);
}

TEST(MathOptimizer, FoldsWithTheMachinesOwnOperations)
{
    const ryn::MathInstruction x = foldOp(MathOp::Argument, 0);
    // Folding must give what execution would: -8 >> 1 shifts the 64-bit pattern and yields
    // 0x7FFFFFFFFFFFFFFC, and an exponent of 2^32 cut to 32 bits would give 1 instead of infinity.
    // Division becomes multiplication for x/4, since 0.25 is exact, but not for x/3, whose
    // reciprocal would be rounded. In x*(2+3) the inner sum folds first, and its 5 then becomes
    // the constant of MultiplyConst.
    const std::vector<FoldShape> shapes = {
        {"2*3+1",
         {foldReal(2), foldReal(3), foldOp(MathOp::Multiply), foldReal(1), foldOp(MathOp::Add)},
         {{MathOp::Real, foldBits(7)}}},
        {"0x7/0x2 divides in reals",
         {foldOp(MathOp::UInt, 7), foldOp(MathOp::UInt, 2), foldOp(MathOp::Divide)},
         {{MathOp::Real, foldBits(3.5)}}},
        {"-8>>1 shifts logically",
         {foldReal(-8), foldReal(1), foldOp(MathOp::ShiftRight)},
         {{MathOp::Int, 0x7FFFFFFFFFFFFFFCull}}},
        {"!0.5", {foldReal(0.5), foldOp(MathOp::Not)}, {{MathOp::Int, 1}}},
        {"2**0x100000000 keeps the whole exponent",
         {foldReal(2), foldOp(MathOp::UInt, 0x100000000ull), foldOp(MathOp::Power)},
         {{MathOp::Real, foldBits(INFINITY)}}},
        {"0x7%0x0",
         {foldOp(MathOp::UInt, 7), foldOp(MathOp::UInt, 0), foldOp(MathOp::Modulo)},
         {{MathOp::UInt, 0x8000000000000000ull}}},
        {"x/4",
         {x, foldReal(4), foldOp(MathOp::Divide)},
         {{MathOp::Argument, 0}, {MathOp::MultiplyConst, foldBits(0.25)}}},
        {"x/3 stays",
         {x, foldReal(3), foldOp(MathOp::Divide)},
         {{MathOp::Argument, 0}, {MathOp::Real, foldBits(3)}, {MathOp::Divide, 0}}},
        {"x/0 stays",
         {x, foldReal(0), foldOp(MathOp::Divide)},
         {{MathOp::Argument, 0}, {MathOp::Real, 0}, {MathOp::Divide, 0}}},
        {"2/x",
         {foldReal(2), x, foldOp(MathOp::Divide)},
         {{MathOp::Argument, 0}, {MathOp::DivideConst, foldBits(2)}}},
        {"x-1",
         {x, foldOp(MathOp::Int, 1), foldOp(MathOp::Subtract)},
         {{MathOp::Argument, 0}, {MathOp::AddConst, foldBits(-1)}}},
        {"1-x",
         {foldOp(MathOp::Int, 1), x, foldOp(MathOp::Subtract)},
         {{MathOp::Argument, 0}, {MathOp::SubtractFromConst, foldBits(1)}}},
        {"x*(2+3)",
         {x, foldReal(2), foldReal(3), foldOp(MathOp::Add), foldOp(MathOp::Multiply)},
         {{MathOp::Argument, 0}, {MathOp::MultiplyConst, foldBits(5)}}},
        {"x<1 stays",
         {x, foldReal(1), foldOp(MathOp::Less)},
         {{MathOp::Argument, 0}, {MathOp::Real, foldBits(1)}, {MathOp::Less, 0}}},
    };
    for (const FoldShape& shape : shapes)
    {
        ryn::MathProgram program;
        // The list is set without an end marker; link adds EndOfProgram, hence the extra one in
        // the size check.
        program.instructions() = shape.code;
        program.link();
        const auto& code = program.instructions();
        // A fatal check, because the loop below indexes the code by the expected length.
        ASSERT_EQ(code.size(), shape.expected.size() + 1) << shape.name;
        for (std::size_t i = 0; i < shape.expected.size(); ++i)
        {
            EXPECT_EQ(code[i].kind, shape.expected[i].first) << shape.name << " at " << i;
            EXPECT_EQ(code[i].payload, shape.expected[i].second) << shape.name << " at " << i;
        }
        EXPECT_EQ(code.back().kind, MathOp::EndOfProgram);
    }
}

TEST(MathOptimizer, RefusesWhatCannotRun)
{
    // Each kind gets one operand, so a missing operand is not what makes link throw.
    for (MathOp kind : {MathOp::Stop, MathOp::Units, MathOp::None})
    {
        ryn::MathProgram program;
        program.instructions() = {foldReal(1), foldOp(kind)};
        EXPECT_THROW(program.link(), ryn::MathVMException) << static_cast<int>(kind);
    }
    ryn::MathProgram underflow;
    // Add needs two operands and the stack is empty, which link must notice without running
    // anything.
    underflow.instructions() = {foldOp(MathOp::Add)};
    EXPECT_THROW(underflow.link(), ryn::MathVMException);
}

} // namespace
