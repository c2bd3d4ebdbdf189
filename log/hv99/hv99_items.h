#pragma once
// Small reads of storage items for the HV99 writer: values by width, children, the link items
// (type 112) and the attached target of a numbered reference.
#include "brindle5/brindle5.h"

#include <algorithm>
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

// One of the library's id lists, held in place when short: one call answers most items.
class IdList
{
public:
    IdList(BL5_Item item, int (*list)(BL5_Item, std::uint16_t*, int))
    {
        const int count = item ? list(item, m_few, kFew) : 0;
        m_count = static_cast<std::size_t>(count > 0 ? count : 0);
        if (count > kFew)
        {
            m_many.resize(m_count);
            list(item, m_many.data(), count);
        }
    }
    IdList(const IdList&) = delete;
    IdList& operator=(const IdList&) = delete;

    const std::uint16_t* begin() const { return m_count > kFew ? m_many.data() : m_few; }
    const std::uint16_t* end() const { return begin() + m_count; }
    std::size_t size() const { return m_count; }
    bool contains(std::uint16_t id) const { return std::find(begin(), end(), id) != end(); }

private:
    static constexpr int kFew = 32;
    std::uint16_t m_few[kFew];
    std::vector<std::uint16_t> m_many;
    std::size_t m_count = 0;
};

// Value ids in stored order.
inline IdList valueIdsOf(BL5_Item item)
{
    return IdList(item, BL5_getValueList);
}

// A few values in place, more on the heap: the writer's per-record lists are short.
template<class T, std::size_t N = 16>
class SmallList
{
public:
    void push_back(const T& value)
    {
        if (m_size < N)
            m_few[m_size] = value;
        else
        {
            if (m_size == N)
                m_many.assign(m_few, m_few + N);
            m_many.push_back(value);
        }
        ++m_size;
    }
    T* begin() { return m_size > N ? m_many.data() : m_few; }
    T* end() { return begin() + m_size; }
    std::size_t size() const { return m_size; }

private:
    T m_few[N];
    std::vector<T> m_many;
    std::size_t m_size = 0;
};

// std::stable_sort, without its temporary buffer for the short lists the writer sorts.
template<class Iterator, class Less>
void stableSort(Iterator first, Iterator last, Less less)
{
    if (last - first > 32)
    {
        std::stable_sort(first, last, less);
        return;
    }
    for (Iterator next = first; next != last; ++next)
        for (Iterator at = next; at != first && less(*at, *(at - 1)); --at)
            std::iter_swap(at, at - 1);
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
