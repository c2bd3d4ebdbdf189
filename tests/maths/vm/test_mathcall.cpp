/*
 * Checks how a call instruction is bound, folded and run. Each test builds a small program around
 * a MathFunction, links it, and looks at the error raised or at the value and the number of
 * instructions left. The calls that succeed share one native routine, so differences in folding
 * come from the function's flags and the operands alone.
 */
#include "maths_vm.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using ryn::MathFunction;
using ryn::MathOp;

// Adds its arguments as reals, however many the call passes.
bool callSumOfArguments(ryn::MathVM& vm, const ryn::MathInstruction& call)
{
    // The count comes from the instruction, not from the function, so the routine also serves
    // functions declared with arity -1. Whatever the count, exactly one result must replace the
    // operands.
    const int count = ryn::MathProgram::getArity(call);
    if (count == 0)
    {
        vm.pushOperand(ryn::MathValue::ofReal(0));
        return true;
    }
    for (int i = 1; i < count; ++i)
    {
        // Each pass adds the top register into the one below and drops it, so 2.5 and 3 become 5.5
        // after one pass.
        vm.castReal(vm.top());
        vm.castReal(vm.below());
        for (std::int64_t k = 0; k < vm.top().count; ++k)
            vm.below().lanes[k] =
                ryn::MathValue::ofReal(vm.below().lanes[k].asReal() + vm.top().lanes[k].asReal());
        vm.pop();
    }
    // A single argument skips the loop, and this cast is then what makes the result real.
    vm.castReal(vm.top());
    return true;
}

void appendCall(ryn::MathProgram& program, const MathFunction& function, std::uint32_t count)
{
    // The payload is the function's address, so the function must outlive both link and execution.
    program.append(MathOp::Call, reinterpret_cast<std::uintptr_t>(&function), count);
}

double runCallProgram(ryn::MathProgram& program, bool optimize)
{
    // Linking rewrites the caller's program in place, which lets the tests count its instructions
    // afterwards.
    program.link(optimize);
    ryn::MathVM vm;
    vm.arguments().resize(1);
    vm.arguments()[0].lanes[0] = ryn::MathValue::ofReal(10);
    vm.arguments()[0].count = 1;
    ryn::MathRegister result;
    vm.execute(result, program, 1);
    return result.lanes[0].asReal();
}

TEST(MathCall, LinkBindsTheImplementationAndFoldsOnlyPureCallsOfConstants)
{
    const MathFunction pure("sum", "sum(...)", &callSumOfArguments, -1, "");
    const MathFunction timed("sum", "sum(...)", &callSumOfArguments, -1, MathFunction::NeedsTimeBase, "");
    struct Case
    {
        const MathFunction* function;
        bool withArgument;
        std::size_t linkedLength; // with EndOfProgram
        double value;
    };
    // Two operands, Call and EndOfProgram make four instructions; folding 2.5 + 3 leaves Real and
    // EndOfProgram. With the argument the sum is 2.5 + 10.
    const Case cases[] = {
        {&pure, false, 2, 5.5},
        {&timed, false, 4, 5.5},
        {&pure, true, 4, 12.5},
    };
    for (const Case& c : cases)
    {
        for (const bool optimize : {false, true})
        {
            ryn::MathProgram program;
            program.append(MathOp::Real, std::bit_cast<std::uint64_t>(2.5));
            program.append(c.withArgument ? MathOp::Argument : MathOp::Int, c.withArgument ? 0 : 3);
            appendCall(program, *c.function, 2);
            EXPECT_EQ(runCallProgram(program, optimize), c.value);
            EXPECT_EQ(program.instructions().size(), optimize ? c.linkedLength : 4u);
        }
    }
}

TEST(MathCall, APureCallWithoutArgumentsRunsOnceAtLink)
{
    const MathFunction pure("zero", "zero()", &callSumOfArguments, 0, "");
    ryn::MathProgram program;
    appendCall(program, pure, 0);
    EXPECT_EQ(runCallProgram(program, true), 0.0);
    ASSERT_EQ(program.instructions().size(), 2u);
    EXPECT_EQ(program.instructions()[0].kind, MathOp::Real);
}

TEST(MathCall, ACallWithoutImplementationIsUnresolvedAtLink)
{
    // Default-constructed, so there is no implementation to bind, and link must throw with folding
    // on or off.
    const MathFunction loaded;
    for (const bool optimize : {false, true})
    {
        ryn::MathProgram program;
        program.append(MathOp::Real, 0);
        appendCall(program, loaded, 1);
        try
        {
            program.link(optimize);
            ADD_FAILURE() << "linked";
        }
        catch (const ryn::MathVMException& e)
        {
            EXPECT_EQ(e.message(), L"Unresolved function call");
        }
    }
}

} // namespace
