#include "ulvo_gui_wx_checkbox.h"

#include <cstdint>

namespace ulvo::gui::wx
{

wxCheckBoxState checkStateFromAggregate(int aggregated)
{
    if ((aggregated & 3) == 3)
        return wxCHK_UNDETERMINED;
    if (aggregated & 1)
        return wxCHK_CHECKED;
    return wxCHK_UNCHECKED;
}

CheckBox::CheckBox(wxWindow* parent, const String& label, int style)
    : wxCheckBox(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, style, wxDefaultValidator,
                 wxS("check"))
{
    Bind(wxEVT_CHECKBOX, &CheckBox::onClick, this, GetId());
}

void CheckBox::SetValue(bool value)
{
    if (m_settingNative)
        wxCheckBox::SetValue(value);
    else
        applyState(value ? wxCHK_CHECKED : wxCHK_UNCHECKED);
}

void CheckBox::DoSet3StateValue(wxCheckBoxState state)
{
    if (m_settingNative)
        wxCheckBox::DoSet3StateValue(state);
    else
        applyState(state);
}

void CheckBox::setAggregated(int aggregated)
{
    Set3StateValue(checkStateFromAggregate(aggregated));
}

void CheckBox::toggleAsClicked()
{
    applyState(Get3StateValue() == wxCHK_CHECKED ? wxCHK_UNCHECKED : wxCHK_CHECKED);
    clicked(Get3StateValue() == wxCHK_CHECKED);
}

void CheckBox::applyState(wxCheckBoxState state)
{
    if (state == Get3StateValue())
        return;
    m_settingNative = true;
    if (Is3State())
        wxCheckBox::DoSet3StateValue(state);
    else
        wxCheckBox::SetValue(state == wxCHK_CHECKED);
    m_settingNative = false;
    stateChanged(state == wxCHK_CHECKED);
}

void CheckBox::onClick(wxCommandEvent&)
{
    clicked(Get3StateValue() == wxCHK_CHECKED);
}

std::shared_ptr<SettingsPropertyCheckBox> CheckBox::valueSetting(const String& key, CheckBox* checkBox)
{
    return std::make_shared<SettingsPropertyCheckBox>(key, checkBox);
}

// ---------------------------------------------------------------------------------------------

SettingsPropertyCheckBox::SettingsPropertyCheckBox(const String& key, CheckBox* checkBox)
    : SettingsProperty(key), m_checkBox(checkBox)
{
}

void SettingsPropertyCheckBox::setValue(const Variant& value)
{
    CheckBox* box = m_checkBox.get();
    const Variant::Kind kind = value.kind();
    if (!box || kind == Variant::Kind::Null || kind == Variant::Kind::Empty)
        return;
    if (kind == Variant::Kind::Bool)
    {
        box->SetValue(value.toBool());
        return;
    }
    bool ok = false;
    const std::uint32_t number = value.toUInt(&ok);
    // A damaged setting keeps the box's default instead of failing the whole load.
    if (!ok && (kind == Variant::Kind::String || kind == Variant::Kind::Utf8String))
        return;
    // A two-state box has no third state to take.
    if (number < 2 || (number == 2 && box->Is3State()))
        box->Set3StateValue(static_cast<wxCheckBoxState>(number));
}

Variant SettingsPropertyCheckBox::getValue()
{
    CheckBox* box = m_checkBox.get();
    if (!box)
        return Variant();
    if (box->Get3StateValue() == wxCHK_UNDETERMINED)
        return Variant(std::int32_t{2});
    return Variant(box->GetValue());
}

} // namespace ulvo::gui::wx
