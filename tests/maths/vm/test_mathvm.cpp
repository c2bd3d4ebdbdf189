/*
 * Checks the machine that runs linked programs: arithmetic and conversion rules, assignment, error
 * messages, stack depth, units, layers and operand counts. Most tests chain instructions in a
 * VmScript, which links its program on the first run and executes it on its own machine. That
 * machine keeps its variables from run to run, and several tests depend on this. Results are
 * mostly compared by tag as well as payload, so an Int 2 and a Real 2 count as different.
 */
#include "maths_vm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using ryn::MathOp;
using ryn::MathValue;

// The bits of INT64_MIN, written unsigned so they can be used in UInt results.
constexpr std::uint64_t kMinIntBits = 0x8000000000000000ull;

// A program built instruction by instruction, linked and run over one block.
struct VmScript
{
    ryn::MathProgram program;
    // Kept beside the program rather than created per run, so variables and arguments set on it
    // stay for the next run.
    ryn::MathVM vm;

    VmScript& i(std::int64_t v) { return op(MathOp::Int, static_cast<std::uint64_t>(v)); }
    VmScript& u(std::uint64_t v) { return op(MathOp::UInt, v); }
    VmScript& r(double v) { return op(MathOp::Real, std::bit_cast<std::uint64_t>(v)); }
    // Interning a name again gives the same index, so a script may mention a variable repeatedly.
    VmScript& var(const char* name) { return op(MathOp::Variable, program.internVariable(name)); }
    VmScript& op(MathOp kind, std::uint64_t payload = 0)
    {
        program.append(kind, payload);
        return *this;
    }
    ryn::MathRegister run(std::int64_t lanes = 1)
    {
        // link() folds constants by default, so an all-constant script may already be a single
        // value when execute sees it.
        if (!program.isLinked())
            program.link();
        ryn::MathRegister result;
        vm.execute(result, program, lanes);
        return result;
    }
    // Each call executes the whole program again; a script with a compound assignment therefore
    // changes its variable every time.
    MathValue value() { return run().lanes[0]; }
};

MathValue vmInt(std::int64_t v)
{
    return MathValue::ofInt(v);
}

MathValue vmReal(double v)
{
    return MathValue::ofReal(v);
}

std::string vmMessage(VmScript& script)
{
    try
    {
        // Covers both linking and execution, so the expected message may come from either.
        script.run();
    }
    catch (const ryn::MathVMException& e)
    {
        return e.message().utf8_string();
    }
    return "no error";
}

TEST(MathVM, BinaryOperationsFollowTheValueRules)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::function<void(VmScript&)> build;
        MathValue expected;
    };
    // Division by zero gives positive infinity whatever the signs, even for 0 / -0.0. Shift counts
    // are taken modulo 64, so 65 acts as 1 and -1 as 63. An integer remainder by zero gives the
    // INT64_MIN pattern, and the first operand picks the type: 7 % 2.5 with an Int first becomes 7
    // % 2 = 1, while an unsigned 7 % -1 uses 2^64 - 1 and stays 7. In logic 0.5 counts as false
    // and -1.0 as true.
    const std::vector<Case> cases = {
        {"7/0", [](VmScript& s) { s.i(7).i(0).op(MathOp::Divide); }, vmReal(inf)},
        {"-7/0", [](VmScript& s) { s.i(-7).i(0).op(MathOp::Divide); }, vmReal(inf)},
        {"0/-0.0", [](VmScript& s) { s.r(0).r(-0.0).op(MathOp::Divide); }, vmReal(inf)},
        {"0x7/0x2", [](VmScript& s) { s.u(7).u(2).op(MathOp::Divide); }, vmReal(3.5)},
        {"-8>>1 logical", [](VmScript& s) { s.i(-8).i(1).op(MathOp::ShiftRight); },
         vmInt(0x7FFFFFFFFFFFFFFC)},
        {"1<<65 uses 65&63", [](VmScript& s) { s.i(1).i(65).op(MathOp::ShiftLeft); }, vmInt(2)},
        {"1<<-1 Euclidean", [](VmScript& s) { s.i(1).i(-1).op(MathOp::ShiftLeft); }, vmInt(INT64_MIN)},
        {"2.9 & 3 truncates", [](VmScript& s) { s.r(2.9).i(3).op(MathOp::BitAnd); }, vmInt(2)},
        {"7%0", [](VmScript& s) { s.i(7).i(0).op(MathOp::Modulo); }, vmInt(INT64_MIN)},
        {"-7%2", [](VmScript& s) { s.i(-7).i(2).op(MathOp::Modulo); }, vmInt(-1)},
        {"7.5%2", [](VmScript& s) { s.r(7.5).i(2).op(MathOp::Modulo); }, vmReal(1.5)},
        {"min%-1", [](VmScript& s) { s.i(INT64_MIN).i(-1).op(MathOp::Modulo); }, vmInt(0)},
        {"uint%0", [](VmScript& s) { s.u(7).u(0).op(MathOp::Modulo); }, MathValue::ofUInt(kMinIntBits)},
        {"int first balances to int", [](VmScript& s) { s.i(7).r(2.5).op(MathOp::Modulo); }, vmInt(1)},
        {"uint first balances to uint", [](VmScript& s) { s.u(7).i(-1).op(MathOp::Modulo); },
         MathValue::ofUInt(7)},
        {"nan==nan", [](VmScript& s) { s.r(nan).r(nan).op(MathOp::Equal); }, vmInt(0)},
        {"nan!=nan", [](VmScript& s) { s.r(nan).r(nan).op(MathOp::NotEqual); }, vmInt(1)},
        {"nan>1", [](VmScript& s) { s.r(nan).i(1).op(MathOp::Greater); }, vmInt(0)},
        {"nan<=1", [](VmScript& s) { s.r(nan).i(1).op(MathOp::LessEqual); }, vmInt(0)},
        {"uint max > int", [](VmScript& s) { s.u(~0ull).i(1).op(MathOp::Greater); }, vmInt(1)},
        {"0.5 && 1", [](VmScript& s) { s.r(0.5).i(1).op(MathOp::And); }, vmInt(0)},
        {"0.5 || -1.0", [](VmScript& s) { s.r(0.5).r(-1.0).op(MathOp::Or); }, vmInt(1)},
        {"2**0.5", [](VmScript& s) { s.i(2).r(0.5).op(MathOp::Power); }, vmReal(std::sqrt(2.0))},
        {"3-5", [](VmScript& s) { s.i(3).u(5).op(MathOp::Subtract); }, vmReal(-2)},
    };
    for (const Case& c : cases)
    {
        VmScript script;
        c.build(script);
        const MathValue got = script.value();
        // Tag and raw bits are compared rather than numbers, so -0.0 and 0.0 are told apart.
        EXPECT_EQ(got.tag, c.expected.tag) << c.name;
        EXPECT_EQ(got.payload, c.expected.payload) << c.name;
    }
}

TEST(MathVM, UnaryOperationsAndCasts)
{
    struct Case
    {
        const char* name;
        std::function<void(VmScript&)> build;
        MathValue expected;
    };
    // Reals are truncated before bit operations, so -1.5 becomes -1 and its complement 0. Values
    // that do not fit, such as 1e300 or nan, become the INT64_MIN pattern, whose complement is
    // 0x7FFFFFFFFFFFFFFF. The complement of an Int is a UInt, while negation keeps the integer
    // type and wraps.
    const std::vector<Case> cases = {
        {"!0.5", [](VmScript& s) { s.r(0.5).op(MathOp::Not); }, vmInt(1)},
        {"!-1.0", [](VmScript& s) { s.r(-1.0).op(MathOp::Not); }, vmInt(0)},
        {"!nan", [](VmScript& s) { s.r(std::nan("")).op(MathOp::Not); }, vmInt(0)},
        {"-INT64_MIN wraps", [](VmScript& s) { s.i(INT64_MIN).op(MathOp::Negate); }, vmInt(INT64_MIN)},
        {"-0x1", [](VmScript& s) { s.u(1).op(MathOp::Negate); }, MathValue::ofUInt(~0ull)},
        {"-0.0", [](VmScript& s) { s.r(0.0).op(MathOp::Negate); }, vmReal(-0.0)},
        {"~0", [](VmScript& s) { s.i(0).op(MathOp::BitNot); }, MathValue::ofUInt(~0ull)},
        {"~-1.5 wraps", [](VmScript& s) { s.r(-1.5).op(MathOp::BitNot); }, MathValue::ofUInt(0)},
        {"~1e300 out of range", [](VmScript& s) { s.r(1e300).op(MathOp::BitNot); },
         MathValue::ofUInt(~kMinIntBits)},
        {"~2^63 unsigned", [](VmScript& s) { s.r(0x1p63).op(MathOp::BitNot); },
         MathValue::ofUInt(~kMinIntBits)},
        {"nan & 1", [](VmScript& s) { s.r(std::nan("")).i(-1).op(MathOp::BitAnd); }, vmInt(INT64_MIN)},
    };
    for (const Case& c : cases)
    {
        VmScript script;
        c.build(script);
        const MathValue got = script.value();
        EXPECT_EQ(got.tag, c.expected.tag) << c.name;
        EXPECT_EQ(got.payload, c.expected.payload) << c.name;
    }
}

TEST(MathVM, ConstantFormsMatchTheirOperations)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The constant c travels in the payload and x comes from the stack. Order matters for two
    // forms: SubtractFromConst is c - x, so 1 - 6 = -5, and DivideConst is c / x, so 3 / 6 = 0.5.
    auto constant = [](MathOp kind, double c, double x)
    {
        VmScript script;
        script.r(x).op(kind, std::bit_cast<std::uint64_t>(c));
        return script.value().asReal();
    };
    EXPECT_EQ(constant(MathOp::MultiplyConst, 0.5, 6), 3);
    EXPECT_EQ(constant(MathOp::AddConst, 1, 6), 7);
    EXPECT_EQ(constant(MathOp::SubtractFromConst, 1, 6), -5);
    EXPECT_EQ(constant(MathOp::DivideConst, 3, 6), 0.5);
    // Division by zero follows Divide whether the divisor is constant or not.
    EXPECT_EQ(constant(MathOp::DivideConst, -3, 0), inf);
    EXPECT_EQ(constant(MathOp::DivideConst, -3, -0.0), inf);
}

TEST(MathVM, MixedLanesConvertEachByItsOwnTag)
{
    VmScript script;
    script.vm.arguments().resize(1);
    ryn::MathRegister& arg = script.vm.arguments()[0];
    // Three lanes with three different tags, so no conversion chosen once for the whole register
    // could give the right results.
    arg.count = 3;
    arg.lanes[0] = vmInt(-2);
    arg.lanes[1] = MathValue::ofUInt(~0ull);
    arg.lanes[2] = vmReal(2.5);
    script.op(MathOp::Argument, 0).i(1).op(MathOp::Add);
    const ryn::MathRegister result = script.run(3);
    EXPECT_EQ(result.lanes[0], vmReal(-1));
    // The largest unsigned value rounds to 2^64 as a double, and adding 1 changes nothing at that
    // size. Read as signed, the lane would have given 0.
    EXPECT_EQ(result.lanes[1], vmReal(0x1p64 + 1));
    EXPECT_EQ(result.lanes[2], vmReal(3.5));

    // Lane by lane an Int meeting a UInt is retagged UInt before the remainder.
    VmScript modulo;
    modulo.vm.arguments() = script.vm.arguments();
    modulo.op(MathOp::Argument, 0).u(3).op(MathOp::Modulo);
    const ryn::MathRegister rem = modulo.run(3);
    // As unsigned, -2 is 2^64 - 2, which leaves 2 when divided by 3; a signed remainder would be
    // -2.
    EXPECT_EQ(rem.lanes[0], MathValue::ofUInt((0ull - 2) % 3));
    EXPECT_EQ(rem.lanes[1], MathValue::ofUInt(0));
    EXPECT_EQ(rem.lanes[2], vmReal(std::fmod(2.5, 3)));
}

TEST(MathVM, AssignmentsStoreThroughVariables)
{
    VmScript copy;
    // Naming a first gives it index 0 and b index 1, which is how the checks below find b.
    copy.var("a").i(5).op(MathOp::Assign).var("b").var("a").op(MathOp::Assign);
    copy.run(4);
    // b receives a's number, not a reference to a.
    EXPECT_EQ(copy.vm.variables()[1].lanes[3], vmInt(5));
    EXPECT_EQ(copy.vm.variables()[1].count, 4);

    struct Case
    {
        MathOp op;
        MathValue start, operand, expected;
    };
    // AssignShiftRight keeps the sign, so -8 becomes -4, unlike plain ShiftRight, which shifts in
    // zeros. The other rules match the plain operations: a count of 64 shifts by 0, and 6.7 is
    // truncated to 6 before 6 ^ 3 = 5.
    const std::vector<Case> cases = {
        {MathOp::AssignShiftRight, vmInt(-8), vmInt(1), vmInt(-4)},
        {MathOp::AssignShiftLeft, vmInt(1), vmInt(64), vmInt(1)},
        {MathOp::AssignModulo, vmInt(7), vmInt(0), vmInt(INT64_MIN)},
        {MathOp::AssignModulo, vmInt(INT64_MIN), vmInt(-1), vmInt(0)},
        {MathOp::AssignBitXor, vmReal(6.7), vmInt(3), vmInt(5)},
        {MathOp::AssignDivide, vmInt(-1), vmInt(0), vmReal(std::numeric_limits<double>::infinity())},
        {MathOp::AssignSubtract, vmInt(1), vmReal(0.25), vmReal(0.75)},
    };
    for (const Case& c : cases)
    {
        VmScript script;
        // Int and Real are both value tags and push instructions, so a case's tag can serve
        // directly as the opcode that loads it.
        script.var("x").op(c.start.tag, c.start.payload).op(MathOp::Assign);
        script.var("x").op(c.operand.tag, c.operand.payload).op(c.op);
        const MathValue got = script.value();
        EXPECT_EQ(got, c.expected) << static_cast<int>(c.op);
    }
}

TEST(MathVM, VariablesKeepTheirValuesBetweenRuns)
{
    // x += 1 run three times counts up: variables live as long as the machine.
    VmScript script;
    script.var("x").i(1).op(MathOp::AssignAdd);
    script.vm.arguments().clear();
    ryn::MathProgram init;
    // Both programs intern x as their first variable, so they share index 0 on the machine, which
    // is how this program's 10 reaches the script.
    init.append(MathOp::Variable, init.internVariable("x"));
    init.append(MathOp::Int, 10);
    init.append(MathOp::Assign);
    init.link();
    ryn::MathRegister ignored;
    script.vm.execute(ignored, init, 1);
    script.value();
    script.value();
    // Third run: 10 + 3. The result is Real although both operands began as Int, because AssignAdd
    // works in reals.
    EXPECT_EQ(script.value(), vmReal(13));
}

TEST(MathVM, FailuresRaiseTheirMessages)
{
    struct Case
    {
        std::function<void(VmScript&)> build;
        const char* message;
    };
    // Arguments are named by their zero-based index in messages. Variable 70 has no name and lies
    // past the machine's variables, so assigning to it is reported as an internal error. The layer
    // cases give ScaleUnitsByLayer a payload of 1, which is no usable table address, so the layer
    // number must be refused before the table is read.
    const std::vector<Case> cases = {
        {[](VmScript& s) { s.var("speed").i(1).op(MathOp::Add); }, "Variable 'speed' does not have a value"},
        {[](VmScript& s) { s.op(MathOp::Argument, 2); }, "Variable '$2' does not have a value"},
        {[](VmScript& s) { s.i(1).i(2).op(MathOp::Assign); },
         "operator=: assignment to a non-variable is not allowed."},
        {[](VmScript& s) { s.i(1).i(2).op(MathOp::AssignAdd); },
         "operator=: assignment to a non-variable is not allowed."},
        {[](VmScript& s) { s.i(1).op(MathOp::Units); }, "Unresolved Units."},
        {[](VmScript& s) { s.op(MathOp::None); }, "Unhandled Instruction."},
        {[](VmScript& s) { s.op(static_cast<MathOp>(99)); }, "Unhandled Instruction."},
        {[](VmScript& s) { s.op(MathOp::Variable, 70).i(1).op(MathOp::Assign); },
         "Internal error: assigning to non-variable."},
        {[](VmScript& s) { s.op(MathOp::None).op(MathOp::Not); }, "Unhandled Instruction."},
        {[](VmScript& s)
         { s.i(0).op(MathOp::BeginLayer).i(1).op(MathOp::ScaleUnitsByLayer, 1).op(MathOp::EndLayer); },
         "Invalid layer '0'."},
        {[](VmScript& s)
         { s.i(3).op(MathOp::BeginLayer).i(1).op(MathOp::ScaleUnitsByLayer, 1).op(MathOp::EndLayer); },
         "Invalid layer: '3'"},
    };
    for (const Case& c : cases)
    {
        VmScript script;
        c.build(script);
        EXPECT_EQ(vmMessage(script), c.message);
    }
}

TEST(MathVM, InvalidLaneTagsAreRejectedByEachCast)
{
    // A variable register made by assigning a later variable holds tag 0 lanes.
    struct Case
    {
        MathOp op;
        const char* message;
    };
    // Each operation converts its operand with a different cast, and the message names the cast
    // that met the bad tag.
    for (const Case& c : {Case{MathOp::Not, "castBool: invalid argument type."},
                          Case{MathOp::BitNot, "castInt: invalid argument type."},
                          Case{MathOp::Negate, "castReal: invalid argument type."},
                          Case{MathOp::MultiplyConst, "castReal: invalid argument type."}})
    {
        VmScript script;
        script.var("a").var("b").i(1).op(MathOp::Assign);
        script.run();
        // Only the instructions are cleared; the interned names and the machine's variables stay,
        // so a still refers to the register that was never assigned.
        script.program.instructions().clear();
        script.var("a").op(c.op);
        EXPECT_EQ(vmMessage(script), c.message);
    }
    VmScript raw;
    raw.var("a").var("b").i(1).op(MathOp::Assign);
    raw.run();
    raw.program.instructions().clear();
    // BitOr with a second operand goes through castRaw, unlike the one-operand BitNot above, which
    // uses castInt.
    raw.var("a").i(1).op(MathOp::BitOr);
    EXPECT_EQ(vmMessage(raw), "castRaw: invalid argument type.");
}

TEST(MathVM, StackHoldsFiveHundredElevenRegisters)
{
    VmScript fits;
    for (int k = 0; k < 511; ++k)
        fits.i(k);
    // Results are read from the top of the stack, so the last value pushed comes back.
    EXPECT_EQ(fits.value(), vmInt(510));
    VmScript overflows;
    for (int k = 0; k < 512; ++k)
        overflows.i(k);
    EXPECT_EQ(vmMessage(overflows), "Stack overflow error");
    // The machine stays usable after a failure.
    VmScript again;
    again.i(4);
    again.program.link();
    ryn::MathRegister result;
    // A different program runs on the machine that just overflowed, this time over two lanes; lane
    // 1 shows that a constant fills every lane in use.
    overflows.vm.execute(result, again.program, 2);
    EXPECT_EQ(result.lanes[1], vmInt(4));
}

TEST(MathVM, EmptyProgramAndScaling)
{
    VmScript empty;
    // With nothing to compute, the result still has the requested lane count, but its lanes carry
    // no value tag.
    const ryn::MathRegister zero = empty.run(5);
    EXPECT_EQ(zero.count, 5);
    EXPECT_EQ(zero.lanes[0].tag, MathOp::None);

    // A factor and an offset: 10 * 3.6 + 1 = 37. Programs store only the address, so the array
    // must outlive the runs.
    const double scale[2] = {3.6, 1};
    VmScript units;
    units.i(10).op(MathOp::ScaleUnits, reinterpret_cast<std::uint64_t>(scale));
    EXPECT_EQ(units.value(), vmReal(37));
    VmScript unscaled;
    // A null table means no scaling, yet the Int operand still comes back as Real.
    unscaled.i(10).op(MathOp::ScaleUnits, 0);
    EXPECT_EQ(unscaled.value(), vmReal(10));

    // Layer 1 of a script is the main layer, index 0.
    VmScript layered;
    // The 1 is the layer number that BeginLayer takes from the stack. The scaling then uses the
    // first pair of the table: 2 * 3.6 + 1.
    layered.i(1)
        .op(MathOp::BeginLayer)
        .i(2)
        .op(MathOp::ScaleUnitsByLayer, reinterpret_cast<std::uint64_t>(scale));
    layered.op(MathOp::EndLayer);
    EXPECT_EQ(layered.value(), vmReal(2 * 3.6 + 1));
}

TEST(MathVM, ArityOfEveryCode)
{
    // 53 is the code of EndOfProgram, which has no operand count; the values around the valid
    // range must throw rather than return a number.
    for (int code : {0, 1, 2, 53, 54, -1})
    {
        ryn::MathInstruction instruction;
        instruction.kind = static_cast<MathOp>(code);
        EXPECT_THROW(ryn::MathProgram::getArity(instruction), ryn::MathVMException) << code;
    }
    // The arity is the number of stack operands consumed, so Assign takes two, the variable and
    // its value, and BeginLayer takes its layer number.
    const std::vector<std::pair<MathOp, int>> expected = {
        {MathOp::Negate, 1},
        {MathOp::Add, 2},
        {MathOp::LessEqual, 2},
        {MathOp::Int, 0},
        {MathOp::Argument, 0},
        {MathOp::Units, 1},
        {MathOp::MultiplyConst, 1},
        {MathOp::Assign, 2},
        {MathOp::AssignBitXor, 2},
        {MathOp::BeginLayer, 1},
        {MathOp::ScaleUnitsByLayer, 1},
        {MathOp::EndLayer, 0},
    };
    for (const auto& [kind, arity] : expected)
    {
        ryn::MathInstruction instruction;
        instruction.kind = kind;
        EXPECT_EQ(ryn::MathProgram::getArity(instruction), arity) << static_cast<int>(kind);
    }
    ryn::MathInstruction call;
    call.kind = MathOp::Call;
    // Only the low 32 bits of extra hold the argument count; the high bits are set here to show
    // that they are ignored.
    call.extra = 0xFFFFFFFF00000003ull;
    EXPECT_EQ(ryn::MathProgram::getArity(call), 3);
}

} // namespace
