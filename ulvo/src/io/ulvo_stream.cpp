/*
 * Implements the helpers that TStream builds on its virtual read, write, size and position, and
 * the slice that confines a parent stream to a range. A slice keeps no position of its own: it
 * works at the parent's, so moving the parent moves the slice too. Its constructor does not seek,
 * so the parent must be placed inside the range before the first transfer.
 */
#include "ulvo_stream.h"

#include <algorithm>
#include <stdexcept>

namespace ulvo
{

EStreamError::EStreamError(const String& message, std::uint32_t code) : Exception(message), m_code(code) {}

std::unique_ptr<TStream> TStream::clone() const
{
    throw Exception(translate("Stream clone not implemented"));
}

void TStream::writeUInt16BigEndian(std::uint16_t value)
{
    // High byte first whatever the machine's order: 0x1234 is written as 12 34.
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    write(bytes, 2);
}

void TStream::readString(std::string& out, std::uint32_t length)
{
    // Checked before the resize, so an excessive length neither allocates memory nor alters `out`.
    if (position() + static_cast<std::int64_t>(length) > size())
        throw EReadError("Failed to read from stream: End of stream", kErrorHandleEof);
    out.resize(length);
    read(out.data(), length);
}

void TStream::copyFrom(TStream& source, std::uint64_t count)
{
    constexpr std::uint64_t kChunk = 8192;
    char buffer[kChunk];
    while (count > 0)
    {
        // A count of 20000 is moved as 8192, 8192 and 3616 bytes. If a transfer throws, the blocks
        // written before it stay written.
        const std::uint64_t n = std::min(count, kChunk);
        source.read(buffer, static_cast<std::int64_t>(n));
        write(buffer, static_cast<std::int64_t>(n));
        count -= n;
    }
}

TStreamSlice::TStreamSlice(TStream& parent, std::int64_t start, std::int64_t end)
    : m_parent(&parent), m_start(start), m_end(end)
{
    if (start < 0 || end < start)
        throw std::invalid_argument("Stream slice with a negative start or its end before its start");
}

bool TStreamSlice::seek(std::int64_t offset, int origin)
{
    // For a slice from 100 to 150, offset 10 leads to parent position 110 with origin 0 and to 140
    // with origin 2. The end itself is a valid target.
    std::int64_t target = offset;
    bool overflow = false;
    switch (origin)
    {
    case 0:
        overflow = __builtin_add_overflow(m_start, offset, &target);
        break;
    case 1:
        overflow = __builtin_add_overflow(m_parent->position(), offset, &target);
        break;
    case 2:
        overflow = __builtin_sub_overflow(m_end, offset, &target);
        break;
    default:
        break;
    }
    if (overflow || target < m_start || target > m_end)
        return false;
    return m_parent->seek(target, 0);
}

bool TStreamSlice::fits(std::int64_t count) const
{
    const std::int64_t at = m_parent->position();
    // The range tests come first and the count is compared with the space left, so no sum of
    // position and count can overflow.
    return count >= 0 && at >= m_start && at <= m_end && count <= m_end - at;
}

void TStreamSlice::read(void* dst, std::int64_t count)
{
    if (!fits(count))
        throw EReadError(translate("Failed to read from stream: End of stream"), kErrorHandleEof);
    m_parent->read(dst, count);
}

void TStreamSlice::write(const void* src, std::int64_t count)
{
    if (!fits(count))
        throw EWriteError("Failed to write to stream", kErrorHandleEof);
    m_parent->write(src, count);
}

std::int64_t TStreamSlice::size() const
{
    return m_end - m_start;
}

std::int64_t TStreamSlice::position() const
{
    return m_parent->position() - m_start;
}

} // namespace ulvo
