/*
 * Drives the behaviour common to the report panels and leaves the table's text and the action of a
 * cell to derived classes. A derived constructor gives the grid its model and headers, then calls
 * addCorner and bindGrid; from then on double clicks and keys on the grid reach the virtual
 * onCellActivated and tableText. The double-click settings live in m_dclick, and both direct calls
 * and the properties change them through the same setters, which mark the project modified.
 */
#include "reports_reportview.h"

#include "project_appproject.h"
#include "reports_cornercontrol.h"
#include "reports_reportgrid.h"

#include "dock_windowinfo.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_resourceicons.h"

#include <wx/sizer.h>

ReportView::ReportView(wxWindow* parent, const wxString& name) : AppPanel(parent, 0, name)
{
    m_grid = new ReportGrid(this);
}

wxSize ReportView::bindGrid()
{
    m_grid->doubleClicked.connect(this, [this](ulvo::ModelIndex index) { onCellActivated(index); });
    // Keys that onGridKey does not consume must be skipped, or wxWidgets would stop processing
    // them here.
    m_grid->viewport()->Bind(wxEVT_KEY_DOWN,
                             [this](wxKeyEvent& event)
                             {
                                 if (!onGridKey(event.GetKeyCode(), event.GetModifiers()))
                                     event.Skip();
                             });
    bindDragEvents(m_grid);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_grid, 1, wxEXPAND | wxALL, ulvo::gui::wx::StandardSpacing());
    SetSizer(sizer);
    const wxSize size = ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(500, 400));
    setBestSize(size.x, size.y);
    m_grid->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) { popupContextMenu(event); });
    return size;
}

// Call this once the headers exist. Either header may be null, as ReportColours::apply passes over
// it, but the corner is needed and is therefore created first.
void ReportView::addCorner(ulvo::gui::wx::AbstractGrid* columnHeader, ulvo::gui::wx::AbstractGrid* rowHeader)
{
    m_corner = new ReportCornerControl(m_grid);
    m_grid->setCornerWindow(m_corner);
    m_colours.apply(*m_grid, columnHeader, rowHeader, *m_corner);
}

void ReportView::markModified()
{
    // A view without a project has nothing to mark, so a setter may run before setProject.
    if (AppProject* bound = project())
        bound->setModified();
}

void ReportView::setDClickSelect(bool on)
{
    m_dclick.select = on;
    markModified();
}

void ReportView::setDClickZoom(DClickZoom zoom)
{
    m_dclick.zoom = zoom;
    markModified();
}

void ReportView::setDClickSetCursor(DClickSetCursor mode)
{
    m_dclick.setCursor = mode;
    markModified();
}

void ReportView::setDClickCentreCursor(bool on)
{
    m_dclick.centre = on;
    markModified();
}

// The boolean counterpart of reportEnumPolicy: a flag is written whatever its value, so restoring
// a stored false also overwrites a true already set in the view.
ulvo::BoolPropertyPolicy ReportView::alwaysStoredFlag()
{
    ulvo::BoolPropertyPolicy policy;
    policy.persistence = ulvo::kAlwaysStored;
    return policy;
}

ulvo::RCPtr<ulvo::Property> ReportView::dclickZoomProperty()
{
    // The default given here matches the initial value in ReportDClickSettings; change the two
    // together.
    return reportProperty(this, L"dclick_zoom", L"Zoom on double click", &ReportView::dclickZoom,
                          &ReportView::setDClickZoom, reportEnumPolicy(DClickZoomOff));
}

ulvo::RCPtr<ulvo::Property> ReportView::dclickSelectProperty()
{
    return reportProperty(this, L"dclick_select", L"Select on double click", &ReportView::dclickSelect,
                          &ReportView::setDClickSelect, alwaysStoredFlag());
}

ulvo::RCPtr<ulvo::Property> ReportView::dclickCentreCursorProperty()
{
    return reportProperty(this, L"dclick_centre_cursor", L"Centre cursor on double click",
                          &ReportView::dclickCentreCursor, &ReportView::setDClickCentreCursor,
                          alwaysStoredFlag());
}

ulvo::RCPtr<ulvo::Property> ReportView::dclickSetCursorProperty()
{
    return reportProperty(this, L"dclick_set_cursor", L"Set cursor on double click",
                          &ReportView::dclickSetCursor, &ReportView::setDClickSetCursor,
                          reportEnumPolicy(DClickSetCursorSample));
}

void ReportView::selectNone()
{
    m_grid->setSelection(ulvo::ModelSelection());
}

void ReportView::copy()
{
    copyReportText(tableText());
}

bool ReportView::onGridKey(int keyCode, int modifiers)
{
    // Key-down events report letters as upper-case codes. The modifiers must equal Ctrl exactly,
    // so Ctrl+Shift+C is passed on.
    if (keyCode == 'C' && modifiers == wxMOD_CONTROL)
    {
        copy();
        return true;
    }
    if (keyCode == WXK_ESCAPE)
    {
        selectNone();
        return true;
    }
    if (keyCode == WXK_RETURN || keyCode == WXK_NUMPAD_ENTER)
    {
        // An empty selection has no first cell to act on; Enter still counts as handled.
        if (!m_grid->selection().isEmpty())
            onCellActivated(m_grid->selection().first());
        return true;
    }
    return false;
}

void ReportView::fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info)
{
    AppPanel::fillDockInfo(dockedWindow, info);
    // The base class is called even with a null info; only the caption button needs the object.
    if (info == nullptr)
        return;
    setConfigureCaptionButton(*info);
}

void ReportView::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                                     wxContextMenuEvent* event)
{
    menu.Append(configureMenuLabel() + AppPanel::configureShortcutSuffix(),
                ulvo::translate(L"Configure the report."), ulvo::gui::wx::ThemedPngIcon(L"settings.png"),
                [self = ulvo::GuardedPtr<ReportView>(this)]
                {
                    if (self)
                        self->configure();
                });
    AppPanel::addCopyMenu(menu, this);
    menu.AppendSeparator();
    AppPanel::addContextMenuItems(menu, style, event);
}
