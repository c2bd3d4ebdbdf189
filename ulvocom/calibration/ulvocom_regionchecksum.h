#pragma once
// The checksums at the end of ECU memory regions: which regions one checksum covers, how it is
// computed from a calibration's region bytes, and writing and checking them.
#include <cstdint>

namespace ulvocom
{

class Calibration;
class Ort;

// The regions one checksum covers: the region holding it and every directly preceding region
// whose bytes count towards it.
class RegionChecksumSequence
{
public:
    static constexpr std::uint32_t kAdditive = 0;
    static constexpr std::uint32_t kCrc16 = 1;

    // Throws ulvo::Exception for an index outside the definition, a region without a checksum
    // or a checksum kind it cannot compute.
    RegionChecksumSequence(const Ort& definition, int region);

    // A checksum sits at the region's end: its kind is neither 2 nor 3 and its end is set.
    static bool hasChecksum(const Ort& definition, int region);

    // The next region of the sequence; false after the last.
    bool next(int& region);
    int firstIndex() const { return m_first; }
    int lastIndex() const { return m_last; }
    std::uint32_t kind() const { return m_kind; }
    std::uint32_t width() const { return m_width; }
    // 1 little-endian, 2 big-endian.
    std::uint32_t byteOrder() const { return m_byteOrder; }
    std::uint32_t value() const { return m_value; }
    // Adds the bytes; false when this kind and width cannot be computed.
    bool add(const std::uint8_t* bytes, std::uint32_t count);
    // Kept to the checksum's width.
    void finishRegion();

private:
    const Ort& m_definition;
    int m_cursor;
    int m_first;
    int m_last;
    std::uint32_t m_kind = 0;
    std::uint32_t m_width = 0;
    std::uint32_t m_byteOrder = 1;
    std::uint32_t m_value = 0;
};

// False, with `value` all ones, when the sequence cannot be built or a region of it is not held.
bool computeRegionChecksum(const Calibration& calibration, int region, std::uint32_t& value);
// Writes every computable checksum that differs from the stored one.
void updateChecksums(Calibration& calibration);
// False at the first stored checksum that differs or cannot be computed.
bool checksumsValid(Calibration& calibration);

} // namespace ulvocom
