#pragma once
// What the CAN database import needs of the storage library: stored DBC text unscrambled, and the
// numeric value of each text-table entry it creates.
#include "ulvo_brindleitem.h"

#include <cstdint>

namespace ulvocom
{
class Var;
}

namespace ryn::kps
{

// How the writing tool scrambled the text: a running 8-bit divisor that starts from the count,
// never goes below `minimum` and advances by `step` per word.
struct DbcTextScrambling
{
    std::uint8_t startMultiplier = 0;
    std::uint8_t startOffset = 1;
    std::uint8_t minimum = 1;
    std::uint8_t step = 0;

    std::uint8_t start(std::int32_t count) const;
};

// Output byte j is the low byte of word j over the running divisor; a count of 0 or less
// writes nothing.
void decodeDbcText(const std::uint16_t* input, std::uint8_t* output, std::int32_t count,
                   const DbcTextScrambling& scrambling);
void encodeDbcText(const std::uint8_t* input, std::uint16_t* output, std::int32_t count,
                   const DbcTextScrambling& scrambling);

// Drops the entry's 16-bit value (1025) and stores the number as its real value (1026); true when
// the real value was written.
bool setEntryValue(const Brindle5::Item& entry, const ulvocom::Var& number);

} // namespace ryn::kps
