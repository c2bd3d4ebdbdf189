#pragma once
// Item types and value ids of a dash display in a schema-based setup.
#include <cstdint>

namespace ryn::dash
{

inline constexpr std::uint16_t kTidDisplay = 266;
inline constexpr std::uint16_t kTidDash = 238;
inline constexpr std::uint16_t kTidPage = 105;
inline constexpr std::uint16_t kTidPageOther = 110;
inline constexpr std::uint16_t kTidGauge = 109;
inline constexpr std::uint16_t kTidBit = 136;
inline constexpr std::uint16_t kTidHolder = 187;

inline constexpr std::uint16_t kVidPortUse = 8052;
inline constexpr std::uint16_t kDashDisplayUse = 19;
inline constexpr std::uint16_t kVidDisplayType = 8017;
inline constexpr std::uint16_t kVidName = 1002;
inline constexpr std::uint16_t kVidPageNumber = 1029;
inline constexpr std::uint16_t kVidFormat = 1016;
inline constexpr std::uint16_t kVidKind = 1019;
inline constexpr std::uint16_t kVidSpan = 1020;
inline constexpr std::uint16_t kVidColumn = 1022;
inline constexpr std::uint16_t kVidRow = 1023;
inline constexpr std::uint16_t kVidFixedValue = 1056;
inline constexpr std::uint16_t kVidDecimals = 6100;
inline constexpr std::uint16_t kVidFixedInteger = 13502;
inline constexpr std::uint16_t kVidBitLength = 6074;
inline constexpr std::uint16_t kVidRpmThreshold = 1045;
inline constexpr std::uint16_t kVidAcknowledgeTimeout = 1067;
inline constexpr std::uint16_t kVidTextGauge = 1029;

// System colour numbers of the layout view.
inline constexpr int kColourWindow = 5;
inline constexpr int kColourAppWorkspace = 12;
inline constexpr int kColourHighlight = 13;
inline constexpr int kColourHighlightText = 14;
inline constexpr int kColourButtonFace = 15;
inline constexpr int kColourGrayText = 17;
inline constexpr int kColourButtonText = 18;

} // namespace ryn::dash
