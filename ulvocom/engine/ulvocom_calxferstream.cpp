#include "ulvocom_calxferstream.h"

#include "ulvocom_ort.h"
#include "ulvocom_region.h"

#include <algorithm>

namespace ulvocom::comms
{
namespace
{
// Kinds 5 and 8 and above are not part of the calibration the ECU transfers.
bool transfers(const Region& region)
{
    const std::uint32_t kind = region.memoryType();
    return region.isEnabled() && kind <= 7 && kind != 5;
}

// Keeps the stored byte states.
constexpr std::uint8_t kKeepStates = 31;
} // namespace

CalXferStream::CalXferStream(ICalibration* calibration) : m_calibration(calibration) {}

std::uint64_t CalXferStream::size() const
{
    const Ort* definition = m_calibration->definition();
    std::uint64_t total = 0;
    if (definition)
        for (const auto& region : definition->regions())
            total += region->size();
    return total;
}

std::optional<EcuDataRef> CalXferStream::nextChunk(std::int32_t& index, std::uint64_t& position) const
{
    const Ort* definition = m_calibration->definition();
    if (!definition)
        return std::nullopt;
    const auto& regions = definition->regions();
    while (index >= 0 && std::size_t(index) < regions.size() &&
           (!transfers(*regions[std::size_t(index)]) || regions[std::size_t(index)]->size() <= position))
    {
        position = 0;
        ++index;
    }
    if (index < 0 || std::size_t(index) >= regions.size())
        return std::nullopt;
    const Region& region = *regions[std::size_t(index)];
    const std::uint64_t remainder = region.size() - position;
    EcuDataRef chunk = region.start();
    chunk.address = static_cast<std::int32_t>(static_cast<std::uint32_t>(region.start().address) + position);
    chunk.byteCount = static_cast<std::uint32_t>(remainder);
    // The body first; the tail (the checksum at the end) follows as a chunk of its own.
    const std::uint32_t tail = region.end().byteCount;
    if (region.checksumType() != Region::kChecksumDiscontinuous && tail < remainder)
        chunk.byteCount -= tail;
    return chunk;
}

std::uint32_t CalXferStream::readBlock(ByteBuffer& buffer, std::uint32_t length, std::uint8_t fill)
{
    buffer.resize(length);
    std::uint32_t done = 0;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> states;
    while (done < length)
    {
        const auto chunk = nextChunk();
        if (!chunk)
            break;
        const std::uint32_t take = std::min(length - done, chunk->byteCount);
        bytes.clear();
        m_calibration->readBytes({chunk->address, take, chunk->page}, bytes, states);
        bytes.resize(take);
        std::copy(bytes.begin(), bytes.end(), buffer.begin() + done);
        m_position += take;
        done += take;
    }
    std::fill(buffer.begin() + done, buffer.end(), fill);
    return done;
}

void CalXferStream::write(const std::uint8_t* bytes, std::uint32_t length)
{
    std::uint32_t done = 0;
    while (done < length)
    {
        const auto chunk = nextChunk();
        if (!chunk)
            break;
        const std::uint32_t take = std::min(length - done, chunk->byteCount);
        m_calibration->writeBytes({chunk->address, take, chunk->page},
                                  std::vector<std::uint8_t>(bytes + done, bytes + done + take), kKeepStates,
                                  0);
        m_position += take;
        done += take;
    }
}

std::optional<EcuDataRef> CalXferStream::nextReference(std::uint32_t most)
{
    auto chunk = nextChunk();
    if (!chunk)
        return std::nullopt;
    if (most > 0)
        chunk->byteCount = std::min(chunk->byteCount, most);
    m_position += chunk->byteCount;
    return chunk;
}

std::uint64_t CalXferStream::walkedBytes() const
{
    std::int32_t index = 0;
    std::uint64_t position = 0;
    std::uint64_t total = 0;
    while (const auto chunk = nextChunk(index, position))
    {
        total += chunk->byteCount;
        position += chunk->byteCount;
    }
    return total;
}

bool CalXferStream::hasMore() const
{
    std::int32_t index = m_region;
    std::uint64_t position = m_position;
    return nextChunk(index, position).has_value();
}

} // namespace ulvocom::comms
