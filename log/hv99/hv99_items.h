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

// One of the library's id lists; one call answers most items.
inline std::vector<std::uint16_t> idListOf(BL5_Item item, int (*list)(BL5_Item, std::uint16_t*, int))
{
    constexpr int kFirstGuess = 32;
    std::vector<std::uint16_t> ids(kFirstGuess);
    const int count = item ? list(item, ids.data(), kFirstGuess) : 0;
    ids.resize(static_cast<std::size_t>(count > 0 ? count : 0));
    if (count > kFirstGuess)
        list(item, ids.data(), count);
    return ids;
}

// Value ids in stored order.
inline std::vector<std::uint16_t> valueIdsOf(BL5_Item item)
{
    return idListOf(item, BL5_getValueList);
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
