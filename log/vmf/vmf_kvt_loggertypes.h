#pragma once
// The logger type codes of the binary-setup loggers and the families the setup rules group them
// in; their display names are loggerTypeName's.
#include <cstdint>

namespace ryn::kvt
{

inline constexpr std::uint16_t kRk99 = 3;
inline constexpr std::uint16_t kType12 = 12;
inline constexpr std::uint16_t kPx10 = 23;
inline constexpr std::uint16_t kPx10Alias = 26;
inline constexpr std::uint16_t kRk1 = 25;
inline constexpr std::uint16_t kRk2 = 28;
inline constexpr std::uint16_t kMz90 = 29;
inline constexpr std::uint16_t kRk3 = 30;
inline constexpr std::uint16_t kVorex3 = 31;
inline constexpr std::uint16_t kEcuLogger = 32;

constexpr bool isRk1Family(std::uint16_t type)
{
    return type == kRk1 || type == kRk2 || type == kRk3 || type == kVorex3;
}

constexpr bool isRk3Family(std::uint16_t type)
{
    return type == kRk3 || type == kVorex3;
}

constexpr bool isRk99Family(std::uint16_t type)
{
    return type == kRk99 || type == kType12 || type == 15 || type == 16 || type == 22;
}

// The two types that use the RK99 serial protocols and CAN speed codes.
constexpr bool isRk99OptionFamily(std::uint16_t type)
{
    return type == kRk99 || type == kType12;
}

// The types whose second CAN port is a real one.
constexpr bool hasTwoCanPorts(std::uint16_t type)
{
    return type == kRk2 || type == kRk3 || type == kVorex3;
}

} // namespace ryn::kvt
