/*
 * Keeps the range of a memory block and turns the checksum in its last bytes into a number and
 * back. setRange stores start and end, then makeLayout derives m_order and m_mask from the
 * checksum width and the endian mode; valueFromRaw and rawFromValue depend on both, so the layout
 * has to be made again when width or mode changes. Range checks use 64-bit ends, which exposes a
 * size that wrapped in the 32-bit m_size.
 */
#include "ulvocom_region.h"

#include "ulvocom_icalibration.h"
#include "ulvocom_ort.h"

namespace ulvocom
{

Region::Region(Ort* owner, const ulvo::String& name) : OrtItem(owner, name)
{
    makeLayout();
}

void Region::accept(ulvo::Visitor& visitor)
{
    if (!ulvo::visitAs<Region>(visitor, *this))
        OrtItem::accept(visitor);
}

OrtItem* Region::getDependency(int index, ICalibration* calibration) const
{
    return index == 0 ? OrtItem::getDependency(0, calibration) : nullptr;
}

EcuDataRef Region::elementDataRef(const Dimensions& cell, ICalibration*) const
{
    EcuDataRef ref = m_start;
    const std::uint32_t index = cell.count() > 0 ? cell[0] : 0;
    // Unsigned arithmetic lets the address wrap without signed overflow. Start 0x1000 with
    // byteCount 1 and cell 5 gives 0x1005.
    ref.address = static_cast<std::int32_t>(static_cast<std::uint32_t>(ref.address) + index * ref.byteCount);
    return ref;
}

void Region::setRange(const EcuDataRef& start, const EcuDataRef& end)
{
    m_start = start;
    m_end = end;
    // Kept modulo 2^32 as the files store it; isWellFormed refuses the wrapped sizes.
    m_size = static_cast<std::uint32_t>(endAddress() - m_start.start());
    makeLayout();
}

void Region::setSized(const EcuDataRef& start, std::uint32_t size, std::uint32_t checksumBytes)
{
    // Start 0x8000, size 0x100 and 2 checksum bytes put the checksum at 0x80FE; setRange then gets
    // 0x8100 - 0x8000 = 0x100 back as the size.
    const auto endAddress = static_cast<std::uint32_t>(start.address) + size - checksumBytes;
    setRange({start.address, 1, start.page},
             {static_cast<std::int32_t>(endAddress), checksumBytes, start.page});
}

void Region::assignLegacy(std::uint32_t size, const EcuDataRef& start, const EcuDataRef& checksumSource,
                          const ulvo::String& name, std::uint8_t memoryType)
{
    setName(name);
    m_size = size;
    m_start = {start.address, 1, start.page};
    m_end = {static_cast<std::int32_t>(static_cast<std::uint32_t>(start.address) + size - 1), 1, start.page};
    m_checksumSource = checksumSource;
    m_memoryType = memoryType;
    m_checksumType = kChecksumZero;
}

bool Region::isWellFormed() const
{
    if (!m_start.hasAddress() || m_end.byteCount == 0 || m_end.byteCount > 8)
        return false;
    if (!m_end.hasAddress() || m_end.page != m_start.page || m_end.start() < m_start.start())
        return false;
    // The end is known to lie at or after the start here, so the difference cannot go below zero.
    // An end of exactly 2^32 still passes.
    const std::uint64_t size = endAddress() - m_start.start();
    return endAddress() <= (std::uint64_t{1} << 32) && size <= kMaxRegionSize && size == m_size;
}

bool Region::areWellFormed(const std::vector<const Region*>& regions)
{
    std::uint64_t total = 0;
    for (const Region* region : regions)
    {
        if (!region->isWellFormed())
            return false;
        total += region->size();
    }
    return total <= kMaxTotalSize;
}

bool Region::contains(std::uint32_t address) const
{
    return m_size != 0 && m_start.hasAddress() && m_start.start() <= address && address < endAddress();
}

std::uint32_t Region::effectiveEndianMode() const
{
    // Mode 0 defers to the owner's default, and to mode 1 without an owner.
    if (m_endianMode != 0)
        return m_endianMode;
    return owner() ? owner()->defaultEndianMode() : 1;
}

void Region::makeLayout()
{
    const std::uint32_t n = m_end.byteCount;
    // Any other width leaves the previous order and mask in place.
    if (n == 0 || n > 8)
        return;
    m_order = endianByteOrder(static_cast<int>(effectiveEndianMode()), static_cast<int>(n));
    // Width 2 gives 0xFFFF. Width 8 is handled apart because shifting a 64-bit value by 64 is
    // undefined.
    m_mask = n == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
}

Var Region::valueFromRaw(const EcuRaw& raw) const
{
    std::uint64_t value = 0;
    for (std::uint32_t i = 0; i < 8; ++i)
        if (m_order[i] < 8 && m_order[i] < raw.count)
            value |= std::uint64_t{raw.bytes[m_order[i]]} << (8 * i);
    return Var(value & m_mask, std::min<std::uint32_t>(m_end.byteCount, 8));
}

EcuRaw Region::rawFromValue(const Var& value) const
{
    EcuRaw raw(m_end.byteCount);
    // Bits above the checksum width are dropped: 0x12345 in 2 bytes is stored as 0x2345.
    const std::uint64_t bits = value.payload() & m_mask;
    for (std::uint32_t i = 0; i < 8; ++i)
        if (m_order[i] < raw.count)
            raw.bytes[m_order[i]] = static_cast<std::uint8_t>(bits >> (8 * i));
    return raw;
}

Var Region::storedChecksum(ICalibration* calibration) const
{
    ICalibration* context = resolve(calibration);
    if (!context || !m_end.hasAddress())
        return {};
    return valueFromRaw(context->readRaw(m_end));
}

bool Region::setStoredChecksum(const Var& value, ICalibration* calibration) const
{
    ICalibration* context = resolve(calibration);
    if (!context || !m_end.hasAddress())
        return false;
    return context->writeRawMasked(m_end, rawFromValue(value), EcuRaw(), 31, 1);
}

} // namespace ulvocom
