/*
 * Supplies the switcher's two lists: a grid model with one column per document page, and a
 * one-column model of the docked tools. Row 0 of a page column is the page's title, and the rows
 * below are its windows. The pages, the tools and their order by mruIndex are taken once, in the
 * constructors. A deferred page is listed by its saved titles until preview or activate asks
 * entryAt for an entry, which loads the page and rebuilds that column in the order already shown.
 */
#include "tools_navigationmodel.h"

#include "workspace_maindocumentpanel.h"
#include "workspace_windowbitmap.h"
#include "workspace_workpage.h"

#include "dock_dockingpanel.h"

#include <algorithm>

namespace
{

// Walks the tree depth first, parent before children, and goes on below a docked window too. The
// pointers collected do not own anything.
void collectDockedWindows(DockComponent* component, std::vector<DockedWindow*>& found)
{
    if (component == nullptr)
        return;
    if (DockedWindow* docked = component->asDockedWindow())
        found.push_back(docked);
    DockComponentList children;
    component->children(children);
    for (const DockComponentRef& child : children)
        collectDockedWindows(child.get(), found);
}

// The new entries in the order of the previous ones by exact title, the rest after them.
std::vector<NavigationEntry> navigationKeepOrder(const std::vector<NavigationEntry>& previous,
                                                 std::vector<NavigationEntry> fresh)
{
    std::vector<NavigationEntry> ordered;
    // fresh must hold at least the page's title, which stays first. With previous titles P, B, A
    // and fresh P, A, B, C the result is P, B, A, C.
    ordered.push_back(fresh.front());
    fresh.erase(fresh.begin());
    for (std::size_t i = 1; i < previous.size(); ++i)
    {
        const auto match =
            std::find_if(fresh.begin(), fresh.end(),
                         [&](const NavigationEntry& entry) { return entry.text() == previous[i].text(); });
        if (match == fresh.end())
            continue;
        ordered.push_back(*match);
        // Taking the match out lets two windows with the same title pair off one to one instead of
        // both finding the first.
        fresh.erase(match);
    }
    ordered.insert(ordered.end(), fresh.begin(), fresh.end());
    return ordered;
}

} // namespace

std::vector<DockedWindow*> workPageDockedWindows(WorkPage& page)
{
    std::vector<DockedWindow*> found;
    for (const DockComponentRef& component : page.components())
        collectDockedWindows(component.get(), found);
    return found;
}

// A window counts as within itself; a null window or ancestor gives false.
bool navigationWindowWithin(const wxWindow* window, const wxWindow* ancestor)
{
    for (const wxWindow* w = window; w != nullptr && ancestor != nullptr; w = w->GetParent())
        if (w == ancestor)
            return true;
    return false;
}

NavigationModel::NavigationModel(MainDocumentPanel& panel) : m_panel(&panel)
{
    for (int page = 0; page < panel.pageCount(); ++page)
        m_pages.emplace_back(panel.pageAt(page));
    // buildColumn writes into m_columns by index, so the vector needs its full size first.
    m_columns.resize(m_pages.size());
    // Nobody listens yet: the columns are built without announcing each one.
    m_quiet = true;
    // With load false no deferred page is built here, so opening the switcher does not wait for
    // pages the user may never visit.
    for (int column = 0; column < static_cast<int>(m_pages.size()); ++column)
        buildColumn(column, false);
    m_quiet = false;
}

wxWindow* NavigationModel::pageOf(int column) const
{
    if (column < 0 || column >= static_cast<int>(m_pages.size()))
        return nullptr;
    return m_pages[static_cast<std::size_t>(column)].get();
}

// Fills one column from its page. With load false it takes what is there and sorts the windows by
// mruIndex; with load true it first loads a deferred page and keeps the order already shown, so
// that the entry under the selection does not jump. Rows can still be added at the end, for
// windows whose titles were not listed before.
void NavigationModel::buildColumn(int column, bool load)
{
    MainDocumentPanel* panel = m_panel.get();
    wxWindow* window = pageOf(column);
    if (!panel || !window)
        return;
    auto* page = dynamic_cast<WorkPage*>(window);
    std::vector<NavigationEntry>& entries = m_columns[static_cast<std::size_t>(column)];
    // Makes repeated calls from entryAt cheap: a loaded page whose column is filled is not built
    // again.
    if (load && page && !page->isDeferred() && !entries.empty())
        return;
    const std::vector<NavigationEntry> previous = std::move(entries);
    entries.clear();
    // The title row has neither owner nor info, which is how activate knows to stop at switching
    // the page.
    entries.push_back({{}, {}, panel->tabTitle(window)});
    if (page)
    {
        if (load && page->isDeferred())
        {
            // A page that fails to build stays listed by its saved titles.
            try
            {
                wxBusyCursor busy;
                page->ensureLoaded();
            }
            catch (const std::exception&)
            {
            }
        }
        if (page->isDeferred())
        {
            std::vector<ulvo::String> titles;
            page->windowTitles(titles);
            for (const ulvo::String& title : titles)
                entries.push_back({{}, {}, title});
        }
        else
        {
            // Sorted as pointers: the entries are built once, in their final order.
            std::vector<std::pair<DockedWindow*, DockedWindowInfo*>> windows;
            for (DockedWindow* docked : workPageDockedWindows(*page))
                for (const DockedWindowInfoRef& info : docked->infos().infos())
                    windows.emplace_back(docked, info.get());
            // Stable, so windows with equal mruIndex keep their order in the layout.
            if (!load)
                std::stable_sort(windows.begin(), windows.end(),
                                 [](const auto& a, const auto& b)
                                 { return a.second->mruIndex() < b.second->mruIndex(); });
            entries.reserve(windows.size() + 1);
            for (const auto& [docked, info] : windows)
                entries.push_back({docked, DockedWindowInfoRef(info), {}});
            if (load)
                entries = navigationKeepOrder(previous, std::move(entries));
        }
    }
    const int count = static_cast<int>(entries.size());
    const int old = m_maxEntries;
    // One row count serves all columns and it never shrinks, so only insertions are announced. If
    // the longest column had 4 entries and this one now has 6, rows 4 to 5 are reported; shorter
    // columns show blank cells there.
    m_maxEntries = std::max(m_maxEntries, count);
    if (m_quiet)
        return;
    if (m_maxEntries > old)
        emitRowsInserted(ulvo::ModelIndex::invalid, old, m_maxEntries - 1);
    notifyAllChanged();
}

// Loads the column's page if it is deferred, so it may take a while and may announce new rows. The
// row is checked after the rebuild, which can change the column's length. The entry is returned as
// a copy because a later rebuild replaces the vector's contents.
std::optional<NavigationEntry> NavigationModel::entryAt(const ulvo::ModelIndex& index)
{
    const int column = index.column();
    if (column < 0 || column >= static_cast<int>(m_columns.size()) || index.row() < 0)
        return std::nullopt;
    buildColumn(column, true);
    const std::vector<NavigationEntry>& entries = m_columns[static_cast<std::size_t>(column)];
    if (index.row() >= static_cast<int>(entries.size()))
        return std::nullopt;
    return entries[static_cast<std::size_t>(index.row())];
}

int NavigationModel::entryCount(int column) const
{
    if (column < 0 || column >= static_cast<int>(m_columns.size()))
        return 0;
    return static_cast<int>(m_columns[static_cast<std::size_t>(column)].size());
}

// Starts from the current page's title row and improves on it: a page that contains the window
// gives the column, and an entry whose window contains it gives the row. Entries made from saved
// titles have no info and cannot match. The result is invalid only if no page holds the window and
// there is no current page either.
ulvo::ModelIndex NavigationModel::indexOfWindow(wxWindow* window) const
{
    MainDocumentPanel* panel = m_panel.get();
    int column = panel ? panel->currentIndex() : -1;
    int row = 0;
    for (int c = 0; c < static_cast<int>(m_pages.size()); ++c)
    {
        if (!navigationWindowWithin(window, pageOf(c)))
            continue;
        column = c;
        const std::vector<NavigationEntry>& entries = m_columns[static_cast<std::size_t>(c)];
        for (std::size_t r = 0; r < entries.size(); ++r)
        {
            const NavigationEntry& entry = entries[r];
            if (entry.info && navigationWindowWithin(window, entry.info->window()))
            {
                row = static_cast<int>(r);
                break;
            }
        }
    }
    if (column < 0 || column >= static_cast<int>(m_pages.size()))
        return ulvo::ModelIndex::invalid;
    return ulvo::ModelIndex(row, column);
}

void NavigationModel::activate(const ulvo::ModelIndex& index)
{
    MainDocumentPanel* panel = m_panel.get();
    wxWindow* page = pageOf(index.column());
    if (!panel || !page)
        return;
    // The page is switched first, so that even an entry that cannot be found or has no owner
    // leaves the user on the right page.
    panel->selectPage(page);
    const std::optional<NavigationEntry> entry = entryAt(index);
    if (!entry)
        return;
    if (DockedWindow* owner = entry->owner.get())
    {
        owner->focus();
        if (entry->info)
            owner->activateInfo(entry->info.get());
    }
}

wxBitmap NavigationModel::preview(const ulvo::ModelIndex& index, const wxSize& size)
{
    if (index.column() < 0 || index.column() >= static_cast<int>(m_columns.size()))
        return wxBitmap();
    const std::optional<NavigationEntry> entry = entryAt(index);
    // For the title row, or an entry that is not found, the page is rendered with a null owner.
    return renderWindowToBitmap(pageOf(index.column()), size, entry ? entry->owner.get() : nullptr);
}

// Reads the column as it stands and, unlike entryAt, never loads a page, so painting the grid has
// no side effects. Cells below the end of a shorter column are empty.
ulvo::String NavigationModel::text(const ulvo::ModelIndex& index, int) const
{
    const int column = index.column();
    if (column < 0 || column >= static_cast<int>(m_columns.size()) || index.row() < 0)
        return ulvo::String();
    const std::vector<NavigationEntry>& entries = m_columns[static_cast<std::size_t>(column)];
    return index.row() < static_cast<int>(entries.size())
               ? entries[static_cast<std::size_t>(index.row())].text()
               : ulvo::String();
}

int NavigationModel::rowCount(const ulvo::ModelIndex& parent) const
{
    // The model is flat: a valid parent has no children, and the longest column sets the height of
    // the grid.
    return parent.isValid() ? 0 : m_maxEntries;
}

int NavigationModel::columnCount(const ulvo::ModelIndex&) const
{
    return static_cast<int>(m_columns.size());
}

ulvo::ModelIndex NavigationModel::parent(const ulvo::ModelIndex&) const
{
    return ulvo::ModelIndex::invalid;
}

// A docked window can hold several infos, and each becomes a row of its own. The list is not
// updated afterwards; a null dock panel leaves it empty.
NavigationToolModel::NavigationToolModel(MainDockPanelDocking* dockPanel) : m_dockPanel(dockPanel)
{
    std::vector<DockedWindow*> docked;
    if (dockPanel)
        collectDockedWindows(dockPanel, docked);
    for (DockedWindow* window : docked)
    {
        // The document panel's pages are the page grid's, not tools.
        for (const DockedWindowInfoRef& info : window->infos().infos())
            if (!dynamic_cast<MainDocumentPanel*>(info->window()))
                m_tools.push_back(info);
    }
    std::stable_sort(m_tools.begin(), m_tools.end(),
                     [](const DockedWindowInfoRef& a, const DockedWindowInfoRef& b)
                     { return a->mruIndex() < b->mruIndex(); });
}

// An invalid result tells the frame that the window is not in a tool, and it then looks among the
// pages.
ulvo::ModelIndex NavigationToolModel::indexOfWindow(wxWindow* window) const
{
    for (std::size_t row = 0; row < m_tools.size(); ++row)
        if (navigationWindowWithin(window, m_tools[row]->window()))
            return ulvo::ModelIndex(static_cast<int>(row), 0);
    return ulvo::ModelIndex::invalid;
}

void NavigationToolModel::activate(const ulvo::ModelIndex& index)
{
    if (index.row() < 0 || index.row() >= static_cast<int>(m_tools.size()))
        return;
    const DockedWindowInfoRef& tool = m_tools[static_cast<std::size_t>(index.row())];
    tool->setFocus();
    // The dock panel or the tool's window may be null by now; then setFocus is all that happens.
    if (MainDockPanelDocking* dockPanel = m_dockPanel.get())
        if (wxWindow* window = tool->window())
            dockPanel->showWindow(window);
}

ulvo::String NavigationToolModel::text(const ulvo::ModelIndex& index, int) const
{
    if (index.column() != 0 || index.row() < 0 || index.row() >= static_cast<int>(m_tools.size()))
        return ulvo::String();
    return m_tools[static_cast<std::size_t>(index.row())]->title();
}

int NavigationToolModel::rowCount(const ulvo::ModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_tools.size());
}

int NavigationToolModel::columnCount(const ulvo::ModelIndex&) const
{
    return 1;
}

ulvo::ModelIndex NavigationToolModel::parent(const ulvo::ModelIndex&) const
{
    return ulvo::ModelIndex::invalid;
}
