/*
 * Creates an editor row for each property that is present and not hidden, and can lay the rows out
 * in a grid. createGridSizer calls create itself, so a group is set up through one or the other,
 * and only once; setItem then binds every row to the same item.
 */
#include "setup_propertyformgroup.h"

#include "ulvo_exception.h"
#include "ulvo_gui_wx_dpi.h"

#include <wx/gbsizer.h>
#include <wx/stattext.h>

namespace ryn::kps
{

wxGridBagSizer* PropertyFormGroup::createGridSizer(wxWindow* parent, const PropertyList& properties)
{
    create(parent, properties, ulvo::String());
    const int gap = static_cast<int>(ulvo::gui::wx::ScaleForDpi(parent, 5));
    auto* sizer = new wxGridBagSizer(gap, gap);
    sizer->SetFlexibleDirection(wxBOTH);
    int row = 0;
    for (const std::shared_ptr<PropertyFormItem>& item : m_rows)
    {
        // A row without a label, such as a check box, still goes into column 1 so that it lines up
        // with the other editors.
        if (item->label() != nullptr)
        {
            sizer->Add(item->label(), wxGBPosition(row, 0), wxDefaultSpan,
                       wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
            sizer->Add(item->editor(), wxGBPosition(row, 1), wxDefaultSpan, wxEXPAND);
        }
        else
            sizer->Add(item->editor(), wxGBPosition(row, 1), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
        ++row;
    }
    if (row > 0)
        sizer->AddGrowableCol(1);
    return sizer;
}

void PropertyFormGroup::create(wxWindow* parent, const PropertyList& properties, const ulvo::String& title)
{
    if (m_created)
        throw ulvo::Exception("PropertyFormGroup::create called multiple times");
    // Set apart from the rows, so that a second call throws even when the first list produced
    // none.
    m_created = true;
    m_title = title;
    for (const PropertyPtr& property : properties)
        if (property && !property->hidden)
            m_rows.push_back(std::make_shared<PropertyFormItem>(property, parent));
}

void PropertyFormGroup::setItem(BL5_Item item)
{
    for (const std::shared_ptr<PropertyFormItem>& row : m_rows)
        row->setItem(item);
}

} // namespace ryn::kps
