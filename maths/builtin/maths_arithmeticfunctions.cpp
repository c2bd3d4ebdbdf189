#include "maths_callarguments.h"
#include "maths_mathfunctions.h"

#include <bit>
#include <cmath>
#include <limits>

namespace ryn
{

namespace
{

constexpr std::uint64_t kMathSignBit = std::uint64_t{1} << 63;

// Two's complement in unsigned arithmetic, so the most negative Int stays itself.
std::uint64_t absPayload(MathOp tag, std::uint64_t payload)
{
    if (tag == MathOp::Int)
        return (payload & kMathSignBit) ? 0 - payload : payload;
    if (tag == MathOp::Real)
        return payload & ~kMathSignBit;
    return payload;
}

bool callMathAbs(MathVM& vm, const MathInstruction&)
{
    MathRegister& reg = vm.top();
    vm.resolve(reg);
    for (std::int64_t k = 0; k < reg.count; ++k)
    {
        auto lane = reg.lanes[k];
        lane.payload = absPayload(reg.uniform ? reg.lanes[0].tag : lane.tag, lane.payload);
    }
    return true;
}

template<class T>
std::int64_t signOf(T value)
{
    return (value > 0) - (value < 0);
}

MathValue signLane(const MathValue& lane)
{
    switch (lane.tag)
    {
    case MathOp::Real:
        return MathValue::ofInt(signOf(lane.asReal()));
    case MathOp::Int:
        return MathValue::ofInt(signOf(lane.asInt()));
    case MathOp::UInt:
        return MathValue::ofUInt(lane.payload != 0 ? 1 : 0);
    default:
        throw MathVMInvalidArgument("sgn");
    }
}

bool callMathSgn(MathVM& vm, const MathInstruction&)
{
    MathRegister& reg = vm.top();
    vm.resolve(reg);
    for (std::int64_t k = 0; k < reg.count; ++k)
        reg.lanes[k] = signLane(reg.lanes[k]);
    reg.uniform = true;
    reg.refreshUniform();
    return true;
}

template<void (MathVM::*Cast)(MathRegister&)>
bool callMathCast(MathVM& vm, const MathInstruction&)
{
    (vm.*Cast)(vm.top());
    return true;
}

template<MathOp Operation>
bool callMathOperation(MathVM& vm, const MathInstruction& call)
{
    return MathVM::handlerFor(Operation)(vm, call);
}

bool callMathLog2(MathVM& vm, const MathInstruction&)
{
    return mapMathRawLanes(vm,
                           [](std::uint64_t bits) -> std::uint64_t {
                               return bits == 0 ? 0 : 63 - static_cast<std::uint64_t>(std::countl_zero(bits));
                           });
}

// Visits the arguments from the last back to the first, as the published rule does.
template<class Reduce>
bool callMathVariadic(MathVM& vm, const MathInstruction& call, Reduce reduce)
{
    const auto count = static_cast<std::size_t>(MathProgram::getArity(call));
    if (count == 0)
    {
        vm.pushOperand(MathValue::ofReal(0.0));
        return true;
    }
    MathCallArguments args(vm, count);
    args.castAllReal();
    for (std::int64_t k = 0; k < args.lanes(); ++k)
        args[0].lanes[k] = MathValue::ofReal(reduce(args, count, k));
    return args.popAllButFirst();
}

double laneOf(MathCallArguments& args, std::size_t argument, std::int64_t lane)
{
    return args[argument].lanes[lane].asReal();
}

// NaN when any argument is; otherwise the later of equal values (such as 0 and -0) loses.
template<bool Greater>
double extremeOf(MathCallArguments& args, std::size_t count, std::int64_t lane)
{
    double m = laneOf(args, count - 1, lane);
    bool anyNaN = std::isnan(m);
    for (std::size_t i = count - 1; i-- > 0;)
    {
        const double a = laneOf(args, i, lane);
        anyNaN = anyNaN || std::isnan(a);
        m = (Greater ? m > a : m < a) ? m : a;
    }
    return anyNaN ? std::numeric_limits<double>::quiet_NaN() : m;
}

double averageOf(MathCallArguments& args, std::size_t count, std::int64_t lane)
{
    double sum = 0;
    for (std::size_t i = count; i-- > 0;)
        sum += laneOf(args, i, lane);
    return sum / static_cast<double>(count);
}

// NaN is not equal to 0, so it counts.
double averageOfNonZero(MathCallArguments& args, std::size_t count, std::int64_t lane)
{
    double sum = 0;
    std::size_t used = 0;
    for (std::size_t i = count; i-- > 0;)
    {
        const double a = laneOf(args, i, lane);
        if (a != 0.0)
        {
            sum += a;
            ++used;
        }
    }
    return used == 0 ? 0.0 : sum / static_cast<double>(used);
}

bool callMathMax(MathVM& vm, const MathInstruction& call)
{
    return callMathVariadic(vm, call, &extremeOf<true>);
}

bool callMathMin(MathVM& vm, const MathInstruction& call)
{
    return callMathVariadic(vm, call, &extremeOf<false>);
}

bool callMathAvg(MathVM& vm, const MathInstruction& call)
{
    return callMathVariadic(vm, call, &averageOf);
}

bool callMathAvgNonZero(MathVM& vm, const MathInstruction& call)
{
    return callMathVariadic(vm, call, &averageOfNonZero);
}

// Whole lanes are copied, so references and mixed tags pass through; other conditions stay.
bool callMathIf(MathVM& vm, const MathInstruction&)
{
    MathCallArguments args(vm, 3);
    MathRegister& x = args[0];
    vm.resolve(x);
    for (std::int64_t k = 0; k < x.count; ++k)
    {
        auto lane = x.lanes[k];
        if (lane.tag == MathOp::Real)
            lane = args[lane.asReal() != 0.0 ? 1 : 2].lanes[k];
        else if (lane.tag == MathOp::Int || lane.tag == MathOp::UInt)
            lane = args[lane.payload != 0 ? 1 : 2].lanes[k];
    }
    x.refreshUniform();
    return args.popAllButFirst();
}

} // namespace

void registerArithmeticMathFunctions(MathFunctionBindings& bindings)
{
    bindings.insert({
        {"abs(x)", &callMathAbs},
        {"pow(x, y)", &callMathOperation<MathOp::Power>},
        {"mod(x, y)", &callMathOperation<MathOp::Modulo>},
        {"log2(x)", &callMathLog2},
        {"int(x)", &callMathCast<&MathVM::castInt>},
        {"uint(x)", &callMathCast<&MathVM::castUInt>},
        {"bool(x)", &callMathCast<&MathVM::castBool>},
        {"real(x)", &callMathCast<&MathVM::castReal>},
        {"raw(x)", &callMathCast<&MathVM::castRaw>},
        {"max(x1 [, x2...,xN])", &callMathMax},
        {"min(x1 [, x2...,xN])", &callMathMin},
        {"sgn(x)", &callMathSgn},
        {"avg(value1 [,value2...,valueN])", &callMathAvg},
        {"avg_nonzero(value1 [,value2...,valueN])", &callMathAvgNonZero},
        {"if(x, true_expr, false_expr)", &callMathIf},
    });
}

} // namespace ryn
