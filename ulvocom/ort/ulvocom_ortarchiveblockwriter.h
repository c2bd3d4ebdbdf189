#pragma once
// Passes bytes through the archive's AES chain to a sink in whole 16-byte blocks; the archive
// decides what becomes of a last partial block.
#include "ulvo_aes.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace ulvo
{
class TStream;
}

namespace ulvocom
{

class OrtArchiveBlockWriter
{
public:
    static constexpr std::size_t kBlock = 16;
    static constexpr std::size_t kChunk = 8192;

    // Both must outlive the writer; the cipher state goes on with every block.
    OrtArchiveBlockWriter(ulvo::TStream& sink, ulvo::crypto::AesContext& cipher)
        : m_sink(sink), m_cipher(cipher)
    {
    }

    void write(const void* bytes, std::size_t count);
    // Writes the rest of `source`.
    void pump(ulvo::TStream& source);

    // Bytes waiting for a whole block.
    std::size_t buffered() const { return m_fill; }
    const std::array<std::uint8_t, kBlock>& pendingBlock() const { return m_input; }

private:
    void processBlock();

    ulvo::TStream& m_sink;
    ulvo::crypto::AesContext& m_cipher;
    std::array<std::uint8_t, kBlock> m_input{};
    std::array<std::uint8_t, kBlock> m_output{};
    std::uint8_t m_fill = 0;
};

} // namespace ulvocom
