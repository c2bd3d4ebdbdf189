// The operations bound to each instruction code at link time.
#include "maths_convert.h"
#include "maths_vm.h"
#include "ulvo_stringarg.h"

#include <cmath>

namespace ryn
{

namespace
{

[[noreturn]] void raiseMathOp(const char* message)
{
    throw MathVMException(ulvo::translate(message));
}

bool opMathUnhandled(MathVM&, const MathInstruction&)
{
    raiseMathOp("Unhandled Instruction.");
}

bool opMathUnits(MathVM&, const MathInstruction&)
{
    raiseMathOp("Unresolved Units.");
}

bool opMathStop(MathVM&, const MathInstruction&)
{
    return false;
}

bool opMathPush(MathVM& vm, const MathInstruction& instruction)
{
    vm.pushOperand(instruction.operand());
    return true;
}

bool opMathNegate(MathVM& vm, const MathInstruction&)
{
    MathRegister& x = vm.top();
    vm.resolve(x);
    if (x.lanes.allTagged(x.count, MathOp::Real))
    {
        for (std::int64_t k = 0; k < x.count; ++k)
            x.lanes.payloads[k] ^= std::uint64_t{1} << 63;
        return true;
    }
    for (std::int64_t k = 0; k < x.count; ++k)
    {
        auto lane = x.lanes[k];
        if (lane.tag == MathOp::Real)
            lane.payload ^= std::uint64_t{1} << 63;
        else if (lane.tag == MathOp::Int || lane.tag == MathOp::UInt)
            lane.payload = std::uint64_t{0} - lane.payload;
        else
            raiseMathOp("castReal: invalid argument type.");
    }
    return true;
}

bool opMathNot(MathVM& vm, const MathInstruction&)
{
    MathRegister& x = vm.top();
    vm.castBool(x);
    for (std::int64_t k = 0; k < x.count; ++k)
        x.lanes.payloads[k] ^= 1;
    return true;
}

bool opMathBitNot(MathVM& vm, const MathInstruction&)
{
    MathRegister& x = vm.top();
    vm.castUInt(x);
    for (std::int64_t k = 0; k < x.count; ++k)
        x.lanes.payloads[k] = ~x.lanes.payloads[k];
    return true;
}

// a op b over reals, the result in a's register.
template<typename Fn>
bool opMathRealBinary(MathVM& vm, Fn fn)
{
    MathRegister& b = vm.top();
    MathRegister& a = vm.below();
    vm.castReal(a);
    vm.castReal(b);
    std::uint64_t* __restrict x = a.lanes.payloads.data();
    const std::uint64_t* __restrict y = b.lanes.payloads.data();
    for (std::int64_t k = 0; k < a.count; ++k)
        x[k] = std::bit_cast<std::uint64_t>(fn(std::bit_cast<double>(x[k]), std::bit_cast<double>(y[k])));
    vm.pop();
    return true;
}

template<typename Fn>
bool opMathCompare(MathVM& vm, Fn fn)
{
    MathRegister& b = vm.top();
    MathRegister& a = vm.below();
    vm.castReal(a);
    vm.castReal(b);
    std::uint64_t* __restrict x = a.lanes.payloads.data();
    const std::uint64_t* __restrict y = b.lanes.payloads.data();
    for (std::int64_t k = 0; k < a.count; ++k)
        x[k] = fn(std::bit_cast<double>(x[k]), std::bit_cast<double>(y[k])) ? 1 : 0;
    std::fill_n(a.lanes.tags.begin(), a.count, MathOp::Int);
    vm.pop();
    return true;
}

template<typename Fn>
bool opMathLogical(MathVM& vm, Fn fn)
{
    MathRegister& b = vm.top();
    MathRegister& a = vm.below();
    vm.castBool(a);
    vm.castBool(b);
    for (std::int64_t k = 0; k < a.count; ++k)
        a.lanes.payloads[k] = fn(a.lanes.payloads[k] != 0, b.lanes.payloads[k] != 0) ? 1 : 0;
    vm.pop();
    return true;
}

void balanceMathLanes(MathVM& vm, MathRegister& a, MathRegister& b)
{
    if (a.uniform && b.uniform)
    {
        const MathOp first = a.lanes[0].tag;
        void (MathVM::*cast)(MathRegister&) = first == MathOp::Real   ? &MathVM::castReal
                                              : first == MathOp::UInt ? &MathVM::castUInt
                                                                      : &MathVM::castInt;
        (vm.*cast)(a);
        (vm.*cast)(b);
        return;
    }
    for (std::int64_t k = 0; k < a.count; ++k)
    {
        auto x = a.lanes[k];
        auto y = b.lanes[k];
        if (!x.isNumber() || !y.isNumber() || x.tag == y.tag)
            continue;
        if (x.tag == MathOp::Real || y.tag == MathOp::Real)
        {
            auto& integer = x.tag == MathOp::Real ? y : x;
            integer.payload = std::bit_cast<std::uint64_t>(mathToReal(integer));
            integer.tag = MathOp::Real;
        }
        else
        {
            x.tag = MathOp::UInt;
            y.tag = MathOp::UInt;
        }
    }
}

// Raw values of both operands, balanced as Modulo's before either is truncated, then as Int.
template<typename Fn>
bool opMathBitwise(MathVM& vm, Fn fn)
{
    MathRegister& b = vm.top();
    MathRegister& a = vm.below();
    vm.resolveRaw(a);
    vm.resolveRaw(b);
    balanceMathLanes(vm, a, b);
    vm.castInt(a);
    vm.castInt(b);
    for (std::int64_t k = 0; k < a.count; ++k)
        a.lanes.payloads[k] = static_cast<std::uint64_t>(fn(static_cast<std::int64_t>(a.lanes.payloads[k]),
                                                            static_cast<std::int64_t>(b.lanes.payloads[k])));
    vm.pop();
    return true;
}

bool opMathModulo(MathVM& vm, const MathInstruction&)
{
    MathRegister& b = vm.top();
    MathRegister& a = vm.below();
    vm.resolve(a);
    vm.resolve(b);
    balanceMathLanes(vm, a, b);
    for (std::int64_t k = 0; k < a.count; ++k)
    {
        auto x = a.lanes[k];
        const MathValue y = b.lanes[k];
        if (!x.isNumber() || x.tag != y.tag)
            raiseMathOp("castInt: invalid argument type.");
        if (x.tag == MathOp::Real)
            x.payload = std::bit_cast<std::uint64_t>(std::fmod(x.asReal(), y.asReal()));
        else if (x.tag == MathOp::UInt)
            x.payload = mathUIntModulo(x.asUInt(), y.asUInt());
        else
            x.payload = static_cast<std::uint64_t>(mathIntModulo(x.asInt(), y.asInt()));
    }
    vm.pop();
    return true;
}

// The constant forms: the operand is a double applied to the top register in place.
template<typename Fn>
bool opMathConst(MathVM& vm, const MathInstruction& instruction, Fn fn)
{
    MathRegister& x = vm.top();
    vm.castReal(x);
    const double c = instruction.constant();
    std::uint64_t* payloads = x.lanes.payloads.data();
    for (std::int64_t k = 0; k < x.count; ++k)
        payloads[k] = std::bit_cast<std::uint64_t>(fn(c, std::bit_cast<double>(payloads[k])));
    return true;
}

bool opMathAssign(MathVM& vm, const MathInstruction&)
{
    MathRegister& b = vm.top();
    vm.assign(vm.below(), b);
    vm.pop();
    return true;
}

void requireMathVariables(const MathRegister& target)
{
    for (std::int64_t k = 0; k < target.count; ++k)
        if (target.lanes[k].tag != MathOp::Variable)
            raiseMathOp("operator=: assignment to a non-variable is not allowed.");
}

// a op= b: the variable's values and b cast alike, the results stored through a.
template<typename Fn>
bool opMathCompound(MathVM& vm, void (MathVM::*cast)(MathRegister&), Fn fn)
{
    MathRegister& b = vm.top();
    const MathRegister& a = vm.below();
    requireMathVariables(a);
    MathRegister current = a;
    (vm.*cast)(current);
    (vm.*cast)(b);
    for (std::int64_t k = 0; k < a.count; ++k)
    {
        current.lanes[k].payload = fn(current.lanes[k], b.lanes[k]);
        vm.storeVariable(a.lanes[k], k, current.lanes[k]);
    }
    vm.pop();
    return true;
}

template<typename Fn>
bool opMathCompoundReal(MathVM& vm, Fn fn)
{
    return opMathCompound(vm, &MathVM::castReal,
                          [fn](const MathValue& x, const MathValue& y)
                          { return std::bit_cast<std::uint64_t>(fn(x.asReal(), y.asReal())); });
}

template<typename Fn>
bool opMathCompoundInt(MathVM& vm, Fn fn)
{
    return opMathCompound(vm, &MathVM::castInt,
                          [fn](const MathValue& x, const MathValue& y)
                          { return static_cast<std::uint64_t>(fn(x.asInt(), y.asInt())); });
}

bool opMathScaleUnits(MathVM& vm, const MathInstruction& instruction)
{
    MathRegister& x = vm.top();
    vm.castReal(x);
    const auto* scale = reinterpret_cast<const double*>(instruction.payload);
    if (!scale)
        return true;
    const double factor = scale[0];
    const double offset = scale[1];
    std::uint64_t* payloads = x.lanes.payloads.data();
    for (std::int64_t k = 0; k < x.count; ++k)
        payloads[k] = std::bit_cast<std::uint64_t>(std::bit_cast<double>(payloads[k]) * factor + offset);
    return true;
}

bool opMathScaleUnitsByLayer(MathVM& vm, const MathInstruction& instruction)
{
    MathRegister& x = vm.top();
    vm.castReal(x);
    const auto* scales = reinterpret_cast<const double*>(instruction.payload);
    if (!scales)
        return true;
    for (std::int64_t k = 0; k < x.count; ++k)
    {
        const double* scale = scales + 2 * vm.selectLaneLayer(k);
        x.lanes[k].payload = std::bit_cast<std::uint64_t>(x.lanes[k].asReal() * scale[0] + scale[1]);
    }
    return true;
}

bool opMathBeginLayer(MathVM& vm, const MathInstruction&)
{
    vm.beginLayer();
    return true;
}

bool opMathEndLayer(MathVM& vm, const MathInstruction&)
{
    vm.endLayer();
    return true;
}

#define RYN_MATH_OP(body) [](MathVM& vm, const MathInstruction& instruction) -> bool { return body; }

} // namespace

MathHandler MathVM::handlerFor(MathOp kind)
{
    switch (kind)
    {
    case MathOp::Stop:
    case MathOp::EndOfProgram:
        return &opMathStop;
    case MathOp::Negate:
        return &opMathNegate;
    case MathOp::Not:
        return &opMathNot;
    case MathOp::BitNot:
        return &opMathBitNot;
    case MathOp::Add:
        return RYN_MATH_OP(opMathRealBinary(vm, [](double a, double b) { return a + b; }));
    case MathOp::Subtract:
        return RYN_MATH_OP(opMathRealBinary(vm, [](double a, double b) { return a - b; }));
    case MathOp::Multiply:
        return RYN_MATH_OP(opMathRealBinary(vm, [](double a, double b) { return a * b; }));
    case MathOp::Divide:
        return RYN_MATH_OP(opMathRealBinary(vm, mathDivide));
    case MathOp::Power:
        return RYN_MATH_OP(opMathRealBinary(vm, [](double a, double b) { return std::pow(a, b); }));
    case MathOp::ShiftLeft:
        return RYN_MATH_OP(opMathBitwise(vm, mathShiftLeft));
    case MathOp::ShiftRight:
        return RYN_MATH_OP(opMathBitwise(vm, mathShiftRightLogical));
    case MathOp::BitAnd:
        return RYN_MATH_OP(opMathBitwise(vm, std::bit_and<std::int64_t>()));
    case MathOp::BitOr:
        return RYN_MATH_OP(opMathBitwise(vm, std::bit_or<std::int64_t>()));
    case MathOp::BitXor:
        return RYN_MATH_OP(opMathBitwise(vm, std::bit_xor<std::int64_t>()));
    case MathOp::Modulo:
        return &opMathModulo;
    case MathOp::And:
        return RYN_MATH_OP(opMathLogical(vm, std::logical_and<bool>()));
    case MathOp::Or:
        return RYN_MATH_OP(opMathLogical(vm, std::logical_or<bool>()));
    case MathOp::Equal:
        return RYN_MATH_OP(opMathCompare(vm, std::equal_to<double>()));
    case MathOp::NotEqual:
        return RYN_MATH_OP(opMathCompare(vm, std::not_equal_to<double>()));
    case MathOp::Greater:
        return RYN_MATH_OP(opMathCompare(vm, std::greater<double>()));
    case MathOp::Less:
        return RYN_MATH_OP(opMathCompare(vm, std::less<double>()));
    case MathOp::GreaterEqual:
        return RYN_MATH_OP(opMathCompare(vm, std::greater_equal<double>()));
    case MathOp::LessEqual:
        return RYN_MATH_OP(opMathCompare(vm, std::less_equal<double>()));
    case MathOp::Int:
    case MathOp::UInt:
    case MathOp::Real:
    case MathOp::ChannelRef:
    case MathOp::Channel:
    case MathOp::Variable:
    case MathOp::Argument:
        return &opMathPush;
    case MathOp::Units:
        return &opMathUnits;
    case MathOp::MultiplyConst:
        return RYN_MATH_OP(opMathConst(vm, instruction, [](double c, double x) { return c * x; }));
    case MathOp::AddConst:
        return RYN_MATH_OP(opMathConst(vm, instruction, [](double c, double x) { return c + x; }));
    case MathOp::SubtractFromConst:
        return RYN_MATH_OP(opMathConst(vm, instruction, [](double c, double x) { return c - x; }));
    case MathOp::DivideConst:
        return RYN_MATH_OP(opMathConst(vm, instruction, mathDivide));
    case MathOp::Assign:
        return &opMathAssign;
    case MathOp::AssignAdd:
        return RYN_MATH_OP(opMathCompoundReal(vm, [](double a, double b) { return a + b; }));
    case MathOp::AssignSubtract:
        return RYN_MATH_OP(opMathCompoundReal(vm, [](double a, double b) { return a - b; }));
    case MathOp::AssignMultiply:
        return RYN_MATH_OP(opMathCompoundReal(vm, [](double a, double b) { return a * b; }));
    case MathOp::AssignDivide:
        return RYN_MATH_OP(opMathCompoundReal(vm, mathDivide));
    case MathOp::AssignShiftLeft:
        return RYN_MATH_OP(opMathCompoundInt(vm, mathShiftLeft));
    case MathOp::AssignShiftRight:
        return RYN_MATH_OP(opMathCompoundInt(vm, mathShiftRightArithmetic));
    case MathOp::AssignModulo:
        return RYN_MATH_OP(opMathCompoundInt(vm, mathIntModulo));
    case MathOp::AssignBitAnd:
        return RYN_MATH_OP(opMathCompoundInt(vm, std::bit_and<std::int64_t>()));
    case MathOp::AssignBitOr:
        return RYN_MATH_OP(opMathCompoundInt(vm, std::bit_or<std::int64_t>()));
    case MathOp::AssignBitXor:
        return RYN_MATH_OP(opMathCompoundInt(vm, std::bit_xor<std::int64_t>()));
    case MathOp::ScaleUnits:
        return &opMathScaleUnits;
    case MathOp::ScaleUnitsByLayer:
        return &opMathScaleUnitsByLayer;
    case MathOp::BeginLayer:
        return &opMathBeginLayer;
    case MathOp::EndLayer:
        return &opMathEndLayer;
    default:
        return &opMathUnhandled;
    }
}

#undef RYN_MATH_OP

} // namespace ryn
