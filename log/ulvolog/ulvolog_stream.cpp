#include "ulvolog_stream.h"

#include "setup_item.h"
#include "ulvolog_record.h"

#include "log_sampleblock.h"

#include "ulvo_exception.h"
#include "ulvo_narrowcast.h"

#include <algorithm>
#include <array>
#include <limits>

namespace ryn
{

namespace
{

constexpr std::uint16_t kTidDataBlock = 135;
constexpr std::uint16_t kTidBurstList = 273;
constexpr std::uint16_t kTidTimeScale = 250;
constexpr std::uint16_t kVidStartTimestamp = 13521;
constexpr std::uint16_t kVidElementSize = 1044;
constexpr std::uint16_t kVidTimestampWidth = 6105;
constexpr std::uint16_t kVidFormatWord = 8058;
constexpr std::uint16_t kVidByteOrder = 10035;
constexpr std::uint16_t kVidElementFormat = 8005;
constexpr std::uint16_t kVidScaleNumerator = 13508;
constexpr std::uint16_t kVidScaleDenominator = 13509;
constexpr std::uint16_t kVidScaleOffsetNumerator = 13510;
constexpr std::uint16_t kVidScaleOffsetDenominator = 13511;
constexpr std::uint64_t kTimestampChunk = 64;

ulvo::Rational streamTickLengthOf(std::uint64_t numerator, std::uint64_t denominator)
{
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (numerator > kMax || denominator > kMax)
        throw ulvo::Exception(L"Invalid tick length");
    return checkedTickLength(
        ulvo::Rational(static_cast<std::int64_t>(numerator), static_cast<std::int64_t>(denominator)));
}

std::int64_t streamAddNs(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        throw ulvo::Exception(L"Timestamp out of range");
    return sum;
}

// The burst after record `index` (-1: before the first), or the end of the data.
struct StreamNextBurst
{
    std::uint64_t index;
    BurstRecord record;
    bool exists;
};

StreamNextBurst streamNextBurst(const BurstList& bursts, std::int64_t index, std::uint64_t elementCount)
{
    const auto next = static_cast<std::uint64_t>(index + 1);
    if (next < bursts.recordCount())
        return {next, bursts.record(next), true};
    return {next, BurstRecord{0, elementCount}, false};
}

} // namespace

UlvoLogTimestampStream::UlvoLogTimestampStream(BL5_Item item) : m_item(item)
{
    const BL5_Item scale = BL5_getItem(item, kTidTimeScale, 0);
    if (kps::Item::isAttached(scale))
    {
        m_scale.numerator = kps::Item::valueOr<std::uint64_t>(scale, kVidScaleNumerator, 1);
        m_scale.denominator = kps::Item::valueOr<std::uint64_t>(scale, kVidScaleDenominator, 1);
        m_scale.offsetNumerator = kps::Item::valueOr<std::uint64_t>(scale, kVidScaleOffsetNumerator, 0);
        m_scale.offsetDenominator = kps::Item::valueOr<std::uint64_t>(scale, kVidScaleOffsetDenominator, 1);
    }
    m_bursts = BurstList(BL5_getItem(item, kTidBurstList, 0),
                         streamTickLengthOf(m_scale.numerator, m_scale.denominator),
                         kps::Item::valueOr<std::uint64_t>(item, kVidStartTimestamp, 0));
    m_data = UlvoLogDataBlock(BL5_getItem(item, kTidDataBlock, 0),
                              kps::Item::valueOr<std::uint8_t>(item, kVidTimestampWidth, 4));
}

std::uint64_t UlvoLogTimestampStream::storedValue(std::uint64_t index) const
{
    std::uint64_t value = 0;
    std::array<std::uint8_t, 8> bytes{};
    m_data.read(index, 1, bytes.data());
    for (std::uint32_t b = 0; b < m_data.elementSize(); ++b)
        value |= std::uint64_t(bytes[b]) << (8 * b);
    return value;
}

bool UlvoLogTimestampStream::readTimes(std::int64_t* destination, std::uint64_t first,
                                       std::uint64_t count) const
{
    const std::uint32_t width = m_data.elementSize();
    if (width < 1 || width > 8)
        return false;
    const BurstList::Found found = m_bursts.findByOffset(first);
    std::uint64_t base = found.second.timestamp;
    StreamNextBurst next = streamNextBurst(m_bursts, found.first, m_data.elementCount());
    std::array<std::uint8_t, kTimestampChunk * 8> chunk{};
    for (std::uint64_t done = 0; done < count;)
    {
        const std::uint64_t n = std::min(kTimestampChunk, count - done);
        m_data.read(first + done, n, chunk.data());
        for (std::uint64_t k = 0; k < n; ++k, ++done)
        {
            std::uint64_t element = 0;
            for (std::uint32_t b = 0; b < width; ++b)
                element |= std::uint64_t(chunk[k * width + b]) << (8 * b);
            destination[done] = m_bursts.ticksToNs(UlvoTicks(element) + base);
            if (next.exists && first + done + 1 >= next.record.offset)
            {
                base = next.record.timestamp;
                next =
                    streamNextBurst(m_bursts, static_cast<std::int64_t>(next.index), m_data.elementCount());
            }
        }
    }
    return true;
}

std::pair<bool, std::int64_t> UlvoLogTimestampStream::timeOfIndex(std::uint64_t index) const
{
    std::int64_t time = 0;
    if (index < m_data.elementCount())
        return {readTimes(&time, index, 1), time};
    if (m_data.elementCount() != 0)
        readTimes(&time, m_data.elementCount() - 1, 1);
    return {false, time};
}

UlvoIndexAnswer UlvoLogTimestampStream::indexOfTime(std::int64_t time) const
{
    const std::uint32_t width = m_data.elementSize();
    if (width < 1 || width > 8)
        return {};
    const UlvoSignedTicks ticks = m_bursts.nsToTicks(time);
    const BurstList::Found found = m_bursts.findByTime(ticks);
    const BurstRecord burst = found.second;
    const std::uint64_t end = std::min<std::uint64_t>(
        streamNextBurst(m_bursts, found.first, m_data.elementCount()).record.offset, m_data.elementCount());
    const std::uint64_t widthMask = width == 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * width)) - 1;
    const std::uint64_t target = static_cast<std::uint64_t>(ticks - burst.timestamp) & widthMask;
    std::uint64_t low = std::min(burst.offset, end);
    std::uint64_t high = end;
    while (low < high)
    {
        const std::uint64_t mid = low + (high - low) / 2;
        if (storedValue(mid) < target)
            low = mid + 1;
        else
            high = mid;
    }
    if (low == end)
        return {false, end};
    // A sample at exactly that time is the answer, as for fixed-rate streams.
    if (storedValue(low) == target)
        return {true, low};
    if (low == burst.offset)
        return {};
    return {true, low - 1};
}

UlvoLogStream::UlvoLogStream(BL5_Item item, const UlvoLogRecord& record, const ulvo::Rational& resolution)
    : m_rate(record.rate()), m_periodTicks(record.periodTicks()), m_item(item),
      m_bursts(BL5_getItem(item, kTidBurstList, 0), resolution,
               kps::Item::valueOr<std::uint64_t>(item, kVidStartTimestamp, 0)),
      m_record(&record),
      m_data(BL5_getItem(item, kTidDataBlock, 0), kps::Item::valueOr<std::uint16_t>(item, kVidElementSize, 0)),
      m_formatWord(kps::Item::valueOr<std::uint16_t>(item, kVidFormatWord, 0)),
      m_byteOrder(static_cast<std::uint8_t>(kps::Item::valueOr<std::uint32_t>(item, kVidByteOrder, 0))),
      m_elementFormat(kps::Item::valueOr<std::uint16_t>(item, kVidElementFormat, 0))
{
}

bool UlvoLogStream::isVariableRate() const
{
    return m_rate.kind() == LogRate::Kind::Variable;
}

std::uint64_t UlvoLogStream::readSamples(SampleBlock& block, std::uint64_t& position,
                                         std::uint64_t destination) const
{
    const std::uint64_t p = ulvo::narrow_cast<std::uint32_t>(position);
    const std::uint64_t total = m_data.elementCount();
    if (destination >= block.count || p >= total)
        return 0;
    const bool wantTimes = !block.times.empty();
    const bool wantRaw = !block.rawBytes.empty();
    const std::uint64_t size = m_data.elementSize();
    if (wantRaw && block.stride() != size)
        throw ulvo::Exception(L"Sample size does not match the stored element size");
    std::uint64_t n = std::min(block.count - destination, total - p);
    if (wantTimes)
        n = std::min<std::uint64_t>(n,
                                    block.times.size() > destination ? block.times.size() - destination : 0);
    if (wantRaw)
        n = std::min<std::uint64_t>(
            n, block.rawBytes.size() / size > destination ? block.rawBytes.size() / size - destination : 0);
    if (n == 0)
        return 0;
    if (wantTimes)
    {
        if (!isVariableRate())
            fillTimes(block.times.data() + destination, p, n);
        else if (const UlvoLogTimestampStream* timestamps = m_record->timestampStream())
            timestamps->readTimes(block.times.data() + destination, p, n);
    }
    if (wantRaw)
        m_data.read(p, n, block.rawBytes.data() + destination * size);
    position = p + n;
    return n;
}

void UlvoLogStream::fillTimes(std::int64_t* destination, std::uint64_t first, std::uint64_t count) const
{
    const BurstList::Found found = m_bursts.findByOffset(first);
    const BurstRecord burst = found.second;
    StreamNextBurst next = streamNextBurst(m_bursts, found.first, m_data.elementCount());
    if (!ulvoTicksAreWholeNs(m_periodTicks, m_bursts.tickLength()))
        throw ulvo::Exception(L"Sampling interval can't be represented by internal Timestamp");
    const std::int64_t step = m_bursts.ticksToNs(m_periodTicks);
    std::int64_t time =
        first > burst.offset
            ? m_bursts.ticksToNs(ulvoTickAt(first - burst.offset, m_periodTicks, burst.timestamp))
            : m_bursts.ticksToNs(burst.timestamp);
    for (std::uint64_t k = 0; k < count; ++k)
    {
        destination[k] = time;
        if (next.exists && first + k + 1 >= next.record.offset)
        {
            time = m_bursts.ticksToNs(next.record.timestamp);
            next = streamNextBurst(m_bursts, static_cast<std::int64_t>(next.index), m_data.elementCount());
        }
        else if (k + 1 < count)
        {
            time = streamAddNs(time, step);
        }
    }
}

std::pair<bool, std::int64_t> UlvoLogStream::timeOfIndex(std::uint64_t index) const
{
    if (isVariableRate())
    {
        const UlvoLogTimestampStream* timestamps = m_record->timestampStream();
        return timestamps ? timestamps->timeOfIndex(index) : std::pair<bool, std::int64_t>{false, 0};
    }
    const BurstRecord burst = m_bursts.recordForIndex(index);
    if (index == burst.offset)
        return {true, m_bursts.ticksToNs(burst.timestamp)};
    // Samples before the first burst have no time; an unsigned difference would wrap.
    if (index < burst.offset || index > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return {false, 0};
    return {true, m_bursts.ticksToNs(ulvoTickAt(index - burst.offset, m_periodTicks, burst.timestamp))};
}

UlvoIndexAnswer UlvoLogStream::indexOfTime(std::int64_t time) const
{
    if (isVariableRate())
    {
        const UlvoLogTimestampStream* timestamps = m_record->timestampStream();
        return timestamps ? timestamps->indexOfTime(time) : UlvoIndexAnswer{};
    }
    const UlvoSignedTicks ticks = m_bursts.nsToTicks(time);
    const BurstList::Found found = m_bursts.findByTime(ticks);
    const BurstRecord burst = found.second;
    const std::uint64_t count = m_data.elementCount();
    const std::uint64_t end = streamNextBurst(m_bursts, found.first, count).record.offset;
    if (ticks == static_cast<UlvoSignedTicks>(burst.timestamp))
        return {true, burst.offset};
    if (m_periodTicks == 0)
        return {};
    const UlvoSignedTicks steps = (ticks - static_cast<UlvoSignedTicks>(burst.timestamp)) / m_periodTicks;
    if (steps < 0 || steps >= static_cast<UlvoSignedTicks>(count))
        return {};
    std::uint64_t index = static_cast<std::uint64_t>(steps) + burst.offset;
    if (index >= end)
        index = burst.offset >= end ? end : end - 1;
    return {true, index};
}

} // namespace ryn
