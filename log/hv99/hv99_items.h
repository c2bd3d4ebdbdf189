#pragma once
// Small reads of storage items for the HV99 writer: values by width, children, the link items
// (type 112) and the attached target of a numbered reference.
#include "brindle5/brindle5.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ryn::hv99
{

inline constexpr std::uint16_t kTidLink = 112;
inline constexpr std::uint16_t kVidLinkNumber = 1052;
inline constexpr std::uint16_t kVidLinkType = 1024;
inline constexpr std::uint16_t kVidName = 1002;
inline constexpr std::uint16_t kVidAltName = 1064;

template<class T>
std::optional<T> valueOf(BL5_Item item, std::uint16_t vid)
{
    T value{};
    if (!item || BL5_getValue(item, vid, &value, sizeof value) != static_cast<int>(sizeof value))
        return std::nullopt;
    return value;
}

inline bool hasValue(BL5_Item item, std::uint16_t vid)
{
    return item && BL5_valueHandle(item, vid) != nullptr;
}

// Value ids in stored order.
inline std::vector<std::uint16_t> valueIdsOf(BL5_Item item)
{
    const int count = item ? BL5_getValueList(item, nullptr, 0) : 0;
    std::vector<std::uint16_t> vids(static_cast<std::size_t>(count > 0 ? count : 0));
    if (!vids.empty())
        BL5_getValueList(item, vids.data(), count);
    return vids;
}

// The item types among the children, in stored order.
inline std::vector<std::uint16_t> typeIdsOf(BL5_Item item)
{
    const int count = item ? BL5_getTypeList(item, nullptr, 0) : 0;
    std::vector<std::uint16_t> types(static_cast<std::size_t>(count > 0 ? count : 0));
    if (!types.empty())
        BL5_getTypeList(item, types.data(), count);
    return types;
}

inline std::vector<BL5_Item> childrenOf(BL5_Item item, std::uint16_t tid)
{
    std::vector<BL5_Item> children;
    const int count = item ? BL5_getItemCount(item, tid) : 0;
    for (int i = 0; i < count; ++i)
        children.push_back(BL5_getItem(item, tid, i));
    return children;
}

inline std::uint16_t itemTypeOf(BL5_Item item)
{
    return BL5_getTid(item, nullptr);
}

} // namespace ryn::hv99
