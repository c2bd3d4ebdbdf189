#pragma once
// The tabbed container: a tab bar above a page area that shows one page at a time. Pages are
// windows or sizers of windows; the control keeps the page area in step with the bar, passes
// the bar's notifications on as its own, and removes and destroys the pages.
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_tabbar.h"
#include "ulvo_gui_wx_tabpage.h"
#include "ulvo_signal.h"
#include "ulvo_uuid.h"

#include <wx/panel.h>

#include <vector>

namespace ulvo::gui::wx
{

class PageContainerSizer;

class TabControl : public wxPanel, public GuardedObject
{
public:
    enum Style
    {
        MinimalTabBar = 2,
        Framed = 4,
    };

    TabControl(wxWindow* parent, int style = 0);
    ~TabControl() override;

    // The first page inserted is selected; later ones leave the selection alone.
    void insertPage(const TabPage& page, const PageInfo& info, int index);
    void addPage(wxWindow* window, const PageInfo& info);
    void addPage(wxWindow* window, const PageInfo& info, int index);
    bool selectPage(const TabPage& page);
    // Below 0 the first tab, beyond the end the last.
    void selectIndex(int index);
    // Slots of the removal signals may destroy the control.
    void removePage(const TabPage& page);
    void clear();
    void setFramed(bool framed);
    void relayout();

    TabBar* tabBar() const { return m_tabBar; }
    wxWindow* pagePanel() const { return m_pagePanel; }
    PageContainerSizer* pageSizer() const { return m_pageSizer; }
    int pageCount() const { return m_tabBar->pageCount(); }
    TabPage selectedPage() const { return m_tabBar->currentPage(); }
    wxWindow* selectedWindow() const { return m_tabBar->currentWindow(); }
    int selectedIndex() const { return m_tabBar->currentIndex(); }
    // In the shown group; the empty page or null out of range.
    TabPage pageAt(int index) const;
    wxWindow* windowAt(int index) const { return pageAt(index).window(); }
    int indexOfPage(const TabPage& page) const { return m_tabBar->indexOfWindow(page); }
    const PageInfo& tabDescription(const TabPage& page) const { return m_tabBar->pageInfo(page); }
    void setTabDescription(wxWindow* window, const PageInfo& info);

    void setCloseButtonShown(bool shown);
    void setNewGroupItemShown(bool shown) { m_tabBar->setShowNewGroupItem(shown); }
    void setManageItemShown(bool shown) { m_tabBar->setShowManageItem(shown); }
    void setReorderAllowed(bool allowed) { m_tabBar->setAllowReorder(allowed); }
    void setTransformer(TabBarTransformer* transformer);

    Uuid createGroup(const String& name);
    // False when a group has that id.
    bool addGroup(const String& name, const Uuid& id);
    void renameGroup(const Uuid& id, const String& name);
    // Its tabs return to the default group.
    void deleteGroup(const Uuid& id);
    int groupCount() const { return m_tabBar->groupCount(); }
    TabGroup* groupAt(int index) const { return m_tabBar->groupAt(index); }
    TabGroup* findGroup(const Uuid& id) const { return m_tabBar->findGroup(id); }
    int groupIndex(const Uuid& id) const { return m_tabBar->groupIndex(id); }
    Uuid shownGroupId() const { return m_tabBar->currentGroupId(); }
    int shownGroupIndex() const { return m_tabBar->groupIndex(m_tabBar->currentGroupId()); }
    // The nil id for the default group or an unknown page.
    Uuid groupOfPage(const TabPage& page) const;
    void moveToGroup(wxWindow* window, const Uuid& id) { m_tabBar->moveTabToGroup(window, id); }
    void addToGroup(const std::vector<wxWindow*>& windows, const Uuid& id)
    {
        m_tabBar->moveTabsToGroup(windows, id);
    }
    void addNextTo(const std::vector<wxWindow*>& windows, wxWindow* reference, bool before)
    {
        m_tabBar->moveTabsNextTo(windows, reference, before);
    }
    void reorderGroups(const std::vector<Uuid>& ids, int index) { m_tabBar->reorderGroups(ids, index); }
    void showGroup(const Uuid& id) { m_tabBar->selectGroup(id); }
    void showGroupIndex(int index) { m_tabBar->selectGroupByIndex(index); }

    // The window signals carry null for a sizer page.
    Signal<wxWindow*> windowSelected;
    Signal<wxWindow*> windowRemoved;
    Signal<wxWindow*> windowMovedToGroup;
    Signal<wxWindow*> windowCloseRequested;
    Signal<TabPage> pageSelected;
    Signal<TabPage> pageRemoved;
    Signal<TabPage> pageMovedToGroup;
    Signal<TabPage> pageCloseRequested;
    Signal0 newGroupRequested;
    Signal0 manageGroupsRequested;
    Signal0 groupsChanged;
    Signal0 tabsChanged;

private:
    void onCurrentPageChanged(const TabPage& page);
    void onCloseRequested(const TabPage& page);
    void watchDestruction(wxWindow* window);
    void adoptSizerWindows(wxSizer* sizer);

    TabBar* m_tabBar = nullptr;
    wxPanel* m_pagePanel = nullptr;
    PageContainerSizer* m_pageSizer = nullptr;
};

} // namespace ulvo::gui::wx
