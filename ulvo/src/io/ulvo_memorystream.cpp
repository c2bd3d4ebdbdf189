/*
 * Streams over memory: two that own a growing buffer and two that work on a caller's block, one of
 * them read-only. They share the helpers below, which check a request in full before moving the
 * position, so a refused seek, read or write leaves it where it was. All of them rest on 0 <=
 * position <= length. Writes past the end extend the owning streams up to their limit and fail on
 * a caller's block.
 */
#include "ulvo_memorystream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace ulvo
{
namespace
{

// The target is worked out apart from the position, which changes only on success. With length 100
// and origin 2, an offset of -10 gives 90, 0 gives the end, which is allowed, and 1 is refused.
bool seekInMemory(std::int64_t& position, std::int64_t length, std::int64_t offset, int origin)
{
    std::int64_t target = 0;
    bool overflow = false;
    switch (origin)
    {
    case 0:
        target = offset;
        break;
    case 1:
        overflow = __builtin_add_overflow(position, offset, &target);
        break;
    case 2:
        overflow = __builtin_add_overflow(length, offset, &target);
        break;
    default:
        // An origin other than 0, 1 or 2 moves nothing and still reports success.
        return true;
    }
    if (overflow || target < 0 || target > length)
        return false;
    position = target;
    return true;
}

bool fitsInMemory(std::int64_t position, std::int64_t length, std::int64_t count)
{
    // Compares with the bytes left instead of adding, since position + count could overflow. At
    // position 90 of 100, a count of 10 fits and 11 does not.
    return count >= 0 && count <= length - position;
}

void readFromMemory(const char* data, std::int64_t length, std::int64_t& position, void* dst,
                    std::int64_t count)
{
    if (!fitsInMemory(position, length, count))
        throw EReadError("Failed to read from stream", kErrorHandleEof);
    // An empty stream may have a null data pointer, which memcpy must not be given even for 0
    // bytes.
    if (count > 0)
        std::memcpy(dst, data + position, static_cast<std::size_t>(count));
    position += count;
}

// The length a growing stream needs for the write; throws when that passes the limit.
std::int64_t grownLength(std::int64_t position, std::int64_t count, std::int64_t limit)
{
    if (count < 0)
        throw EWriteError("Failed to write to stream", kErrorHandleEof);
    // Written as a subtraction so that a huge count cannot overflow; once it passes, the sum below
    // is at most the limit. With limit 100 and position 90, a count of 10 returns 100 and 11
    // throws.
    if (count > limit - position)
        throw std::domain_error("Resize of buffer exceeds size limit");
    return position + count;
}

} // namespace

TStdStringStream::TStdStringStream(std::int64_t limit) : m_limit(limit) {}

bool TStdStringStream::seek(std::int64_t offset, int origin)
{
    return seekInMemory(m_position, size(), offset, origin);
}

void TStdStringStream::read(void* dst, std::int64_t count)
{
    readFromMemory(m_buffer.data(), size(), m_position, dst, count);
}

void TStdStringStream::write(const void* src, std::int64_t count)
{
    const std::int64_t end = grownLength(m_position, count, m_limit);
    // The buffer grows but does not shrink: with 10 bytes held, 5 written at position 8 make it
    // 13, while 3 written at position 2 overwrite and leave it at 10. The position moves last, so
    // a failed allocation leaves it unchanged.
    if (end > size())
        m_buffer.resize(static_cast<std::size_t>(end));
    if (count > 0)
        std::memcpy(m_buffer.data() + m_position, src, static_cast<std::size_t>(count));
    m_position = end;
}

std::int64_t TStdStringStream::size() const
{
    return static_cast<std::int64_t>(m_buffer.size());
}

std::int64_t TStdStringStream::position() const
{
    return m_position;
}

std::unique_ptr<TStream> TStdStringStream::clone() const
{
    return std::make_unique<TStdStringStream>(*this);
}

// Keeps the pointer without copying the bytes, so the caller's memory must stay valid while the
// stream reads it.
TConstMemRefStream::TConstMemRefStream(const void* data, std::int64_t length)
    : m_data(static_cast<const char*>(data)), m_length(length)
{
}

bool TConstMemRefStream::seek(std::int64_t offset, int origin)
{
    return seekInMemory(m_position, m_length, offset, origin);
}

void TConstMemRefStream::read(void* dst, std::int64_t count)
{
    readFromMemory(m_data, m_length, m_position, dst, count);
}

void TConstMemRefStream::write(const void*, std::int64_t)
{
    throw EWriteError("Failed to write to read-only stream", kErrorWriteProtect);
}

std::int64_t TConstMemRefStream::size() const
{
    return m_length;
}

std::int64_t TConstMemRefStream::position() const
{
    return m_position;
}

std::unique_ptr<TStream> TConstMemRefStream::clone() const
{
    return std::make_unique<TConstMemRefStream>(*this);
}

// Reads without copying: the result points into the caller's memory and is good only as long as
// that is. A count of 0 at the end is allowed and gives a pointer one past the last byte, not to
// be read through.
const char* TConstMemRefStream::take(std::int64_t count)
{
    if (!fitsInMemory(m_position, m_length, count))
        throw EReadError("Failed to read from stream", kErrorHandleEof);
    const char* first = m_data + m_position;
    m_position += count;
    return first;
}

TMemRefStream::TMemRefStream(void* data, std::int64_t length)
    : m_data(static_cast<char*>(data)), m_length(length)
{
}

bool TMemRefStream::seek(std::int64_t offset, int origin)
{
    return seekInMemory(m_position, m_length, offset, origin);
}

void TMemRefStream::read(void* dst, std::int64_t count)
{
    readFromMemory(m_data, m_length, m_position, dst, count);
}

void TMemRefStream::write(const void* src, std::int64_t count)
{
    // The block cannot grow, so a write that does not fit is refused whole, with no byte stored.
    if (!fitsInMemory(m_position, m_length, count))
        throw EWriteError("Failed to write to stream", kErrorHandleEof);
    if (count > 0)
        std::memcpy(m_data + m_position, src, static_cast<std::size_t>(count));
    m_position += count;
}

std::int64_t TMemRefStream::size() const
{
    return m_length;
}

std::int64_t TMemRefStream::position() const
{
    return m_position;
}

std::unique_ptr<TStream> TMemRefStream::clone() const
{
    return std::make_unique<TMemRefStream>(*this);
}

TDynamicMemStream::TDynamicMemStream(std::int64_t limit) : m_limit(limit) {}

bool TDynamicMemStream::seek(std::int64_t offset, int origin)
{
    return seekInMemory(m_position, size(), offset, origin);
}

void TDynamicMemStream::read(void* dst, std::int64_t count)
{
    readFromMemory(reinterpret_cast<const char*>(m_buffer.data()), size(), m_position, dst, count);
}

void TDynamicMemStream::write(const void* src, std::int64_t count)
{
    const std::int64_t end = grownLength(m_position, count, m_limit);
    const auto length = static_cast<std::size_t>(end);
    if (length > m_buffer.size())
    {
        // Capacity at least doubles, so that many small writes do not each move the data. From a
        // capacity of 100, a needed length of 101 reserves 200 and one of 500 reserves 500. The
        // limit was checked against the length, not against this reservation.
        if (length > m_buffer.capacity())
            m_buffer.reserve(std::max(2 * m_buffer.capacity(), length));
        m_buffer.resize(length);
    }
    if (count > 0)
        std::memcpy(m_buffer.data() + m_position, src, static_cast<std::size_t>(count));
    m_position = end;
}

std::int64_t TDynamicMemStream::size() const
{
    return static_cast<std::int64_t>(m_buffer.size());
}

std::int64_t TDynamicMemStream::position() const
{
    return m_position;
}

std::unique_ptr<TStream> TDynamicMemStream::clone() const
{
    auto copy = std::make_unique<TDynamicMemStream>(m_limit);
    copy->m_buffer.append(m_buffer.begin(), m_buffer.end());
    // Set directly, since the contents appended above leave the new stream's position at 0.
    copy->m_position = m_position;
    return copy;
}

void TDynamicMemStream::takeBuffer(cbuffer<std::uint8_t>& out)
{
    out.swap(m_buffer);
    // After the first swap m_buffer holds what the caller had in `out`; swapping with a temporary
    // discards that and leaves the stream empty.
    cbuffer<std::uint8_t>().swap(m_buffer);
    // The old position would lie past the end of the emptied buffer and break the range the
    // helpers count on.
    m_position = 0;
}

} // namespace ulvo
