#include "ulvo_gui_wx_fileaddressbardropwindow.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_modelselection.h"

#include <wx/sizer.h>

#include <algorithm>

namespace ulvo::gui::wx
{

FileAddressBarDropWindow::FileAddressBarDropWindow(wxWindow* parent) : TransientFrame(parent)
{
    m_grid = new ModelGrid(this, wxVSCROLL | wxBORDER_THEME);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_grid, 1, wxEXPAND);
    SetSizer(sizer);
    // As the completion pop-up's grid: one stretched column, whole rows, the hovered row lit.
    m_grid->setSelectionUnit(1);
    m_grid->setStretchColumn(-2);
    m_grid->followFontRowHeight();
    m_grid->setHotTracking(true);
    m_grid->rowAxis()->setDefaultSize(static_cast<float>(DefaultTextHeight() + 8));
}

int FileAddressBarDropWindow::preferredHeight() const
{
    const int rows = std::clamp(m_grid->rowCount(), 1, 12);
    return static_cast<int>(m_grid->rowAxis()->defaultSize() * static_cast<float>(rows) + 4.0f);
}

int FileAddressBarDropWindow::onMouseEvent(wxMouseEvent& event)
{
    // The frame's filter hands the position over in screen coordinates.
    const wxPoint screen = event.GetPosition();
    const bool inside = GetScreenRect().Contains(screen);
    if (IsShown() && inside)
    {
        int row = -1;
        int column = -1;
        m_grid->cellAtPoint(m_grid->viewport()->ScreenToClient(screen), &row, &column);
        if (row >= m_grid->rowCount())
            row = -1;
        m_hoveredRow = row;
        m_grid->setSelection(row >= 0 ? ModelSelection(m_grid->cellIndex(row, 0)) : ModelSelection());
    }
    if (!inside)
        return -1;
    if (event.GetEventType() == wxEVT_LEFT_UP)
        activateHovered();
    return event.GetEventType() == wxEVT_MOUSEWHEEL ? -1 : 1;
}

int FileAddressBarDropWindow::onKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_TAB)
    {
        dismiss();
        return -1;
    }
    if (!IsShown())
        return 1;
    switch (key)
    {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        activateCurrent();
        break;
    case WXK_UP:
        moveCurrent(-1);
        break;
    case WXK_DOWN:
        moveCurrent(1);
        break;
    case WXK_PAGEUP:
        moveCurrent(-10);
        break;
    case WXK_PAGEDOWN:
        moveCurrent(10);
        break;
    default:
        break;
    }
    return 1;
}

int FileAddressBarDropWindow::onKeyUp(wxKeyEvent&)
{
    return 1;
}

void FileAddressBarDropWindow::moveCurrent(int delta)
{
    const int count = m_grid->rowCount();
    if (!m_grid->IsShown() || count == 0)
        return;
    const ModelSelection& selection = m_grid->selection();
    int row = 0;
    if (!selection.isEmpty())
        row = std::clamp(selection.first().row() + delta, 0, count - 1);
    else
        row = delta < 0 ? count - 1 : 0;
    m_currentIndex = m_grid->cellIndex(row, 0);
    m_grid->setSelection(ModelSelection(m_currentIndex));
    m_grid->scrollToIndex(m_currentIndex);
}

void FileAddressBarDropWindow::activateHovered()
{
    if (!IsShown())
        return;
    // The slot may take the bar, and this window with it.
    const GuardedPtr<FileAddressBarDropWindow> self(this);
    if (m_hoveredRow != -1)
    {
        m_currentIndex = m_grid->cellIndex(m_hoveredRow, 0);
        activated(m_currentIndex);
    }
    if (self)
        dismiss();
}

void FileAddressBarDropWindow::activateCurrent()
{
    const GuardedPtr<FileAddressBarDropWindow> self(this);
    activated(m_currentIndex);
    if (self)
        dismiss();
}

} // namespace ulvo::gui::wx
