/*
 * Gives access to envelope entries inside a mapped cache file and ties the mapping's lifetime to
 * its users. Copies of an envelope share one mapping, and the last holder's release unmaps it.
 * Entries leave only through copy, which guards the read; toVector builds on it.
 */
#include "log_limitscacheenvelope.h"

#include "ulvo_mappedread.h"

#include <cstring>
#include <sys/mman.h>
#include <utility>

namespace ryn
{

LimitsCacheMapping::~LimitsCacheMapping()
{
    ::munmap(const_cast<std::uint8_t*>(bytes), size);
}

LimitsCacheEnvelope::LimitsCacheEnvelope(std::shared_ptr<const LimitsCacheMapping> mapping,
                                         const std::uint8_t* entries, std::size_t count)
    : m_mapping(std::move(mapping)), m_entries(entries), m_count(count)
{
}

// The pointer and count are reset by hand, since a defaulted move would leave them set without a
// mapping behind them.
LimitsCacheEnvelope::LimitsCacheEnvelope(LimitsCacheEnvelope&& other) noexcept
    : m_mapping(std::move(other.m_mapping)), m_entries(std::exchange(other.m_entries, nullptr)),
      m_count(std::exchange(other.m_count, 0))
{
}

LimitsCacheEnvelope& LimitsCacheEnvelope::operator=(LimitsCacheEnvelope&& other) noexcept
{
    m_mapping = std::move(other.m_mapping);
    m_entries = std::exchange(other.m_entries, nullptr);
    m_count = std::exchange(other.m_count, 0);
    return *this;
}

bool LimitsCacheEnvelope::copy(std::size_t first, std::size_t count, EnvelopeEntry* out) const
{
    // Returns before forming a pointer, as an empty envelope has no entries to point at.
    if (count == 0)
        return true;
    // The entries may lie unaligned in the file: copied as bytes.
    const std::uint8_t* from = m_entries + first * sizeof(EnvelopeEntry);
    const std::size_t bytes = count * sizeof(EnvelopeEntry);
    auto read = [&] { std::memcpy(out, from, bytes); };
    return ulvo::runMappedRead(
        from, bytes, [](void* context) { (*static_cast<decltype(read)*>(context))(); }, &read);
}

std::vector<EnvelopeEntry> LimitsCacheEnvelope::toVector() const
{
    std::vector<EnvelopeEntry> entries(m_count);
    // A partial copy is dropped whole.
    if (!copy(0, m_count, entries.data()))
        entries.clear();
    return entries;
}

void LimitsCacheEnvelope::clear()
{
    m_mapping.reset();
    m_entries = nullptr;
    m_count = 0;
}

} // namespace ryn
