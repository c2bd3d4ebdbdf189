#pragma once
// The tabbed workspace in the centre of the main window. Each tab normally holds a work page on
// which the user places views, grouped in tab groups; there is one such panel per run. The tabs
// travel in the project document's "layout" element.
#include "workspace_apppanel.h"

#include "dock_document.h"

#include "ulvo_guarded.h"
#include "ulvo_gui_wx_tabbar.h"
#include "ulvo_icon.h"
#include "ulvo_signal.h"
#include "ulvo_uuid.h"

#include <functional>

class LoadingLayer;
class MainDockPanel;
class WorkPage;

namespace ulvo::gui::wx
{
class TabControl;
}

class MainDocumentPanel : public AppPanel, public ulvo::gui::wx::TabBarTransformer
{
public:
    // Chooses an icon under a title; false when cancelled. None is installed until the icon
    // chooser exists, and the icon commands stay disabled.
    using IconChooser =
        std::function<bool(wxWindow* parent, const ulvo::String& title, ulvo::gui::wx::Icon& icon)>;
    static void setIconChooser(IconChooser chooser);
    static bool hasIconChooser();

    // The panel hosts itself in a document component docked into `dockPanel`.
    MainDocumentPanel(wxWindow* parent, MainDockPanel* dockPanel);
    ~MainDocumentPanel() override;

    // The one panel, or null.
    static MainDocumentPanel* instance();

    void serialize(ulvo::Archive& archive) override;
    // The tab and group items; the view items of the base are not among them.
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                             wxContextMenuEvent* event) override;
    void paste() override;

    int pageCount() const;
    // Null out of range.
    wxWindow* pageAt(int index) const;
    int currentIndex() const;
    wxWindow* currentPage() const;
    // The current tab when it is a work page.
    WorkPage* currentWorkPage() const;
    ulvo::String tabTitle(wxWindow* page) const;
    ulvo::gui::wx::Icon tabIcon(wxWindow* page) const;
    // No tab, or one work page without views.
    bool isEmptyWorkspace() const;

    WorkPage* createWorkPageTab(const ulvo::String& title, const ulvo::gui::wx::Icon& icon, bool select,
                                bool insertBefore);
    void insertTab(wxWindow* page, const ulvo::String& title, const ulvo::gui::wx::Icon& icon, bool select,
                   bool insertBefore);
    void addPanelTab(AppPanel* view, const ulvo::String& title, const ulvo::gui::wx::Icon& icon, bool select);
    WorkPage* newUntitledTab();
    // The tab control when a tab exists, else the page it makes.
    wxWindow* ensureTab();
    bool selectPage(wxWindow* page);
    void closeTab(wxWindow* page);
    void closeAllTabs();
    void showOnlyCurrentPage();
    void notifyChanged();

    // The tabs and groups inside "tabs". A group or tab that cannot be read is left out of the
    // rest's way: a tab becomes a page that keeps its element, saved back as it was read.
    void saveTabs(ulvo::Archive& archive);
    void loadTabs(ulvo::Archive& archive);
    void writeTab(ulvo::Archive& archive, wxWindow* page);
    // On a "tab" element; none for a tab without content.
    wxWindow* readTab(ulvo::Archive& archive);

    void showLoading(bool on);
    bool isLoadingShown() const;
    static bool loadingOverlayEnabled();

    // The tab and group commands.
    void newTab();
    WorkPage* promptNewTab(bool select);
    void renameTab(wxWindow* page);
    void renameCurrentTab();
    void duplicateCurrentTab();
    void chooseTabIcon(wxWindow* page);
    void chooseCurrentTabIcon();
    void closeCurrentTab();
    void confirmCloseTab(wxWindow* page);
    void newTabGroup();
    void renameTabGroup(const ulvo::Uuid& id);
    void renameCurrentTabGroup();
    void deleteTabGroup(const ulvo::Uuid& id);
    void deleteCurrentTabGroup();
    void moveTabToGroup(wxWindow* page, const ulvo::Uuid& id);
    void showTabGroup(const ulvo::Uuid& id);
    void toggleStretchableLayout();
    void selectTab(int position);
    void selectTabGroup(int index);
    void nextTabGroup();
    void previousTabGroup();
    void prepareNavigator();

    // "1: " before the labels of the first ten tabs of the shown group.
    void adjustTitle(wxWindow* window, ulvo::String& text) override;
    void adjustTooltip(wxWindow* window, ulvo::String& text) override;
    void transformLabel(wxWindow* window, ulvo::String& text) { adjustTitle(window, text); }
    void transformToolTip(wxWindow* window, ulvo::String& text) { adjustTooltip(window, text); }

    ulvo::gui::wx::TabControl* tabControl() const { return m_tabControl; }
    // Null once the document component that hosted the panel is gone.
    DockDocument* dockDocument() const { return m_document.get(); }
    // A layout read hosts the panel in a document component of its own.
    void setDockDocument(DockDocument* document) { m_document = document; }

    ulvo::Signal0 changed;

private:
    // 1 to 9 and 0 for the first ten positions of the shown group, else -1.
    int tabNumber(wxWindow* window) const;
    // The tab's element kept whole when its content cannot be built.
    WorkPage* brokenTab(ulvo::Archive& archive, const ulvo::String& error);
    void readGroups(ulvo::Archive& archive, ulvo::String& selected);
    void readTabs(ulvo::Archive& archive);
    void readTabContent(ulvo::Archive& archive, const ulvo::String& title, const ulvo::gui::wx::Icon& icon,
                        bool current, wxWindow*& page);
    void addViewMenu(ulvo::gui::wx::MenuPopup& menu);
    void setTabTitle(wxWindow* page, const ulvo::String& title);
    ulvo::Uuid currentGroupId() const;

    ulvo::gui::wx::TabControl* m_tabControl = nullptr;
    ulvo::GuardedPtr<DockDocument> m_document;
    ulvo::GuardedPtr<LoadingLayer> m_loadingOverlay;
};
