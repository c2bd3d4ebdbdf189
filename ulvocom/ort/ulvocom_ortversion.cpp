#include "ulvocom_ortversion.h"

#include <array>
#include <cstring>

namespace ulvocom
{

namespace
{

constexpr std::array<const char*, 36> kTexts{
    "ULVO INI File V2.00", "ULVO INI File V3.00", "ULVO INI File V3.01", "ULVO INI File V3.02",
    "ULVO INI File V3.03", "ULVO INI File V3.04", "ULVO INI File V3.05", "ULVO INI File V3.06",
    "ULVO INI File V3.07", "ULVO INI File V3.08", "ULVO INI File V3.09", "ULVO INI File V3.10",
    "ULVO INI File V3.11", "ULVO INI File V3.12", "ULVO INI File V3.13", nullptr,
    "ULVO INI File V3.15", "ULVO INI File V3.16", "ULVO INI File V3.17", "ULVO INI File V3.18",
    "ULVO INI File V3.19", "ULVO INI File V3.20", "ULVO INI File V3.21", "ULVO INI File V3.22",
    "ULVO INI File V3.23", "ULVO INI File V3.24", "ULVO INI File V3.25", "ULVO INI File V3.26",
    "ULVO INI File V3.27", "ULVO INI File V3.28", "ULVO INI File V3.29", "ULVO INI File V3.30",
    "ULVO INI File V3.31", "ULVO INI File V3.32", "ULVO INI File V3.33", "ULVO INI File V3.34",
};

} // namespace

const char* versionText(std::int32_t version)
{
    if (version == kOrtVersion400)
        return "ULVO INI File V4.00";
    if (version < 0 || version >= static_cast<std::int32_t>(kTexts.size()))
        return nullptr;
    return kTexts[static_cast<std::size_t>(version)];
}

std::int32_t nextVersion(std::int32_t version)
{
    if (version < 0 || version >= kOrtVersionNewest)
        return -1;
    if (version == 14)
        return 16;
    return version + 1;
}

std::int32_t versionFromHeader(const std::uint8_t* header, std::size_t size)
{
    if (size >= 7 && std::memcmp(header, "BRINDLE", 7) == 0)
        return kOrtVersionBrindle;
    if (size < kOrtVersionTextSize)
        return kOrtVersionUnknown;
    for (std::int32_t version = 0; version != -1; version = nextVersion(version))
        if (const char* text = versionText(version);
            text && std::memcmp(header, text, kOrtVersionTextSize) == 0)
            return version;
    return kOrtVersionUnknown;
}

bool isDefinitionHeader(const std::uint8_t* header, std::size_t size)
{
    constexpr char kCommon[] = "ULVO INI File V";
    constexpr std::size_t kCommonSize = sizeof kCommon - 1;
    return size >= kCommonSize && std::memcmp(header, kCommon, kCommonSize) == 0;
}

} // namespace ulvocom
