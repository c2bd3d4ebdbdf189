#pragma once
// A sorted set of ECU memory ranges that never overlap or touch, for gathering the memory of
// items with everything they depend on and asking whether a range concerns it.
#include "ulvocom_ecudataref.h"

#include <cstdint>
#include <vector>

namespace ulvocom
{

class MetaObject;

class MemoryRangeSet
{
public:
    struct Range
    {
        std::uint64_t key = 0;
        std::uint64_t length = 0;

        std::uint64_t end() const { return key + length; }
        std::uint16_t page() const { return static_cast<std::uint16_t>(key >> 48); }
        std::uint32_t address() const { return static_cast<std::uint32_t>(key); }
        bool operator==(const Range&) const = default;
    };

    // A reference without an address or bytes adds nothing.
    void insert(const EcuDataRef& ref);
    void remove(const EcuDataRef& ref);
    bool intersects(const EcuDataRef& ref) const;
    // The item's memory and, depth first, that of its dependencies; null adds nothing.
    void addItem(const MetaObject* item);

    const std::vector<Range>& ranges() const { return m_ranges; }
    bool empty() const { return m_ranges.empty(); }

    // The page above the address, so that ranges of different pages never meet; ends are
    // computed in 64 bits.
    static Range rangeOf(const EcuDataRef& ref);

private:
    void addItem(const MetaObject* item, std::vector<const MetaObject*>& seen);

    std::vector<Range> m_ranges;
};

} // namespace ulvocom
