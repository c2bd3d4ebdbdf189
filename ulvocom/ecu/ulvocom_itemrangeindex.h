#pragma once
// Which items of a definition occupy a memory range: an interval map over the page and address of
// every item in memory, built once from the definition's items.
#include "ulvocom_ecudataref.h"

#include <boost/container/small_vector.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace ulvocom
{

class EcuObject;
class Ort;

class ItemRangeIndex
{
public:
    using Items = boost::container::small_vector<const EcuObject*, 4>;

    ItemRangeIndex();
    ~ItemRangeIndex();
    ItemRangeIndex(const ItemRangeIndex&) = delete;
    ItemRangeIndex& operator=(const ItemRangeIndex&) = delete;

    // Every item in memory of the definition's walk, in that order.
    void build(const Ort& definition);
    bool empty() const { return !m_built; }
    void clear();
    // Appends the items of every segment that shares a byte with the range, in address order; an
    // item comes once per segment it covers.
    void query(const EcuDataRef& ref, Items& out) const;
    // Each item that shares a byte with the range once, in the definition's order.
    void queryOrdered(const EcuDataRef& ref, std::vector<const EcuObject*>& out) const;

    // The key of an address on a page: the page above the 32-bit address.
    static std::uint64_t keyOf(std::uint16_t page, std::uint64_t address)
    {
        return (std::uint64_t{page} << 48) + address;
    }

private:
    struct Map;
    std::unique_ptr<Map> m_map;
    std::vector<const EcuObject*> m_items;
    bool m_built = false;
};

} // namespace ulvocom
