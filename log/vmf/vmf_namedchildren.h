#pragma once
// The children of one type under a parent by their name (value 1002), read once: the first child
// of a name wins, as a shallow find by name would answer, without reading every name per lookup.
#include "brindle5/brindle5.h"
#include "ulvo_string.h"

#include <cstdint>
#include <map>

namespace ryn::vmf
{

class NamedChildren
{
public:
    NamedChildren(BL5_Item parent, std::uint16_t tid);

    // Null for a name no child has.
    BL5_Item find(const ulvo::String& name) const;

private:
    std::map<ulvo::String, BL5_Item> m_children;
};

} // namespace ryn::vmf
