#include "ulvo_compoundstreamreader.h"

#include "ulvo_compoundfile.h"

#include <algorithm>
#include <cstring>

namespace ulvo
{
namespace
{

constexpr std::uint64_t kInWindow = CompoundStreamReader::kWindowSize - 1;

} // namespace

CompoundStreamReader::CompoundStreamReader(CompoundFileStream* stream)
    : m_stream(stream), m_window(kWindowSize)
{
}

void CompoundStreamReader::setStream(CompoundFileStream* stream)
{
    m_stream = stream;
    m_position = 0;
    m_valid = 0;
}

std::uint64_t CompoundStreamReader::streamSize() const
{
    return m_stream ? m_stream->size() : 0;
}

bool CompoundStreamReader::refill(std::uint64_t base)
{
    const std::uint64_t size = streamSize();
    m_valid = 0;
    if (base >= size)
        return false;
    const std::uint64_t count = std::min<std::uint64_t>(kWindowSize, size - base);
    if (!m_stream->seek(base) || !m_stream->read(m_window.data(), count))
        return false;
    m_valid = count;
    return true;
}

bool CompoundStreamReader::read(void* dst, std::uint64_t n)
{
    if (n == 0)
        return true;
    std::uint64_t at = m_position & kInWindow;
    auto* out = static_cast<std::uint8_t*>(dst);
    if (at >= m_valid && n >= kWindowSize && readDirect(out, n))
        return true;
    if (at >= m_valid && !refill(m_position & ~kInWindow))
        return false;
    if (at >= m_valid)
        return false;
    for (;;)
    {
        const std::uint64_t k = std::min(n, m_valid - at);
        std::memcpy(out, m_window.data() + at, k);
        out += k;
        m_position += k;
        n -= k;
        if (n == 0)
            break;
        if (n >= kWindowSize && readDirect(out, n))
            return true;
        if (!refill(m_position))
            return false;
        at = 0;
    }
    if ((m_position & kInWindow) == 0)
        m_valid = 0;
    return true;
}

bool CompoundStreamReader::readDirect(std::uint8_t* dst, std::uint64_t n)
{
    // All or nothing: a stream too short leaves the window loop to copy what there is.
    if (!m_stream->seek(m_position) || !m_stream->read(dst, n))
        return false;
    m_position += n;
    m_valid = 0;
    return true;
}

bool CompoundStreamReader::seek(std::uint64_t position)
{
    if (position >= streamSize())
        return false;
    if ((position & ~kInWindow) != (m_position & ~kInWindow))
        m_valid = 0;
    m_position = position;
    return true;
}

void CompoundStreamReader::seekToEnd()
{
    m_position = streamSize();
    m_valid = 0;
}

} // namespace ulvo
