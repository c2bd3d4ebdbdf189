#pragma once
// The combo box with which setup editors choose one option of a schema property for an item.
#include "setup_property.h"

#include "ulvo_brindleitem.h"
#include "ulvo_variant.h"

#include <wx/combobox.h>

namespace ryn::kps
{

class PropertyComboBox : public wxComboBox
{
public:
    // `style` is the editor's base style; binding a property decides whether it is read-only.
    explicit PropertyComboBox(wxWindow* parent, wxWindowID id = wxID_ANY, long style = 0);

    // Refills the box from the description's options; the same description again changes nothing.
    void setProperty(PropertyPtr property);
    const PropertyPtr& property() const { return m_property; }
    // Selects the option holding the value, or shows "{Not Set}" with nothing selected.
    void setValue(const ulvo::Variant& value);
    // Shows the item's value of the property; nothing selected without a property or item.
    void showValueOf(Brindle5::Item item);
    // Writes the selected option into the item as one undo step "Set <property>", or into the
    // undo macro already open.
    void applyTo(Brindle5::Item item);

protected:
    // Wide enough for "{Not Set}" as well as for every option.
    wxSize DoGetBestSize() const override;

private:
    void showNothing();
    const PropertyOption* selectedOption() const;

    long m_baseStyle;
    PropertyPtr m_property;
};

} // namespace ryn::kps
