#pragma once
// What the navigator lists: the docked tool windows around the workspace by most recent focus,
// and one column per tab of the document panel, headed by the tab's label, with the tab's
// windows by most recent focus. Both are snapshots taken when the navigator opens; a page not
// built yet lists the titles of its saved layout until one of them is previewed or activated.
#include "dock_dockedwindow.h"
#include "dock_windowinfo.h"

#include "ulvo_guarded.h"
#include "ulvo_model.h"
#include "ulvo_string.h"

#include <wx/bitmap.h>
#include <wx/weakref.h>

#include <optional>
#include <vector>

class MainDockPanelDocking;
class MainDocumentPanel;

struct NavigationEntry
{
    ulvo::GuardedPtr<DockedWindow> owner;
    DockedWindowInfoRef info;
    // Only for entries without a window: a window's title is its record's.
    ulvo::String title;

    const ulvo::String& text() const { return info ? info->title() : title; }
};

class NavigationModel : public ulvo::Model
{
public:
    explicit NavigationModel(MainDocumentPanel& panel);

    void buildColumn(int column, bool load);
    // Loads the entry's page first when it is not built yet; none outside the grid.
    std::optional<NavigationEntry> entryAt(const ulvo::ModelIndex& index);
    int entryCount(int column) const;
    // The entry of the window or of the window's page; the current page's title when none holds it.
    ulvo::ModelIndex indexOfWindow(wxWindow* window) const;
    void activate(const ulvo::ModelIndex& index);
    wxBitmap preview(const ulvo::ModelIndex& index, const wxSize& size);
    int maxEntries() const { return m_maxEntries; }
    wxWindow* pageOf(int column) const;

    ulvo::String text(const ulvo::ModelIndex& index, int role) const override;
    int rowCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    int columnCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::ModelIndex parent(const ulvo::ModelIndex& index) const override;

private:
    ulvo::GuardedPtr<MainDocumentPanel> m_panel;
    std::vector<wxWeakRef<wxWindow>> m_pages;
    std::vector<std::vector<NavigationEntry>> m_columns;
    int m_maxEntries = 0;
    bool m_quiet = false;
};

class NavigationToolModel : public ulvo::Model
{
public:
    explicit NavigationToolModel(MainDockPanelDocking* dockPanel);

    ulvo::ModelIndex indexOfWindow(wxWindow* window) const;
    void activate(const ulvo::ModelIndex& index);
    const std::vector<DockedWindowInfoRef>& tools() const { return m_tools; }

    ulvo::String text(const ulvo::ModelIndex& index, int role) const override;
    int rowCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    int columnCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::ModelIndex parent(const ulvo::ModelIndex& index) const override;

private:
    ulvo::GuardedPtr<MainDockPanelDocking> m_dockPanel;
    std::vector<DockedWindowInfoRef> m_tools;
};

class WorkPage;

// The page's docked windows, depth first in the page's order.
std::vector<DockedWindow*> workPageDockedWindows(WorkPage& page);

// Whether `window` is `ancestor` or lies inside it.
bool navigationWindowWithin(const wxWindow* window, const wxWindow* ancestor);
