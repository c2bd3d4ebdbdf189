/*
 * Runs maths programs through ryn::MathVM and compares the tag and payload of each result lane
 * with values a Python script worked out. A test has the script write vm.txt into a FixtureFolder,
 * readOracleCases turns that file into argument lanes and cases, and expectOracleLanes executes
 * them. Programs are text with operands before their operator, and the same spelling of values
 * serves for constants, arguments and expected results. The script must run before the cases are
 * read: an absent or empty vm.txt gives an empty list, which the size checks in the tests reject.
 */
#include "maths_vm.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace
{

using ryn::MathOp;
using ryn::MathValue;

MathValue oracleValue(const std::string& token)
{
    const std::uint64_t payload = std::stoull(token.substr(2), nullptr, 16);
    const MathOp tag = token[0] == 'I' ? MathOp::Int : token[0] == 'U' ? MathOp::UInt : MathOp::Real;
    return {tag, payload, 0};
}

// A name missing from this table makes at() throw in appendOracleToken, so an operation new to the
// script fails the test instead of being skipped.
const std::map<std::string, MathOp>& oracleOps()
{
    static const std::map<std::string, MathOp> ops = {
        {"Negate", MathOp::Negate},
        {"Not", MathOp::Not},
        {"BitNot", MathOp::BitNot},
        {"Add", MathOp::Add},
        {"Subtract", MathOp::Subtract},
        {"Multiply", MathOp::Multiply},
        {"Divide", MathOp::Divide},
        {"Power", MathOp::Power},
        {"Modulo", MathOp::Modulo},
        {"ShiftLeft", MathOp::ShiftLeft},
        {"ShiftRight", MathOp::ShiftRight},
        {"BitAnd", MathOp::BitAnd},
        {"BitOr", MathOp::BitOr},
        {"BitXor", MathOp::BitXor},
        {"And", MathOp::And},
        {"Or", MathOp::Or},
        {"Equal", MathOp::Equal},
        {"NotEqual", MathOp::NotEqual},
        {"Greater", MathOp::Greater},
        {"Less", MathOp::Less},
        {"GreaterEqual", MathOp::GreaterEqual},
        {"LessEqual", MathOp::LessEqual},
        {"MultiplyConst", MathOp::MultiplyConst},
        {"AddConst", MathOp::AddConst},
        {"SubtractFromConst", MathOp::SubtractFromConst},
        {"DivideConst", MathOp::DivideConst},
    };
    return ops;
}

// No name in the table begins with C, which leaves that letter free to mark an operation that
// carries its own constant.
void appendOracleToken(ryn::MathProgram& program, const std::string& token)
{
    if (token == "$0")
        program.append(MathOp::Argument, 0);
    else if (token[1] == ':')
    {
        const MathValue value = oracleValue(token);
        program.append(value.tag, value.payload);
    }
    else if (token[0] == 'C')
    {
        // In "CAddConst@3" the @ is at index 9, so the name is the 8 characters from index 1 and
        // the payload is 3.
        const std::size_t at = token.find('@');
        program.append(oracleOps().at(token.substr(1, at - 1)),
                       std::stoull(token.substr(at + 1), nullptr, 16));
    }
    else
        program.append(oracleOps().at(token));
}

struct OracleCase
{
    std::string text;
    ryn::MathProgram program;
    ryn::MathProgram folded;
    std::vector<MathValue> expected;
};

// The cases the oracle wrote into vm.txt, each built unfolded and folded.
std::vector<OracleCase> readOracleCases(const ulvo::testing::FixtureFolder& folder,
                                        std::vector<MathValue>& argLanes)
{
    std::vector<OracleCase> cases;
    std::ifstream in(folder.path("vm.txt"));
    std::string line;
    if (!std::getline(in, line))
        return cases;
    // The first line holds the argument lanes behind a prefix of four characters, which is
    // skipped.
    std::istringstream argLine(line.substr(4));
    for (std::string token; argLine >> token;)
        argLanes.push_back(oracleValue(token));
    while (std::getline(in, line))
    {
        // The reference holds for this round only, as the next emplace_back may move the vector's
        // elements.
        OracleCase& c = cases.emplace_back();
        c.text = line.substr(0, line.find(" = "));
        std::istringstream words(line);
        std::string token;
        while (words >> token && token != "=")
            appendOracleToken(c.program, token);
        while (words >> token)
            c.expected.push_back(oracleValue(token));
        // Copied before either program is linked, so both start from the same appended tokens and
        // differ only in how they are linked.
        c.folded = c.program;
        c.program.link(false);
        c.folded.link();
    }
    return cases;
}

// Whole blocks, single lanes and random sizes from random starts give the oracle's lanes, with
// constants folded or not.
void expectOracleLanes(std::vector<OracleCase>& cases, const std::vector<MathValue>& argLanes)
{
    ASSERT_EQ(argLanes.size(), 64u);
    // A fixed seed gives the same ranges on every run, so a failure can be repeated.
    std::mt19937 random(7);
    ryn::MathVM vm;
    vm.arguments().resize(1);
    for (OracleCase& c : cases)
        for (int trial = 0; trial < 4; ++trial)
        {
            const int start = trial == 0 ? 0 : static_cast<int>(random() % 64);
            // The range stays within the 64 lanes: a start of 60 allows counts from 1 to 4.
            const int count = trial == 0   ? 64
                              : trial == 1 ? 1
                                           : 1 + static_cast<int>(random() % (64 - start));
            ryn::MathRegister& arg = vm.arguments()[0];
            arg.count = count;
            std::copy_n(argLanes.begin() + start, count, arg.lanes.begin());
            for (ryn::MathProgram* program : {&c.program, &c.folded})
            {
                ryn::MathRegister result;
                vm.execute(result, *program, count);
                ASSERT_EQ(result.count, count);
                for (int k = 0; k < count; ++k)
                {
                    const MathValue& want = c.expected[start + k];
                    ASSERT_EQ(result.lanes[k].tag, want.tag) << c.text << " lane " << start + k;
                    // Payloads are compared as bits, so -0.0 differs from 0.0 and a NaN matches
                    // its own bit pattern.
                    ASSERT_EQ(result.lanes[k].payload, want.payload) << c.text << " lane " << start + k;
                }
            }
        }
}

std::string oracleReal(double value)
{
    // Prefix, sixteen digits and terminator need 19 bytes. 2.5 becomes "R:4004000000000000".
    char text[32];
    std::snprintf(text, sizeof text, "R:%llx",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
    return text;
}

TEST(MathVMOracle, RandomProgramsMatchTheLaneByLaneReference)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("vm", {"400", "18"}, "make_math_cases.py"));
    std::vector<MathValue> argLanes;
    std::vector<OracleCase> cases = readOracleCases(folder, argLanes);
    ASSERT_EQ(cases.size(), 400u);
    expectOracleLanes(cases, argLanes);
}

// A real first operand makes the second one real before both are truncated; integers above 2^53
// then lose their low bits, as Python's float() of them does.
TEST(MathVMOracle, BitOperationsBalanceBeforeTheyTruncate)
{
    const std::string big = "I:7fffffff00000001";
    // Doubles between 2^62 and 2^63 lie 1024 apart, so the 3f at the end of the ShiftRight row's
    // count is gone once it has been real. 0x20000000000001 is 2^53 + 1, a tie that rounds to
    // 2^53.
    const std::vector<std::string> programs = {
        oracleReal(2.5) + " " + big + " BitOr",
        oracleReal(2.5) + " I:7fffffff00000003 BitAnd",
        oracleReal(2.5) + " " + big + " BitXor",
        oracleReal(1.0) + " I:4000000000000001 ShiftLeft",
        oracleReal(-1.5) + " I:400000000000003f ShiftRight",
        oracleReal(1e300) + " U:1 BitOr",
        oracleReal(NAN) + " I:1 BitOr",
        oracleReal(-2.5) + " I:0 BitOr",
        big + " " + oracleReal(2.5) + " BitOr",
        "U:ffffffffffffffff " + oracleReal(2.5) + " BitAnd",
        "I:20000000000001 " + oracleReal(1.0) + " BitXor",
        "$0 " + big + " BitOr",
        big + " $0 BitXor",
        "$0 $0 Negate ShiftRight",
    };
    ulvo::testing::FixtureFolder folder;
    {
        // The inner block closes the stream, so the programs are on disk before the script reads
        // them.
        std::ofstream out(folder.path("programs.txt"));
        for (const std::string& program : programs)
            out << program << '\n';
    }
    ASSERT_TRUE(folder.generate("programs", {}, "make_math_cases.py"));
    std::vector<MathValue> argLanes;
    std::vector<OracleCase> cases = readOracleCases(folder, argLanes);
    ASSERT_EQ(cases.size(), programs.size());
    // The first row as the example: 2 | 0x7FFFFFFF00000000.
    EXPECT_EQ(cases[0].expected[0], MathValue::ofInt(0x7FFFFFFF00000002));
    expectOracleLanes(cases, argLanes);
}

} // namespace
