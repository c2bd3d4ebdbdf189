#include "workspace_maindocumentpanel.h"

#include "workspace_loadinglayer.h"
#include "workspace_readfailurewatch.h"
#include "workspace_windowbitmap.h"
#include "workspace_windowtypes.h"
#include "workspace_workpage.h"

#include "dock_document.h"
#include "dock_maindockpanel.h"
#include "project_mainframeservices.h"
#include "settings_usersettings.h"

#include "ulvo_archive.h"
#include "ulvo_archivememento.h"
#include "ulvo_archivevalues.h"
#include "ulvo_base64.h"
#include "ulvo_exception.h"
#include "ulvo_gui_wx_bitmapserialize.h"
#include "ulvo_gui_wx_reparent.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>
#include <wx/tooltip.h>

#include <vector>

namespace
{

MainDocumentPanel* g_documentPanel = nullptr;

constexpr int kMaxImageSide = 4096;

// A PNG whose header names a picture no larger than the limit; other data is refused.
bool pngWithinLimit(const std::string& base64)
{
    std::vector<std::uint8_t> head;
    try
    {
        ulvo::base64Decode(base64.data(), std::min<std::size_t>(base64.size(), 32), head);
    }
    catch (const ulvo::Exception&)
    {
        return false;
    }
    static const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (head.size() < 24 || !std::equal(std::begin(signature), std::end(signature), head.begin()))
        return false;
    const auto be32 = [&head](std::size_t at)
    { return (std::uint32_t(head[at]) << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
    return be32(16) <= kMaxImageSide && be32(20) <= kMaxImageSide;
}

// The tab icon, as its writer described it; pixel data only when it is a small enough PNG.
ulvo::gui::wx::Icon readTabIcon(ulvo::Archive& archive)
{
    ulvo::gui::wx::Icon icon;
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(L"bitmap"))
        return icon;
    if (archive.hasChild(L"data"))
    {
        // Looked at through a copy of the place: a child read once is not found again.
        std::string data;
        if (ulvo::RCPtr<ulvo::ArchiveMemento> peek = archive.createMemento())
            peek->childText(L"data", data);
        if (!pngWithinLimit(data))
            return icon;
    }
    icon.serialize(archive);
    return icon;
}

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
        auto* document = new DockDocument(this);
        m_document = document;
        document->setBorder(false);
        dockPanel->add(document, DockPositionRight);
    }
    // The workspace never stays without a tab.
    m_tabControl->pageRemoved.connect(this, [this] { CallAfter([this] { ensureTab(); }); });
    m_tabControl->windowCloseRequested.connect(this, [this](wxWindow* page) { confirmCloseTab(page); });
    m_tabControl->groupsChanged.connect(this, [this] { notifyChanged(); });
    m_tabControl->tabsChanged.connect(this, [this] { notifyChanged(); });
    m_tabControl->newGroupRequested.connect(this, [this] { newTabGroup(); });
    m_tabControl->setNewGroupItemShown(true);
    m_tabControl->setManageItemShown(true);
}

MainDocumentPanel::~MainDocumentPanel()
{
    // The tab control outlives this part of the panel and empties itself as it goes.
    m_tabControl->pageRemoved.disconnectReceiver(this);
    m_tabControl->windowCloseRequested.disconnectReceiver(this);
    m_tabControl->groupsChanged.disconnectReceiver(this);
    m_tabControl->tabsChanged.disconnectReceiver(this);
    m_tabControl->newGroupRequested.disconnectReceiver(this);
    if (LoadingLayer* overlay = m_loadingOverlay.get())
        overlay->Destroy();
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

ulvo::String MainDocumentPanel::tabTitle(wxWindow* page) const
{
    return m_tabControl->tabDescription(page).title;
}

ulvo::gui::wx::Icon MainDocumentPanel::tabIcon(wxWindow* page) const
{
    return m_tabControl->tabDescription(page).icon;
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

void MainDocumentPanel::addPanelTab(AppPanel* view, const ulvo::String& title,
                                    const ulvo::gui::wx::Icon& icon, bool select)
{
    if (m_tabControl->indexOfPage(view) >= 0)
    {
        if (select)
            selectPage(view);
        return;
    }
    ulvo::gui::wx::reparentShown(view, m_tabControl->pagePanel());
    insertTab(view, title, icon, select, false);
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

void MainDocumentPanel::showOnlyCurrentPage()
{
    wxWindow* current = currentPage();
    for (int i = 0; i < pageCount(); ++i)
    {
        if (wxWindow* page = pageAt(i))
            page->Show(page == current);
    }
}

void MainDocumentPanel::notifyChanged()
{
    changed();
    if (AppMainFrameServices* frame = AppMainFrameServices::instance())
        frame->setModified(true);
    layoutLater();
}

void MainDocumentPanel::saveTabs(ulvo::Archive& archive)
{
    if (archive.isLoading())
        throw ulvo::Exception(ulvo::translate(L"Invalid archive mode (write expected)"));
    ulvo::Archive::LeaveChildGuard leaveTabs(archive);
    archive.enterChild(L"tabs");
    for (int i = 0; i < pageCount(); ++i)
        writeTab(archive, pageAt(i));
    ulvo::Archive::LeaveChildGuard leaveGroups(archive);
    archive.enterChild(L"groups");
    ulvo::String selected = ulvo::uuidToString(m_tabControl->shownGroupId());
    archive.namedValue(L"selected", selected);
    for (int i = 0; i < m_tabControl->groupCount(); ++i)
    {
        const ulvo::gui::wx::TabGroup* group = m_tabControl->groupAt(i);
        ulvo::Archive::LeaveChildGuard leaveGroup(archive);
        archive.enterChild(L"group");
        ulvo::String name = group->name;
        ulvo::String id = ulvo::uuidToString(group->id);
        archive.namedValue(L"name", name);
        archive.namedValue(L"id", id);
    }
}

void MainDocumentPanel::writeTab(ulvo::Archive& archive, wxWindow* page)
{
    if (archive.isLoading())
        throw ulvo::Exception(ulvo::translate(L"Inavlid archive mode (write expected)"));
    if (page == nullptr)
        throw ulvo::Exception(L"Cannot save invalid tab");
    ulvo::Archive::LeaveChildGuard leave(archive);
    archive.enterChild(L"tab");
    auto* workPage = dynamic_cast<WorkPage*>(page);
    // A tab that could not be read goes back as it came.
    if (workPage != nullptr && workPage->brokenTab())
    {
        workPage->brokenTab()->replayInto(archive);
        return;
    }
    ulvo::String name = tabTitle(page);
    archive.namedValue(L"name", name);
    const ulvo::Uuid group = m_tabControl->groupOfPage(page);
    if (!group.isNil())
    {
        ulvo::String id = ulvo::uuidToString(group);
        archive.namedValue(L"group_id", id);
    }
    if (page == currentPage())
    {
        ulvo::String current = L"current_tab";
        archive.namedValue(L"current_tab", current);
        wxBitmap thumbnail = renderWindowToBitmap(page, wxSize(1024, 1024));
        ulvo::Archive::LeaveChildGuard leaveThumbnail(archive);
        archive.enterChild(L"thumbnail");
        ulvo::serialize(archive, thumbnail);
    }
    {
        ulvo::Archive::LeaveChildGuard leaveBitmap(archive);
        archive.enterChild(L"bitmap");
        ulvo::gui::wx::Icon icon = tabIcon(page);
        if (!icon.isEmpty())
            icon.serialize(archive);
    }
    if (workPage != nullptr)
    {
        ulvo::ArchiveContextScope host(archive, workPage->clientWindow());
        if (!workPage->isDeferred())
            workPage->prune();
        ulvo::Archive::LeaveChildGuard leaveLayout(archive);
        archive.enterChild(L"workpage");
        workPage->serialize(archive);
        return;
    }
    if (dynamic_cast<AppPanel*>(page) != nullptr)
    {
        ulvo::ArchiveContextScope host(archive, static_cast<wxWindow*>(m_tabControl));
        ulvo::Archive::LeaveChildGuard leavePanel(archive);
        archive.enterChild(L"panel");
        serializeWindowElement(archive, page);
        return;
    }
    throw ulvo::Exception(ulvo::translate(L"Unserializable window type"));
}

void MainDocumentPanel::readGroups(ulvo::Archive& archive, ulvo::String& selected)
{
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(L"groups"))
        return;
    archive.namedValue(L"selected", selected);
    ulvo::Archive::ChildIterator group(archive, L"group");
    while (group.next())
    {
        ulvo::String name;
        ulvo::String id;
        archive.namedValue(L"name", name);
        archive.namedValue(L"id", id);
        ulvo::Uuid parsed;
        // A group with a damaged id is left out; the others stay.
        if (!id.empty() && ulvo::Uuid::tryParse(id.utf8_string(), parsed))
            m_tabControl->addGroup(name, parsed);
    }
}

void MainDocumentPanel::loadTabs(ulvo::Archive& archive)
{
    if (!archive.isLoading())
        throw ulvo::Exception(ulvo::translate(L"Inavlid archive mode (read expected)"));
    const bool overlay = loadingOverlayEnabled() && !isLoadingShown();
    if (overlay)
        showLoading(true);
    m_tabControl->Freeze();
    struct Undo
    {
        MainDocumentPanel* panel;
        bool overlay;
        ~Undo()
        {
            panel->m_tabControl->Thaw();
            if (overlay)
                panel->showLoading(false);
        }
    } undo{this, overlay};
    ulvo::String selected;
    bool inTabs = false;
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        inTabs = archive.enterChild(L"tabs");
        if (inTabs)
        {
            readGroups(archive, selected);
            readTabs(archive);
        }
    }
    // Older documents hold their tabs without "tabs" and without groups.
    if (!inTabs)
        readTabs(archive);
    ulvo::Uuid group;
    if (!selected.empty() && ulvo::Uuid::tryParse(selected.utf8_string(), group))
        m_tabControl->showGroup(group);
    showOnlyCurrentPage();
    notifyChanged();
}

void MainDocumentPanel::readTabs(ulvo::Archive& archive)
{
    ulvo::Archive::ChildIterator tab(archive, L"tab");
    while (tab.next())
    {
        try
        {
            readTab(archive);
        }
        catch (const ulvo::Exception& error)
        {
            brokenTab(archive, error.message());
        }
    }
}

WorkPage* MainDocumentPanel::brokenTab(ulvo::Archive& archive, const ulvo::String& error)
{
    ulvo::String title;
    archive.namedValue(L"name", title);
    WorkPage* page = createWorkPageTab(title, {}, false, false);
    page->keepBrokenTab(archive.createMemento(), error);
    return page;
}

wxWindow* MainDocumentPanel::readTab(ulvo::Archive& archive)
{
    if (!archive.isLoading())
        throw ulvo::Exception(ulvo::translate(L"Inavlid archive mode (read expected)"));
    m_tabControl->Freeze();
    struct Thaw
    {
        ulvo::gui::wx::TabControl* control;
        ~Thaw() { control->Thaw(); }
    } thaw{m_tabControl};
    ulvo::String title;
    ulvo::String groupId;
    archive.namedValue(L"name", title);
    archive.namedValue(L"group_id", groupId);
    const bool current = archive.hasNamedValue(L"current_tab");
    const ulvo::gui::wx::Icon icon = readTabIcon(archive);
    wxWindow* page = nullptr;
    readTabContent(archive, title, icon, current, page);
    if (page == nullptr)
        return nullptr;
    ulvo::Uuid group;
    if (!groupId.empty() && ulvo::Uuid::tryParse(groupId.utf8_string(), group))
    {
        m_tabControl->moveToGroup(page, group);
        if (current)
            selectPage(page);
    }
    return page;
}

void MainDocumentPanel::readTabContent(ulvo::Archive& archive, const ulvo::String& title,
                                       const ulvo::gui::wx::Icon& icon, bool current, wxWindow*& page)
{
    const auto failed = [&title]
    { return ulvo::Exception(ulvo::String(ulvo::translate(L"Failed to create tab \"%1\"")).arg(title)); };
    if (archive.hasChild(L"workpage"))
    {
        WorkPage* workPage = createWorkPageTab(title, icon, current, false);
        if (workPage == nullptr)
            throw failed();
        try
        {
            ulvo::ArchiveContextScope host(archive, workPage->clientWindow());
            ulvo::Archive::LeaveChildGuard leave(archive);
            archive.enterChild(L"workpage");
            if (!current && UserSettings::instance().lazyTabLoading)
            {
                workPage->loadDeferred(archive);
            }
            else
            {
                ReadFailureWatch watch(archive);
                workPage->MainDockPanelPlaced::serialize(archive);
                watch.check();
                workPage->finishLayout();
                if (current)
                    workPage->SetFocus();
            }
        }
        catch (...)
        {
            m_tabControl->removePage(workPage);
            throw;
        }
        page = workPage;
        return;
    }
    if (!archive.hasChild(L"panel"))
        return;
    wxWindow* view = nullptr;
    {
        ulvo::ArchiveContextScope host(archive, m_tabControl->pagePanel());
        ulvo::Archive::LeaveChildGuard leave(archive);
        archive.enterChild(L"panel");
        serializeWindowElement(archive, view);
    }
    auto* panel = dynamic_cast<AppPanel*>(view);
    if (panel == nullptr)
    {
        if (view != nullptr)
            view->Destroy();
        throw failed();
    }
    addPanelTab(panel, title, icon, current);
    if (current)
        panel->SetFocus();
    page = panel;
}

void MainDocumentPanel::showLoading(bool on)
{
    if (on)
    {
        if (m_loadingOverlay)
            return;
        auto* overlay = new LoadingLayer(this);
        m_loadingOverlay = overlay;
        overlay->SetSize(wxRect(GetClientAreaOrigin(), GetClientSize()));
        overlay->Show();
        overlay->Raise();
        const wxSize size = GetClientSize();
        m_tabControl->Hide();
        m_tabControl->Move(-size.x, -size.y);
        overlay->Refresh();
        overlay->Update();
        return;
    }
    if (LoadingLayer* overlay = m_loadingOverlay.get())
    {
        overlay->Hide();
        overlay->Destroy();
        m_loadingOverlay = nullptr;
    }
    m_tabControl->Show();
    m_tabControl->Move(0, 0);
    Refresh();
    Update();
}

bool MainDocumentPanel::isLoadingShown() const
{
    const LoadingLayer* overlay = m_loadingOverlay.get();
    return overlay != nullptr && overlay->IsShown();
}

bool MainDocumentPanel::loadingOverlayEnabled()
{
    return UserSettings::instance().loadingLayerEnabled;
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
    // The tab's title stands for the page's own tip, which GTK would show all over the page.
    if (window != nullptr && window->GetToolTip() != nullptr)
        text = window->GetToolTip()->GetTip();
    else if (window != nullptr)
        text = m_tabControl->tabDescription(window).title;
    const int number = tabNumber(window);
    if (number >= 0)
        text += ulvo::String(L" (Ctrl-%0)").arg(number).toString();
}
