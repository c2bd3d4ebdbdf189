#include "dock_dockedwindow.h"

#include "dock_caption.h"
#include "dock_dockedwindowpanel.h"
#include "dock_drag.h"
#include "dock_events.h"
#include "dock_maindockpanel.h"
#include "dock_tabstrip.h"

#include "ulvo_archive.h"
#include "ulvo_archivevalues.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_reparent.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_messagedelegateserver.h"

#include <wx/sizer.h>

namespace
{

// Smallest extent of a view that reports none.
constexpr int kMinimumViewExtent = 16;
// Chrome around the views: the frame of a placed pane with border, the 1-pixel ring without
// a panel.
constexpr int kPlacedBorderChrome = 10;
constexpr int kPanelLessChrome = 2;

// The program's pictures come through its application object; without one a button has none.
ulvo::gui::wx::Icon paneButtonIcon(const wchar_t* name)
{
    return ulvo::gui::wx::App::current() ? ulvo::gui::wx::ThemedPngIcon(name) : ulvo::gui::wx::Icon();
}

MainDockPanel* mainPanelOf(const DockComponent& component)
{
    return dynamic_cast<MainDockPanel*>(component.mainDockPanel());
}

DockPanel* dockPanelOf(const DockComponent& component)
{
    return dynamic_cast<DockPanel*>(component.dockPanel());
}

} // namespace

DockedWindow::DockedWindow() = default;

DockedWindow::DockedWindow(DockedWindowInfo* info)
{
    m_infos.add(info);
    updateSizeLimits();
    createPanel();
}

DockedWindow::DockedWindow(wxWindow* view, const ulvo::String& title, const ulvo::gui::wx::Icon& icon,
                           unsigned attributes)
    : DockedWindow(
          new DockedWindowInfo(view, title, icon, attributes, view ? view->GetBestSize() : wxSize(-1, -1)))
{
}

DockedWindow::~DockedWindow()
{
    if (ulvo::gui::wx::App* app = ulvo::gui::wx::App::current(); app && m_focusConnected)
        app->focusChanged.disconnectReceiver(this);
    if (DockedWindowPanel* panel = m_panel)
    {
        m_panel = nullptr;
        panel->setOnDestroy(nullptr);
        panel->Destroy();
    }
}

void DockedWindow::children(DockComponentList& list)
{
    list.clear();
}

void DockedWindow::serialize(ulvo::Archive& archive)
{
    const bool loading = archive.isLoading();
    archive.namedValue(L"show_title_bar", m_showTitleBar);
    archive.namedValue(L"show_border", m_showBorder);
    serializeBase(archive);
    if (loading && !m_panel)
        createPanel();
    {
        ulvo::ArchiveContextScope parent(archive, m_panel);
        m_infos.serialize(archive);
    }
    if (!loading)
        return;
    attachWindows();
    setShowTitleBar(m_showTitleBar);
    setShowBorder(m_showBorder);
    if (!m_chromeBuilt && !m_infos.infos().empty())
        buildChrome();
    // After the chrome, so the limits count the caption as they did when the pane was saved.
    updateSizeLimits();
    if (m_pinButton)
        m_pinButton->setToggled(state() == DockState::AutoHide);
    // The state was read before the panel existed: a hidden pane must not show its new panel.
    if (state() == DockState::Hidden)
        show(false);
    const wxRect saved = rect();
    const int width = horz().min >= 0 ? std::max(saved.width, horz().min) : saved.width;
    const int height = vert().min >= 0 ? std::max(saved.height, vert().min) : saved.height;
    if (width != saved.width || height != saved.height)
        setRect(saved.x, saved.y, width, height, 0);
}

void DockedWindow::afterSerialize(ulvo::Archive& archive)
{
    if (MainDockPanel* main = mainPanelOf(*this))
        main->afterSerializeComponent(archive, this);
}

void DockedWindow::updateSizeLimits()
{
    wxSize minimum = m_infos.minSize();
    if (minimum.x <= 0)
        minimum.x = kMinimumViewExtent;
    if (minimum.y <= 0)
        minimum.y = kMinimumViewExtent;
    const wxSize maximum = paneSize(m_infos.maxSize());
    const wxSize best = paneSize(m_infos.bestSize());
    minimum = paneSize(minimum);
    horz().min = minimum.x;
    vert().min = minimum.y;
    horz().max = maximum.x;
    vert().max = maximum.y;
    horz().best = best.x;
    vert().best = best.y;
}

wxSize DockedWindow::paneSize(const wxSize& view) const
{
    const int chrome = !m_panel ? kPanelLessChrome : isPlaced() && m_showBorder ? kPlacedBorderChrome : 0;
    const int caption = m_showTitleBar ? captionHeight() : 0;
    return {view.x >= 0 ? view.x + chrome : view.x, view.y >= 0 ? view.y + chrome + caption : view.y};
}

void DockedWindow::layout()
{
    if (!m_panel)
        return;
    updateTabStripVisibility();
    if (DockCaption* caption = m_caption.get())
        caption->updateActive(wxWindow::FindFocus());
    wxRect target = state() == DockState::AutoHide ? wxRect(0, 0, horz().autohide, vert().autohide) : rect();
    if (DockPanel* panel = dockPanelOf(*this))
        target = panel->layoutToClient(target);
    const wxRect before = m_panel->GetRect();
    m_panel->SetSize(target);
    if (before.GetSize() != target.GetSize())
    {
        m_panel->Layout();
        m_panel->Refresh();
        m_panel->Update();
    }
    if (before != target)
        notifyDockPanel();
}

DockedWindow* DockedWindow::asDockedWindow()
{
    return this;
}

void DockedWindow::dockPanelChanged(DockComponent*, DockComponent* newPanel)
{
    auto* panel = dynamic_cast<DockPanel*>(newPanel);
    if (!panel || !m_panel)
        return;
    wxWindow* host = panel->hostWindow();
    if (host && m_panel->GetParent() != host)
    {
        dockDetachFromSizer(m_panel);
        ulvo::gui::wx::reparentShown(m_panel, host);
    }
    updateButtons();
    m_panel->setPlaced(isPlaced());
    m_panel->applyBorderLook();
}

void DockedWindow::updateFeatures()
{
    updateButtons();
    updateResizeHandle();
    DockedWindowFlagsEvent event(this);
    for (const DockedWindowInfoRef& info : m_infos.infos())
    {
        if (const DockedWindowTargetRef& target = info->target())
            target->notifyFeatures(event);
    }
}

void DockedWindow::setChild(DockComponent*) {}

void DockedWindow::replaceChild(DockComponent*, DockComponent*) {}

bool DockedWindow::canDock(DockPosition position, IDragDockSource* source, wxRect* rect)
{
    if (!m_panel)
        return false;
    if (!isPlaced())
        return position != DockPositionIntoView;
    if (!source)
        return false;
    if (position == DockPositionIntoView)
    {
        DockedWindowInfo* active = m_infos.active();
        if (!active || !active->target())
            return false;
        DockQueryEvent event(source);
        active->target()->queryDock(event);
        if (rect)
        {
            *rect = event.rect();
            rect->Offset(active->position());
        }
        return event.accept();
    }
    if (position == DockPositionInside)
        return source->canMerge();
    return false;
}

bool DockedWindow::dock(IDragDockSource* source, DockPosition position)
{
    if (!source)
        return false;
    if (position == DockPositionInside)
    {
        DockComponentList components;
        source->draggedComponents(dockPanel(), 0, components);
        for (const DockComponentRef& component : components)
        {
            if (!component || component.get() == this)
                continue;
            component->focus();
            if (DockTabStrip* tabStrip = m_tabStrip.get())
                tabStrip->resetDrag();
            DockedWindowInfoRef wasActive;
            if (DockedWindow* pane = component->asDockedWindow())
                wasActive = pane->infos().active();
            DockedWindowInfoRefs taken;
            component->takeWindows(taken);
            DockedWindowInfoList moved;
            for (const DockedWindowInfoRef& info : taken)
                moved.add(info.get());
            moved.moveAllTo(m_infos);
            attachWindows();
            updateTabStripVisibility();
            layout();
            if (DockPanel* panel = dockPanelOf(*this))
                panel->layout();
            if (wasActive)
                m_infos.activate(wasActive.get());
        }
        return true;
    }
    if (position == DockPositionIntoView)
    {
        DockedWindowInfo* active = m_infos.active();
        if (!active || !active->target())
            return false;
        DockInsertEvent event(source);
        active->target()->insert(event);
        return !event.GetSkipped();
    }
    MainDockPanel* main = mainPanelOf(*this);
    return main && main->dock(source, this, position);
}

void DockedWindow::stateChanged(DockState newState, DockState oldState)
{
    if (m_pinButton)
        m_pinButton->setToggled(newState == DockState::AutoHide);
    if (m_panel)
    {
        wxWindow* host = hostWindow();
        if (host && m_panel->GetParent() != host)
        {
            dockDetachFromSizer(m_panel);
            ulvo::gui::wx::reparentShown(m_panel, host);
        }
    }
    if (newState != DockState::Hidden && newState != DockState::AutoHide)
        setVisible(true);
    updateTabStripVisibility();
    if ((newState == DockState::AutoHide) != (oldState == DockState::AutoHide))
    {
        if (MainDockPanel* main = mainPanelOf(*this))
            main->setAutoHide(this, newState == DockState::AutoHide, false);
    }
    if (newState != oldState)
        notifyDockPanel();
}

void DockedWindow::prune()
{
    if (!m_infos.infos().empty())
        return;
    if (DockedWindowPanel* panel = m_panel)
    {
        m_panel = nullptr;
        m_contentSizer = m_outerSizer = nullptr;
        panel->setOnDestroy(nullptr);
        panel->Destroy();
    }
    if (DockComponent* owner = parent())
        owner->removeChild(this);
}

void DockedWindow::takeWindows(DockedWindowInfoRefs& windows)
{
    if (wxWindow* view = activeView(); view && m_contentSizer)
        m_contentSizer->Detach(view);
    DockedWindowInfoList taken;
    m_infos.moveAllTo(taken);
    windows.insert(windows.end(), taken.infos().begin(), taken.infos().end());
}

ulvo::String DockedWindow::title() const
{
    const DockedWindowInfo* active = m_infos.active();
    return active ? active->title() : ulvo::String();
}

ulvo::gui::wx::Icon DockedWindow::icon() const
{
    const DockedWindowInfo* active = m_infos.active();
    return active ? active->icon() : ulvo::gui::wx::Icon();
}

void DockedWindow::show(bool visible)
{
    if (!m_panel)
        return;
    if (DockedWindowInfo* active = m_infos.active())
        active->show(visible);
    m_panel->Show(visible);
}

void DockedWindow::focus()
{
    if (DockedWindowInfo* active = m_infos.active())
        active->setFocus();
}

bool DockedWindow::activateWindow(wxWindow* window)
{
    if (!m_infos.activateByWindow(window))
        return false;
    if (state() != DockState::AutoHide)
        setVisible(true);
    return true;
}

bool DockedWindow::activateInfo(DockedWindowInfo* info)
{
    if (!m_infos.activate(info))
        return false;
    if (state() != DockState::AutoHide)
        setVisible(true);
    return true;
}

void DockedWindow::setWindowTitle(DockedWindowInfo* info, const ulvo::String& title)
{
    if (!info || info->title() == title)
        return;
    info->setTitle(title);
    if (DockCaption* caption = m_caption.get(); caption && info == m_infos.active())
    {
        caption->setTitle(title);
        caption->Refresh();
    }
    if (DockTabStrip* tabStrip = m_tabStrip.get())
        tabStrip->Refresh();
    notifyDockPanel();
}

DockedWindowInfo* DockedWindow::findInfo(wxWindow* window)
{
    for (const DockedWindowInfoRef& info : m_infos.infos())
    {
        if (info->window() == window)
            return info.get();
    }
    return nullptr;
}

DockComponent* DockedWindow::componentOfInfo(DockedWindowInfo* info)
{
    const auto& infos = m_infos.infos();
    return std::find(infos.begin(), infos.end(), DockedWindowInfoRef(info)) != infos.end() ? this : nullptr;
}

DockComponent* DockedWindow::componentOfWindow(wxWindow* window)
{
    return window && findInfo(window) ? this : nullptr;
}

DockComponent* DockedWindow::componentOfTarget(DockedWindowTarget* target)
{
    for (const DockedWindowInfoRef& info : m_infos.infos())
    {
        if (target && info->target().get() == target)
            return this;
    }
    return nullptr;
}

void DockedWindow::setShowTitleBar(bool show)
{
    m_showTitleBar = show;
    if (DockCaption* caption = m_caption.get(); caption && m_contentSizer)
    {
        m_contentSizer->Show(caption, show);
        layout();
    }
}

void DockedWindow::setShowBorder(bool show)
{
    m_showBorder = show;
    if (m_panel)
        m_panel->setShowBorder(show);
}

bool DockedWindow::showTitleBar() const
{
    return m_showTitleBar;
}

bool DockedWindow::showBorder() const
{
    return m_showBorder;
}

void DockedWindow::raise()
{
    if (m_panel)
        m_panel->Raise();
}

wxWindow* DockedWindow::componentWindow()
{
    return m_panel;
}

DockedWindowInfo* DockedWindow::findInfoByTitle(const ulvo::String& title)
{
    for (const DockedWindowInfoRef& info : m_infos.infos())
    {
        if (info->title() == title)
            return info.get();
    }
    return nullptr;
}

void DockedWindow::querySourceOfView(DockSourceQueryEvent& event)
{
    if (m_infos.infos().size() != 1)
        return;
    if (const DockedWindowTargetRef& target = m_infos.infos().front()->target())
        target->querySource(event);
}

void DockedWindow::close(DockedWindowInfo* info)
{
    DockPanel* panel = dockPanelOf(*this);
    if (!panel || !panel->allowClose())
        return;
    removeInfo(info, info != nullptr && info->isNonDestructiveClose());
}

void DockedWindow::release(DockedWindowInfo* info)
{
    if (info != nullptr && findInfo(info->window()) == info)
        removeInfo(info, false);
}

void DockedWindow::removeInfo(DockedWindowInfo* info, bool hideOnly)
{
    DockPanel* panel = dockPanelOf(*this);
    // The pane may leave the tree below; it must outlive this call.
    const DockComponentRef self(this);
    if (info)
    {
        if (hideOnly)
            m_infos.hide(info);
        else
            m_infos.remove(info);
    }
    MainDockPanel* main = mainPanelOf(*this);
    if (m_infos.infos().empty())
    {
        if (main)
            main->componentRemoved(this);
        if (DockComponent* owner = parent())
            owner->removeChild(this);
        // Destroyed after the closing event handler has returned.
        ulvo::MessageDelegateServer::instance().post(
            new ulvo::MessageDelegate0([held = self] { (void)held; }));
    }
    else
    {
        if (m_infos.visibleCount() == 0)
            hide();
        if (main)
        {
            main->updateAutoHidePanel(false);
            main->layout();
        }
    }
    if (info && panel)
        panel->notifyLayoutChanged();
}

void DockedWindow::updateCaptionButtons()
{
    DockCaption* caption = m_caption.get();
    DockedWindowInfo* active = m_infos.active();
    if (caption && active)
        caption->setButtons(active->buttons());
}

void DockedWindow::attachWindows()
{
    if (!m_panel)
        return;
    DockedWindowInfo* active = m_infos.active();
    for (const DockedWindowInfoRef& info : m_infos.infos())
    {
        if (wxWindow* view = info->window())
        {
            if (view->GetParent() != m_panel)
            {
                dockDetachFromSizer(view);
                ulvo::gui::wx::reparentShown(view, m_panel);
            }
            view->Show(info.get() == active);
            ulvo::gui::wx::showDeferred(view);
        }
        if (const DockedWindowTargetRef& target = info->target())
        {
            NotifyDockedWindowEvent event(this, info);
            target->notifyDocked(event);
        }
    }
}

void DockedWindow::buildChrome()
{
    wxWindow* view = activeView();
    if (!m_panel || !view)
        return;
    m_chromeBuilt = true;
    DockedWindowInfo* active = m_infos.active();
    auto* caption = new DockCaption(m_panel, active->title(), this);
    m_caption = caption;
    m_closeButton = caption->addButton(
        paneButtonIcon(L"dock_close.png"), [this] { close(m_infos.active()); }, ulvo::translate(L"Close"));
    m_pinButton = caption->addToggleButton(
        paneButtonIcon(L"dock_pinned.png"), paneButtonIcon(L"dock_autohide.png"),
        [this](bool pressed) { togglePin(pressed); }, ulvo::translate(L"Pin / Auto Hide"));
    updateCaptionButtons();
    auto* tabStrip = new DockTabStrip(m_panel, m_infos, this);
    m_tabStrip = tabStrip;
    m_contentSizer = new wxBoxSizer(wxVERTICAL);
    m_contentSizer->Add(caption, 0, wxEXPAND);
    dockDetachFromSizer(view);
    m_contentSizer->Add(view, 1, wxEXPAND);
    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->Add(m_contentSizer, 1, wxEXPAND | wxALL, 1);
    middle->Add(tabStrip, 0, wxEXPAND);
    m_outerSizer = new wxBoxSizer(wxVERTICAL);
    m_outerSizer->Add(middle, 1, wxEXPAND | wxALL, 0);
    m_panel->SetSizer(m_outerSizer);
    updateTabStripVisibility();
    updateButtons();
    view->Show();
    if (!m_showTitleBar)
        m_contentSizer->Show(caption, false);
    m_panel->setShowBorder(m_showBorder);
    m_panel->setPlaced(isPlaced());
    m_panel->applyBorderLook();
    m_infos.activeChanged().connect(this, [this](DockedWindowInfo* previous, DockedWindowInfo* current)
                                    { onActiveChanged(previous, current); });
    reparseDockFrameColours();
    if (active->target())
    {
        NotifyDockedWindowEvent event(this, active);
        active->target()->notifyDocked(event);
    }
}

bool DockedWindow::isPlaced() const
{
    const MainDockPanel* main = mainPanelOf(*this);
    return main && main->mode() == MainDockPanel::Placed;
}

int DockedWindow::captionHeight() const
{
    const DockCaption* caption = m_caption.get();
    return caption ? caption->GetMinSize().y : 0;
}

void DockedWindow::panelDestroyed()
{
    m_caption = nullptr;
    m_tabStrip = nullptr;
    m_panel = nullptr;
    m_contentSizer = m_outerSizer = nullptr;
}

void DockedWindow::createPanel()
{
    wxWindow* view = activeView();
    wxWindow* host = hostWindow();
    if (!host && view)
        host = view->GetParent();
    if (!host)
        return;
    m_panel = new DockedWindowPanel(host, this);
    m_panel->setOnDestroy([this] { panelDestroyed(); });
    if (ulvo::gui::wx::App* app = ulvo::gui::wx::App::current(); app && !m_focusConnected)
    {
        app->focusChanged.connect(this, [this](wxWindow*, wxWindow* gained) { onFocusChanged(gained); });
        m_focusConnected = true;
    }
    if (!view)
        return;
    if (view->GetParent() != m_panel)
    {
        dockDetachFromSizer(view);
        ulvo::gui::wx::reparentShown(view, m_panel);
    }
    buildChrome();
}

void DockedWindow::updateTabStripVisibility()
{
    m_tabStripShown = state() != DockState::AutoHide && m_infos.visibleCount() > 1;
    DockTabStrip* tabStrip = m_tabStrip.get();
    if (!tabStrip || tabStrip->IsShown() == m_tabStripShown)
        return;
    if (wxSizer* sizer = tabStrip->GetContainingSizer())
        sizer->Show(tabStrip, m_tabStripShown);
    else
        tabStrip->Show(m_tabStripShown);
    if (m_panel)
        m_panel->Layout();
}

void DockedWindow::updateButtons()
{
    DockCaption* caption = m_caption.get();
    if (!caption)
        return;
    const DockPanel* panel = dockPanelOf(*this);
    if (m_closeButton)
        m_closeButton->setShown(panel && panel->allowClose());
    if (m_pinButton)
        m_pinButton->setShown(panel && panel->allowAutoHide() && !isPlaced());
    caption->rebuildButtons();
}

void DockedWindow::togglePin(bool pressed)
{
    const DockPanel* panel = dockPanelOf(*this);
    MainDockPanel* main = mainPanelOf(*this);
    if (!panel || !main || !panel->allowAutoHide())
        return;
    // Switching auto-hide off puts the pane back in the layout.
    main->setAutoHide(this, pressed, true);
    main->updateAutoHidePanel(true);
}

void DockedWindow::onActiveChanged(DockedWindowInfo* previous, DockedWindowInfo* current)
{
    if (!previous)
        return;
    if (!current)
    {
        show(false);
        return;
    }
    wxWindow* newView = current->window();
    wxWindow* oldView = previous->window();
    if (newView && m_contentSizer)
    {
        newView->Show();
        if (!oldView || !m_contentSizer->Replace(oldView, newView))
        {
            if (!m_contentSizer->GetItem(newView))
                m_contentSizer->Add(newView, 1, wxEXPAND);
        }
    }
    if (oldView && oldView != newView)
        oldView->Hide();
    if (DockCaption* caption = m_caption.get())
    {
        caption->setTitle(current->title());
        caption->setButtons(current->buttons());
        caption->Refresh();
    }
    if (state() != DockState::AutoHide)
        current->setFocus();
    updateTabStripVisibility();
    if (DockPanel* panel = dockPanelOf(*this))
        panel->layout();
    if (m_panel)
        m_panel->Layout();
    notifyDockPanel();
}

void DockedWindow::onFocusChanged(wxWindow* gained)
{
    if (!m_panel || !gained)
        return;
    bool inside = false;
    for (wxWindow* window = gained; window; window = window->GetParent())
    {
        if (window == m_panel)
        {
            inside = true;
            break;
        }
    }
    if (inside != m_active)
    {
        m_active = inside;
        m_panel->Refresh();
        if (DockCaption* caption = m_caption.get())
            caption->updateActive(gained);
        if (MainDockPanel* main = mainPanelOf(*this); !m_active && main && main->isAutoHidePopupOf(this))
            main->startAutoHideTimer(100);
        if (isPlaced() && !m_showBorder)
            updateResizeHandle();
    }
    // Focus moving between the views of an active pane still counts as use.
    if (m_active)
    {
        m_panel->Raise();
        if (DockedWindowInfo* active = m_infos.active())
            active->touch();
    }
}

void DockedWindow::updateResizeHandle()
{
    if (!m_panel)
        return;
    if (m_active && !m_showBorder)
        m_panel->updateResizeHandle();
    else
        m_panel->removeResizeHandle();
}

void DockedWindow::notifyDockPanel()
{
    if (DockPanel* panel = dockPanelOf(*this))
        panel->notifyLayoutChanged();
}

wxWindow* DockedWindow::activeView() const
{
    const DockedWindowInfo* active = m_infos.active();
    return active ? active->window() : nullptr;
}

wxWindow* DockedWindow::hostWindow() const
{
    DockPanel* panel = dockPanelOf(*this);
    return panel ? panel->hostWindow() : nullptr;
}
