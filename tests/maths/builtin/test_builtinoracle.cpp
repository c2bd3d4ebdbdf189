/*
 * Checks the built-in maths functions against answers worked out by a Python script that the
 * fixture folder runs. The first test turns text lines into a one-call program and compares tag
 * and payload bits, with folding off and on. The second feeds CAN signals through one linked
 * program per byte order, a block of lanes at a time. In both, arguments are appended before the
 * Call, the program is linked, and a MathVM then executes it into a register whose lanes are
 * compared.
 */
#include "maths_builtinfunctions.h"
#include "maths_vm.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{

using ryn::MathOp;
using ryn::MathValue;

MathValue builtinOracleValue(const std::string& token)
{
    // Skips the letter and the separator, then takes the raw 64 bits, so no rounding through
    // decimal text can blur the comparison.
    const std::uint64_t payload = std::stoull(token.substr(2), nullptr, 16);
    const MathOp tag = token[0] == 'I' ? MathOp::Int : token[0] == 'U' ? MathOp::UInt : MathOp::Real;
    return {tag, payload, 0};
}

// Looks the function up by name and argument count, as overloads share a name. The Call
// instruction stores the address of the result, so the entry must outlive the program.
const ryn::MathFunction& builtinOracleFunction(const std::string& name, std::size_t count)
{
    const ryn::MathFunction* function =
        ryn::builtinMathFunctionModel()->findFunction(ulvo::String(name), static_cast<std::int32_t>(count));
    // Throwing ends the test with the name in the message instead of passing a null function on to
    // the program.
    if (!function)
        throw std::runtime_error("no function " + name);
    return *function;
}

// The result, or "!" and the message of the failure.
std::string runBuiltinCall(const ryn::MathFunction& function, const std::vector<MathValue>& args,
                           bool optimize)
{
    ryn::MathProgram program;
    for (const MathValue& arg : args)
        program.append(arg.tag, arg.payload);
    // The call takes its operands from the values appended before it, hence the order: arguments
    // first, then the Call with their count.
    program.append(MathOp::Call, reinterpret_cast<std::uintptr_t>(&function), args.size());
    try
    {
        // Linking is inside the try as well, because a folded call is already evaluated here and
        // can fail before execute is reached.
        program.link(optimize);
        ryn::MathVM vm;
        ryn::MathRegister result;
        vm.execute(result, program, 1);
        const MathValue& lane = result.lanes[0];
        std::ostringstream text;
        text << (lane.tag == MathOp::Int    ? 'I'
                 : lane.tag == MathOp::UInt ? 'U'
                                            : 'R')
             << ':' << std::hex << lane.payload;
        // Hex payload text makes the match exact to the bit: 0.0 and -0.0 differ, where a
        // comparison of doubles would find them equal.
        return lane.isNumber() ? text.str() : "not a number";
    }
    catch (const ryn::MathVMException& e)
    {
        return "!" + e.message().utf8_string();
    }
}

// Every call runs as written and folded at link, on one lane, as the reference computed it.
TEST(BuiltinMathOracle, CallsMatchTheValueByValueReference)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("calls", {"5"}, "make_math_function_cases.py"));
    std::ifstream in(folder.path("calls.txt"));
    std::size_t cases = 0;
    for (std::string line; std::getline(in, line); ++cases)
    {
        std::istringstream words(line);
        std::string name;
        words >> name;
        std::vector<MathValue> args;
        for (std::string token; words >> token && token != "=";)
            args.push_back(builtinOracleValue(token));
        std::string expected;
        // Takes the whole rest of the line after the blanks, since an expected failure message may
        // contain spaces.
        std::getline(words >> std::ws, expected);
        const ryn::MathFunction& function = builtinOracleFunction(name, args.size());
        for (const bool optimize : {false, true})
            EXPECT_EQ(runBuiltinCall(function, args, optimize), expected)
                << line << (optimize ? " folded" : "");
        // Stops at the first line that fails, so one broken function does not flood the log.
        ASSERT_FALSE(HasFailure());
    }
    // A short or empty file would let the loop pass without testing much, so a minimum number of
    // cases is demanded.
    EXPECT_GT(cases, 3000u);
}

// Whole blocks of 64 signals at a time, so the layout is rebuilt whenever offset or width change.
TEST(BuiltinMathOracle, CanSignalsMatchABitByBitReading)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("can", {"3"}, "make_math_function_cases.py"));
    std::ifstream in(folder.path("can.txt"));
    struct Signal
    {
        std::vector<std::uint64_t> fields; // offset, nbits, four words, word order
        std::uint64_t expected = 0;
    };
    std::map<std::string, std::vector<Signal>> byOrder;
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream words(line);
        std::string order;
        words >> order;
        Signal& signal = byOrder[order].emplace_back();
        // The size is fixed before reading, because the loop below fills existing elements and
        // appends none.
        signal.fields.resize(7);
        for (std::uint64_t& field : signal.fields)
            words >> std::hex >> field;
        words >> std::hex >> signal.expected;
    }
    ASSERT_EQ(byOrder["le"].size(), 64u * 64u);
    for (const auto& [order, signals] : byOrder)
    {
        const ryn::MathFunction& decode = builtinOracleFunction("can_decode_" + order, 7);
        ryn::MathProgram program;
        for (std::uint64_t i = 0; i < 7; ++i)
            program.append(MathOp::Argument, i);
        program.append(MathOp::Call, reinterpret_cast<std::uintptr_t>(&decode), 7);
        program.link();
        ryn::MathVM vm;
        // One argument register per field; the program's Argument instructions read them by the
        // same index 0 to 6.
        vm.arguments().resize(7);
        for (std::size_t first = 0; first < signals.size(); first += ryn::kMathLanes)
        {
            // The last block may be shorter than the lane count, and both the registers and
            // execute are told the same length.
            const std::size_t count = std::min<std::size_t>(ryn::kMathLanes, signals.size() - first);
            for (std::size_t a = 0; a < 7; ++a)
            {
                ryn::MathRegister& reg = vm.arguments()[a];
                reg.count = static_cast<std::int64_t>(count);
                // Lanes 0, 3, 6 and so on pass the four data words as UInt and the others as Int
                // with the same bits, so a result that depended on the tag would show up. Offset,
                // width and word order stay Int.
                for (std::size_t k = 0; k < count; ++k)
                    reg.lanes[k] =
                        a >= 2 && a < 6 && k % 3 == 0
                            ? MathValue::ofUInt(signals[first + k].fields[a])
                            : MathValue::ofInt(static_cast<std::int64_t>(signals[first + k].fields[a]));
            }
            ryn::MathRegister result;
            vm.execute(result, program, static_cast<std::int64_t>(count));
            for (std::size_t k = 0; k < count; ++k)
            {
                ASSERT_EQ(result.lanes[k],
                          MathValue::ofInt(static_cast<std::int64_t>(signals[first + k].expected)))
                    << order << " offset " << signals[first + k].fields[0] << " nbits "
                    << signals[first + k].fields[1];
            }
        }
    }
}

} // namespace
