#include "dock_document.h"

#include "dock_panel.h"
#include "dock_windowinfo.h"
#include "dock_windowtarget.h"

#include "ulvo_archive.h"
#include "ulvo_gui_wx_reparent.h"

#include <wx/settings.h>
#include <wx/sizer.h>

namespace
{

// The border around the document window, when it is on.
constexpr int kDocumentBorder = 1;

} // namespace

DockDocument::DockDocument() = default;

DockDocument::DockDocument(wxWindow* window)
{
    setDocumentWindow(window);
}

DockDocument::~DockDocument()
{
    ulvo::gui::wx::Panel* host = m_host.get();
    if (!host)
        return;
    if (auto* panel = dynamic_cast<DockPanel*>(dockPanel());
        panel && m_window && m_window->GetParent() == host)
    {
        dockDetachFromSizer(m_window);
        m_window->Hide();
        m_window->Reparent(panel->hiddenHost());
    }
    m_host = nullptr;
    host->Destroy();
}

void DockDocument::setDocumentWindow(wxWindow* window)
{
    m_window = window;
    setPriority(1);
    if (window)
    {
        auto* host = new ulvo::gui::wx::Panel(window->GetParent(), wxBORDER_NONE | wxTAB_TRAVERSAL);
        if (ulvo::gui::wx::Panel* previous = m_host.get())
            previous->Destroy();
        m_host = host;
        if (window->GetParent() != host)
        {
            dockDetachFromSizer(window);
            ulvo::gui::wx::reparentShown(window, host);
        }
        host->setBackground(ulvo::gui::wx::SmartColour(wxSYS_COLOUR_BTNSHADOW));
        m_hostSizer = new wxBoxSizer(wxVERTICAL);
        m_hostSizer->Add(window, 1, wxEXPAND | wxALL, 0);
        window->Show();
        host->SetSizer(m_hostSizer, true);
    }
    registerWithMainPanel();
}

void DockDocument::children(DockComponentList& list)
{
    list.clear();
}

void DockDocument::serialize(ulvo::Archive& archive)
{
    serializeBase(archive);
    wxWindow* window = m_window;
    serializeDockView(archive, window);
    if (archive.isLoading() && window)
        setDocumentWindow(window);
}

void DockDocument::afterSerialize(ulvo::Archive&) {}

void DockDocument::updateSizeLimits()
{
    if (!m_window)
        return;
    const int frame = border() ? 2 * kDocumentBorder : 0;
    const wxSize minimum = m_window->GetMinSize();
    const wxSize maximum = m_window->GetMaxSize();
    horz().min = minimum.x + frame;
    vert().min = minimum.y + frame;
    horz().max = maximum.x;
    vert().max = maximum.y;
}

void DockDocument::layout()
{
    ulvo::gui::wx::Panel* host = m_host.get();
    if (!host)
        return;
    host->SetSize(horz().position, vert().position, horz().size, vert().size, wxSIZE_AUTO);
    host->Layout();
}

void DockDocument::dockPanelChanged(DockComponent*, DockComponent* newPanel)
{
    auto* panel = dynamic_cast<DockPanel*>(newPanel);
    ulvo::gui::wx::Panel* host = m_host.get();
    if (panel && host)
    {
        wxWindow* hostWindow = panel->hostWindow();
        if (hostWindow && host->GetParent() != hostWindow)
        {
            dockDetachFromSizer(host);
            ulvo::gui::wx::reparentShown(host, hostWindow);
        }
    }
    registerWithMainPanel();
}

void DockDocument::updateFeatures() {}

void DockDocument::setChild(DockComponent*) {}

void DockDocument::replaceChild(DockComponent*, DockComponent*) {}

bool DockDocument::canDock(DockPosition position, IDragDockSource*, wxRect*)
{
    return position != DockPositionInside && position != DockPositionIntoView;
}

bool DockDocument::dock(IDragDockSource* source, DockPosition position)
{
    DockComponent* main = mainDockPanel();
    return main && main->panelDock(source, this, position);
}

void DockDocument::takeWindows(DockedWindowInfoRefs&) {}

void DockDocument::show(bool visible)
{
    if (ulvo::gui::wx::Panel* host = m_host.get())
        host->Show(visible);
}

void DockDocument::focus()
{
    if (m_window)
        m_window->SetFocus();
}

DockComponent* DockDocument::componentOfInfo(DockedWindowInfo* info)
{
    return info && m_window && info->window() == m_window ? this : nullptr;
}

DockComponent* DockDocument::componentOfWindow(wxWindow* window)
{
    return window && window == m_window ? this : nullptr;
}

void DockDocument::setBorder(bool on)
{
    DockComponent::setBorder(on);
    if (m_window && m_hostSizer)
    {
        if (wxSizerItem* item = m_hostSizer->GetItem(m_window))
            item->SetBorder(on ? kDocumentBorder : 0);
        m_hostSizer->Layout();
    }
    updateSizeLimits();
    layout();
}

void DockDocument::registerWithMainPanel()
{
    if (mainDockPanel())
        setDocumentComponent(this);
}
