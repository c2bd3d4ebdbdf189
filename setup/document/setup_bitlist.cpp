/*
 * Sets bits in a list of 32-bit words that grows before the bit is written; bit 37, for example,
 * is bit 5 of word 1.
 */
#include "setup_bitlist.h"

#include <limits>
#include <stdexcept>

namespace ryn
{

void markBit(BitList& list, std::uint64_t index)
{
    const std::uint64_t word = index / 32;
    // The largest index is refused because index + 1, the new length, would wrap to 0.
    if (index == std::numeric_limits<std::uint64_t>::max() || word >= list.words.max_size())
        throw std::length_error("markBit: bit index out of range");
    if (index >= list.length)
    {
        list.words.resize(static_cast<std::size_t>(word) + 1, 0);
        list.length = index + 1;
    }
    list.words[static_cast<std::size_t>(word)] |= std::uint32_t{1} << (index % 32);
}

void markBitRun(BitList& list, std::uint64_t count, std::uint64_t first)
{
    for (std::uint64_t i = 0; i < count; ++i)
        markBit(list, first + i);
}

} // namespace ryn
