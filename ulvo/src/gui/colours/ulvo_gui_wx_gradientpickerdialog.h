#pragma once
// The dialog of the gradient picker: one tab per gradient group, the gradient editor behind
// "&Custom..." and "Reset to &Default". The picker sets the gradient on entry and reads it back
// after OK.
#include "ulvo_gui_wx_choicegrouptabs.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_smartgradient.h"

namespace ulvo::gui::wx
{

class Button;
class ModelGridAuto;
class TabControl;

class GradientPickerDialog : public Dialog
{
public:
    GradientPickerDialog(wxWindow* parent, const String& title);

    // Takes the gradient with its default and shows it selected on the first tab that holds it,
    // never on the recent one.
    void setGradient(const SmartGradient& gradient);
    const SmartGradient& gradient() const { return m_gradient; }

    TabControl* tabControl() const { return m_pages.tabControl(); }
    ModelGridAuto* tabGrid(int index) const { return m_pages.grid(index); }
    Button* customButton() const { return m_custom; }
    Button* resetButton() const { return m_reset; }

    void onPageGridKey(wxKeyEvent& event) { m_pages.onGridKey(event); }

private:
    void onCustom();
    void onResetToDefault();

    Button* m_custom = nullptr;
    Button* m_reset = nullptr;
    Button* m_ok = nullptr;
    Button* m_cancel = nullptr;
    SmartGradient m_gradient;
    ChoiceGroupTabs<SmartGradient> m_pages{this, m_gradient};
};

} // namespace ulvo::gui::wx
