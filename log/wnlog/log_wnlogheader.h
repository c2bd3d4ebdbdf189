#pragma once
// The header of a WNLOG log: byte order, version, the channel descriptors and the two blocks the
// format carries without reading them.
#include <cstdint>
#include <string>
#include <vector>

namespace ulvo
{
class TStream;
}

namespace ryn
{

// Byte order reversal of the header fields and record words.
inline std::uint16_t wnlogByteSwap(std::uint16_t value)
{
    return __builtin_bswap16(value);
}
inline std::uint32_t wnlogByteSwap(std::uint32_t value)
{
    return __builtin_bswap32(value);
}

struct WnlogChannelDescriptor
{
    static constexpr std::int32_t kFloatType = 0x44;
    static constexpr std::int32_t kTimeWordType = 0x04;
    static constexpr std::int32_t kOrdinary = 0;
    static constexpr std::int32_t kTimeHigh = 1;
    static constexpr std::int32_t kTimeLow = 2;

    // Splits the raw text into short name and units; both stay empty without a '['.
    void splitText();

    std::string rawText;
    std::string shortName;
    std::string unitsText;
    std::int32_t typeCode = kFloatType;
    std::int32_t timeRole = kOrdinary;
    std::uint8_t sampleSize = 4;
};

struct WnlogHeader
{
    static constexpr std::uint32_t kVersion = 0x204;
    static constexpr std::uint16_t kNotFound = 0xFFFF;

    // Reads the header from the stream's position. Throws std::runtime_error for a foreign magic
    // or version and an EReadError saying what is missing when the header is cut short.
    void parse(ulvo::TStream& stream);
    // The magic of this byte order.
    const char* magic() const { return bigEndian ? "EL-L" : "L-LE"; }

    bool bigEndian = false;
    std::uint32_t version = 0;
    std::uint16_t headerWord = 0;
    std::vector<WnlogChannelDescriptor> descriptors;
    std::string trailingBlock;
    std::uint16_t timeHighIndex = kNotFound;
    std::uint16_t timeLowIndex = kNotFound;

private:
    // Magic, version and header word; answers the channel count.
    std::uint16_t parseFixedFields(ulvo::TStream& stream);
    void readDescriptor(ulvo::TStream& stream, std::uint16_t k);
};

} // namespace ryn
