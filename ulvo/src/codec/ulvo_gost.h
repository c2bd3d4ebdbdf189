#pragma once
// The hash function of GOST R 34.11-94 with the S-boxes of its test parameter set
// (id-GostR3411-94-TestParamSet) and a zero start vector.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ulvo::hash
{

class Gost94
{
public:
    static constexpr std::size_t kDigestSize = 32;
    using Digest = std::array<std::uint8_t, kDigestSize>;

    Gost94() = default;

    void reset() { *this = Gost94(); }
    void update(const void* data, std::uint64_t count);
    // Writes the 32-byte digest: the eight words of the chaining value, each least significant
    // byte first. The context is not used afterwards.
    void final(std::uint8_t* digest);

    // The digest read as eight 32-bit words, each in upper-case hexadecimal without leading
    // zeros, separated by single spaces.
    static std::string toText(const std::uint8_t* digest);

private:
    // Word 0 is the least significant of each 256-bit value.
    using Words = std::array<std::uint32_t, 8>;

    void absorbBlock(const std::uint8_t* block, std::uint32_t bits);

    Words m_sum{};
    Words m_hash{};
    Words m_length{};
    std::array<std::uint8_t, 32> m_partial{};
    std::uint64_t m_partialCount = 0;
};

} // namespace ulvo::hash
