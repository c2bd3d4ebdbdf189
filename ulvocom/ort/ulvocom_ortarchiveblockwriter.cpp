#include "ulvocom_ortarchiveblockwriter.h"

#include "ulvo_stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ulvocom
{

void OrtArchiveBlockWriter::write(const void* bytes, std::size_t count)
{
    const auto* source = static_cast<const std::uint8_t*>(bytes);
    while (count > 0)
    {
        const std::size_t n = std::min(count, kBlock - m_fill);
        std::memcpy(m_input.data() + m_fill, source, n);
        m_fill = static_cast<std::uint8_t>(m_fill + n);
        source += n;
        count -= n;
        if (m_fill == kBlock)
            processBlock();
    }
}

void OrtArchiveBlockWriter::pump(ulvo::TStream& source)
{
    std::vector<std::uint8_t> chunk(kChunk);
    for (std::int64_t left = source.size() - source.position(); left > 0;)
    {
        const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, kChunk));
        source.read(chunk.data(), static_cast<std::int64_t>(n));
        write(chunk.data(), n);
        left -= static_cast<std::int64_t>(n);
    }
}

void OrtArchiveBlockWriter::processBlock()
{
    ulvo::crypto::Aes::encryptCbc(m_cipher, m_input.data(), m_output.data(), kBlock);
    m_sink.write(m_output.data(), kBlock);
    m_fill = 0;
}

} // namespace ulvocom
