#pragma once
// Tests of a setup item's value against an operand fixed when the schema loads: one family member
// per value type and comparison operator, each reading the value of an ancestor some levels up.
#include "setup_property.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace ryn::kps
{

// Three stored bytes, low 16 bits first, then the high byte.
struct int24
{
    std::int32_t value = 0;
    auto operator<=>(const int24&) const = default;
};
struct uint24
{
    std::uint32_t value = 0;
    auto operator<=>(const uint24&) const = default;
};

// The item itself for 0 levels; a missing parent gives none, a detached one ends the walk there.
BL5_Item ancestorItem(BL5_Item item, std::uint8_t levels);

namespace compare
{

template<class T>
constexpr std::uint32_t widthOf()
{
    if constexpr (std::is_same_v<T, int24> || std::is_same_v<T, uint24>)
        return 3;
    else
        return sizeof(T);
}

// Absent or of another size: 0.
template<class T>
T readValue(BL5_Item item, std::uint16_t vid)
{
    constexpr std::uint32_t width = widthOf<T>();
    unsigned char bytes[8] = {};
    if (BL5_getValueSize(item, vid) != width ||
        BL5_getValue(item, vid, bytes, width) != static_cast<int>(width))
        return T{};
    if constexpr (std::is_same_v<T, int24>)
    {
        std::uint32_t raw = bytes[0] | (bytes[1] << 8) | (std::uint32_t(bytes[2]) << 16);
        return int24{static_cast<std::int32_t>(raw << 8) >> 8};
    }
    else if constexpr (std::is_same_v<T, uint24>)
        return uint24{bytes[0] | (bytes[1] << 8) | (std::uint32_t(bytes[2]) << 16)};
    else
    {
        T value{};
        std::memcpy(&value, bytes, width);
        return value;
    }
}

std::string readUtf8(BL5_Item item, std::uint16_t vid);

} // namespace compare

// The family member for value type T and operator Op.
template<class T, class Op>
ItemTest MakeVidCompareFunctionTC(std::uint16_t vid, BL5_Item conditionItem, std::uint8_t levels)
{
    const T operand = compare::readValue<T>(conditionItem, vid);
    return [levels, vid, operand](BL5_Item item)
    {
        const BL5_Item target = ancestorItem(item, levels);
        if (!target || BL5_isItemDetached(target))
            return false;
        return Op()(compare::readValue<T>(target, vid), operand);
    };
}

template<class Op>
ItemTest MakeVidCompareFunctionUtf8C(std::uint16_t vid, BL5_Item conditionItem, std::uint8_t levels)
{
    const std::string operand = compare::readUtf8(conditionItem, vid);
    return [levels, vid, operand](BL5_Item item)
    {
        const BL5_Item target = ancestorItem(item, levels);
        if (!target || BL5_isItemDetached(target))
            return false;
        // Byte-wise with unsigned bytes: std::string compares through char_traits<char>, whose
        // order is that of unsigned char.
        return Op()(compare::readUtf8(target, vid), operand);
    };
}

// The member the condition item's comparator (1057) and signedness (1009) choose for the kind of
// the value id. Throws ulvo::Exception for binary and unknown kinds and unknown comparators.
ItemTest MakeVidCompareFunction(std::uint16_t vid, BL5_Item conditionItem, std::uint8_t levels);

} // namespace ryn::kps
