/*
 * Presents the document panel's tabs as model indexes and carries show, rename and delete from an
 * index back to the panel. The node tells the level of an index: without one it is a group, with a
 * null page a tab, with a page a window. The row is only a position in a list fetched anew from
 * the bar or page, so an index held across a change can stand for another item. kindOf() checks an
 * index through parent() and rowCount(), and the actions rely on that check before they fetch a
 * group, page or window record.
 */
#include "tools_windowslistmodel.h"

#include "tools_navigationmodel.h"

#include "workspace_maindocumentpanel.h"
#include "workspace_workpage.h"

#include "dock_dockedwindow.h"

#include "ulvo_gui_wx_tabbar.h"
#include "ulvo_gui_wx_tabcontrol.h"

#include <algorithm>

namespace
{

ulvo::gui::wx::TabBar* windowsListBar(MainDocumentPanel* panel)
{
    return panel && panel->tabControl() ? panel->tabControl()->tabBar() : nullptr;
}

// A group index has no node, and dynamic_cast of a null pointer is null, so null here stands for a
// group as well as for a node of another type.
const WindowsListModelPrivate* windowsListNode(const ulvo::ModelIndex& index)
{
    return dynamic_cast<const WindowsListModelPrivate*>(index.node());
}

} // namespace

// index() makes new nodes, so they are compared by content. Tab nodes differ by group and window
// nodes by page; two tabs of one group have equal nodes and are told apart by their row.
bool WindowsListModelPrivate::equals(const ulvo::ModelIndexNode& other) const
{
    const auto* node = dynamic_cast<const WindowsListModelPrivate*>(&other);
    return node && node->groupId == groupId && node->page == page;
}

WindowsListModel::WindowsListModel(MainDocumentPanel& panel) : m_panel(&panel)
{
    panel.changed.connect(this, [this] { notifyAllChanged(); });
}

WindowsListModel::~WindowsListModel()
{
    // The connected lambda holds this, so it must be cut off here; a panel that is already gone
    // leaves nothing to disconnect from.
    if (MainDocumentPanel* panel = m_panel.get())
        panel->changed.disconnectReceiver(this);
}

std::vector<wxWindow*> WindowsListModel::tabsOfGroup(int group) const
{
    std::vector<wxWindow*> tabs;
    ulvo::gui::wx::TabBar* bar = windowsListBar(m_panel.get());
    const ulvo::gui::wx::TabGroup* found =
        bar && group >= 0 && group < bar->groupCount() ? bar->groupAt(group) : nullptr;
    if (found)
        for (const ulvo::gui::wx::TabItem* tab : found->tabs)
            tabs.push_back(tab->window);
    return tabs;
}

// The panes' records are strung together in pane order, and a window's row counts through that
// list: with two panes of 2 and 3 records, row 3 is the second record of the second pane.
std::vector<DockedWindowInfo*> WindowsListModel::infosOfPage(wxWindow* window) const
{
    std::vector<DockedWindowInfo*> infos;
    auto* page = dynamic_cast<WorkPage*>(window);
    if (!page)
        return infos;
    // Even counting the windows of a tab builds its page. A failed load reads as a tab without
    // windows instead of throwing through the model's queries.
    if (page->isDeferred())
    {
        try
        {
            page->ensureLoaded();
        }
        catch (const std::exception&)
        {
            return infos;
        }
    }
    for (DockedWindow* docked : workPageDockedWindows(*page))
        for (const DockedWindowInfoRef& info : docked->infos().infos())
            infos.push_back(info.get());
    return infos;
}

WindowsListModel::Kind WindowsListModel::kindOf(const ulvo::ModelIndex& index) const
{
    // A valid index without a node has a row below the group count, which is why callers may
    // dereference groupIdAt() after Kind::Group without a test.
    if (!isValid(index))
        return Kind::None;
    const WindowsListModelPrivate* node = windowsListNode(index);
    if (!node)
        return Kind::Group;
    return node->page ? Kind::Window : Kind::Tab;
}

bool WindowsListModel::isValid(const ulvo::ModelIndex& index) const
{
    if (index.row() < 0 || index.column() != 0)
        return false;
    const ulvo::ModelIndex owner = parent(index);
    // A node whose group or page has left the bar finds no parent. Without this test its row would
    // be measured against the number of groups and could pass.
    if (index.node() && !owner.isValid())
        return false;
    return index.row() < rowCount(owner);
}

DockedWindowInfo* WindowsListModel::infoAt(const ulvo::ModelIndex& index) const
{
    const WindowsListModelPrivate* node = windowsListNode(index);
    if (!node || !node->page)
        return nullptr;
    const std::vector<DockedWindowInfo*> infos = infosOfPage(node->page);
    return index.row() >= 0 && index.row() < static_cast<int>(infos.size())
               ? infos[static_cast<std::size_t>(index.row())]
               : nullptr;
}

// The group is found by the id in the node, so a tab index still finds its group after the groups
// are reordered. A window index gives null; take its parent() first, as show() does.
wxWindow* WindowsListModel::pageAt(const ulvo::ModelIndex& index) const
{
    const WindowsListModelPrivate* node = windowsListNode(index);
    ulvo::gui::wx::TabBar* bar = windowsListBar(m_panel.get());
    if (!node || node->page || !bar)
        return nullptr;
    const std::vector<wxWindow*> tabs = tabsOfGroup(bar->groupIndex(node->groupId));
    return index.row() >= 0 && index.row() < static_cast<int>(tabs.size())
               ? tabs[static_cast<std::size_t>(index.row())]
               : nullptr;
}

std::optional<ulvo::Uuid> WindowsListModel::groupIdAt(const ulvo::ModelIndex& index) const
{
    ulvo::gui::wx::TabBar* bar = windowsListBar(m_panel.get());
    if (!bar || index.node() || index.row() < 0 || index.row() >= bar->groupCount())
        return std::nullopt;
    return bar->groupAt(index.row())->id;
}

ulvo::ModelIndex WindowsListModel::indexOfGroup(const ulvo::Uuid& id) const
{
    ulvo::gui::wx::TabBar* bar = windowsListBar(m_panel.get());
    const int row = bar ? bar->groupIndex(id) : -1;
    return row >= 0 ? ulvo::ModelIndex(row, 0) : ulvo::ModelIndex::invalid;
}

ulvo::ModelIndex WindowsListModel::indexOfPage(wxWindow* page) const
{
    ulvo::gui::wx::TabBar* bar = windowsListBar(m_panel.get());
    const ulvo::gui::wx::TabGroup* group = bar ? bar->groupOfWindow(page) : nullptr;
    if (!group)
        return ulvo::ModelIndex::invalid;
    const auto found =
        std::find_if(group->tabs.begin(), group->tabs.end(),
                     [page](const ulvo::gui::wx::TabItem* tab) { return tab->window == page; });
    if (found == group->tabs.end())
        return ulvo::ModelIndex::invalid;
    // The node names the group and leaves the page null: a page here would make this a window
    // index.
    return ulvo::ModelIndex(static_cast<int>(found - group->tabs.begin()), 0,
                            new WindowsListModelPrivate(group->id, nullptr));
}

ulvo::ModelIndex WindowsListModel::index(int row, int column, const ulvo::ModelIndex& owner) const
{
    // The whole row (column -1) too: the dialog's grid selects rows, and a press selects nothing
    // when the row has no index.
    if (row < 0 || (column != 0 && column != -1))
        return ulvo::ModelIndex::invalid;
    switch (kindOf(owner))
    {
    case Kind::None:
        // Kind::None covers two owners: the invalid index, which is the root and gets a group
        // index, and one that no longer fits the tree, which gets nothing. The new row is not
        // compared with rowCount() here; isValid() does that.
        return owner.isValid() ? ulvo::ModelIndex::invalid : ulvo::ModelIndex(row, column);
    case Kind::Group:
        return ulvo::ModelIndex(row, column, new WindowsListModelPrivate(*groupIdAt(owner), nullptr));
    case Kind::Tab:
        return ulvo::ModelIndex(row, column, new WindowsListModelPrivate(ulvo::Uuid(), pageAt(owner)));
    case Kind::Window:
        return ulvo::ModelIndex::invalid;
    }
    return ulvo::ModelIndex::invalid;
}

ulvo::ModelIndex WindowsListModel::parent(const ulvo::ModelIndex& child) const
{
    const WindowsListModelPrivate* node = windowsListNode(child);
    if (!node)
        return ulvo::ModelIndex::invalid;
    if (node->page)
        return indexOfPage(node->page);
    return indexOfGroup(node->groupId);
}

int WindowsListModel::rowCount(const ulvo::ModelIndex& owner) const
{
    ulvo::gui::wx::TabBar* bar = windowsListBar(m_panel.get());
    if (!bar)
        return 0;
    if (!owner.isValid() && !owner.node())
        return bar->groupCount();
    const WindowsListModelPrivate* node = windowsListNode(owner);
    if (!node)
        return static_cast<int>(tabsOfGroup(owner.row()).size());
    if (node->page)
        return 0;
    return static_cast<int>(infosOfPage(pageAt(owner)).size());
}

int WindowsListModel::columnCount(const ulvo::ModelIndex&) const
{
    return 1;
}

// Answered from the kind alone, so asking about a tab does not build its deferred page; a tab
// without windows says yes too. Kind::None also says yes, which covers the root.
bool WindowsListModel::hasChildren(const ulvo::ModelIndex& index) const
{
    return kindOf(index) != Kind::Window;
}

bool WindowsListModel::mayHaveChildren(const ulvo::ModelIndex& index) const
{
    return hasChildren(index);
}

ulvo::String WindowsListModel::text(const ulvo::ModelIndex& index, int role) const
{
    MainDocumentPanel* panel = m_panel.get();
    if (role != ulvo::RoleText || !panel)
        return ulvo::String();
    switch (kindOf(index))
    {
    case Kind::Group:
        return windowsListBar(panel)->groupAt(index.row())->name;
    case Kind::Tab:
        return panel->tabTitle(pageAt(index));
    case Kind::Window:
        if (DockedWindowInfo* info = infoAt(index))
            return info->title();
        return ulvo::String();
    case Kind::None:
        break;
    }
    return ulvo::String();
}

void WindowsListModel::show(const ulvo::ModelIndex& index)
{
    MainDocumentPanel* panel = m_panel.get();
    ulvo::gui::wx::TabBar* bar = windowsListBar(panel);
    if (!bar)
        return;
    const Kind kind = kindOf(index);
    if (kind == Kind::Group)
    {
        bar->selectGroup(*groupIdAt(index));
        return;
    }
    if (kind != Kind::Tab && kind != Kind::Window)
        return;
    const ulvo::ModelIndex tab = kind == Kind::Tab ? index : parent(index);
    wxWindow* page = pageAt(tab);
    if (const ulvo::gui::wx::TabGroup* group = bar->groupOfWindow(page))
        bar->selectGroup(group->id);
    panel->selectPage(page);
    DockedWindowInfo* info = kind == Kind::Window ? infoAt(index) : nullptr;
    auto* work = dynamic_cast<WorkPage*>(page);
    if (!info || !work)
        return;
    // The pane is found by comparing record pointers, and only the first one that holds the record
    // is focused and told to activate it.
    for (DockedWindow* docked : workPageDockedWindows(*work))
    {
        const auto& infos = docked->infos().infos();
        if (std::none_of(infos.begin(), infos.end(),
                         [info](const DockedWindowInfoRef& held) { return held.get() == info; }))
            continue;
        docked->focus();
        docked->activateInfo(info);
        return;
    }
}

void WindowsListModel::rename(const ulvo::ModelIndex& index)
{
    MainDocumentPanel* panel = m_panel.get();
    if (!panel)
        return;
    switch (kindOf(index))
    {
    case Kind::Group:
        panel->renameTabGroup(*groupIdAt(index));
        return;
    case Kind::Tab:
        panel->renameTab(pageAt(index));
        return;
    case Kind::Window:
        // Only a window whose content is an AppPanel can ask for a title; for others nothing
        // happens.
        if (DockedWindowInfo* info = infoAt(index))
            if (auto* view = dynamic_cast<AppPanel*>(info->window()))
                view->promptTitle();
        return;
    case Kind::None:
        return;
    }
}

void WindowsListModel::deleteItems(const ulvo::ModelSelection& selection)
{
    MainDocumentPanel* panel = m_panel.get();
    if (!panel)
        return;
    // The indexes are resolved before anything is deleted because a deletion moves the rows behind
    // it. With groups A, B, C, D and rows 1 and 2 selected, deleting B at once would make row 2
    // mean D, and C would stay.
    std::vector<ulvo::Uuid> groups;
    std::vector<wxWindow*> tabs;
    // Weak references, since closing a selected tab or group can destroy a view that was selected
    // too; wxWeakRef then reads null and the view is skipped below.
    std::vector<wxWeakRef<wxWindow>> views;
    for (const ulvo::ModelIndex& index : selection)
    {
        switch (kindOf(index))
        {
        case Kind::Group:
            // The first group is never dissolved.
            if (index.row() > 0)
                groups.push_back(*groupIdAt(index));
            break;
        case Kind::Tab:
            tabs.push_back(pageAt(index));
            break;
        case Kind::Window:
            if (DockedWindowInfo* info = infoAt(index))
                if (dynamic_cast<AppPanel*>(info->window()))
                    views.emplace_back(info->window());
            break;
        case Kind::None:
            break;
        }
    }
    for (const ulvo::Uuid& id : groups)
        panel->deleteTabGroup(id);
    for (wxWindow* tab : tabs)
        panel->closeTab(tab);
    for (const wxWeakRef<wxWindow>& view : views)
        if (auto* live = dynamic_cast<AppPanel*>(view.get()))
            live->closeWindow();
    notifyAllChanged();
}
