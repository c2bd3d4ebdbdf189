/*
 * Ties one property to an editor and keeps the two in step for a set of items. Values come in
 * through setItem or setItems, which keep the attached items and call refresh; that finds the
 * common value and passes it to showValue. Values go out from the editor's event handlers, which
 * write to every item inside one undo scope. buildEditor settles the kind of editor once by
 * setting one of m_check, m_combo and m_text, and the other methods branch on which of them is not
 * null.
 */
#include "setup_propertyformitem.h"

#include "setup_item.h"
#include "setup_itemvaluewriter.h"
#include "setup_propertycombobox.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "brindle5/bl5_vid.h"
#include "ulvo_gui_wx_mnemonics.h"
#include "ulvo_itemvalue.h"
#include "ulvo_stringarg.h"

#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace ryn::kps
{
namespace
{

bool isTextKind(std::uint16_t vid)
{
    const int kind = Brindle5::valueTypeOf(vid);
    return kind == Brindle5::TypeNarrowText || kind == Brindle5::TypeWideText;
}

// Also used to name the undo step, so the step reads like the row's label.
ulvo::String labelOf(const Property& property)
{
    return property.displayName.empty() ? property.name : property.displayName;
}

} // namespace

PropertyFormItem::PropertyFormItem(PropertyPtr property, wxWindow* parent, wxWindow* editor, long style)
    : m_property(std::move(property))
{
    // With a given editor m_bound stays empty and the three typed pointers stay null, so showValue
    // and the destructor have nothing to act on.
    if (editor != nullptr)
    {
        m_label = new wxStaticText(parent, wxID_ANY, ulvo::gui::wx::escapeMnemonics(labelOf(*m_property)));
        m_editor = editor;
        return;
    }
    buildEditor(parent, style);
}

PropertyFormItem::~PropertyFormItem()
{
    // The weak reference turns null when the window is destroyed, so the raw pointers below are
    // touched only while the editor lives. Without the Unbind calls, an editor that outlives its
    // row would call handlers on a deleted object.
    if (!m_bound)
        return;
    if (m_check != nullptr)
        m_check->Unbind(wxEVT_CHECKBOX, &PropertyFormItem::onCheck, this);
    if (m_combo != nullptr)
        m_combo->Unbind(wxEVT_COMBOBOX, &PropertyFormItem::onOption, this);
    if (m_text != nullptr)
    {
        m_text->Unbind(wxEVT_TEXT_ENTER, &PropertyFormItem::onTextEntered, this);
        m_text->Unbind(wxEVT_KILL_FOCUS, &PropertyFormItem::onTextFocusLost, this);
    }
}

void PropertyFormItem::buildEditor(wxWindow* parent, long style)
{
    // Tested before the options, so a property marked checkBox gets a check box even if it offers
    // options.
    const bool boolean = m_property->checkBox || Brindle5::valueTypeOf(m_property->vid) == Brindle5::TypeBool;
    if (boolean)
    {
        // The third state is there to show items whose values differ.
        m_check = new wxCheckBox(parent, wxID_ANY, ulvo::gui::wx::escapeMnemonics(labelOf(*m_property)),
                                 wxDefaultPosition, wxDefaultSize, style | wxCHK_3STATE);
        m_check->Bind(wxEVT_CHECKBOX, &PropertyFormItem::onCheck, this);
        m_editor = m_check;
        m_bound = m_editor;
        return;
    }
    m_label = new wxStaticText(parent, wxID_ANY, ulvo::gui::wx::escapeMnemonics(labelOf(*m_property)));
    if (!m_property->options.empty())
    {
        m_combo = new PropertyComboBox(parent, wxID_ANY, style);
        m_combo->setProperty(m_property);
        m_combo->Bind(wxEVT_COMBOBOX, &PropertyFormItem::onOption, this);
        m_editor = m_combo;
        m_bound = m_editor;
        return;
    }
    // Without wxTE_PROCESS_ENTER the field sends no wxEVT_TEXT_ENTER.
    m_text = new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                            style | wxTE_PROCESS_ENTER);
    m_text->Bind(wxEVT_TEXT_ENTER, &PropertyFormItem::onTextEntered, this);
    m_text->Bind(wxEVT_KILL_FOCUS, &PropertyFormItem::onTextFocusLost, this);
    m_editor = m_text;
    m_bound = m_editor;
}

void PropertyFormItem::setItem(BL5_Item item)
{
    m_items.clear();
    if (Item::isAttached(item))
        m_items.push_back(item);
    refresh();
}

void PropertyFormItem::setItems(const std::vector<BL5_Item>& items)
{
    m_items.clear();
    for (BL5_Item item : items)
        if (Item::isAttached(item))
            m_items.push_back(item);
    refresh();
}

// Needs at least one item, which refresh makes sure of. For values 3, 3, 4 it returns false and
// leaves 3 in `value`.
bool PropertyFormItem::commonValue(ulvo::Variant& value) const
{
    value = Brindle5::itemValue(m_items.front(), m_property->vid);
    for (std::size_t i = 1; i < m_items.size(); ++i)
        if (!(Brindle5::itemValue(m_items[i], m_property->vid) == value))
            return false;
    return true;
}

void PropertyFormItem::refresh()
{
    // Items may have been detached since they were set, so they are dropped before any value is
    // read.
    std::erase_if(m_items, [](BL5_Item item) { return !Item::isAttached(item); });
    if (m_items.empty())
        return showValue(ulvo::Variant(), false);
    ulvo::Variant value;
    const bool same = commonValue(value);
    showValue(same ? value : ulvo::Variant(), !same);
}

void PropertyFormItem::showValue(const ulvo::Variant& value, bool multiple)
{
    const ulvo::String multipleText = ulvo::translate("{Multiple}");
    if (m_check != nullptr)
        m_check->Set3StateValue(multiple         ? wxCHK_UNDETERMINED
                                : value.toBool() ? wxCHK_CHECKED
                                                 : wxCHK_UNCHECKED);
    else if (m_combo != nullptr)
    {
        if (multiple)
        {
            // With no entry selected, applyTo finds no option to write until the user picks one.
            m_combo->SetSelection(wxNOT_FOUND);
            m_combo->ChangeValue(multipleText);
        }
        else if (m_items.empty())
            m_combo->showValueOf(Brindle5::Item());
        else
            m_combo->setValue(value);
    }
    else if (m_text != nullptr)
    {
        // Keeps exactly what was put into the field, so that onTextEntered can tell an edit from
        // text left untouched.
        m_shownText = multiple ? multipleText : value.toString();
        m_text->ChangeValue(m_shownText);
    }
}

// For a text property a typed "12" stays text; for other kinds the conversion is left to
// Variant::fromString.
ulvo::Variant PropertyFormItem::typedValue(const ulvo::String& text) const
{
    if (isTextKind(m_property->vid))
        return ulvo::Variant(text);
    return ulvo::Variant::fromString(text);
}

void PropertyFormItem::write(const ulvo::Variant& value)
{
    if (m_items.empty())
        return;
    // Opened around the loop, so that the change to all items is undone together; the first item
    // supplies the file.
    SetupUndoScope scope(SetupFile::fromItem(m_items.front()),
                         ulvo::translate("Set %0").arg(labelOf(*m_property)));
    for (BL5_Item item : m_items)
        writeItemValue(Brindle5::Item(item), m_property->vid, value);
}

void PropertyFormItem::onTextEntered(wxCommandEvent&)
{
    const ulvo::String text = m_text->GetValue();
    // Leaving "{Multiple}" as it stands keeps the items' own values.
    if (text == m_shownText)
        return;
    // Remembered before writing, so that Enter followed by leaving the field writes once: after
    // Enter on "5" the field still holds "5", and the focus handler returns early.
    m_shownText = text;
    write(typedValue(text));
}

void PropertyFormItem::onTextFocusLost(wxFocusEvent& event)
{
    // The native control has to see the focus event as well.
    event.Skip();
    wxCommandEvent entered;
    onTextEntered(entered);
}

void PropertyFormItem::onCheck(wxCommandEvent&)
{
    // A click on an undetermined box sets every item.
    const bool checked = m_check->Get3StateValue() != wxCHK_UNCHECKED;
    // Undetermined counts as checked, so the box is brought in line with the value written: 1 for
    // checked, 0 for unchecked.
    m_check->Set3StateValue(checked ? wxCHK_CHECKED : wxCHK_UNCHECKED);
    write(ulvo::Variant(checked ? 1 : 0));
}

void PropertyFormItem::onOption(wxCommandEvent&)
{
    if (m_items.empty())
        return;
    // applyTo opens a scope for each item; with this one already open they join it, and a choice
    // made for three items is one undo step.
    SetupUndoScope scope(SetupFile::fromItem(m_items.front()),
                         ulvo::translate("Set %0").arg(labelOf(*m_property)));
    for (BL5_Item item : m_items)
        m_combo->applyTo(Brindle5::Item(item));
}

void PropertyFormItem::setEnabled(bool enabled)
{
    if (m_label != nullptr)
        m_label->Enable(enabled);
    m_editor->Enable(enabled);
}

} // namespace ryn::kps
