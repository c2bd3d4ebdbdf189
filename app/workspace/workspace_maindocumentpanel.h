#pragma once
// The tabbed workspace in the centre of the main window. Each tab normally holds a work page on
// which the user places views; there is one such panel per run.
#include "workspace_apppanel.h"

#include "ulvo_gui_wx_tabbar.h"
#include "ulvo_icon.h"
#include "ulvo_signal.h"

class DockDocument;
class MainDockPanel;
class WorkPage;

namespace ulvo::gui::wx
{
class TabControl;
}

class MainDocumentPanel : public AppPanel, public ulvo::gui::wx::TabBarTransformer
{
public:
    // The panel hosts itself in a document component docked into `dockPanel`.
    MainDocumentPanel(wxWindow* parent, MainDockPanel* dockPanel);
    ~MainDocumentPanel() override;

    // The one panel, or null.
    static MainDocumentPanel* instance();

    void serialize(ulvo::Archive& archive) override;
    // The tab and group items; the view items of the base are not among them.
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                             wxContextMenuEvent* event) override;

    int pageCount() const;
    // Null out of range.
    wxWindow* pageAt(int index) const;
    int currentIndex() const;
    wxWindow* currentPage() const;
    // The current tab when it is a work page.
    WorkPage* currentWorkPage() const;
    // No tab, or one work page without views.
    bool isEmptyWorkspace() const;

    WorkPage* createWorkPageTab(const ulvo::String& title, const ulvo::gui::wx::Icon& icon, bool select,
                                bool insertBefore);
    void insertTab(wxWindow* page, const ulvo::String& title, const ulvo::gui::wx::Icon& icon, bool select,
                   bool insertBefore);
    WorkPage* newUntitledTab();
    // The tab control when a tab exists, else the page it makes.
    wxWindow* ensureTab();
    bool selectPage(wxWindow* page);
    void closeTab(wxWindow* page);
    void closeAllTabs();
    void notifyChanged();

    // "1: " before the labels of the first ten tabs of the shown group.
    void adjustTitle(wxWindow* window, ulvo::String& text) override;
    void adjustTooltip(wxWindow* window, ulvo::String& text) override;

    ulvo::gui::wx::TabControl* tabControl() const { return m_tabControl; }
    DockDocument* dockDocument() const { return m_document; }

    ulvo::Signal0 changed;

private:
    // 1 to 9 and 0 for the first ten positions of the shown group, else -1.
    int tabNumber(wxWindow* window) const;

    ulvo::gui::wx::TabControl* m_tabControl = nullptr;
    DockDocument* m_document = nullptr;
};
