/*
 * Lists groups, tabs and windows from a WindowsListModel in a tree grid, and lets the user show,
 * rename, delete, regroup and reorder them. Buttons and dragging both start from selectedRows,
 * which yields clean model indexes. A drag runs through dragStarted, dragMoved, drop and finished,
 * which share m_dragKind, m_droppable and m_target. After the tab bar has been changed, the model
 * is told to refresh, and a drop then looks the moved rows up again to reselect them.
 */
#include "tools_windowslistdialog.h"

#include "workspace_maindocumentpanel.h"
#include "workspace_workpage.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_dragdriver.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_mnemonics.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_stackedchildren.h"
#include "ulvo_gui_wx_tabbar.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_gui_wx_treegrid.h"
#include "ulvo_logging.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <algorithm>

namespace
{

// Null when the model has no panel or the panel has no tab control, so callers test the result
// before use.
ulvo::gui::wx::TabBar* windowsDialogBar(WindowsListModel& model)
{
    MainDocumentPanel* panel = model.panel();
    return panel && panel->tabControl() ? panel->tabControl()->tabBar() : nullptr;
}

} // namespace

// Runs when a menu entry is chosen. The panel is fetched again at that moment instead of being
// kept from when the menu was built.
void WindowListMoveToGroup::operator()() const
{
    MainDocumentPanel* panel = dialog->model().panel();
    if (!panel)
        return;
    for (wxWindow* tab : tabs)
        panel->moveTabToGroup(tab, group);
    // One refresh after the loop covers all the moved tabs.
    dialog->model().notifyAllChanged();
}

WindowsListDialog::WindowsListDialog(wxWindow* parent, MainDocumentPanel& panel)
    : ulvo::gui::wx::Dialog(parent, ulvo::translate(L"Tab Windows"),
                            wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER),
      m_model(panel)
{
    m_grid = new ulvo::gui::wx::TreeGridAuto(this);
    m_grid->setSelectionUnit(1);
    m_grid->setSelectionMode(4);
    m_grid->setModel(&m_model);
    m_show = new ulvo::gui::wx::Button(this, ulvo::translate(L"Show"));
    m_rename = new ulvo::gui::wx::Button(this, ulvo::translate(L"Rename"));
    m_delete = new ulvo::gui::wx::Button(this, ulvo::translate(L"Delete"));
    m_move = new ulvo::gui::wx::Button(this, ulvo::translate(L"Move To Group..."));
    auto* ok = ulvo::gui::wx::CreateOkButton(this);
    m_show->clicked.connect(this, [this] { onShow(); });
    m_rename->clicked.connect(this, [this] { onRename(); });
    m_delete->clicked.connect(this, [this] { onDelete(); });
    m_move->clicked.connect(this, [this] { onMoveToGroup(); });

    const int gap = ulvo::gui::wx::StandardSpacing();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (wxWindow* button : {static_cast<wxWindow*>(m_show), static_cast<wxWindow*>(m_rename),
                             static_cast<wxWindow*>(m_delete), static_cast<wxWindow*>(m_move)})
        buttons->Add(button, 0, wxRIGHT, gap);
    buttons->AddStretchSpacer();
    buttons->Add(ok, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_grid, 1, wxEXPAND | wxALL, gap);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    SetSizer(column);
    // The button row decides the width when the usual one would clip it.
    const wxSize usual = ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(350, 450));
    const wxSize least = column->GetMinSize();
    // Keeps the user from shrinking the dialog until the buttons are cut off.
    SetMinClientSize(least);
    // Width and height are chosen separately: with a usual size of 350 x 450 and a row of buttons
    // needing 410, the result is 410 x 450.
    SetClientSize(wxSize(std::max(usual.x, least.x), std::max(usual.y, least.y)));
    Centre(wxBOTH);

    m_grid->selectionChanged.connect(this, [this](ulvo::ModelSelection&) { updateButtons(); });
    // A model change can make selected rows invalid without a selection signal, so the buttons
    // follow both.
    m_model.changedSignal().connect(this, [this] { updateButtons(); });
    m_grid->cellMouseDown.connect(this,
                                  [this](ulvo::gui::wx::GridCellEvent& event) { onCellMouseDown(event); });
    updateButtons();
}

WindowsListDialog::~WindowsListDialog()
{
    // m_model is a member and dies before wx destroys the child grid, so the grid has to let go of
    // it here. The signal is cut first, so that no late change reaches updateButtons during
    // teardown.
    m_model.changedSignal().disconnectReceiver(this);
    m_grid->setModel(nullptr);
}

// Gives each selected row once, as a column 0 index and in selection order. Cells in columns 0 and
// 1 of the same row therefore count as one, which the button states rely on. Indexes the model no
// longer accepts are dropped.
std::vector<ulvo::ModelIndex> WindowsListDialog::selectedRows() const
{
    std::vector<ulvo::ModelIndex> rows;
    for (ulvo::ModelIndex index : m_grid->rootSelection())
    {
        // Row selections may name the whole row.
        index.setColumn(0);
        if (m_model.isValid(index) && std::find(rows.begin(), rows.end(), index) == rows.end())
            rows.push_back(index);
    }
    return rows;
}

// Replaces the whole selection. Parents are expanded first so that the selected rows can be seen,
// and invalid indexes, such as those of a failed lookup, are skipped.
void WindowsListDialog::selectRows(const std::vector<ulvo::ModelIndex>& rows)
{
    ulvo::ModelSelection selection;
    for (const ulvo::ModelIndex& row : rows)
        if (row.isValid())
        {
            m_grid->setRootIndexExpanded(m_model.parent(row), true);
            selection.toggle(row);
        }
    m_grid->setRootSelection(selection);
}

void WindowsListDialog::updateButtons()
{
    const std::size_t count = selectedRows().size();
    m_show->Enable(count == 1);
    m_rename->Enable(count == 1);
    m_delete->Enable(count >= 1);
    // Stays enabled for any selection; onMoveToGroup answers with a message when no tab is
    // selected.
    m_move->Enable(true);
}

void WindowsListDialog::onShow()
{
    const std::vector<ulvo::ModelIndex> rows = selectedRows();
    if (!rows.empty())
        m_model.show(rows.front());
}

void WindowsListDialog::onRename()
{
    const std::vector<ulvo::ModelIndex> rows = selectedRows();
    if (!rows.empty())
        m_model.rename(rows.front());
}

void WindowsListDialog::onDelete()
{
    const std::vector<ulvo::ModelIndex> rows = selectedRows();
    if (rows.empty())
        return;
    const int answer = ulvo::gui::wx::msgbox::AppMessageBox(
        ulvo::translate(L"Are you sure you want to delete the selected items?"), wxYES_NO | wxICON_QUESTION,
        this);
    // wx has two codes for the same answer: wxMessageBox returns wxYES, a modal message dialog
    // wxID_YES. Both are accepted.
    if (answer != wxYES && answer != wxID_YES)
        return;
    ulvo::ModelSelection selection;
    for (const ulvo::ModelIndex& row : rows)
        selection.toggle(row);
    // The rows are copied into a separate selection and the grid's own is emptied before deleting,
    // so the grid does not hold on to indexes of rows that are about to go.
    m_grid->setRootSelection(ulvo::ModelSelection());
    m_model.deleteItems(selection);
}

// Selected groups and windows are ignored, even when a selected window lies in a tab; tabs for
// which the model has no page are left out too.
std::vector<wxWindow*> WindowsListDialog::selectedTabs() const
{
    std::vector<wxWindow*> tabs;
    for (const ulvo::ModelIndex& row : selectedRows())
        if (m_model.kindOf(row) == WindowsListModel::Kind::Tab)
            if (wxWindow* page = m_model.pageAt(row);
                page && std::find(tabs.begin(), tabs.end(), page) == tabs.end())
                tabs.push_back(page);
    return tabs;
}

// Returns null when no tab is selected or there is no tab bar, which onMoveToGroup reports as
// nothing selected. Otherwise there is one entry per group, in the bar's order.
std::unique_ptr<ulvo::gui::wx::MenuPopup> WindowsListDialog::moveToGroupMenu()
{
    const std::vector<wxWindow*> tabs = selectedTabs();
    ulvo::gui::wx::TabBar* bar = windowsDialogBar(m_model);
    if (tabs.empty() || !bar)
        return nullptr;
    auto menu = std::make_unique<ulvo::gui::wx::MenuPopup>();
    for (int group = 0; group < bar->groupCount(); ++group)
    {
        const ulvo::gui::wx::TabGroup* found = bar->groupAt(group);
        // Escaping makes a group called R&D show its ampersand instead of underlining the D. The
        // command names the group by id, not by its position in the bar.
        menu->Append(ulvo::gui::wx::escapeMnemonics(found->name),
                     WindowListMoveToGroup{this, tabs, found->id});
    }
    return menu;
}

void WindowsListDialog::onMoveToGroup()
{
    std::unique_ptr<ulvo::gui::wx::MenuPopup> menu = moveToGroupMenu();
    if (!menu)
    {
        ulvo::gui::wx::msgbox::AppMessageBox(ulvo::translate(L"No tabs selected!"), wxOK | wxICON_INFORMATION,
                                             this);
        return;
    }
    // PopupMenu returns only once the menu has closed, so the local pointer keeps the menu alive
    // long enough.
    PopupMenu(menu.get());
}

void WindowsListDialog::onCellMouseDown(ulvo::gui::wx::GridCellEvent& event)
{
    wxMouseEvent* mouse = event.mouseEvent;
    if (!mouse)
        return;
    // With several buttons held, left wins over middle and middle over right; 0 means none is down
    // and no drag begins.
    const int button = mouse->LeftIsDown() ? 1 : mouse->MiddleIsDown() ? 2 : mouse->RightIsDown() ? 3 : 0;
    if (button == 0)
        return;
    // The mouse position is relative to the viewport, while targetAt and the drag work in screen
    // coordinates.
    const wxPoint screen = m_grid->viewport()->ClientToScreen(mouse->GetPosition());
    ulvo::gui::wx::DragEventHandler::instance().beginDrag(this, button, screen, this, m_grid);
}

// Gives the middle of the row's first cell, moved down by dy: a cell at y 40 with height 20 and dy
// 5 gives 55 before conversion to the screen. A row the grid has no index for gives
// wxDefaultPosition.
wxPoint WindowsListDialog::screenPointOfRow(const ulvo::ModelIndex& row, int dy) const
{
    const ulvo::ModelIndex shown = m_grid->indexFromRoot(row);
    if (!shown.isValid())
        return wxDefaultPosition;
    const wxRect cell = m_grid->viewCellRect(shown.row(), 0);
    return m_grid->viewport()->ClientToScreen(
        wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 2 + dy));
}

// Finds the row under the point, what kind of drop target it is, and which half was hit. A point
// off the rows returns the target as constructed.
WindowsListDialog::DropTarget WindowsListDialog::targetAt(const wxPoint& screen) const
{
    DropTarget target;
    int row = -1;
    int column = -1;
    const wxPoint point = m_grid->viewport()->ScreenToClient(screen);
    m_grid->cellAtPoint(point, &row, &column);
    if (row < 0 || row >= m_grid->rowCount())
        return target;
    target.index = m_grid->indexToRoot(m_grid->cellIndex(row, 0));
    switch (m_model.kindOf(target.index))
    {
    case WindowsListModel::Kind::Window:
        target.kind = m_model.infoAt(target.index) ? DragWindows : DragNone;
        break;
    case WindowsListModel::Kind::Tab:
        // Only a tab whose page is a WorkPage can serve as the neighbour of dropped tabs.
        target.kind = dynamic_cast<WorkPage*>(m_model.pageAt(target.index)) ? DragTabs : DragNone;
        break;
    case WindowsListModel::Kind::Group:
        target.kind = DragGroups;
        break;
    case WindowsListModel::Kind::None:
        break;
    }
    const wxRect cell = m_grid->viewCellRect(row, 0);
    // The upper half means before: for a cell at y 100 with height 21 the border is 110, so 109 is
    // before and 110 is after.
    target.before = point.y < cell.y + (cell.height - 1) / 2;
    return target;
}

// Sorts the selection by kind and keeps just one kind for the drag: groups win over tabs, and tabs
// over windows. With one group and two tabs selected, only the group is dragged, and the selection
// is narrowed to show that.
void WindowsListDialog::dragStarted(ulvo::gui::wx::DragInfo& info)
{
    m_draggedGroups.clear();
    m_draggedTabs.clear();
    m_draggedWindows.clear();
    m_dragKind = DragNone;
    std::vector<ulvo::ModelIndex> groups, tabs, windows;
    for (const ulvo::ModelIndex& row : selectedRows())
    {
        switch (m_model.kindOf(row))
        {
        case WindowsListModel::Kind::Window:
            if (DockedWindowInfo* found = m_model.infoAt(row))
            {
                m_draggedWindows.emplace_back(found);
                windows.push_back(row);
            }
            break;
        case WindowsListModel::Kind::Tab:
            if (wxWindow* page = m_model.pageAt(row))
            {
                m_draggedTabs.push_back(page);
                tabs.push_back(row);
            }
            break;
        case WindowsListModel::Kind::Group:
            // The id can be dereferenced because kindOf has just said that the row is a group.
            m_draggedGroups.push_back(*m_model.groupIdAt(row));
            groups.push_back(row);
            break;
        case WindowsListModel::Kind::None:
            break;
        }
    }
    if (!groups.empty())
    {
        m_dragKind = DragGroups;
        m_draggedTabs.clear();
        m_draggedWindows.clear();
        selectRows(groups);
    }
    else if (!tabs.empty())
    {
        m_dragKind = DragTabs;
        m_draggedWindows.clear();
        selectRows(tabs);
    }
    else if (!windows.empty())
    {
        m_dragKind = DragWindows;
        selectRows(windows);
    }
    // Evaluates the starting position at once, so cursor and indicators are right before the mouse
    // moves.
    dragMoved(info);
}

// Works out afresh on each move whether a drop is allowed here, and draws the matching indicator.
// m_target is filled only for an allowed drop, so drop can rely on it when m_droppable is set.
void WindowsListDialog::dragMoved(ulvo::gui::wx::DragInfo& info)
{
    wxWindow* under = ulvo::gui::wx::findWindowAtPoint(info.current);
    m_droppable = m_dragKind != DragNone && under && navigationWindowWithin(under, m_grid);
    m_grid->clearDropIndicators();
    m_target = DropTarget();
    if (m_droppable)
    {
        DropTarget target = targetAt(info.current);
        // Dragged windows have no valid target anywhere, so they show the no-entry cursor
        // throughout.
        if (m_dragKind == DragWindows || target.kind == DragNone)
            m_droppable = false;
        else if (m_dragKind == target.kind)
        {
            // Nothing can be inserted ahead of the first group, so its upper half counts as after.
            // This also keeps the position computed in drop from becoming -1.
            if (target.kind == DragGroups && target.index.row() == 0)
                target.before = false;
            m_grid->setDropInsertIndicator(m_grid->indexFromRoot(target.index), target.before);
        }
        else if (m_dragKind == DragTabs && target.kind == DragGroups)
            m_grid->setDropTargetIndicator(m_grid->indexFromRoot(target.index));
        else
            m_droppable = false;
        if (m_droppable)
            m_target = target;
    }
    m_grid->viewport()->SetCursor(wxCursor(m_droppable ? wxCURSOR_ARROW : wxCURSOR_NO_ENTRY));
}

// Carries out the move that dragMoved last approved, and returns false when nothing was moved.
bool WindowsListDialog::drop(bool cancelled, ulvo::gui::wx::DragInfo&)
{
    ulvo::gui::wx::TabBar* bar = windowsDialogBar(m_model);
    if (cancelled || !m_droppable || !bar)
        return false;
    if (m_dragKind == DragGroups && m_target.kind == DragGroups)
    {
        const int target = m_target.index.row();
        // Dropping before row 2 passes 1, the row ahead of it; dropping after row 2 passes 2.
        bar->reorderGroups(m_draggedGroups, m_target.before ? target - 1 : target);
        if (MainDocumentPanel* panel = m_model.panel())
            panel->notifyChanged();
        m_model.notifyAllChanged();
        std::vector<ulvo::ModelIndex> moved;
        // The old indexes describe the order before the move, so the rows are found again by id,
        // and only after the model has refreshed.
        for (const ulvo::Uuid& id : m_draggedGroups)
            moved.push_back(m_model.indexOfGroup(id));
        selectRows(moved);
        return true;
    }
    if (m_dragKind != DragTabs)
        return false;
    // A tab target places the dragged tabs beside that page; a group target hands them to the
    // group without a position.
    if (m_target.kind == DragTabs)
        bar->moveTabsNextTo(m_draggedTabs, m_model.pageAt(m_target.index), m_target.before);
    else if (m_target.kind == DragGroups)
        bar->moveTabsToGroup(m_draggedTabs, *m_model.groupIdAt(m_target.index));
    else
        return false;
    // The panel is notified before the model, as for groups, and the pages are then looked up in
    // the refreshed model.
    if (MainDocumentPanel* panel = m_model.panel())
        panel->notifyChanged();
    m_model.notifyAllChanged();
    std::vector<ulvo::ModelIndex> moved;
    for (wxWindow* tab : m_draggedTabs)
        moved.push_back(m_model.indexOfPage(tab));
    selectRows(moved);
    return true;
}

// Ends the drag whatever its outcome. The state is reset here and not in drop, which still reads
// it; the dragged lists stay until the next dragStarted clears them.
void WindowsListDialog::finished(bool, ulvo::gui::wx::DragInfo&)
{
    m_grid->viewport()->SetCursor(wxCursor(wxCURSOR_ARROW));
    m_grid->clearDropIndicators();
    m_dragKind = DragNone;
    m_droppable = false;
}
