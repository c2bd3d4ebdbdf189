/*
 * Fills a combo box from the options of one property and moves values between an item and the
 * selection. A property has to be bound first, since showing and writing both go through its
 * options. The entries carry pointers into that option list, which stays alive through the shared
 * pointer the box holds. Showing a value picks the entry that compares equal; applying takes the
 * selected entry's option and writes its value inside an undo scope.
 */
#include "setup_propertycombobox.h"

#include "brindle5/bl5_vid.h"

#include "setup_item.h"
#include "setup_itemvaluewriter.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "ulvo_itemvalue.h"
#include "ulvo_stringarg.h"

#include <algorithm>

namespace ryn::kps
{

// Read-only is taken out of the kept style so that setProperty can add it or leave it out for each
// property; a caller's wxCB_READONLY lasts only until a property is bound.
PropertyComboBox::PropertyComboBox(wxWindow* parent, wxWindowID id, long style)
    : wxComboBox(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, style,
                 wxDefaultValidator, wxS("propertyComboBox")),
      m_baseStyle(style & ~wxCB_READONLY)
{
}

void PropertyComboBox::setProperty(PropertyPtr property)
{
    if (property == m_property)
        return;
    m_property = std::move(property);
    Clear();
    if (!m_property)
        return;
    // Texts and ranges take typed values; other properties only their options.
    const int kind = Brindle5::valueTypeOf(m_property->vid);
    const bool readOnly =
        !m_property->hasRangeOptions && kind != Brindle5::TypeNarrowText && kind != Brindle5::TypeWideText;
    SetWindowStyleFlag(readOnly ? m_baseStyle | wxCB_READONLY : m_baseStyle);
    // GTK keeps the box's text field; read-only only stops typing into it.
    SetEditable(!readOnly);
    // The loop has to bind by reference: the entry's client data is the address of the option in
    // the property's list, and a copy would leave a pointer to a dead local.
    for (const PropertyOption& option : m_property->options)
        Append(option.name, const_cast<PropertyOption*>(&option));
    // The best size depends on the entries, so the cached one is dropped once they have changed.
    InvalidateBestSize();
    Refresh();
}

void PropertyComboBox::setValue(const ulvo::Variant& value)
{
    if (m_property)
    {
        const std::vector<PropertyOption>& options = m_property->options;
        // The first match wins when several options hold the same value.
        for (std::size_t i = 0; i < options.size(); ++i)
            if (options[i].value == value)
                return SetSelection(static_cast<int>(i));
    }
    SetSelection(wxNOT_FOUND);
    // The text entry's own setter: a read-only box would only look for an item of that text.
    wxTextEntry::ChangeValue(ulvo::translate("{Not Set}"));
}

void PropertyComboBox::showValueOf(Brindle5::Item item)
{
    if (!m_property || !Item::isAttached(item.handle()))
        return showNothing();
    setValue(Brindle5::itemValue(item.handle(), m_property->vid));
}

void PropertyComboBox::applyTo(Brindle5::Item item)
{
    const PropertyOption* option = selectedOption();
    // A box with no entry selected, as after "{Not Set}", leaves the item unwritten and opens no
    // undo scope.
    if (!m_property || !option || !Item::isAttached(item.handle()))
        return;
    SetupUndoScope scope(SetupFile::fromItem(item.handle()),
                         ulvo::translate("Set %0").arg(m_property->displayName));
    writeItemValue(item, m_property->vid, option->value);
}

wxSize PropertyComboBox::DoGetBestSize() const
{
    wxSize size = wxComboBox::DoGetBestSize();
    int widest = 0;
    for (unsigned i = 0; i < GetCount(); ++i)
        widest = std::max(widest, GetTextExtent(GetString(i)).x);
    // Only the shortfall is added: with entries up to 60 wide and a "{Not Set}" of 75, the base
    // size grows by 15.
    const int notSet = GetTextExtent(ulvo::translate("{Not Set}")).x;
    if (notSet > widest)
        size.x += notSet - widest;
    return size;
}

void PropertyComboBox::showNothing()
{
    SetSelection(wxNOT_FOUND);
    wxTextEntry::ChangeValue(wxString());
}

const PropertyOption* PropertyComboBox::selectedOption() const
{
    const int selection = GetSelection();
    if (selection == wxNOT_FOUND)
        return nullptr;
    return static_cast<const PropertyOption*>(GetClientData(static_cast<unsigned>(selection)));
}

} // namespace ryn::kps
