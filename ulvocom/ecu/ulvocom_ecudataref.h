#pragma once
// A place in ECU memory: an address, a byte count and a page (the high part of the location).
#include <cstdint>
#include <tuple>

namespace ulvocom
{

struct EcuDataRef
{
    static constexpr std::int32_t kNoAddress = -1;

    // -1 names no memory.
    std::int32_t address = kNoAddress;
    std::uint32_t byteCount = 0;
    std::uint16_t page = 0;

    bool hasAddress() const { return address != kNoAddress; }
    // The address as the unsigned number the ECU sees.
    std::uint64_t start() const { return static_cast<std::uint32_t>(address); }
    // One past the last byte.
    std::uint64_t end() const { return start() + byteCount; }

    bool operator==(const EcuDataRef&) const = default;
    // By page, then address, then byte count.
    friend bool operator<(const EcuDataRef& a, const EcuDataRef& b)
    {
        return std::tie(a.page, a.address, a.byteCount) < std::tie(b.page, b.address, b.byteCount);
    }
};

// Whether two references share a byte: never across pages, for an empty one or one without memory.
inline bool sharesBytes(const EcuDataRef& a, const EcuDataRef& b)
{
    if (a.page != b.page || a.byteCount == 0 || b.byteCount == 0 || !a.hasAddress() || !b.hasAddress())
        return false;
    return a.start() < b.end() && b.start() < a.end();
}

// One changed range of a calibration.
struct ChangeDetail
{
    EcuDataRef ref;
    bool operator==(const ChangeDetail&) const = default;
};

} // namespace ulvocom
