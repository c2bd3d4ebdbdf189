#pragma once
// The byte positions a channel source occupies in a record group, as a growable list of bits: bit
// k stands for byte position k. Readers take the words as they are, so the layout is fixed.
#include <cstdint>
#include <vector>

namespace ryn
{

struct BitList
{
    // Bit k lies in word k / 32 at bit k % 32, counted from the least significant bit.
    std::vector<std::uint32_t> words;
    std::uint64_t length = 0;
};

// Sets the bit, growing the list to index + 1 bits when it is shorter; a shorter list keeps its
// length. Throws std::length_error for an index the list cannot grow to.
void markBit(BitList& list, std::uint64_t index);
// Marks first, first + 1, ..., first + count - 1 in that order.
void markBitRun(BitList& list, std::uint64_t count, std::uint64_t first);

} // namespace ryn
