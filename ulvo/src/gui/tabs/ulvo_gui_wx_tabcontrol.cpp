/*
 * Joins a tab bar and a page area so that the bar decides which page is current and the page sizer
 * follows it. Calls go down to the bar, and its signals come back to the handlers connected in the
 * constructor, which adjust the sizer and then emit the control's own signals. A page enters
 * through insertPage and leaves through removePage, clear, or the destroy handler that
 * watchDestruction binds to its window. Slots of the removal signals may delete the control, so a
 * guarded pointer is checked before the control is touched again.
 */
#include "ulvo_gui_wx_tabcontrol.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_pagecontainer.h"

#include <wx/sizer.h>
#include <wx/weakref.h>

#include <deque>

namespace ulvo::gui::wx
{

namespace
{

// The window counts as inside itself. A null window, as FindFocus returns when nothing has the
// focus, gives false.
bool liesInside(const wxWindow* window, const wxWindow* ancestor)
{
    for (const wxWindow* w = window; w; w = w->GetParent())
    {
        if (w == ancestor)
            return true;
    }
    return false;
}

} // namespace

TabControl::TabControl(wxWindow* parent, int style)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL, "panel")
{
    SetBackgroundColour(SystemColour(wxSYS_COLOUR_BTNFACE));
    m_tabBar = new TabBar(this);
    m_pagePanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxBORDER_NONE | wxTAB_TRAVERSAL, "panel");
    m_pagePanel->SetBackgroundColour(SystemColour(wxSYS_COLOUR_BTNFACE));
    m_pageSizer = new PageContainerSizer();
    // The style is a set of bits: 6 would ask for both the minimal bar (2) and the frame (4).
    if ((style & MinimalTabBar) != 0)
    {
        m_tabBar->setShowNewGroupItem(false);
        m_tabBar->setShowManageItem(false);
        m_tabBar->setAllowReorder(false);
        m_tabBar->setShowCloseButton(false);
        m_tabBar->hideGroupButton();
        m_tabBar->hideScrollButtons();
        m_tabBar->hideWindowListButton();
    }
    auto* pages = new wxBoxSizer(wxVERTICAL);
    pages->Add(m_pageSizer, 1, wxEXPAND, 0);
    m_pagePanel->SetSizer(pages);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Proportion 0 keeps the bar at its own height; the page area with 1 takes all the height that
    // is left.
    column->Add(m_tabBar, 0, wxEXPAND);
    column->Add(m_pagePanel, 1, wxEXPAND);
    SetSizer(column);
    // Must follow the SetSizer and Add calls above, because it looks up the item of m_pageSizer in
    // the page panel's sizer.
    setFramed((style & Framed) != 0);

    m_tabBar->currentPageChanged.connect(this, [this](const TabPage& page) { onCurrentPageChanged(page); });
    m_tabBar->tabMovedToGroup.connect(this,
                                      [this](const TabPage& page)
                                      {
                                          pageMovedToGroup(page);
                                          windowMovedToGroup(page.window());
                                      });
    m_tabBar->closePageRequested.connect(this, [this](const TabPage& page) { onCloseRequested(page); });
    m_tabBar->newGroupRequested.connect(this, [this] { newGroupRequested(); });
    m_tabBar->manageGroupsRequested.connect(this, [this] { manageGroupsRequested(); });
    m_tabBar->groupsReordered.connect(this, [this] { groupsChanged(); });
    m_tabBar->tabsMoved.connect(this, [this] { tabsChanged(); });
}

TabControl::~TabControl() = default;

void TabControl::insertPage(const TabPage& page, const PageInfo& info, int index)
{
    m_tabBar->insertTab(page, info, index);
    if (wxWindow* window = page.window())
    {
        // A sizer can only lay out children of the window it belongs to, so the window changes its
        // parent before it joins the page sizer.
        window->Reparent(m_pagePanel);
        m_pageSizer->addWindow(window);
        watchDestruction(window);
    }
    else if (wxSizer* sizer = page.sizer())
    {
        adoptSizerWindows(sizer);
        m_pageSizer->addSizer(sizer);
    }
    // Comes last, since a change of the current page leads to onCurrentPageChanged, which expects
    // to find the page in the sizer.
    if (m_tabBar->currentPage().isEmpty())
        selectPage(page);
}

void TabControl::addPage(wxWindow* window, const PageInfo& info)
{
    insertPage(window, info, pageCount());
}

void TabControl::addPage(wxWindow* window, const PageInfo& info, int index)
{
    insertPage(window, info, index);
}

// The windows of a sizer page, in nested sizers too, become children of the page area.
void TabControl::adoptSizerWindows(wxSizer* sizer)
{
    std::deque<wxSizer*> pending{sizer};
    // Works through the nested sizers level by level with a queue instead of recursion. A spacer
    // has neither sizer nor window and falls through both tests.
    while (!pending.empty())
    {
        wxSizer* current = pending.front();
        pending.pop_front();
        for (wxSizerItem* item : current->GetChildren())
        {
            if (wxSizer* nested = item->GetSizer())
                pending.push_back(nested);
            wxWindow* window = item->GetWindow();
            // A window already somewhere below the page area keeps its parent, so a control nested
            // in a panel there is not torn out of it.
            if (window && window != m_pagePanel && !liesInside(window, m_pagePanel))
                window->Reparent(m_pagePanel);
        }
    }
}

// A page window destroyed by somebody else takes its tab along.
void TabControl::watchDestruction(wxWindow* window)
{
    // The page window may outlive the control, so its handler holds a guarded pointer and not a
    // bare this.
    const GuardedPtr<TabControl> self(this);
    window->Bind(wxEVT_DESTROY,
                 [self, window](wxWindowDestroyEvent& event)
                 {
                     event.Skip();
                     TabControl* control = self.get();
                     // Destroy events also travel up from child windows, hence the comparison with
                     // the page's own window. A missing tab means removePage or clear has already
                     // taken it, and nothing is reported a second time.
                     if (!control || event.GetWindow() != window || !control->m_tabBar->findTab(window))
                         return;
                     control->m_tabBar->removeTab(window);
                     // The window is already being destroyed here; slots should use the pointer as
                     // a key only.
                     control->pageRemoved(TabPage(window));
                     if (self.get())
                         control->windowRemoved(window);
                 });
}

bool TabControl::selectPage(const TabPage& page)
{
    // The layout runs whether or not the page was found; the result only tells the caller.
    const bool found = m_tabBar->selectPage(page);
    Layout();
    return found;
}

void TabControl::selectIndex(int index)
{
    m_tabBar->setCurrentIndex(index);
    Layout();
}

void TabControl::removePage(const TabPage& page)
{
    // Slots of the two removal signals may destroy the page window as well as the control, so each
    // gets its own weak pointer.
    const wxWeakRef<wxWindow> window(page.window());
    const GuardedPtr<TabControl> self(this);
    // The tab goes before the window is destroyed; the destroy handler then finds no tab and emits
    // nothing.
    m_tabBar->removeTab(page);
    pageRemoved(page);
    if (!self.get())
        return;
    windowRemoved(page.window());
    if (!self.get())
        return;
    if (page.isWindow)
    {
        if (wxWindow* alive = window.get())
        {
            m_pageSizer->Detach(alive);
            alive->Destroy();
        }
    }
    else if (page.sizer())
        m_pageSizer->Remove(page.sizer());
}

void TabControl::clear()
{
    // Tabs first, for the same reason as in removePage: the destroy handlers of the windows
    // deleted below must find no tab.
    m_tabBar->clear();
    m_pageSizer->Clear(true);
}

void TabControl::setFramed(bool framed)
{
    m_tabBar->setFlatStyle(framed);
    if (wxSizerItem* item = m_pagePanel->GetSizer()->GetItem(m_pageSizer))
    {
        item->SetFlag(wxEXPAND | wxALL);
        // The frame is one free pixel on each side of the pages; without it the border is 0 and
        // the wxALL flag has no effect.
        item->SetBorder(framed ? 1 : 0);
    }
    Layout();
}

void TabControl::relayout()
{
    // The inner panel goes first, because its new minimum size enters the calculation for the
    // whole control.
    if (wxSizer* sizer = m_pagePanel->GetSizer())
        sizer->SetSizeHints(m_pagePanel);
    if (wxSizer* sizer = GetSizer())
        sizer->SetSizeHints(this);
}

TabPage TabControl::pageAt(int index) const
{
    const TabGroup* group = m_tabBar->currentGroup();
    if (!group || index < 0 || index >= static_cast<int>(group->tabs.size()))
        return TabPage();
    return group->tabs[index]->info.page;
}

void TabControl::setTabDescription(wxWindow* window, const PageInfo& info)
{
    m_tabBar->setPageInfo(window, info);
    // The same signal also reports moved tabs, so a listener learns of new texts and new order in
    // one place.
    tabsChanged();
    Refresh();
}

void TabControl::setCloseButtonShown(bool shown)
{
    m_tabBar->setShowCloseButton(shown);
    m_tabBar->updateLayout();
}

void TabControl::setTransformer(TabBarTransformer* transformer)
{
    m_tabBar->setTransformer(transformer);
    m_tabBar->Refresh();
}

Uuid TabControl::createGroup(const String& name)
{
    const Uuid id = m_tabBar->addGroup(name);
    groupsChanged();
    return id;
}

bool TabControl::addGroup(const String& name, const Uuid& id)
{
    if (!m_tabBar->addGroupWithId(name, id))
        return false;
    groupsChanged();
    return true;
}

void TabControl::renameGroup(const Uuid& id, const String& name)
{
    m_tabBar->renameGroup(id, name);
    groupsChanged();
}

void TabControl::deleteGroup(const Uuid& id)
{
    TabGroup* group = m_tabBar->findGroup(id);
    // The default group cannot be deleted. groupsChanged is emitted even when nothing was deleted.
    if (group && id != TabBar::ungroupedId())
        m_tabBar->deleteGroup(group);
    groupsChanged();
}

Uuid TabControl::groupOfPage(const TabPage& page) const
{
    const TabGroup* group = m_tabBar->groupOfWindow(page);
    return group && group->id != TabBar::ungroupedId() ? group->id : Uuid();
}

void TabControl::onCurrentPageChanged(const TabPage& page)
{
    // Asked before the switch, because hiding the old page can already move or drop the focus.
    const bool focusOnPage = liesInside(wxWindow::FindFocus(), m_pagePanel);
    if (wxWindow* window = page.window())
        m_pageSizer->setCurrentWindow(window);
    else if (wxSizer* sizer = page.sizer())
        m_pageSizer->setCurrentSizer(sizer);
    else
        m_pageSizer->setCurrentItem(nullptr);
    // The control that held the keys may have gone with its page, and the keys with it, so that
    // not even Escape reached the window: the tab row the user chose the page with takes them.
    const wxWindow* focus = wxWindow::FindFocus();
    if (focusOnPage && (focus == nullptr || !focus->IsShownOnScreen()))
        m_tabBar->SetFocus();
    pageSelected(page);
    windowSelected(page.window());
}

void TabControl::onCloseRequested(const TabPage& page)
{
    // At most one of the three ways is taken, the page signal before the window signal. Once a
    // slot is connected, closing is its task and the closable field is not consulted here.
    if (pageCloseRequested.hasConnections())
        pageCloseRequested(page);
    else if (windowCloseRequested.hasConnections())
        windowCloseRequested(page.window());
    else if (m_tabBar->pageInfo(page).closable)
        removePage(page);
}

} // namespace ulvo::gui::wx
