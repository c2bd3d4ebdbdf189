#include "maths_vm.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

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

TEST(MathVMOracle, RandomProgramsMatchTheLaneByLaneReference)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("vm", {"400", "18"}, "make_math_cases.py"));
    std::ifstream in(folder.path("vm.txt"));
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    std::istringstream argLine(line.substr(4));
    std::vector<MathValue> argLanes;
    for (std::string token; argLine >> token;)
        argLanes.push_back(oracleValue(token));
    ASSERT_EQ(argLanes.size(), 64u);

    std::vector<OracleCase> cases;
    while (std::getline(in, line))
    {
        OracleCase& c = cases.emplace_back();
        c.text = line.substr(0, line.find(" = "));
        std::istringstream words(line);
        std::string token;
        while (words >> token && token != "=")
            appendOracleToken(c.program, token);
        while (words >> token)
            c.expected.push_back(oracleValue(token));
        c.folded = c.program;
        c.program.link(false);
        c.folded.link();
    }
    ASSERT_EQ(cases.size(), 400u);

    // Whole blocks, single lanes and random sizes from random starts give the same lanes, with
    // constants folded or not.
    std::mt19937 random(7);
    ryn::MathVM vm;
    vm.arguments().resize(1);
    for (OracleCase& c : cases)
        for (int trial = 0; trial < 4; ++trial)
        {
            const int start = trial == 0 ? 0 : static_cast<int>(random() % 64);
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
                    ASSERT_EQ(result.lanes[k].payload, want.payload) << c.text << " lane " << start + k;
                }
            }
        }
}

} // namespace
