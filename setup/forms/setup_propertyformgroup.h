#pragma once
// A group of property form rows laid out as a two-column grid: labels on the left, editors
// stretching on the right; every row shows the same item.
#include "setup_propertyformitem.h"

#include <memory>
#include <vector>

class wxGridBagSizer;

namespace ryn::kps
{

class PropertyFormGroup
{
public:
    // Creates the rows (see create) and lays them into a new sizer with 5 dip gaps.
    wxGridBagSizer* createGridSizer(wxWindow* parent, const PropertyList& properties);
    // One row per property; throws ulvo::Exception when the group has its rows already.
    void create(wxWindow* parent, const PropertyList& properties, const ulvo::String& title);
    void setItem(BL5_Item item);

    const ulvo::String& title() const { return m_title; }
    const std::vector<std::shared_ptr<PropertyFormItem>>& rows() const { return m_rows; }

private:
    bool m_created = false;
    ulvo::String m_title;
    std::vector<std::shared_ptr<PropertyFormItem>> m_rows;
};

} // namespace ryn::kps
