#include "ulvocom_regionchecksum.h"

#include "ulvocom_calibration.h"
#include "ulvocom_ort.h"
#include "ulvocom_region.h"

#include "ulvo_crc16.h"
#include "ulvo_exception.h"

namespace ulvocom
{

namespace
{

std::uint32_t sumWords(const std::uint8_t* bytes, std::uint32_t count, bool bigEndian)
{
    std::uint32_t sum = 0;
    const std::uint32_t even = count & ~1u;
    if (bigEndian)
        for (std::uint32_t i = 0; i < even; i += 2)
            sum += std::uint32_t{bytes[i]} << 8 | bytes[i + 1];
    else
        for (std::uint32_t i = 0; i < even; i += 2)
            sum += std::uint32_t{bytes[i + 1]} << 8 | bytes[i];
    return sum;
}

std::uint32_t sumBytes(const std::uint8_t* bytes, std::uint32_t count)
{
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < count; ++i)
        sum += bytes[i];
    return sum;
}

} // namespace

bool RegionChecksumSequence::hasChecksum(const Ort& definition, int region)
{
    const Region* found = definition.region(region);
    if (!found)
        return false;
    const std::uint32_t kind = found->checksumType();
    return kind != Region::kChecksumDiscontinuous && kind != Region::kNoChecksum &&
           found->end().byteCount != 0 && found->end().hasAddress();
}

RegionChecksumSequence::RegionChecksumSequence(const Ort& definition, int region)
    : m_definition(definition), m_cursor(region - 1), m_first(region), m_last(region)
{
    if (region < 0 || static_cast<std::uint32_t>(region) >= definition.regionCount())
        throw ulvo::Exception(L"RegionChecksumSequence: Invalid region index");
    if (!hasChecksum(definition, region))
        throw ulvo::Exception(L"RegionChecksumSequence: Region does not have a checksum");
    const Region& last = *definition.region(region);
    m_kind = last.checksumType();
    if (m_kind != kAdditive && m_kind != kCrc16)
        throw ulvo::Exception(L"RegionChecksumSequence: Checksum type not handled");
    m_width = last.end().byteCount;
    m_byteOrder = last.endianMode() != 0 ? last.endianMode() : definition.defaultEndianMode();
    m_value = m_kind == kCrc16 ? 0xFFFF : 0;
    while (m_first > 0 && definition.region(m_first - 1)->checksumType() == Region::kChecksumDiscontinuous)
        --m_first;
    m_cursor = m_first - 1;
}

bool RegionChecksumSequence::next(int& region)
{
    if (m_cursor >= m_last)
        return false;
    region = ++m_cursor;
    return true;
}

bool RegionChecksumSequence::add(const std::uint8_t* bytes, std::uint32_t count)
{
    if (m_kind == kCrc16)
    {
        if (m_width != 2)
            return false;
        m_value = ulvo::crc16Update(bytes, count, static_cast<std::uint16_t>(m_value));
        return true;
    }
    if (m_width == 1)
        m_value += sumBytes(bytes, count);
    else if (m_width == 2 || m_width == 4)
        m_value += sumWords(bytes, count, m_byteOrder == 2);
    return true;
}

void RegionChecksumSequence::finishRegion()
{
    if (m_kind == kAdditive && m_width >= 1 && m_width < 4)
        m_value &= (std::uint32_t{1} << (8 * m_width)) - 1;
}

bool computeRegionChecksum(const Calibration& calibration, int region, std::uint32_t& value)
{
    value = 0xFFFFFFFFu;
    const Ort* definition = calibration.definition();
    if (!definition)
        return false;
    try
    {
        RegionChecksumSequence sequence(*definition, region);
        int k = 0;
        while (sequence.next(k))
        {
            const Region& part = *definition->region(k);
            const std::uint32_t length = part.size();
            const std::uint32_t ends = part.end().byteCount;
            const std::uint32_t n = ends < length ? length - ends : 0;
            const auto index = static_cast<std::uint32_t>(k);
            // A region the calibration does not hold in full has no checksum to give.
            if (index >= calibration.regionCount() || !calibration.isHeld(index))
                return false;
            const std::vector<std::uint8_t>& data = calibration.regionBytes(index).data;
            if (data.size() < n)
                return false;
            if (!sequence.add(data.data(), n))
                return false;
            sequence.finishRegion();
        }
        value = sequence.value();
        return true;
    }
    catch (const ulvo::Exception&)
    {
        return false;
    }
}

void updateChecksums(Calibration& calibration)
{
    const Ort* definition = calibration.definition();
    if (!definition)
        return;
    for (std::uint32_t i = 0; i < definition->regionCount(); ++i)
    {
        const int index = static_cast<int>(i);
        if (!RegionChecksumSequence::hasChecksum(*definition, index))
            continue;
        std::uint32_t computed = 0;
        if (!computeRegionChecksum(calibration, index, computed))
            continue;
        const Region& region = *definition->region(index);
        const Var stored = region.storedChecksum(&calibration);
        if (static_cast<std::uint32_t>(stored.payload()) != computed)
            region.setStoredChecksum(Var(computed, 4), &calibration);
    }
}

bool checksumsValid(Calibration& calibration)
{
    const Ort* definition = calibration.definition();
    if (!definition)
        return false;
    for (std::uint32_t i = 0; i < definition->regionCount(); ++i)
    {
        const int index = static_cast<int>(i);
        if (!RegionChecksumSequence::hasChecksum(*definition, index))
            continue;
        std::uint32_t computed = 0;
        if (!computeRegionChecksum(calibration, index, computed))
            return false;
        const Var stored = definition->region(index)->storedChecksum(&calibration);
        if (static_cast<std::uint32_t>(stored.payload()) != computed)
            return false;
    }
    return true;
}

} // namespace ulvocom
