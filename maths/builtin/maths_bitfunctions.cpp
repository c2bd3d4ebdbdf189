#include "maths_callarguments.h"
#include "maths_mathfunctions.h"

#include <bit>

namespace ryn
{

namespace
{

// Widths count modulo 32 in 32-bit arithmetic: 0 and 32 give 32 bits, 33 gives 1.
std::uint64_t widthMask(std::uint64_t width)
{
    const std::uint32_t bits = ((static_cast<std::uint32_t>(width) - 1) & 31) + 1;
    return bits == 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << bits) - 1;
}

template<class F>
bool mapUIntPairs(MathVM& vm, bool raw, F f)
{
    MathCallArguments args(vm, 2);
    for (std::size_t i = 0; i < 2; ++i)
    {
        if (raw)
            vm.castRaw(args[i]);
        vm.castUInt(args[i]);
    }
    for (std::int64_t k = 0; k < args.lanes(); ++k)
        args[0].lanes[k].payload = f(args[0].lanes[k].payload, args[1].lanes[k].payload);
    return args.popAllButFirst();
}

bool callMathMask(MathVM& vm, const MathInstruction&)
{
    MathRegister& reg = vm.top();
    vm.castUInt(reg);
    for (std::int64_t k = 0; k < reg.count; ++k)
        reg.lanes[k].payload = widthMask(reg.lanes[k].payload);
    return true;
}

// Bits shifted past bit 31 are lost.
bool callMathShiftedMask(MathVM& vm, const MathInstruction&)
{
    return mapUIntPairs(vm, false,
                        [](std::uint64_t width, std::uint64_t shift) -> std::uint64_t
                        { return static_cast<std::uint32_t>(widthMask(width) << (shift & 31)); });
}

template<unsigned Bits>
bool callMathCombineFixed(MathVM& vm, const MathInstruction&)
{
    return mapUIntPairs(vm, true,
                        [](std::uint64_t msb, std::uint64_t lsb)
                        { return (msb << Bits) | (lsb & ((std::uint64_t{1} << Bits) - 1)); });
}

bool callMathCombine16Float32(MathVM& vm, const MathInstruction&)
{
    mapUIntPairs(vm, true,
                 [](std::uint64_t msb, std::uint64_t lsb)
                 {
                     const auto pattern = static_cast<std::uint32_t>(((msb & 0xFFFF) << 16) | (lsb & 0xFFFF));
                     return std::bit_cast<std::uint64_t>(static_cast<double>(std::bit_cast<float>(pattern)));
                 });
    MathRegister& reg = vm.top();
    for (std::int64_t k = 0; k < reg.count; ++k)
        reg.lanes[k].tag = MathOp::Real;
    return true;
}

// The lsb field is cut by the 32-bit mask while the shift is 64-bit.
bool callMathCombine(MathVM& vm, const MathInstruction&)
{
    MathCallArguments args(vm, 3);
    vm.castRaw(args[0]);
    vm.castRaw(args[1]);
    for (std::size_t i = 0; i < 3; ++i)
        vm.castUInt(args[i]);
    for (std::int64_t k = 0; k < args.lanes(); ++k)
    {
        const std::uint64_t width = args[2].lanes[k].payload;
        args[0].lanes[k].payload =
            (args[1].lanes[k].payload & widthMask(width)) | (args[0].lanes[k].payload << (width & 63));
    }
    return args.popAllButFirst();
}

bool callMathComplement(MathVM& vm, const MathInstruction&)
{
    MathCallArguments args(vm, 2);
    vm.castRaw(args[0]);
    vm.castInt(args[1]);
    for (std::int64_t k = 0; k < args.lanes(); ++k)
    {
        const std::uint64_t width = args[1].lanes[k].payload;
        const std::uint64_t signBit = ((width - 1) & 255) & 63;
        auto lane = args[0].lanes[k];
        if ((lane.payload >> signBit) & 1)
            lane.payload |= ~widthMask(width);
        lane.tag = MathOp::Int;
    }
    args[0].uniform = true;
    return args.popAllButFirst();
}

template<MathOp Tag, bool Single>
bool callMathReinterpret(MathVM& vm, const MathInstruction&)
{
    MathRegister& reg = vm.top();
    vm.castRaw(reg);
    for (std::int64_t k = 0; k < reg.count; ++k)
    {
        auto lane = reg.lanes[k];
        if constexpr (Single)
            lane.payload = std::bit_cast<std::uint64_t>(
                static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(lane.payload))));
        lane.tag = Tag;
    }
    reg.uniform = true;
    return true;
}

template<class Word>
bool callMathByteSwap(MathVM& vm, const MathInstruction&)
{
    return mapMathRawLanes(
        vm, [](std::uint64_t bits) -> std::uint64_t { return mathByteSwap(static_cast<Word>(bits)); });
}

std::uint64_t reverseAllBits(std::uint64_t bits)
{
    bits = ((bits >> 1) & 0x5555555555555555) | ((bits & 0x5555555555555555) << 1);
    bits = ((bits >> 2) & 0x3333333333333333) | ((bits & 0x3333333333333333) << 2);
    bits = ((bits >> 4) & 0x0F0F0F0F0F0F0F0F) | ((bits & 0x0F0F0F0F0F0F0F0F) << 4);
    return mathByteSwap(bits);
}

// The low bits reversed; the bits above them are shifted out.
template<unsigned Width>
std::uint64_t reverseLowBits(std::uint64_t bits)
{
    return reverseAllBits(bits) >> (64 - Width);
}

template<unsigned Width>
bool callMathBitReverse(MathVM& vm, const MathInstruction&)
{
    return mapMathRawLanes(vm, &reverseLowBits<Width>);
}

} // namespace

void registerBitMathFunctions(MathFunctionBindings& bindings)
{
    bindings.insert({
        {"mask(nbits)", &callMathMask},
        {"mask(nbits,shl)", &callMathShiftedMask},
        {"combine(msb,lsb,lsb_bits)", &callMathCombine},
        {"combine8(msb,lsb)", &callMathCombineFixed<8>},
        {"combine16(msb,lsb)", &callMathCombineFixed<16>},
        {"combine16_float32(msb,lsb)", &callMathCombine16Float32},
        {"reinterpret_float32(value)", &callMathReinterpret<MathOp::Real, true>},
        {"reinterpret_float64(value)", &callMathReinterpret<MathOp::Real, false>},
        {"reinterpret_int(value)", &callMathReinterpret<MathOp::Int, false>},
        {"reinterpret_uint(value)", &callMathReinterpret<MathOp::UInt, false>},
        {"complement(value,nbits)", &callMathComplement},
        {"eswap16(value)", &callMathByteSwap<std::uint16_t>},
        {"eswap32(value)", &callMathByteSwap<std::uint32_t>},
        {"eswap64(value)", &callMathByteSwap<std::uint64_t>},
        {"bitrev8(value)", &callMathBitReverse<8>},
        {"bitrev16(value)", &callMathBitReverse<16>},
        {"bitrev32(value)", &callMathBitReverse<32>},
        {"bitrev64(value)", &callMathBitReverse<64>},
    });
}

} // namespace ryn
