#include "vmf_channel.h"

#include <cmath>

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cstring>

namespace ryn::vmf
{

ItemPath itemPath(BL5_Item item)
{
    ItemPath path;
    while (item)
    {
        std::int32_t index = 0;
        const std::uint16_t type = BL5_getTid(item, &index);
        if (type == 0)
            break;
        path.emplace_back(type, index);
        item = BL5_getParent(item);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

BL5_Item resolvePath(BL5_Session session, const ItemPath& path)
{
    BL5_Item item = session ? BL5_getRoot(session) : nullptr;
    for (const auto& [type, index] : path)
    {
        if (!item)
            return nullptr;
        item = BL5_getItem(item, type, index);
    }
    return item;
}

std::uint64_t Source::sampleCount() const
{
    const std::uint32_t size = sampleSize();
    return size ? length / size : 0;
}

void Source::readBytes(BL5_Stream stream, std::uint64_t offset, void* destination, std::size_t size) const
{
    if (size == 0)
        return;
    if (offset > length || size > length - offset || !hasData())
    {
        std::memset(destination, 0, size);
        if (!hasData() || offset >= length)
            return;
        size = static_cast<std::size_t>(length - offset);
    }
    if (data)
    {
        std::memcpy(destination, data + offset, size);
        return;
    }
    const int result = stream ? BL5_readStream(stream, handle, offset, destination, size)
                              : BL5_readValue(session, handle, offset, destination, size);
    if (result != BL5_OK)
        throw ulvo::Exception(ulvo::String(BL5_lastErrorString(session)));
}

void Source::readSamples(std::uint64_t first, std::uint64_t count, std::vector<std::uint8_t>& out) const
{
    const std::uint32_t size = sampleSize();
    out.resize(static_cast<std::size_t>(count * size));
    readBytes(nullptr, first * size, out.data(), out.size());
}

bool Source::loadData()
{
    if (data || !handle)
        return data != nullptr;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (!bytes.empty() && BL5_readValue(session, handle, 0, bytes.data(), bytes.size()) != BL5_OK)
        return false;
    buffer = std::move(bytes);
    data = buffer.data();
    return true;
}

void Source::releaseData()
{
    if (dataInBuffer())
        data = nullptr;
    buffer.clear();
    buffer.shrink_to_fit();
}

TimeSource::TimeSource(LogChannelInfo::Ptr definition) : Channel(std::move(definition)) {}

namespace
{

std::int64_t clampedStamp(long double value)
{
    if (!(value < 0x1p63L))
        return INT64_MAX;
    if (!(value > -0x1p63L))
        return INT64_MIN;
    return static_cast<std::int64_t>(value);
}

// Truncated toward zero: raw × scale + offset, exactly while the terms fit in 128 bits; a file's
// extreme factors fall back to long double rather than overflow.
std::int64_t vmfStampNs(std::uint64_t raw, const ulvo::Rational& scale, const ulvo::Rational& offset)
{
    const __int128 denominator = static_cast<__int128>(scale.denominator()) * offset.denominator();
    if (denominator == 0)
        return 0;
    const long double scaled = static_cast<long double>(raw) * scale.numerator() * offset.denominator();
    const long double shifted = static_cast<long double>(offset.numerator()) * scale.denominator();
    if (!(std::fabs(scaled) < 0x1p125L) || !(std::fabs(shifted) < 0x1p125L))
        return clampedStamp((scaled + shifted) / static_cast<long double>(denominator));
    const __int128 numerator = static_cast<__int128>(raw) * scale.numerator() * offset.denominator() +
                               static_cast<__int128>(offset.numerator()) * scale.denominator();
    const __int128 value = numerator / denominator;
    if (value > INT64_MAX)
        return INT64_MAX;
    if (value < INT64_MIN)
        return INT64_MIN;
    return static_cast<std::int64_t>(value);
}

} // namespace

void TimeSource::readTimes(BL5_Stream stream, std::uint64_t first, std::uint64_t count,
                           std::int64_t* out) const
{
    if (rawSize < 1 || rawSize > 8)
        throw ulvo::Exception(ulvo::translate("TimeSource: Invalid sample size"));
    if (count == 0)
        return;
    // Raw stamps go into the tail and widen in place from the front.
    auto* bytes = reinterpret_cast<std::uint8_t*>(out);
    std::uint8_t* tail = bytes + count * 8 - count * rawSize;
    raw->readBytes(stream, first * rawSize, tail, static_cast<std::size_t>(count * rawSize));
    for (std::uint64_t k = 0; k < count; ++k)
    {
        std::uint64_t value = 0;
        for (std::uint32_t b = 0; b < rawSize; ++b)
            value |= static_cast<std::uint64_t>(tail[k * rawSize + b]) << (8 * b);
        out[k] = vmfStampNs(value, scaleNs, offsetNs);
    }
}

std::int64_t TimeSource::timeOfIndex(BL5_Stream stream, std::uint64_t index) const
{
    const std::uint64_t n = sampleCount();
    if (n == 0)
        return 0;
    std::int64_t time = 0;
    readTimes(stream, std::min(index, n - 1), 1, &time);
    return time;
}

bool TimeSource::indexOfTime(BL5_Stream stream, std::int64_t time, std::uint64_t& index) const
{
    const std::uint64_t n = sampleCount();
    if (n == 0)
        return false;
    std::uint64_t low = 0;
    std::uint64_t high = n;
    while (low < high)
    {
        const std::uint64_t middle = low + (high - low) / 2;
        if (timeOfIndex(stream, middle) < time)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == n)
        index = n - 1;
    else
        index = low > 0 && timeOfIndex(stream, low) > time ? low - 1 : low;
    return true;
}

Source* Output::dataSource()
{
    if (!m_resolved)
    {
        m_resolved = true;
        m_dataSource = nullptr;
        Channel* node = base.get();
        for (int depth = 0; node && depth < LogChannelInfo::kMaxChainDepth; ++depth)
        {
            if (Source* source = node->asSource())
            {
                m_dataSource = source;
                break;
            }
            Output* output = node->asOutput();
            node = output ? output->base.get() : nullptr;
        }
    }
    return m_dataSource;
}

BL5_Item Output::item(BL5_Session session) const
{
    return session && info->storageBookmark >= 0 ? BL5_getBookmark(session, info->storageBookmark) : nullptr;
}

} // namespace ryn::vmf
