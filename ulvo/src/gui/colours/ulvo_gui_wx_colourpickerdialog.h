#pragma once
// The dialog of the colour picker: one tab per colour group, a grid of swatches of the named
// colours, the system colour dialog, "Reset to &Default" and "Unset". The picker sets the colour
// on entry and reads it back after OK.
#include "ulvo_gui_wx_choicegrouptabs.h"
#include "ulvo_gui_wx_colourswatchmodel.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_smartcolour.h"

#include <memory>

namespace ulvo::gui::wx
{

class Button;
class ModelGridAuto;
class TabControl;

class ColourPickerDialog : public Dialog
{
public:
    ColourPickerDialog(wxWindow* parent, const String& title);
    ~ColourPickerDialog() override;

    // Takes the colour with its default and shows it selected on the first tab that holds it,
    // never on the recent one.
    void setColour(const SmartColour& colour);
    const SmartColour& colour() const { return m_colour; }

    TabControl* tabControl() const { return m_pages.tabControl(); }
    ModelGridAuto* tabGrid(int index) const { return m_pages.grid(index); }
    ModelGridAuto* swatchGrid() const { return m_swatchGrid; }
    const ColourSwatchModel& swatchModel() const { return *m_swatchModel; }
    Button* customButton() const { return m_custom; }
    Button* resetButton() const { return m_reset; }
    Button* unsetButton() const { return m_unset; }

    void onSwatchClicked(const ModelIndex& index);
    void onSwatchActivated(const ModelIndex& index);
    void onPageGridKey(wxKeyEvent& event) { m_pages.onGridKey(event); }

private:
    void applyMinimumSizes();
    void onCustom();
    void onResetToDefault();
    void onUnset();

    Button* m_custom = nullptr;
    Button* m_reset = nullptr;
    Button* m_unset = nullptr;
    Button* m_ok = nullptr;
    Button* m_cancel = nullptr;
    ModelGridAuto* m_swatchGrid = nullptr;
    std::unique_ptr<ColourSwatchModel> m_swatchModel;
    SmartColour m_colour;
    ChoiceGroupTabs<SmartColour> m_pages{this, m_colour};
};

} // namespace ulvo::gui::wx
