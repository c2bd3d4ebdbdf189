/*
 * Keeps values by sample index in two caches, one for argument values and one for sparse
 * checkpoints. Callers use signed indexes and the caches unsigned ones, so lookups turn a negative
 * index away before the cast would make it a huge position. The searches for an earlier sample
 * answer -1 when there is none.
 */
#include "maths_callsitestate.h"

#include <algorithm>
#include <bit>

namespace ryn
{

namespace
{

// The values the machine caches are always 64-bit reals.
constexpr std::uint8_t kCallSiteReal = 0x48;

} // namespace

CallSiteCaches::CallSiteCaches()
    : m_arguments(4096 / sizeof(TypedSample)), m_checkpoints(4096 / sizeof(double))
{
}

void CallSiteCaches::prepareArguments(std::int64_t sampleCount)
{
    // Only an empty cache is resized, so later calls at the same site keep the stored values; a
    // count of 0 still gets one element.
    if (m_arguments.ranges().empty())
        m_arguments.resize(static_cast<std::uint64_t>(std::max<std::int64_t>(sampleCount, 1)));
}

void CallSiteCaches::prepareCheckpoints(std::int64_t sampleCount)
{
    if (m_checkpoints.inner().ranges().empty())
        m_checkpoints.resize(static_cast<std::uint64_t>(std::max<std::int64_t>(sampleCount, 1)));
}

bool CallSiteCaches::argument(std::int64_t index, double& value) const
{
    TypedSample sample;
    if (index < 0 || !m_arguments.readOne(static_cast<std::uint64_t>(index), sample))
        return false;
    value = sample.type == kCallSiteReal ? std::bit_cast<double>(sample.payload()) : sample.toDouble();
    return true;
}

void CallSiteCaches::storeArgument(std::int64_t index, double value)
{
    if (index >= 0)
        m_arguments.write(static_cast<std::uint64_t>(index),
                          TypedSample(kCallSiteReal, std::bit_cast<std::uint64_t>(value)));
}

std::int64_t CallSiteCaches::lastArgumentBefore(std::int64_t index) const
{
    return index <= 0 ? -1 : m_arguments.lastCachedBefore(static_cast<std::uint64_t>(index));
}

bool CallSiteCaches::checkpoint(std::int64_t index, double& value) const
{
    return index >= 0 && m_checkpoints.get(static_cast<std::uint64_t>(index), value);
}

void CallSiteCaches::storeCheckpoint(std::int64_t index, double value)
{
    // Has no check of its own: offerCheckpoint lets through only multiples of 128 from 0 up, so
    // 256 is stored and 300 (300 & 127 = 44) is not.
    m_checkpoints.set(static_cast<std::uint64_t>(index), value);
}

std::int64_t CallSiteCaches::lastCheckpointBefore(std::int64_t index) const
{
    return index <= 0 ? -1 : m_checkpoints.lastCheckpointBefore(static_cast<std::uint64_t>(index));
}

} // namespace ryn
