#pragma once
// Constants of the image layout and of the integrity trailer that file saves append behind it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

// The trailer of file saves, behind the image, where readers of the bare layout never look.
// Version 2: tag, version, u32 count, u32 0, the XXH64 of each data payload in image order, and
// last the XXH64 of every other byte before it (the image without its payloads, then the trailer
// so far): a streamed open checks all but the payloads, and each payload is checked when first
// read.
// Version 1 (files of earlier saves; protected files, read whole): tag, version, XXH64 of every
// byte before it, XXH64 of those bytes without the payloads.
constexpr char TrailerTag[4] = {'B', 'L', '5', 'T'};
constexpr std::uint32_t WholeTrailerVersion = 1;
constexpr std::uint32_t PayloadTrailerVersion = 2;
constexpr std::size_t WholeTrailerSize = 24;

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

// A version 1 trailer for bytes written without payloads: both hashes are that of all of them.
std::string makeWholeTrailer(std::uint64_t hash);
// A version 2 trailer up to its last hash.
std::string makePayloadTrailerHead(const std::vector<std::uint64_t>& payloadHashes);

} // namespace bl5
