/*
 * Reads an image front to back, copying straight from memory or through a 64 KiB window of a file,
 * and hashes what is read as structure. Payload reads and skips move the position but leave the
 * hash alone.
 */
#include "bl5_input.h"

#include "bl5_format.h"

#include <algorithm>
#include <cstring>

namespace bl5
{
namespace
{
constexpr std::size_t inputBufferSize = 1 << 16;
}

// The bytes are not copied, so they must outlive the input.
ImageInput::ImageInput(const unsigned char* data, std::uint64_t size)
    : m_data(data), m_size(size), m_hash(XXH64_createState())
{
    XXH64_reset(m_hash, 0);
}

ImageInput::ImageInput(std::shared_ptr<const FileSource> file)
    : m_file(std::move(file)), m_size(m_file->size()), m_buffer(inputBufferSize), m_hash(XXH64_createState())
{
    XXH64_reset(m_hash, 0);
}

ImageInput::~ImageInput()
{
    XXH64_freeState(m_hash);
}

std::uint64_t ImageInput::structureHash() const
{
    return XXH64_digest(m_hash);
}

bool ImageInput::fill()
{
    m_bufferStart = m_position;
    m_bufferLength = static_cast<std::size_t>(std::min<std::uint64_t>(m_buffer.size(), m_size - m_position));
    return m_bufferLength > 0 && m_file->read(m_bufferStart, m_buffer.data(), m_bufferLength);
}

bool ImageInput::readBytes(void* target, std::size_t size, bool hashed)
{
    // Subtracting avoids the overflow that position + size could have. At 90 of 100, a request for
    // 20 fails since 20 > 10, and nothing is consumed.
    if (m_position > m_size || size > m_size - m_position)
        return false;
    if (!m_file)
    {
        std::memcpy(target, m_data + m_position, size);
        if (hashed)
            XXH64_update(m_hash, target, size);
        m_position += size;
        return true;
    }
    auto* out = static_cast<unsigned char*>(target);
    while (size > 0)
    {
        // True at the first read, when the window is empty, and after a skip beyond it. With 30
        // bytes left in the window, a read of 100 copies 30, refills and copies 70.
        if (m_position < m_bufferStart || m_position >= m_bufferStart + m_bufferLength)
            if (!fill())
                return false;
        const std::size_t offset = static_cast<std::size_t>(m_position - m_bufferStart);
        const std::size_t chunk = std::min(size, m_bufferLength - offset);
        std::memcpy(out, m_buffer.data() + offset, chunk);
        if (hashed)
            XXH64_update(m_hash, out, chunk);
        out += chunk;
        size -= chunk;
        m_position += chunk;
    }
    return true;
}

bool ImageInput::skip(std::uint64_t size)
{
    if (m_position > m_size || size > m_size - m_position)
        return false;
    // No file access here: the next read refills if the new position lies outside the window.
    m_position += size;
    return true;
}

} // namespace bl5
