#pragma once
// The Hamming code of NAND flash pages that loggers write: 3 bytes per 256-byte block (16 line-
// parity and 6 column-parity bits, stored inverted), which repairs one flipped bit per block.
#include <cstdint>

namespace ulvo
{

inline constexpr std::uint32_t kEccBlockSize = 256;
inline constexpr std::uint32_t kEccCodeSize = 3;

// Results of checking a block or a page against its stored code.
inline constexpr std::uint8_t kEccClean = 0;
inline constexpr std::uint8_t kEccCorrected = 1;
// One bit of the stored code differs: the code is damaged, the data is intact.
inline constexpr std::uint8_t kEccCodeDamaged = 2;
inline constexpr std::uint8_t kEccUncorrectable = 3;

void computeBlockEcc(const std::uint8_t* block, std::uint8_t* code);

// Repairs a single flipped data bit in place; the data is left alone in every other case.
std::uint8_t correctBlock(std::uint8_t* block, const std::uint8_t* code);

// Checks length / 256 whole blocks against their consecutive codes: kEccCorrected when some
// block was repaired and none was worse, else the first kEccCodeDamaged or kEccUncorrectable
// met (later blocks are not examined), else kEccClean.
std::uint8_t correctPage(std::uint8_t* data, std::uint32_t length, const std::uint8_t* codes);
// Another name of `correctPage`.
inline std::uint8_t pageEccCheck(std::uint8_t* data, std::uint32_t length, const std::uint8_t* codes)
{
    return correctPage(data, length, codes);
}

int bitCount(std::uint8_t value);
// One bits of the 3 code bytes together.
int eccBitCount(const std::uint8_t* code);

} // namespace ulvo
