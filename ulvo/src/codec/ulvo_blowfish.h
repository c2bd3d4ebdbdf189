#pragma once
// The Blowfish block cipher (16 rounds, the published key schedule) in electronic-codebook mode.
// Each 8-byte block is two 32-bit halves, most significant byte first.
#include <array>
#include <cstddef>
#include <cstdint>

namespace ulvo
{

class BlowfishCipher
{
public:
    // Throws std::length_error for an empty key; only the first 56 key bytes count.
    BlowfishCipher(const void* key, std::size_t length);

    // Both work in place and throw std::length_error, before touching the buffer, when the length
    // is 0 or not a multiple of 8.
    void encrypt(void* buffer, std::size_t length) const;
    void decrypt(void* buffer, std::size_t length) const;

private:
    std::uint32_t feistel(std::uint32_t x) const;
    void encryptBlock(std::uint32_t& left, std::uint32_t& right) const;
    void decryptBlock(std::uint32_t& left, std::uint32_t& right) const;

    std::array<std::uint32_t, 18> m_p;
    std::array<std::array<std::uint32_t, 256>, 4> m_s;
};

} // namespace ulvo
