#pragma once
// The native check box with one signal for the user's clicks and one for the program's changes,
// its third state for objects that disagree, and the settings property that keeps its state.
#include "ulvo_guarded.h"
#include "ulvo_settingsproperty.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <wx/checkbox.h>

#include <memory>

namespace ulvo::gui::wx
{

class SettingsPropertyCheckBox;

// Bit 0: some object is true; bit 1: some object is false.
wxCheckBoxState checkStateFromAggregate(int aggregated);

class CheckBox : public wxCheckBox, public GuardedObject
{
public:
    CheckBox(wxWindow* parent, const String& label, int style = 0);

    // The program's changes; the same state again emits nothing.
    void SetValue(bool value) override;
    void setAggregated(int aggregated);
    // What the user's click does, for a press another window took: a checked box clears, any
    // other is checked.
    void toggleAsClicked();

    static std::shared_ptr<SettingsPropertyCheckBox> valueSetting(const String& key, CheckBox* checkBox);

    // True when the user's click left the box checked.
    Signal1<bool> clicked;
    // True when the program's change left the box checked.
    Signal1<bool> stateChanged;

protected:
    void DoSet3StateValue(wxCheckBoxState state) override;

private:
    void applyState(wxCheckBoxState state);
    void onClick(wxCommandEvent& event);

    // The native setters call each other; only the outermost call is the program's change.
    bool m_settingNative = false;
};

// Saves the undetermined state as the number 2, the others as a Boolean.
class SettingsPropertyCheckBox : public SettingsProperty
{
public:
    SettingsPropertyCheckBox(const String& key, CheckBox* checkBox);

    // A text that is not a number leaves the box as it is, as do numbers other than 0, 1 and 2.
    void setValue(const Variant& value) override;
    Variant getValue() override;

private:
    GuardedPtr<CheckBox> m_checkBox;
};

} // namespace ulvo::gui::wx
