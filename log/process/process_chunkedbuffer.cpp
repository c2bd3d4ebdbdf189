/*
 * Keeps the tail pointer and its remaining room in step with m_size, so that the inline append()
 * needs the slow path only when bytes cross a chunk border.
 */
#include "process_chunkedbuffer.h"

#include <algorithm>

namespace ryn
{

ChunkedBuffer::ChunkedBuffer(std::size_t chunkSize) : m_chunkSize(chunkSize) {}

void ChunkedBuffer::appendAcrossChunks(const std::uint8_t* bytes, std::size_t count)
{
    // With 16-byte chunks, 14 bytes held and 20 to add, the parts are 2, 16 and 2. Chunks kept by
    // clear() are refilled before new ones are allocated.
    while (count > 0)
    {
        const std::size_t index = m_size / m_chunkSize;
        const std::size_t offset = m_size % m_chunkSize;
        if (index == m_chunks.size())
            m_chunks.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(m_chunkSize));
        const std::size_t part = std::min(count, m_chunkSize - offset);
        std::memcpy(m_chunks[index].get() + offset, bytes, part);
        m_size += part;
        bytes += part;
        count -= part;
    }
    placeTail();
}

void ChunkedBuffer::shrink(std::size_t count)
{
    m_size -= std::min(count, m_size);
    placeTail();
}

void ChunkedBuffer::clear()
{
    m_size = 0;
    placeTail();
}

void ChunkedBuffer::placeTail()
{
    const std::size_t index = m_size / m_chunkSize;
    // Zero room sends the next non-empty append to appendAcrossChunks(), which allocates.
    if (index >= m_chunks.size())
    {
        m_tail = nullptr;
        m_room = 0;
        return;
    }
    const std::size_t offset = m_size % m_chunkSize;
    m_tail = m_chunks[index].get() + offset;
    m_room = m_chunkSize - offset;
}

std::size_t ChunkedBuffer::chunkBytes(std::size_t index) const
{
    const std::size_t start = index * m_chunkSize;
    return start >= m_size ? 0 : std::min(m_chunkSize, m_size - start);
}

} // namespace ryn
