#include "workspace_maindocumentpanel.h"

#include "workspace_workpage.h"

#include "dock_document.h"
#include "dock_maindockpanel.h"
#include "project_mainframeservices.h"

#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>
#include <wx/tooltip.h>

namespace
{

MainDocumentPanel* g_documentPanel = nullptr;

} // namespace

MainDocumentPanel::MainDocumentPanel(wxWindow* parent, MainDockPanel* dockPanel)
    : AppPanel(parent, wxTAB_TRAVERSAL)
{
    g_documentPanel = this;
    setBackground(ulvo::gui::wx::SmartColour(int(wxSYS_COLOUR_WINDOW)));
    m_tabControl = new ulvo::gui::wx::TabControl(this, 1);
    m_tabControl->setTransformer(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tabControl, 1, wxEXPAND);
    SetSizer(sizer);
    SetMinSize(wxSize(100, 100));
    if (dockPanel != nullptr)
    {
        m_document = new DockDocument(this);
        m_document->setBorder(false);
        dockPanel->add(m_document, DockPositionRight);
    }
    // The workspace never stays without a tab.
    m_tabControl->pageRemoved.connect(this, [this] { CallAfter([this] { ensureTab(); }); });
    m_tabControl->groupsChanged.connect(this, [this] { notifyChanged(); });
    m_tabControl->tabsChanged.connect(this, [this] { notifyChanged(); });
    m_tabControl->setNewGroupItemShown(true);
    m_tabControl->setManageItemShown(true);
}

MainDocumentPanel::~MainDocumentPanel()
{
    if (g_documentPanel == this)
        g_documentPanel = nullptr;
}

MainDocumentPanel* MainDocumentPanel::instance()
{
    return g_documentPanel;
}

void MainDocumentPanel::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
}

void MainDocumentPanel::addContextMenuItems(ulvo::gui::wx::MenuPopup&, MenuStyle, wxContextMenuEvent*) {}

int MainDocumentPanel::pageCount() const
{
    return m_tabControl->pageCount();
}

wxWindow* MainDocumentPanel::pageAt(int index) const
{
    if (index < 0 || index >= pageCount())
        return nullptr;
    return m_tabControl->tabBar()->pageAt(index).window();
}

int MainDocumentPanel::currentIndex() const
{
    return m_tabControl->selectedIndex();
}

wxWindow* MainDocumentPanel::currentPage() const
{
    return m_tabControl->selectedWindow();
}

WorkPage* MainDocumentPanel::currentWorkPage() const
{
    return dynamic_cast<WorkPage*>(currentPage());
}

bool MainDocumentPanel::isEmptyWorkspace() const
{
    const int count = pageCount();
    if (count == 0)
        return true;
    if (count > 1)
        return false;
    WorkPage* page = currentWorkPage();
    return page != nullptr && page->isEmpty();
}

WorkPage* MainDocumentPanel::createWorkPageTab(const ulvo::String& title, const ulvo::gui::wx::Icon& icon,
                                               bool select, bool insertBefore)
{
    auto* page = new WorkPage(m_tabControl->pagePanel());
    page->pageChanged.connect(page,
                              []
                              {
                                  if (AppMainFrameServices* frame = AppMainFrameServices::instance())
                                      frame->setModified(true);
                              });
    insertTab(page, title, icon, select, insertBefore);
    return page;
}

void MainDocumentPanel::insertTab(wxWindow* page, const ulvo::String& title, const ulvo::gui::wx::Icon& icon,
                                  bool select, bool insertBefore)
{
    page->SetToolTip(title);
    ulvo::gui::wx::PageInfo info;
    info.title = title;
    info.icon = icon;
    const int current = currentIndex();
    const int index = insertBefore && current >= 0 ? current : pageCount();
    m_tabControl->addPage(page, info, index);
    if (select)
        m_tabControl->selectPage(page);
    notifyChanged();
}

WorkPage* MainDocumentPanel::newUntitledTab()
{
    return createWorkPageTab(ulvo::translate(L"Untitled"),
                             ulvo::gui::wx::FindPngIcon(std::string("icon_windows.png")), false, false);
}

wxWindow* MainDocumentPanel::ensureTab()
{
    if (pageCount() > 0)
        return m_tabControl;
    return newUntitledTab();
}

bool MainDocumentPanel::selectPage(wxWindow* page)
{
    return m_tabControl->selectPage(page);
}

void MainDocumentPanel::closeTab(wxWindow* page)
{
    m_tabControl->removePage(page);
    notifyChanged();
}

void MainDocumentPanel::closeAllTabs()
{
    const bool shown = m_tabControl->IsShown();
    if (shown)
        m_tabControl->Hide();
    m_tabControl->clear();
    while (m_tabControl->groupCount() > 1)
        m_tabControl->deleteGroup(m_tabControl->groupAt(1)->id);
    if (shown)
        m_tabControl->Show();
    Refresh();
    Update();
}

void MainDocumentPanel::notifyChanged()
{
    changed();
    if (AppMainFrameServices* frame = AppMainFrameServices::instance())
        frame->setModified(true);
    layoutLater();
}

int MainDocumentPanel::tabNumber(wxWindow* window) const
{
    // The page's group reads as nil for the default group.
    ulvo::Uuid shown = m_tabControl->shownGroupId();
    if (shown == ulvo::gui::wx::TabBar::ungroupedId())
        shown = ulvo::Uuid();
    int position = 0;
    for (int i = 0; i < pageCount(); ++i)
    {
        const ulvo::gui::wx::TabPage page = m_tabControl->tabBar()->pageAt(i);
        if (m_tabControl->groupOfPage(page) != shown)
            continue;
        if (page.window() == window)
            return position <= 8 ? position + 1 : position == 9 ? 0 : -1;
        ++position;
    }
    return -1;
}

void MainDocumentPanel::adjustTitle(wxWindow* window, ulvo::String& text)
{
    const int number = tabNumber(window);
    if (number >= 0)
        text = ulvo::String::number(number) + L": " + text;
}

void MainDocumentPanel::adjustTooltip(wxWindow* window, ulvo::String& text)
{
    if (window != nullptr && window->GetToolTip() != nullptr)
        text = window->GetToolTip()->GetTip();
    else if (window != nullptr)
        text = m_tabControl->tabDescription(window).title;
    const int number = tabNumber(window);
    if (number >= 0)
        text += ulvo::String(L" (Ctrl-%0)").arg(number).toString();
}
