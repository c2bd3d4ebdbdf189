#pragma once
// The dialog of the gradient picker: one tab per gradient group, the gradient editor behind
// "&Custom..." and "Reset to &Default". The picker sets the gradient on entry and reads it back
// after OK.
#include "ulvo_gui_wx_choicemodels.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_modelproxysort.h"
#include "ulvo_smartgradient.h"

#include <memory>
#include <vector>

namespace ulvo::gui::wx
{

class Button;
class GridKbdFindController;
class ModelGridAuto;
class TabControl;
struct GridCellRenderInfo;
struct TabPage;

class GradientPickerDialog : public Dialog
{
public:
    GradientPickerDialog(wxWindow* parent, const String& title);
    ~GradientPickerDialog() override;

    // Takes the gradient with its default and shows it selected on the first tab that holds it,
    // never on the recent one.
    void setGradient(const SmartGradient& gradient);
    const SmartGradient& gradient() const { return m_gradient; }

    TabControl* tabControl() const { return m_tabs; }
    ModelGridAuto* tabGrid(int index) const { return m_grids[size_t(index)]; }
    Button* customButton() const { return m_custom; }
    Button* resetButton() const { return m_reset; }

    void onPageGridKey(wxKeyEvent& event);

    Signal0 focusRequested;

private:
    void addGroupPages();
    // The gradient of a row of tab `page`'s sorted view; unset outside.
    SmartGradient pageGradient(size_t page, const ModelIndex& sortedIndex) const;
    bool cellGradient(size_t page, GridCellRenderInfo& info, Gradient& gradient) const;
    int currentPage() const;
    void selectPage(int page);
    void onPageSelectionChanged(ModelSelection& selection);
    void onPageChanged(const TabPage& page);
    void focusCurrentPage();
    void onCustom();
    void onResetToDefault();

    TabControl* m_tabs = nullptr;
    Button* m_custom = nullptr;
    Button* m_reset = nullptr;
    Button* m_ok = nullptr;
    Button* m_cancel = nullptr;
    ChoiceGroupModels<SmartGradient> m_groupModels;
    std::vector<std::unique_ptr<ModelProxySort>> m_sorted;
    std::vector<ModelGridAuto*> m_grids;
    std::vector<std::shared_ptr<GridKbdFindController>> m_finders;
    SmartGradient m_gradient;
};

} // namespace ulvo::gui::wx
