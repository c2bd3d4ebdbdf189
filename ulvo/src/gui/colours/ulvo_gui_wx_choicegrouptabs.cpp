/*
 * Shows each choice group in a grid on its own tab and copies the chosen row into the dialog's
 * value. addPages fills four parallel lists, of group models, sort proxies, grids and key finders,
 * all indexed by page, so it must run before a page is used. A selection travels from the grid
 * through the proxy back to the group model, which gives the value; show goes the other way, from
 * a value to a row. A change of tab takes over that tab's selection and moves the focus later,
 * through a posted signal.
 */
#include "ulvo_gui_wx_choicegrouptabs.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_gridkbdfind.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_tabcontrol.h"

namespace ulvo::gui::wx
{

namespace
{

constexpr int kGroupGridStyle = wxVSCROLL | wxHSCROLL | wxBORDER_THEME;

} // namespace

template<class Value>
ChoiceGroupTabs<Value>::ChoiceGroupTabs(Dialog* dialog, Value& value) : m_dialog(dialog), m_value(value)
{
    m_tabs = new TabControl(dialog, TabControl::MinimalTabBar | TabControl::Framed);
}

// The grids are child windows that this object does not delete, so they must still exist when it
// ends. Taking their models away leaves them no pointer to the proxies that end with it.
template<class Value>
ChoiceGroupTabs<Value>::~ChoiceGroupTabs()
{
    // The grids go before the models they show.
    for (ModelGridAuto* grid : m_grids)
        grid->setModel(nullptr);
}

template<class Value>
void ChoiceGroupTabs<Value>::addPages(const RendererFactory& makeRenderer)
{
    makeGroupModels(m_groupModels);
    for (size_t page = 0; page < m_groupModels.size(); ++page)
    {
        auto sorted = std::make_unique<ModelProxySort>();
        // The grid sees only the proxy, so its indices are in sorted order and need mapToSource
        // before the group model can use them.
        sorted->setSourceModel(m_groupModels[page].get());
        sorted->setSort(0, ModelSortMode::Ascending);
        auto* grid = new ModelGridAuto(m_tabs, kGroupGridStyle);
        grid->setModel(sorted.get());
        grid->setCellRenderer(makeRenderer(page));
        grid->activated.connect(m_dialog, [this](ModelIndex) { m_dialog->accept(); });
        grid->selectionChanged.connect(m_dialog,
                                       [this](ModelSelection& selection) { onSelectionChanged(selection); });
        grid->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) { onGridKey(event); });
        auto finder = std::make_shared<GridKbdFindController>();
        finder->attach(grid);
        PageInfo info;
        m_groupModels[page]->group().getTitle(info.title);
        m_tabs->addPage(grid, info);
        // Only the owning pointer moves; the proxy keeps its address, so the pointer the grid
        // holds stays valid.
        m_sorted.push_back(std::move(sorted));
        m_grids.push_back(grid);
        m_finders.push_back(std::move(finder));
    }
    // Connected after the loop, so onPageChanged cannot run on half-filled lists.
    m_tabs->pageSelected.connect(m_dialog, [this](TabPage page) { onPageChanged(page); });
    m_focusRequested.connect(m_dialog, [this] { focusCurrentPage(); });
}

template<class Value>
bool ChoiceGroupTabs<Value>::valueAt(size_t page, const ModelIndex& sortedIndex, Value& value) const
{
    if (page >= m_sorted.size())
        return false;
    // The output is overwritten even when the answer is false, so onSelectionChanged passes a
    // temporary and an unset row leaves m_value alone.
    value = m_groupModels[page]->itemAt(m_sorted[page]->mapToSource(sortedIndex));
    return !ChoiceTraits<Value>::isUnset(value);
}

template<class Value>
void ChoiceGroupTabs<Value>::show(const Value& value)
{
    for (size_t page = 0; page < m_groupModels.size(); ++page)
    {
        if (m_groupModels[page]->group().isRecent())
            continue;
        const ModelIndex found = m_groupModels[page]->indexOf(value);
        if (!found.isValid())
            continue;
        // The page must be shown before its row is selected: onSelectionChanged looks the row up
        // in the shown page, and would otherwise read another group.
        selectPage(int(page));
        ModelGridAuto* grid = m_grids[page];
        // In a group listing Red, then Blue, Red is source row 0 but sorted row 1.
        const ModelIndex shown = m_sorted[page]->mapFromSource(found);
        grid->setSelection(ModelSelection(shown));
        grid->scrollToIndex(shown);
        grid->SetFocus();
        return;
    }
}

template<class Value>
int ChoiceGroupTabs<Value>::currentPage() const
{
    wxWindow* shown = m_tabs->selectedWindow();
    for (size_t i = 0; i < m_grids.size(); ++i)
        if (m_grids[i] == shown)
            return int(i);
    // No grid is shown, for example before addPages; callers test for this before using the page
    // as an index.
    return -1;
}

// Selecting lays the pages out in the tabs' own size; fitting the tabs to their pages would drop
// the minimum size the dialog gave them.
template<class Value>
void ChoiceGroupTabs<Value>::selectPage(int page)
{
    m_tabs->selectPage(TabPage(m_grids[size_t(page)]));
}

template<class Value>
void ChoiceGroupTabs<Value>::onSelectionChanged(ModelSelection& selection)
{
    const int page = currentPage();
    // An empty selection keeps the earlier choice, so moving to a tab with no chosen row does not
    // clear the value.
    if (page < 0 || selection.isEmpty())
        return;
    Value picked;
    if (valueAt(size_t(page), selection.first(), picked))
        m_value = picked;
}

template<class Value>
void ChoiceGroupTabs<Value>::onPageChanged(const TabPage&)
{
    const int page = currentPage();
    if (page >= 0)
        onSelectionChanged(m_grids[size_t(page)]->selection());
    // The tab control is still switching: the focus moves once it has finished.
    App::postToGuiThread(m_focusRequested);
}

template<class Value>
void ChoiceGroupTabs<Value>::focusCurrentPage()
{
    // The page is looked up when the posted signal arrives, so after two quick switches the focus
    // goes to the tab shown last.
    const int page = currentPage();
    if (page >= 0)
        m_grids[size_t(page)]->SetFocus();
}

// Return, Left and Right are used up here, even at the first or last tab, where the move stops and
// does not wrap. Other keys are skipped, so the handlers after this one still get them.
template<class Value>
void ChoiceGroupTabs<Value>::onGridKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const int page = currentPage();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
        m_dialog->accept();
    else if (key == WXK_LEFT || key == WXK_NUMPAD_LEFT)
    {
        if (page > 0)
            selectPage(page - 1);
    }
    else if (key == WXK_RIGHT || key == WXK_NUMPAD_RIGHT)
    {
        // Without the first test, page -1 would pass the second and select tab 0.
        if (page >= 0 && page + 1 < int(m_grids.size()))
            selectPage(page + 1);
    }
    else
        event.Skip();
}

// The member bodies are visible only in this source file, so each value type must be instantiated
// here, with a matching extern line in the header.
template class ChoiceGroupTabs<SmartColour>;
template class ChoiceGroupTabs<SmartGradient>;

} // namespace ulvo::gui::wx
