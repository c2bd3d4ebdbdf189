#pragma once
// Scripts linked onto fake channels and run over their whole time base, a block at a time.
#include "fake_math_channels.h"
#include "maths_builtinfunctions.h"
#include "maths_vm.h"

#include <algorithm>
#include <vector>

namespace ryn::testing
{

inline ulvo::RCPtrConst<MathInfo> builtinMathInfo()
{
    ulvo::RCPtr<MathInfo> info(new MathInfo());
    info->functions = builtinMathFunctionModel();
    return info;
}

// The program's values for samples first .. first + count - 1, run as one block.
inline std::vector<double> runMathBlock(MathProgram& program, MathVM& vm, std::int64_t first,
                                        std::int64_t count)
{
    if (!program.seekTimeBase(first) && first != 0)
        throw std::runtime_error("no such sample");
    MathRegister result;
    vm.execute(result, program, count);
    std::vector<double> values;
    for (std::int64_t k = 0; k < count; ++k)
    {
        MathRegister lane;
        lane.count = 1;
        lane.lanes[0] = result.lanes[k];
        vm.castReal(lane);
        values.push_back(lane.lanes[0].asReal());
    }
    return values;
}

// Every sample of the time base in order, in blocks of `blockSize`.
inline std::vector<double> runMathSeries(MathProgram& program, std::int64_t blockSize = 64)
{
    MathVM vm;
    const std::int64_t count = program.timeBaseSampleCount();
    std::vector<double> values;
    for (std::int64_t first = 0; first < count; first += blockSize)
    {
        const std::vector<double> block =
            runMathBlock(program, vm, first, std::min(blockSize, count - first));
        values.insert(values.end(), block.begin(), block.end());
    }
    return values;
}

} // namespace ryn::testing
