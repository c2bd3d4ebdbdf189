/*
 * Shows a filtered list of completions in a pop-up beside a text window and reports the item the
 * user picks. Text passes through m_list, which filters the model; the grid shows the resulting
 * rows, and a picked row is translated back by m_list.itemAt. Keys arrive through onKey, mouse
 * moves and releases through an application-wide event filter installed while the list is open.
 * Closing the pop-up by any route that runs its dismissal callback removes that filter and resets
 * the hover state.
 */
#include "ulvo_gui_wx_autocompletehandler.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_transientwindow.h"

#include <wx/cursor.h>
#include <wx/sizer.h>

#include <algorithm>

namespace ulvo::gui::wx
{

namespace
{

// Sets a flag for a scope.
class BusyScope
{
public:
    explicit BusyScope(bool& flag) : m_flag(flag) { m_flag = true; }
    // Resets to false and not to the former value, so scopes on the same flag must not nest; the
    // early return in showCompletions keeps them apart.
    ~BusyScope() { m_flag = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

// Without a separate owner the text window also owns the pop-up. The pop-up itself is created on
// first use, with the font read here.
AutoCompleteHandler::AutoCompleteHandler(wxWindow* textWindow, wxWindow* owner)
    : m_textWindow(textWindow), m_owner(owner ? owner : textWindow), m_font(textWindow->GetFont())
{
}

AutoCompleteHandler::~AutoCompleteHandler()
{
    App::removeEventFilter(this, &AutoCompleteHandler::popupMouseFilter);
    dismiss();
    // The pop-up's grid shows this handler's list.
    if (TransientWindow* popup = m_popup.get())
    {
        // The callback holds a raw pointer to this handler, so it is cleared before the pop-up is
        // destroyed.
        popup->m_onDismissed = {};
        popup->Destroy();
    }
}

void AutoCompleteHandler::setModel(Model* model)
{
    // Closes the list first, as its rows still come from the old model.
    dismiss();
    m_list.setModel(model);
}

void AutoCompleteHandler::setCellRenderer(RCPtr<IGridCellRenderer> renderer)
{
    dismiss();
    // Takes effect at the next showCompletions, which passes it to the grid.
    m_renderer = std::move(renderer);
}

void AutoCompleteHandler::createPopup()
{
    auto* popup = new TransientWindow(m_owner, m_textWindow);
    popup->m_onDismissed = {&AutoCompleteHandler::popupDismissed, this};
    popup->setFocusHome(m_textWindow);
    if (m_font.IsOk())
        popup->SetFont(m_font);
    m_grid = new ModelGrid(popup, wxVSCROLL | wxBORDER_NONE);
    m_grid->setSelectionUnit(1);
    m_grid->setStretchColumn(-2);
    // The grid shows the ordered matches, not the source model, so its row numbers are valid only
    // for m_list.
    m_grid->setModel(&m_list.ordered());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_grid, 1, wxEXPAND);
    popup->SetSizer(sizer);
    m_popup = popup;
}

AbstractModelGrid* AutoCompleteHandler::popupGrid()
{
    // Creating the pop-up here lets a caller set up the grid before the list is first shown.
    if (!m_popup)
        createPopup();
    return m_grid;
}

wxWindow* AutoCompleteHandler::popupWindow() const
{
    return m_popup.get();
}

bool AutoCompleteHandler::isPopupShown() const
{
    return m_popup && m_popup->IsShown();
}

// Refilters without opening anything; a false result from the filter closes an open list.
void AutoCompleteHandler::filterCompletions(const String& text)
{
    if (!m_list.filter(text))
        dismiss();
}

int AutoCompleteHandler::selectedRow() const
{
    // The grid belongs to the pop-up, so m_grid is used only while the guarded m_popup is still
    // set.
    if (!m_grid || !m_popup)
        return -1;
    const ModelSelection& selection = m_grid->selection();
    return selection.isEmpty() ? -1 : selection.first().row();
}

void AutoCompleteHandler::selectRow(int row)
{
    m_grid->setSelection(ModelSelection(m_list.ordered().index(row, 0)));
    m_grid->scrollToCurrent();
}

void AutoCompleteHandler::selectBestMatch(const String& text)
{
    const int row = m_list.bestRow(text, selectedRow());
    if (row >= 0)
        selectRow(row);
}

ModelIndex AutoCompleteHandler::currentIndex() const
{
    return m_list.itemAt(selectedRow());
}

// The row step includes the grid line. With 3 matches, a limit of 8, rows of 20 and lines of 1,
// the height is 3 * 21 + 2 = 65; with 50 matches it stops at 8 * 21 + 2 = 170.
int AutoCompleteHandler::popupHeight() const
{
    const GridAxis* rows = m_grid->rowAxis();
    const int rowStep = static_cast<int>(rows->defaultSize()) + rows->lineWidth();
    return std::min(m_grid->rowCount(), m_maxVisibleRows) * rowStep + 2;
}

void AutoCompleteHandler::showCompletions(const String& text, const wxRect& screenRect, wxWindow* control)
{
    if (m_busy)
        return;
    if (!m_popup)
        createPopup();
    // Stored before the match test, so refresh can repeat the latest request.
    m_lastText = text;
    m_lastRect = screenRect;
    m_lastControl = control;
    if (!m_list.filter(text) || m_list.matchCount() == 0)
    {
        dismiss();
        return;
    }
    const GuardedPtr<AutoCompleteHandler> self(this);
    {
        BusyScope busy(m_busy);
        if (m_renderer)
            m_grid->setCellRenderer(m_renderer);
        m_grid->SetFont(m_popup->GetFont());
        // The font and renderer must be in place before the row height is taken from them, and
        // popupHeight below depends on that height.
        m_grid->applyRendererRowHeight();
        // The highlighted item stays highlighted wherever the refill moved it.
        const ModelSelection kept = m_grid->rootSelection();
        m_grid->setRootSelection(kept);
        if (m_grid->selection().isEmpty() && m_autoSelect)
            selectRow(0);
        positionPopup(m_popup.get(), popupHeight(), screenRect);
        if (m_autoSelect)
            selectBestMatch(text);
        // The flag keeps a list that is updated while open from installing the filter twice.
        if (!m_mouseFilterInstalled && App::current())
        {
            App::addEventFilter(this, &AutoCompleteHandler::popupMouseFilter);
            m_mouseFilterInstalled = true;
        }
        m_popup->popup();
        m_grid->viewport()->SetCursor(wxCursor(wxCURSOR_ARROW));
    }
    if (self)
        m_shown = true;
}

void AutoCompleteHandler::refresh()
{
    if (m_shown)
        showCompletions(m_lastText, m_lastRect, m_lastControl);
}

void AutoCompleteHandler::onKey(wxKeyEvent& event)
{
    if (!isPopupShown())
    {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode())
    {
    case WXK_TAB:
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        accept();
        break;
    case WXK_ESCAPE:
    case WXK_CANCEL:
        dismiss();
        break;
    case WXK_UP:
        moveHighlight(-1);
        break;
    case WXK_DOWN:
        moveHighlight(1);
        break;
    case WXK_PAGEUP:
        moveHighlight(-10);
        break;
    case WXK_PAGEDOWN:
        moveHighlight(10);
        break;
    default:
        // Other keys are skipped so that the text window still receives them and typing continues
        // with the list open.
        event.Skip();
        break;
    }
}

void AutoCompleteHandler::moveHighlight(int delta)
{
    const int count = m_grid->rowCount();
    if (count == 0)
        return;
    const int selected = selectedRow();
    // Moves are clamped, not wrapped: in 30 rows, Page Down from row 25 lands on 29. With nothing
    // selected, a downward move starts at row 0 and an upward one at the last row.
    const int row = selected >= 0 ? std::clamp(selected + delta, 0, count - 1) : delta < 0 ? count - 1 : 0;
    selectRow(row);
    highlightChanged();
}

void AutoCompleteHandler::accept()
{
    // A listener may destroy this handler, so it is checked before the list is closed. Without a
    // selected row the listener is given the index that itemAt returns for -1.
    const GuardedPtr<AutoCompleteHandler> self(this);
    completionChosen(currentIndex());
    if (self)
        dismiss();
}

void AutoCompleteHandler::dismiss()
{
    if (TransientWindow* popup = m_popup.get())
        popup->dismiss();
    m_shown = false;
}

void AutoCompleteHandler::popupDismissed(void* self)
{
    static_cast<AutoCompleteHandler*>(self)->onPopupDismissed();
}

void AutoCompleteHandler::onPopupDismissed()
{
    App::removeEventFilter(this, &AutoCompleteHandler::popupMouseFilter);
    m_mouseFilterInstalled = false;
    m_shown = false;
    m_hoverRow = -1;
}

void AutoCompleteHandler::hoverAt(wxPoint screenPoint)
{
    TransientWindow* popup = m_popup.get();
    if (!isPopupShown() || !wxRect(popup->GetScreenPosition(), popup->GetSize()).Contains(screenPoint))
        return;
    int row = -1;
    int column = -1;
    m_grid->cellAtPoint(m_grid->viewport()->ScreenToClient(screenPoint), &row, &column);
    // Kept apart from the selection, because keys can move the selection while the pointer rests
    // on another row.
    m_hoverRow = row >= 0 && row < m_grid->rowCount() ? row : -1;
    if (m_hoverRow >= 0 && column >= 0)
        selectRow(m_hoverRow);
    else
        m_grid->setSelection(ModelSelection());
}

void AutoCompleteHandler::acceptHovered()
{
    if (isPopupShown() && m_hoverRow >= 0)
    {
        const GuardedPtr<AutoCompleteHandler> self(this);
        completionChosen(m_list.itemAt(m_hoverRow));
        if (!self)
            return;
    }
    dismiss();
}

int AutoCompleteHandler::popupMouseFilter(void* self, wxEvent& event)
{
    auto* handler = static_cast<AutoCompleteHandler*>(self);
    const wxEventType type = event.GetEventType();
    // The type test must come before the cast to wxMouseEvent below, since the filter is called
    // with events of other classes too.
    if (!handler->isPopupShown() || (type != wxEVT_MOTION && type != wxEVT_LEFT_UP))
        return -1;
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (!window)
        return -1;
    // The event's position is relative to the window that received it, so it is converted to
    // screen coordinates before it is compared with the pop-up.
    handler->hoverAt(window->ClientToScreen(static_cast<wxMouseEvent&>(event).GetPosition()));
    if (type == wxEVT_LEFT_UP)
        handler->acceptHovered();
    return -1;
}

} // namespace ulvo::gui::wx
