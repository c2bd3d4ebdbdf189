#pragma once
// Constants of the image layout and of the integrity trailer that file saves append behind it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace bl5
{

constexpr char ImageMagic[] = "BRINDLE v1.00 file\x1A";
constexpr std::size_t MagicSize = 19;
constexpr std::size_t HeaderSize = MagicSize + 4;
// A root size no plain image uses: the protected envelope follows instead.
constexpr std::uint32_t ProtectedMarker = 0xFFFFFFFFu;
constexpr std::uint64_t MaxRecordSize = 0xFFFFFFFEu;
constexpr std::uint32_t MaxGroupCount = 0xFFFFu;
constexpr std::size_t MaxDepth = 1000;

// Trailer: tag, version, XXH64 of every byte before it, XXH64 of those bytes without the data
// payloads (what a streamed open reads).
constexpr char TrailerTag[4] = {'B', 'L', '5', 'T'};
constexpr std::uint32_t TrailerVersion = 1;
constexpr std::size_t TrailerSize = 24;

inline void putU16(std::string& out, std::uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

inline void putU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline void putU64(std::string& out, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline std::uint16_t getU16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t getU32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline std::uint64_t getU64(const unsigned char* p)
{
    return getU32(p) | (static_cast<std::uint64_t>(getU32(p + 4)) << 32);
}

std::string makeTrailer(std::uint64_t fullHash, std::uint64_t structureHash);

} // namespace bl5
