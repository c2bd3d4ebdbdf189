/*
 * Runs short scripts through the whole chain of parser, linker and VM and checks the printed
 * result of the built-ins they call. The runner parses against the built-in function model, links
 * with or without folding, executes one lane and turns the value or the error message into text. A
 * table of scripts is compared that way in both modes. A second test looks at the linked
 * instructions themselves, to see which calls became constants.
 */
#include "maths_builtinfunctions.h"
#include "maths_mathinfo.h"
#include "maths_mathparser.h"
#include "maths_program.h"
#include "maths_vm.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace
{

// "I:-1", "U:5", "R:0.5" (17 digits), or the message of the failure.
std::string runBuiltinScript(const wchar_t* script, bool optimize)
{
    // The parser finds function names through this info, so the model has to be set before the
    // text is parsed.
    ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
    info->functions = ryn::builtinMathFunctionModel();
    ryn::MathProgram program(info);
    const ryn::MathCompileStatus status = ryn::parseMathText(script, program, nullptr, info.get());
    // No row expects this text, so a script that does not parse shows up as a mismatch.
    if (!status.ok)
        return "parse failed";
    try
    {
        program.link(optimize);
        ryn::MathVM vm;
        ryn::MathRegister result;
        vm.execute(result, program, 1);
        const ryn::MathValue& lane = result.lanes[0];
        // Large enough for the longest form: 17 digits with sign, point and exponent take 24
        // characters, plus the two of the prefix.
        char text[64];
        if (lane.tag == ryn::MathOp::Int)
            std::snprintf(text, sizeof text, "I:%" PRId64, lane.asInt());
        else if (lane.tag == ryn::MathOp::UInt)
            std::snprintf(text, sizeof text, "U:%" PRIu64, lane.asUInt());
        else
            std::snprintf(text, sizeof text, "R:%.17g", lane.asReal());
        return text;
    }
    catch (const ryn::MathVMException& e)
    {
        return e.message().utf8_string();
    }
}

TEST(BuiltinMathScripts, ScriptsCallTheBuiltinsAsWrittenAndFolded)
{
    // Many rows pin an edge case. round(2.5) * 10 + round(-2.5) is 30 - 3 = 27, so halves go away
    // from zero. mask(4, 30) is 15 shifted by 30 and cut to 32 bits, 0xC0000000 or 3221225472.
    // is_valid(invalid()) * 2 + is_valid(1 / 0) is 0 + 1, so infinity counts as valid.
    const struct
    {
        // rational1(2, 3, 1, 0, 1) is (3 * 2 + 1) / (0 * 2 + 1) = 7, and with a last argument of 0
        // the division gives infinity. reinterpret_float64(1.9) first cuts 1.9 to the integer 1,
        // whose bits are the smallest positive double.
        const wchar_t* script;
        // The tag letter is part of the expectation, so log2(1024) must be the integer "I:10" and
        // a real 10 would fail.
        const char* result;
    } rows[] = {
        {L"log(100) + log10(100)", "R:4"},
        {L"ln(E)", "R:1"},
        {L"round(2.5) * 10 + round(-2.5)", "R:27"},
        {L"round(-0.2)", "R:0"},
        {L"frac(-2.75)", "R:-0.75"},
        {L"degtorad(180)", "R:3.1415926535897931"},
        {L"radtodeg(degtorad(180))", "R:180"},
        {L"sgn(-3.5)", "I:-1"},
        {L"sgn(uint(5))", "U:1"},
        {L"sgn(invalid())", "I:0"},
        {L"abs(-0.0)", "R:0"},
        {L"max(1, invalid(), 5)", "R:nan"},
        {L"min(invalid(), 1)", "R:nan"},
        {L"max()", "R:0"},
        {L"avg(1, 2)", "R:1.5"},
        {L"avg_nonzero(0, 4, 2)", "R:3"},
        {L"avg_nonzero(0, 0)", "R:0"},
        {L"log2(0) + log2(1)", "R:0"},
        {L"log2(1024)", "I:10"},
        {L"log2(-1)", "I:63"},
        {L"log2(7.9)", "I:2"},
        {L"rational1(2, 3, 1, 0, 1)", "R:7"},
        {L"rational1(2, 3, 1, 0, 0)", "R:inf"},
        {L"is_valid(invalid()) * 2 + is_valid(1 / 0)", "R:1"},
        {L"if(invalid(), 1, 2)", "R:1"},
        {L"if(0.0, 1, 2)", "R:2"},
        {L"mask(4, 30)", "U:3221225472"},
        {L"mask(0)", "U:4294967295"},
        {L"combine(0x12, 0x34, 8) == 0x1234", "I:1"},
        {L"combine16_float32(0x3F80, 0)", "R:1"},
        {L"reinterpret_float64(1.9)", "R:4.9406564584124654e-324"},
        {L"reinterpret_float32(0x3F800000)", "R:1"},
        {L"complement(0x80, 8)", "I:-128"},
        {L"eswap32(0x12345678) == 0x78563412", "I:1"},
        {L"bitrev16(1)", "I:32768"},
        {L"noise(0)", "R:-0.28179098386317492"},
        {L"can_decode_le(0, 8, 0x1234, 0, 0, 0, 1)", "I:18"},
        {L"can_decode_be(7, 8, 0xAB, 0, 0, 0, 0)", "I:171"},
        {L"can_decode_le(0, 0, 1, 2, 3, 4, 0)", "Invalid CAN bit count (0)"},
        {L"can_decode_be(9, 65, 1, 2, 3, 4, 0)", "Invalid CAN bit count (65)"},
        {L"acosh(0.5)", "Invalid value passed to acosh function"},
        {L"asinh(invalid())", "Invalid value passed to asinh function"},
        {L"atanh(invalid())", "Invalid value passed to atanh function"},
        {L"atanh(1)", "R:inf"},
        {L"integrate(1)", "R:0"},
        {L"gps_haversine_delta(0, 0, 1)", "R:0"},
    };
    // Both modes must print the same text, error messages included.
    for (const auto& row : rows)
        for (const bool optimize : {false, true})
            EXPECT_EQ(runBuiltinScript(row.script, optimize), row.result)
                << ulvo::String(row.script) << (optimize ? " folded" : "");
}

// max has the argument $0, which is known only when the program runs, so its call must survive
// linking, while sin(0) and invalid() have constant results.
TEST(BuiltinMathScripts, PureCallsOfConstantsFoldToOnePush)
{
    ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
    info->functions = ryn::builtinMathFunctionModel();
    ryn::MathProgram program(info);
    ASSERT_TRUE(ryn::parseMathText(L"sin(0) + max(1, 2, $0) + invalid()", program, nullptr, info.get()).ok);
    program.link();
    std::vector<ryn::MathOp> kinds;
    for (const ryn::MathInstruction& instruction : program.instructions())
        kinds.push_back(instruction.kind);
    using ryn::MathOp;
    // sin(0) becomes the constant of an AddConst; invalid() a NaN push that no one-operand form takes.
    const std::vector<MathOp> expected{MathOp::Real, MathOp::Real,        MathOp::Argument,
                                       MathOp::Call, MathOp::AddConst,    MathOp::Real,
                                       MathOp::Add,  MathOp::EndOfProgram};
    // An assertion that ends the test, because the next lines index the instructions and read
    // constants that exist only if the kinds are as listed.
    ASSERT_EQ(kinds, expected);
    EXPECT_EQ(program.instructions()[4].constant(), 0.0);
    EXPECT_TRUE(std::isnan(program.instructions()[5].constant()));
}

} // namespace
