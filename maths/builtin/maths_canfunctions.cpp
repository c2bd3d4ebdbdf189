#include "maths_callarguments.h"
#include "maths_mathfunctions.h"

#include <bit>

namespace ryn
{

namespace
{

enum class CanByteOrder
{
    Intel,
    Motorola,
};

struct CanSignalLayout
{
    std::uint64_t mask = 0;
    unsigned shift = 0;
};

// Shift counts are taken modulo 64 the Euclidean way, so negative offsets stay in range.
CanSignalLayout canSignalLayout(CanByteOrder order, std::int16_t offset, std::uint16_t nbits)
{
    if (nbits == 0 || nbits > 64)
        throw MathVMException(
            ulvo::translate("Invalid CAN bit count (%0)").arg(static_cast<unsigned>(nbits)));
    CanSignalLayout layout;
    layout.mask = nbits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << nbits) - 1;
    const std::int64_t shift =
        order == CanByteOrder::Intel ? offset : (offset & 7) - (offset & ~7) - std::int64_t{nbits} + 57;
    layout.shift = static_cast<unsigned>(shift & 63);
    return layout;
}

std::uint64_t canMessageImage(MathCallArguments& args, std::int64_t lane, bool swapWords)
{
    std::uint64_t image = 0;
    for (std::size_t word = 0; word < 4; ++word)
    {
        auto bits = static_cast<std::uint16_t>(args[2 + word].lanes[lane].payload);
        if (swapWords)
            bits = static_cast<std::uint16_t>((bits >> 8) | (bits << 8));
        image |= std::uint64_t{bits} << (16 * word);
    }
    return image;
}

template<CanByteOrder Order>
bool callMathCanDecode(MathVM& vm, const MathInstruction&)
{
    MathCallArguments args(vm, 7);
    vm.castInt(args[0]);
    vm.castInt(args[1]);
    for (std::size_t word = 2; word < 6; ++word)
        vm.castRaw(args[word]);
    vm.castBool(args[6]);
    CanSignalLayout layout;
    std::uint32_t previousPair = 0;
    for (std::int64_t k = 0; k < args.lanes(); ++k)
    {
        const auto offset = static_cast<std::int16_t>(args[0].lanes[k].payload);
        const auto nbits = static_cast<std::uint16_t>(args[1].lanes[k].payload);
        const std::uint32_t pair = (std::uint32_t{static_cast<std::uint16_t>(offset)} << 16) | nbits;
        if (k == 0 || pair != previousPair)
            layout = canSignalLayout(Order, offset, nbits);
        previousPair = pair;
        std::uint64_t image = canMessageImage(args, k, args[6].lanes[k].payload != 0);
        if constexpr (Order == CanByteOrder::Motorola)
            image = mathByteSwap(image);
        args[0].lanes[k] = MathValue::ofInt(static_cast<std::int64_t>((image >> layout.shift) & layout.mask));
    }
    args[0].uniform = true;
    return args.popAllButFirst();
}

} // namespace

void registerCanMathFunctions(MathFunctionBindings& bindings)
{
    bindings.insert({
        {"can_decode_le(offset, nbits, w1, w2, w3, w4, words_bigendian)",
         &callMathCanDecode<CanByteOrder::Intel>},
        {"can_decode_be(offset, nbits, w1, w2, w3, w4, words_bigendian)",
         &callMathCanDecode<CanByteOrder::Motorola>},
    });
}

} // namespace ryn
