#pragma once
// A growing byte buffer made of equal chunks: appending never moves earlier bytes, and emptying
// keeps the chunks for reuse.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace ryn
{

class ChunkedBuffer
{
public:
    explicit ChunkedBuffer(std::size_t chunkSize);

    void append(const std::uint8_t* bytes, std::size_t count)
    {
        if (count <= m_room)
        {
            std::memcpy(m_tail, bytes, count);
            m_tail += count;
            m_room -= count;
            m_size += count;
            return;
        }
        appendAcrossChunks(bytes, count);
    }
    // Drops the last `count` bytes (all of them when fewer are held).
    void shrink(std::size_t count);
    // Forgets the bytes; the chunks stay allocated.
    void clear();

    std::size_t size() const { return m_size; }
    // Chunks that hold bytes; all but the last are full.
    std::size_t usedChunks() const { return (m_size + m_chunkSize - 1) / m_chunkSize; }
    const std::uint8_t* chunk(std::size_t index) const { return m_chunks[index].get(); }
    // Bytes held in the chunk at `index`.
    std::size_t chunkBytes(std::size_t index) const;

private:
    void appendAcrossChunks(const std::uint8_t* bytes, std::size_t count);
    // Points the tail at the end of the bytes, where the next append goes.
    void placeTail();

    std::size_t m_chunkSize;
    std::size_t m_size = 0;
    std::uint8_t* m_tail = nullptr;
    // Bytes left in the tail's chunk.
    std::size_t m_room = 0;
    std::vector<std::unique_ptr<std::uint8_t[]>> m_chunks;
};

} // namespace ryn
