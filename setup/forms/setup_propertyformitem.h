#pragma once
// One row of a property form: a label and an editor chosen by the property's format (a check
// box that carries its own label, an option box, or a text field), bound to one or more items.
#include "setup_property.h"

#include "brindle5/brindle5.h"
#include "ulvo_string.h"

#include <wx/weakref.h>
#include <wx/window.h>

#include <vector>

class wxCheckBox;
class wxCommandEvent;
class wxFocusEvent;
class wxStaticText;
class wxTextCtrl;

namespace ryn::kps
{

class PropertyComboBox;

class PropertyFormItem
{
public:
    // A given editor is only placed and enabled by the row; the row neither reads nor writes it.
    PropertyFormItem(PropertyPtr property, wxWindow* parent, wxWindow* editor = nullptr, long style = 0);
    // Unbinds from the editor when it still lives: a row may go before its windows or after.
    ~PropertyFormItem();
    PropertyFormItem(const PropertyFormItem&) = delete;
    PropertyFormItem& operator=(const PropertyFormItem&) = delete;

    const PropertyPtr& property() const { return m_property; }
    // Null for a check box, which shows the label itself.
    wxStaticText* label() const { return m_label; }
    wxWindow* editor() const { return m_editor; }

    // A null or detached item leaves the row without items.
    void setItem(BL5_Item item);
    void setItems(const std::vector<BL5_Item>& items);
    // Rereads the value: the common value of the items, "{Multiple}" when they differ.
    void refresh();
    void setEnabled(bool enabled);

private:
    void buildEditor(wxWindow* parent, long style);
    // True when every item holds the same value; `value` is the first item's.
    bool commonValue(ulvo::Variant& value) const;
    void showValue(const ulvo::Variant& value, bool multiple);
    void write(const ulvo::Variant& value);
    void onTextEntered(wxCommandEvent& event);
    void onTextFocusLost(wxFocusEvent& event);
    void onCheck(wxCommandEvent& event);
    void onOption(wxCommandEvent& event);
    ulvo::Variant typedValue(const ulvo::String& text) const;

    PropertyPtr m_property;
    wxStaticText* m_label = nullptr;
    wxWindow* m_editor = nullptr;
    wxTextCtrl* m_text = nullptr;
    wxCheckBox* m_check = nullptr;
    PropertyComboBox* m_combo = nullptr;
    wxWeakRef<wxWindow> m_bound;
    std::vector<BL5_Item> m_items;
    ulvo::String m_shownText;
};

} // namespace ryn::kps
