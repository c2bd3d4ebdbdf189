/*
 * Builds a scrolled column of editor rows for the properties shared by the classes of all selected
 * items and, when the box is ticked, for their common parent. Whatever changes which rows exist
 * goes through rebuild, which destroys the child windows and creates them anew; showing the same
 * selection again only rereads values through refresh. The form hands items to the rows, and the
 * rows read and write the values themselves. The window pointers it gives out, such as the title
 * and the logging picker, therefore hold only until the next rebuild.
 */
#include "setup_propertyform.h"

#include <algorithm>

#include "setup_class.h"
#include "setup_item.h"
#include "setup_itemtreemodels.h"
#include "setup_loggingconfigpicker.h"

#include "ulvo_gui_helpids.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_mnemonics.h"
#include "ulvo_stringarg.h"

#include <wx/checkbox.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace ryn::kps
{
namespace
{

// Sized for the bold text: GTK measures the label in the plain font and wraps the rest away.
wxStaticText* boldHeading(wxWindow* parent, const ulvo::String& text)
{
    // An ampersand in an item's name would otherwise be taken for a mnemonic marker and not be
    // shown.
    auto* heading = new wxStaticText(parent, wxID_ANY, ulvo::gui::wx::escapeMnemonics(text));
    heading->SetFont(heading->GetFont().Bold());
    heading->SetMinSize(heading->GetTextExtent(text));
    return heading;
}

} // namespace

PropertyForm::PropertyForm(wxWindow* parent) : wxScrolledWindow(parent, wxID_ANY)
{
    SetScrollRate(0, 10);
    // Run once without items, so that the check box and the title exist from the start.
    rebuild();
}

void PropertyForm::addLoggingGroup()
{
    m_loggingGroup = true;
    rebuild();
}

void PropertyForm::show(const std::vector<BL5_Item>& items, BL5_Item context)
{
    // Detached items are left out before the comparison, so a selection that has lost one counts
    // as changed and gets new rows.
    std::vector<BL5_Item> live;
    for (BL5_Item item : items)
        if (Item::isAttached(item))
            live.push_back(item);
    m_context = context;
    // The order counts too: items A, B after B, A rebuild the form. With no rows it is rebuilt
    // even for the same items.
    if (live == m_items && !m_rows.empty())
        return refresh();
    m_items = std::move(live);
    rebuild();
}

void PropertyForm::hideShowParents()
{
    m_showParentsHidden = true;
    // The tick is cleared as well as the box hidden, because rebuild decides about the parent's
    // rows by this flag alone.
    m_showParents = false;
    rebuild();
}

// Compares each item's parent with that of the first item; one that differs gives null. A parent
// without a schema class is refused too, since addParentRows uses the class unchecked.
BL5_Item PropertyForm::commonParent() const
{
    if (m_items.empty())
        return nullptr;
    const Item parent = Item(m_items.front()).parent();
    for (BL5_Item item : m_items)
        if (Item(item).parent().handle() != parent.handle())
            return nullptr;
    return parent && parent.schemaClass() != nullptr ? parent.handle() : nullptr;
}

void PropertyForm::addParentRows(wxGridBagSizer* grid, int& row)
{
    const Class* parentClass = Item(m_shownParent).schemaClass();
    grid->Add(boldHeading(this, selectionDisplayName({m_shownParent})), wxGBPosition(row++, 0),
              wxGBSpan(1, 2));
    if (!parentClass->properties)
        return;
    for (const PropertyPtr& property : *parentClass->properties)
    {
        if (!property || property->hidden || property->vid == 0)
            continue;
        auto item = std::make_shared<PropertyFormItem>(property, this);
        if (item->label() != nullptr)
            grid->Add(item->label(), wxGBPosition(row, 0), wxDefaultSpan,
                      wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
        // Label and editor share a line, so the count advances with the editor, which every row
        // has, and not with the label, which may be null.
        grid->Add(item->editor(), wxGBPosition(row++, 1), wxDefaultSpan, wxEXPAND);
        item->setItems({m_shownParent});
        m_parentRows.push_back(std::move(item));
    }
}

// Covers the parent's rows as well. Rows without a separate label do not count, so a form of check
// boxes alone gives 0.
int PropertyForm::labelColumnWidth() const
{
    int width = 0;
    for (const auto* rows : {&m_rows, &m_parentRows})
        for (const std::shared_ptr<PropertyFormItem>& item : *rows)
            if (item->label() != nullptr)
                width = std::max(width, item->label()->GetBestSize().GetWidth());
    return width;
}

// Walks the class of the first item and keeps a property when every item's class knows its vid, so
// order and descriptions come from that first class. With vids 5, 7, 9 on the first class and 7,
// 9, 11 on the second, the result is 7, 9. One item without a class leaves the list empty.
PropertyList PropertyForm::sharedProperties() const
{
    PropertyList shared;
    const Class* first = m_items.empty() ? nullptr : Item(m_items.front()).schemaClass();
    if (first == nullptr || !first->properties)
        return shared;
    for (const PropertyPtr& property : *first->properties)
    {
        if (!property || property->hidden || property->vid == 0)
            continue;
        bool everywhere = true;
        for (BL5_Item item : m_items)
        {
            const Class* itemClass = Item(item).schemaClass();
            everywhere = everywhere && itemClass != nullptr && itemClass->property(property->vid) != nullptr;
        }
        if (everywhere)
            shared.push_back(property);
    }
    return shared;
}

void PropertyForm::rebuild()
{
    // Paired with Thaw at the end; an early return in between would leave the form frozen.
    Freeze();
    // The windows go before their rows, which the rows allow for by holding the editor weakly. The
    // picker was a child as well, so its pointer is reset below; refresh relies on null meaning
    // that there is none.
    DestroyChildren();
    m_rows.clear();
    m_parentRows.clear();
    m_logging = nullptr;
    const int gap = static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 5));
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_showParentsBox = new wxCheckBox(this, wxID_ANY, ulvo::translate("Show parent properties"));
    // Declared here: the form serves pages whose help may not name it.
    ulvo::AssignHelpId(ulvo::helpIdData("kps/PropertyForm/showParentsCheckbox"), m_showParentsBox);
    m_showParentsBox->SetValue(m_showParents);
    m_showParentsBox->Enable(!m_showParentsHidden);
    m_showParentsBox->Show(!m_showParentsHidden);
    m_showParentsBox->Bind(wxEVT_CHECKBOX,
                           [this](wxCommandEvent& event)
                           {
                               m_showParents = event.IsChecked();
                               // Not from inside the box's own handler: the box goes with the rows.
                               CallAfter([this] { rebuild(); });
                           });
    column->Add(m_showParentsBox, 0, wxBOTTOM, gap);
    m_title = boldHeading(this, m_items.empty() ? ulvo::String() : selectionDisplayName(m_items));
    column->Add(m_title, 0, wxBOTTOM, gap);
    auto* grid = new wxGridBagSizer(gap, gap);
    int row = 0;
    for (const PropertyPtr& property : sharedProperties())
    {
        auto item = std::make_shared<PropertyFormItem>(property, this);
        if (item->label() != nullptr)
            grid->Add(item->label(), wxGBPosition(row, 0), wxDefaultSpan,
                      wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
        grid->Add(item->editor(), wxGBPosition(row, 1), wxDefaultSpan, wxEXPAND);
        item->setItems(m_items);
        m_rows.push_back(std::move(item));
        ++row;
    }
    if (m_loggingGroup && !m_items.empty())
    {
        m_logging = new LoggingConfigPicker(this);
        grid->Add(new wxStaticText(this, wxID_ANY, ulvo::translate("Logging")), wxGBPosition(row, 0),
                  wxDefaultSpan, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
        grid->Add(m_logging, wxGBPosition(row, 1), wxDefaultSpan, wxEXPAND);
        m_logging->setItems(m_items);
        ++row;
    }
    // Decided anew on each rebuild: null when the box is not ticked or the items have no usable
    // common parent. refresh rereads the parent's rows from this same handle.
    m_shownParent = m_showParents ? commonParent() : nullptr;
    if (m_shownParent != nullptr)
        addParentRows(grid, row);
    // An empty grid has no column 1 that could grow.
    if (row > 0)
        grid->AddGrowableCol(1);
    column->Add(grid, 0, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, gap);
    SetSizer(outer);
    // Takes the scrollable area from the sizer, so it has to come after SetSizer.
    FitInside();
    Layout();
    Thaw();
}

// Rereads values only: no row is added or removed, and the parent stays the one found by the last
// rebuild.
void PropertyForm::refresh()
{
    for (const std::shared_ptr<PropertyFormItem>& row : m_rows)
        row->setItems(m_items);
    for (const std::shared_ptr<PropertyFormItem>& row : m_parentRows)
        row->setItems({m_shownParent});
    if (m_logging != nullptr)
        m_logging->setItems(m_items);
}

} // namespace ryn::kps
