#include "vmf_namedchildren.h"

#include "vmf_ids.h"
#include "vmf_values.h"

namespace ryn::vmf
{

NamedChildren::NamedChildren(BL5_Item parent, std::uint16_t tid)
{
    const int count = parent ? BL5_getItemCount(parent, tid) : 0;
    for (int i = 0; i < count; ++i)
    {
        BL5_Item child = BL5_getItem(parent, tid, i);
        if (hasValue(child, kVidName))
            m_children.emplace(readText(child, kVidName), child);
    }
}

BL5_Item NamedChildren::find(const ulvo::String& name) const
{
    const auto found = m_children.find(name);
    return found == m_children.end() ? nullptr : found->second;
}

} // namespace ryn::vmf
