#pragma once
// Item types and value ids of schema-based setups and of their schema documents.
#include <cstdint>

namespace ryn::kps
{

// Setup items.
inline constexpr std::uint16_t TID_LOGGER = 33;
inline constexpr std::uint16_t TID_SOURCE = 100;
inline constexpr std::uint16_t TID_CHANNEL = 107;
inline constexpr std::uint16_t TID_REFERENCE = 112;
inline constexpr std::uint16_t TID_TEMPLATE = 139;
inline constexpr std::uint16_t TID_RECORD_TABLE = 264;
inline constexpr std::uint16_t TID_RECORD_ENTRY = 267;
inline constexpr std::uint16_t TID_CONDITION = 269;
inline constexpr std::uint16_t TID_LOG_GROUP = 271;
inline constexpr std::uint16_t TID_DATASTORE = 275;

// Schema documents.
inline constexpr std::uint16_t TID_OPTION = 179;
inline constexpr std::uint16_t TID_SWITCH = 186;
inline constexpr std::uint16_t TID_TEMPLATE_ITEM = 241;
inline constexpr std::uint16_t TID_SCHEMA = 280;
inline constexpr std::uint16_t TID_PROPERTY = 281;
inline constexpr std::uint16_t TID_CONSTANT = 282;
inline constexpr std::uint16_t TID_CLASS = 283;
inline constexpr std::uint16_t TID_COLLECTION = 284;
inline constexpr std::uint16_t TID_CLASS_VARIANT = 285;

inline constexpr std::uint16_t VID_NAME = 1002;
inline constexpr std::uint16_t VID_UNIT_ID = 1004;
inline constexpr std::uint16_t VID_MINIMUM = 1005;
inline constexpr std::uint16_t VID_MAXIMUM = 1006;
inline constexpr std::uint16_t VID_SIGNED = 1009;
inline constexpr std::uint16_t VID_READ_ONLY = 1017;
inline constexpr std::uint16_t VID_REFERENCE_TYPE = 1024;
inline constexpr std::uint16_t VID_TEMPLATED_CLASS = 1039;
inline constexpr std::uint16_t VID_DATASTORE_ID = 1044;
inline constexpr std::uint16_t VID_REFERENCE_SLOT = 1052;
inline constexpr std::uint16_t VID_COMPARATOR = 1057;
inline constexpr std::uint16_t VID_AUTO_INCREMENT = 1082;
inline constexpr std::uint16_t VID_RADIX = 1096;
inline constexpr std::uint16_t VID_PRESENT = 1097;
inline constexpr std::uint16_t VID_UUID_STR = 2005;
inline constexpr std::uint16_t VID_SEMANTIC = 2014;
inline constexpr std::uint16_t VID_DISPLAY_NAME = 2022;
inline constexpr std::uint16_t VID_SCHEMA_URI = 2024;
inline constexpr std::uint16_t VID_CLASS_NAME = 2026;
inline constexpr std::uint16_t VID_PROPERTY_NAME = 2027;
inline constexpr std::uint16_t VID_ICON = 2031;
inline constexpr std::uint16_t VID_DESCRIPTION = 4003;
inline constexpr std::uint16_t VID_BOOLEAN = 6013;
inline constexpr std::uint16_t VID_FORMAT = 6050;
inline constexpr std::uint16_t VID_LITTLE_ENDIAN = 6055;
inline constexpr std::uint16_t VID_HAS_DATASTORE = 6070;
inline constexpr std::uint16_t VID_HIDDEN = 6083;
inline constexpr std::uint16_t VID_AUDIT_VISIBLE = 6131;
inline constexpr std::uint16_t VID_ENABLED = 6133;
inline constexpr std::uint16_t VID_IS_RANGE = 6134;
inline constexpr std::uint16_t VID_LOGGING_UNIT = 6136;
inline constexpr std::uint16_t VID_FROM_TEMPLATE = 6145;
inline constexpr std::uint16_t VID_GRID_EDITOR = 6151;
inline constexpr std::uint16_t VID_START_BIT = 8054;
inline constexpr std::uint16_t VID_RECORD_KEY = 8057;
inline constexpr std::uint16_t VID_DATASTORE_INDEX = 8058;
inline constexpr std::uint16_t VID_ITEM_TYPE = 8060;
inline constexpr std::uint16_t VID_VALUE_ID = 8061;
inline constexpr std::uint16_t VID_VARIANT_VID = 8062;
inline constexpr std::uint16_t VID_TEMPLATE_SEARCH_TYPE = 8208;
inline constexpr std::uint16_t VID_UNIQUE_ID16 = 9998;
inline constexpr std::uint16_t VID_VERSION_MAJOR = 10055;
inline constexpr std::uint16_t VID_VERSION_MINOR = 10056;
inline constexpr std::uint16_t VID_COMPATIBILITY_VERSION = 10057;
inline constexpr std::uint16_t VID_UNIQUE_ID_COUNTER = 11997;
inline constexpr std::uint16_t VID_UNIQUE_ID32 = 11998;
inline constexpr std::uint16_t VID_SORT_ORDER = 12010;
inline constexpr std::uint16_t VID_TIMESTAMP_TICKS = 13514;
inline constexpr std::uint16_t VID_MAXIMUM_INT = 13517;
inline constexpr std::uint16_t VID_MINIMUM_INT = 13518;

// Reference slots.
inline constexpr std::uint16_t REF_SLOT_FIRST_INPUT = 1;
inline constexpr std::uint16_t REF_SLOT_LAST_INPUT = 64;
inline constexpr std::uint16_t REF_SLOT_TEMPLATE = 103;

} // namespace ryn::kps
