#pragma once
// The format versions of ".ort" definition files: the 64-byte header text of each, the order in
// which they are walked, and the recognition of a header. A version is a small number: 0 for
// 2.00, minor + 1 for 3.minor (no 3.14), 65536 for 4.00.
#include <cstddef>
#include <cstdint>

namespace ulvocom
{

inline constexpr std::int32_t kOrtVersionUnknown = -1;
inline constexpr std::int32_t kOrtVersionBrindle = -2;
inline constexpr std::int32_t kOrtVersion200 = 0;
inline constexpr std::int32_t kOrtVersionNone = 15;
inline constexpr std::int32_t kOrtVersionNewest = 35;
inline constexpr std::int32_t kOrtVersion400 = 65536;
inline constexpr std::size_t kOrtHeaderSize = 64;
inline constexpr std::size_t kOrtVersionTextSize = 19;

// The number of version 3.minor.
constexpr std::int32_t ortV3(int minor)
{
    return minor + 1;
}

// Null for numbers without a text (15, negatives, 36 to 65535, above 65536).
const char* versionText(std::int32_t version);
// The next number of the walk; -1 after 35 and for numbers outside 0 to 35.
std::int32_t nextVersion(std::int32_t version);
// -2 for "BRINDLE", the first version whose text equals the first 19 bytes, else -1. Fewer than
// 19 bytes give -1 (or -2).
std::int32_t versionFromHeader(const std::uint8_t* header, std::size_t size);
// Whether the header begins as every version's text does, so that the file is a definition file
// even when no version has that text.
bool isDefinitionHeader(const std::uint8_t* header, std::size_t size);

} // namespace ulvocom
