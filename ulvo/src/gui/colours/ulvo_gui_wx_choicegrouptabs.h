#pragma once
// The tabs of a picker dialog: one grid per choice group, sorted by name. A row chosen on the
// shown tab becomes the dialog's value; activating a row or Return accepts the dialog, Left and
// Right move between the tabs.
#include "ulvo_gui_wx_choicemodels.h"
#include "ulvo_modelproxysort.h"
#include "ulvo_signal.h"

#include <functional>
#include <memory>
#include <vector>

class wxKeyEvent;

namespace ulvo::gui::wx
{

class Dialog;
class GridKbdFindController;
class IGridCellRenderer;
class ModelGridAuto;
class TabControl;
struct TabPage;

template<class Value>
class ChoiceGroupTabs
{
public:
    // Makes the renderer of tab `page`'s cells.
    using RendererFactory = std::function<RCPtr<IGridCellRenderer>(size_t page)>;

    // `value` is the dialog's, written whenever a row is chosen.
    ChoiceGroupTabs(Dialog* dialog, Value& value);
    ~ChoiceGroupTabs();

    // Fills the tabs, one per group; called once the dialog is laid out.
    void addPages(const RendererFactory& makeRenderer);
    TabControl* tabControl() const { return m_tabs; }
    ModelGridAuto* grid(int page) const { return m_grids[size_t(page)]; }
    // The value of a row of tab `page`'s sorted view; false outside it and for an unset one.
    bool valueAt(size_t page, const ModelIndex& sortedIndex, Value& value) const;
    // Selects `value` on the first tab other than the recent one that holds it.
    void show(const Value& value);
    void onGridKey(wxKeyEvent& event);

private:
    int currentPage() const;
    void selectPage(int page);
    void onSelectionChanged(ModelSelection& selection);
    void onPageChanged(const TabPage& page);
    void focusCurrentPage();

    Dialog* m_dialog;
    Value& m_value;
    TabControl* m_tabs = nullptr;
    ChoiceGroupModels<Value> m_groupModels;
    std::vector<std::unique_ptr<ModelProxySort>> m_sorted;
    std::vector<ModelGridAuto*> m_grids;
    std::vector<std::shared_ptr<GridKbdFindController>> m_finders;
    Signal0 m_focusRequested;
};

extern template class ChoiceGroupTabs<SmartColour>;
extern template class ChoiceGroupTabs<SmartGradient>;

} // namespace ulvo::gui::wx
