/*
 * Checks what the parser writes into a program: instructions, names, variables, called functions
 * and compile errors. Scripts are parsed with or without a MathInfo that supplies units, constants
 * and functions, and the outcome is turned into plain text or lists for comparison. An unknown
 * name does not make the parse fail; the error is recorded in the program, and linking such a
 * program throws later.
 */
#include "maths_mathparser.h"
#include "maths_program.h"

#include <gtest/gtest.h>

#include <bit>
#include <numbers>
#include <string>

namespace
{

// The instructions as "kind:payload" words; Real payloads as numbers.
std::string builtInstructions(const ryn::MathProgram& program)
{
    std::string text;
    for (const ryn::MathInstruction& instruction : program.instructions())
    {
        text += text.empty() ? "" : " ";
        text += std::to_string(static_cast<int>(instruction.kind)) + ":";
        // Other payloads are printed as signed numbers, so indexes and Int values read naturally.
        text += instruction.kind == ryn::MathOp::Real
                    ? std::to_string(instruction.constant())
                    : std::to_string(static_cast<std::int64_t>(instruction.payload));
    }
    return text;
}

// Joins the errors as "position+length message", separated by " | ", in the order they were
// recorded.
std::string builtErrors(const ryn::MathProgram& program)
{
    std::string text;
    for (std::size_t i = 0; i < program.compileErrorCount(); ++i)
    {
        const ryn::MathCompileError& error = program.compileError(i);
        text += (i ? " | " : "") + std::to_string(error.position) + "+" + std::to_string(error.length) + " " +
                error.message.ToStdString();
    }
    return text;
}

ulvo::RCPtrConst<ryn::MathFunction> buildFunction(const char* name, std::int32_t arity)
{
    // The implementation is null, which is enough for parsing; these functions are not meant to be
    // linked or run.
    return ulvo::RCPtrConst<ryn::MathFunction>(new ryn::MathFunction(name, name, nullptr, arity, L""));
}

// Units, a constant of its own that hides a built-in one, and functions by argument count.
ulvo::RCPtrConst<ryn::MathInfo> buildUnitsInfo()
{
    ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
    info->unitSystem = ulvo::units::makeUnitSystem();
    // An Int of 5, so a script using E shows by both kind and payload which definition won.
    info->constants.emplace_back(L"E", std::int64_t{5});
    info->constants.emplace_back(L"gee", 9.81);
    ulvo::RCPtr<ryn::ConstMathFunctionModel> functions(new ryn::ConstMathFunctionModel());
    functions->append(buildFunction("two", 2));
    // Two entries share a name and differ in arity; a call with two arguments matches neither and
    // is reported as "Between 1 and 3".
    functions->append(buildFunction("odd", 1));
    functions->append(buildFunction("odd", 3));
    functions->append(buildFunction("any", -1));
    ulvo::RCPtr<ryn::MathFunction> off(new ryn::MathFunction(L"off", L"off", nullptr, 0, L""));
    // A disabled function must be reported as undefined, just like a name that does not exist.
    off->enabled = false;
    functions->append(ulvo::RCPtrConst<ryn::MathFunction>(off.get()));
    info->functions = functions;
    return info;
}

TEST(MathProgramBuild, ScriptsBuildTheirInstructionsAndRecordErrors)
{
    const auto info = buildUnitsInfo();
    // In the expected text 53:0 closes each program, and 1:n marks the place of compile error n,
    // so "foo(1) + bar" holds 1:0 and 1:1. Positions count characters from zero: bar starts at 9
    // and is 3 long. A repeated name or variable reuses its index, as 'A' does in 28:0 28:1 28:0.
    // Script arguments count from one but instructions from zero, so $1 is 32:0. Without a
    // MathInfo, unit names are not checked.
    const struct
    {
        const wchar_t* script;
        bool withInfo;
        const char* instructions;
        const char* errors;
    } rows[] = {
        {L"true + false", false, "25:1 25:0 6:0 53:0", ""},
        {L"PI * E", false, "27:3.141593 27:2.718282 8:0 53:0", ""},
        {L"pi", false, "1:0 53:0", "0+2 Undefined constant: 'pi'."},
        {L"'A' + 'B' * 'A'", false, "28:0 28:1 28:0 8:0 6:0 53:0", ""},
        {L"$1 + $1", false, "32:0 32:0 6:0 53:0", ""},
        {L"$x = $y + $x", false, "31:0 31:1 31:0 6:0 38:0 53:0", ""},
        // Every suffix gets its own text, also a repeated one.
        {L"1 [m] [m]", false, "27:1.000000 30:0 30:1 53:0", ""},
        {L"1 [furlong] [m]", true, "27:1.000000 30:0 1:0 30:1 53:0", "3+7 Undefined units: 'furlong'."},
        {L"1 [furlong]", false, "27:1.000000 30:0 53:0", ""},
        {L"foo(1) + bar", false, "27:1.000000 1:0 1:1 6:0 53:0",
         "0+3 Undefined function: 'foo'. | 9+3 Undefined constant: 'bar'."},
        {L"layer(2) 'A'", false, "27:2.000000 51:0 28:0 52:0 53:0", ""},
        {L"E + gee", true, "25:5 27:9.810000 6:0 53:0", ""},
        {L"PHI", true, "27:1.618034 53:0", ""},
        {L"two(1)", true, "27:1.000000 1:0 53:0",
         "0+3 Invalid number of arguments for function: 'two'. 2 expected."},
        {L"1 + odd(1, 2)", true, "27:1.000000 27:1.000000 27:2.000000 1:0 6:0 53:0",
         "4+3 Invalid number of arguments for function: 'odd'. Between 1 and 3 arguments expected."},
        {L"off()", true, "1:0 53:0", "0+3 Undefined function: 'off'."},
    };
    for (const auto& row : rows)
    {
        ryn::MathProgram program;
        const ryn::MathCompileStatus status =
            ryn::parseMathText(row.script, program, nullptr, row.withInfo ? info.get() : nullptr);
        // The status is ok even for rows with errors, so callers must also look at the program's
        // own error list.
        EXPECT_TRUE(status.ok) << status.message;
        EXPECT_EQ(builtInstructions(program), row.instructions) << ulvo::String(row.script);
        EXPECT_EQ(builtErrors(program), row.errors) << ulvo::String(row.script);
    }
}

TEST(MathProgramBuild, NamesArgumentsAndVariablesStartAfreshWithEachParse)
{
    ryn::MathProgram program;
    ASSERT_TRUE(ryn::parseMathText(L"'A' + $2 + 'A' + $2 + $x", program, nullptr, nullptr).ok);
    // A quoted name is entered once, but each use of an argument adds an entry under its
    // zero-based number. Here $2 takes entries 1 and 2.
    EXPECT_EQ(program.names(), (std::vector<ulvo::String>{L"A", L"$1", L"$1"}));
    // The map keeps the entry of the argument's last use.
    EXPECT_EQ(program.argumentMap(), (std::map<std::int32_t, std::int32_t>{{1, 2}}));
    EXPECT_EQ(program.variableNames(), (std::vector<ulvo::String>{L"$x"}));
    EXPECT_TRUE(program.callsFunction(L"foo") == false);
    EXPECT_TRUE(program.usesLayers() == false);

    // Parsing into the same program must drop the names, argument map and variables of the first
    // script.
    ASSERT_TRUE(ryn::parseMathText(L"layer(1) 'B' + foo(2, $y)", program, nullptr, nullptr).ok);
    EXPECT_EQ(program.names(), (std::vector<ulvo::String>{L"B"}));
    EXPECT_TRUE(program.argumentMap().empty());
    EXPECT_EQ(program.variableNames(), (std::vector<ulvo::String>{L"$y"}));
    // foo is undefined here, yet the program still reports that the script calls it.
    EXPECT_TRUE(program.callsFunction(L"foo"));
    EXPECT_TRUE(program.usesLayers());
}

TEST(MathProgramBuild, CallsNameTheFunctionFoundForTheirArgumentCount)
{
    const auto info = buildUnitsInfo();
    ryn::MathProgram program(info);
    ASSERT_TRUE(
        ryn::parseMathText(L"odd(two(1, 2), any(), 3) + any(1, 2, 3, 4)", program, nullptr, info.get()).ok);
    EXPECT_EQ(program.compileErrorCount(), 0u);
    std::vector<std::pair<std::string, std::uint64_t>> calls;
    // calledFunction gives null for instructions that are not calls, which filters the list.
    for (const ryn::MathInstruction& instruction : program.instructions())
        if (const ryn::MathFunction* function = ryn::MathProgram::calledFunction(instruction))
            calls.emplace_back(function->name.ToStdString() + "/" + std::to_string(function->arity),
                               instruction.extra);
    // Arguments are built before the call that uses them, so two and any come before odd. The
    // second number is the count actually passed, which for arity -1 differs from call to call.
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, std::uint64_t>>{
                         {"two/2", 2}, {"any/-1", 0}, {"odd/3", 3}, {"any/-1", 4}}));
    EXPECT_TRUE(program.callsFunction(L"odd"));
}

TEST(MathProgramBuild, AtMostSixtyFourNamedVariables)
{
    std::wstring script;
    // Builds "$v0 = $v1 = ... = $v64 = $v64 + $v0": 65 names, with the last one used twice and the
    // first one used again at the end.
    for (int i = 0; i < 65; ++i)
        script += L"$v" + std::to_wstring(i) + L" = ";
    script += L"$v64 + $v0";
    ryn::MathProgram program;
    ASSERT_TRUE(ryn::parseMathText(ulvo::String(script), program, nullptr, nullptr).ok);
    EXPECT_EQ(program.variableNames().size(), 64u);
    // The 65th name is refused where it stands; names already known stay usable.
    ASSERT_EQ(program.compileErrorCount(), 2u);
    // Ten names take 6 characters each and 54 take 7, so the first $v64 stands at 438 and the
    // second at 445.
    const auto place = static_cast<std::int32_t>(script.find(L"$v64"));
    EXPECT_EQ(program.compileError(0).position, place);
    EXPECT_EQ(program.compileError(0).length, 4);
    EXPECT_EQ(program.compileError(0).message, L"Too many variables: '$v64'. At most 64 are allowed.");
    EXPECT_EQ(program.compileError(1).position, static_cast<std::int32_t>(script.find(L"$v64", place + 1)));
    try
    {
        program.link();
        ADD_FAILURE() << "linked";
    }
    catch (const ryn::MathVMException& error)
    {
        // Of several compile errors, link raises the first.
        EXPECT_EQ(error.message(), program.compileError(0).message);
    }
}

} // namespace
