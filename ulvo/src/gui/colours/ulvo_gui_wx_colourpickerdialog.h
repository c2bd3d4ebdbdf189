#pragma once
// The dialog of the colour picker: one tab per colour group, a grid of swatches of the named
// colours, the system colour dialog, "Reset to &Default" and "Unset". The picker sets the colour
// on entry and reads it back after OK.
#include "ulvo_gui_wx_choicemodels.h"
#include "ulvo_gui_wx_colourswatchmodel.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_modelproxysort.h"
#include "ulvo_smartcolour.h"

#include <memory>
#include <vector>

namespace ulvo::gui::wx
{

class Button;
class GridKbdFindController;
class ModelGridAuto;
class TabControl;
struct TabPage;

class ColourPickerDialog : public Dialog
{
public:
    ColourPickerDialog(wxWindow* parent, const String& title);
    ~ColourPickerDialog() override;

    // Takes the colour with its default and shows it selected on the first tab that holds it,
    // never on the recent one.
    void setColour(const SmartColour& colour);
    const SmartColour& colour() const { return m_colour; }

    TabControl* tabControl() const { return m_tabs; }
    ModelGridAuto* tabGrid(int index) const { return m_grids[size_t(index)]; }
    ModelGridAuto* swatchGrid() const { return m_swatchGrid; }
    const ColourSwatchModel& swatchModel() const { return *m_swatchModel; }
    Button* customButton() const { return m_custom; }
    Button* resetButton() const { return m_reset; }
    Button* unsetButton() const { return m_unset; }

    void onSwatchClicked(const ModelIndex& index);
    void onSwatchActivated(const ModelIndex& index);
    void onPageGridKey(wxKeyEvent& event);

    Signal0 focusRequested;

private:
    void applyMinimumSizes();
    // Selects the colour on the first tab other than the recent one that holds it.
    void showColour(const SmartColour& colour);
    void addGroupPages();
    // The colour of a row of tab `page`'s sorted view; unset outside.
    SmartColour pageColour(size_t page, const ModelIndex& sortedIndex) const;
    int currentPage() const;
    void selectPage(int page);
    void onPageSelectionChanged(ModelSelection& selection);
    void onPageChanged(const TabPage& page);
    void focusCurrentPage();
    void onCustom();
    void onResetToDefault();
    void onUnset();

    TabControl* m_tabs = nullptr;
    Button* m_custom = nullptr;
    Button* m_reset = nullptr;
    Button* m_unset = nullptr;
    Button* m_ok = nullptr;
    Button* m_cancel = nullptr;
    ChoiceGroupModels<SmartColour> m_groupModels;
    std::vector<std::unique_ptr<ModelProxySort>> m_sorted;
    std::vector<ModelGridAuto*> m_grids;
    std::vector<std::shared_ptr<GridKbdFindController>> m_finders;
    ModelGridAuto* m_swatchGrid = nullptr;
    std::unique_ptr<ColourSwatchModel> m_swatchModel;
    SmartColour m_colour;
};

} // namespace ulvo::gui::wx
