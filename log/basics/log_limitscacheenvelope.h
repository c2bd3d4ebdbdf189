#pragma once
// A channel envelope read in place from a limits cache file mapped read-only: a long log's
// megabytes of entries need neither a fresh vector nor a copy into one at open.
#include "log_limitstatistics.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ryn
{

// A file mapped read-only, whole; unmapped when its last holder lets it go.
struct LimitsCacheMapping
{
    LimitsCacheMapping(const std::uint8_t* bytes, std::size_t size) : bytes(bytes), size(size) {}
    ~LimitsCacheMapping();
    LimitsCacheMapping(const LimitsCacheMapping&) = delete;
    LimitsCacheMapping& operator=(const LimitsCacheMapping&) = delete;

    const std::uint8_t* const bytes;
    const std::size_t size;
};

class LimitsCacheEnvelope
{
public:
    LimitsCacheEnvelope() = default;
    // `count` entries at `entries`, which lie inside the mapping.
    LimitsCacheEnvelope(std::shared_ptr<const LimitsCacheMapping> mapping, const std::uint8_t* entries,
                        std::size_t count);
    LimitsCacheEnvelope(const LimitsCacheEnvelope&) = default;
    LimitsCacheEnvelope& operator=(const LimitsCacheEnvelope&) = default;
    // The moved-from envelope is left empty.
    LimitsCacheEnvelope(LimitsCacheEnvelope&& other) noexcept;
    LimitsCacheEnvelope& operator=(LimitsCacheEnvelope&& other) noexcept;

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // Copies entries first to first + count - 1, which must lie inside; false, with `out` left
    // undefined, when the file was cut short under the mapping.
    bool copy(std::size_t first, std::size_t count, EnvelopeEntry* out) const;
    // Every entry; empty when the file was cut short under the mapping.
    std::vector<EnvelopeEntry> toVector() const;
    void clear();

private:
    std::shared_ptr<const LimitsCacheMapping> m_mapping;
    const std::uint8_t* m_entries = nullptr;
    std::size_t m_count = 0;
};

} // namespace ryn
