/*
 * Lets the user pick an index of a model from a drop-down grid, from completions, or by turning
 * the mouse wheel. The picker holds the keyboard while the drop-down is open, and its key handlers
 * move the grid's selection, which becomes the value only in acceptChoice. Each way of choosing
 * ends in setCurrentIndex, which asks the accept filter, closes the popups, stores the index and
 * reports it. The grid comes from attachGrid; until then openPopup, stepValue and setValueText do
 * nothing.
 */
#include "ulvo_gui_wx_gridpicker.h"

#include "ulvo_completionlist.h"
#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_transientwindow.h"
#include "ulvo_smartcolour.h"

#include <wx/cursor.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cstdlib>

namespace ulvo::gui::wx
{

// clang-format off
wxBEGIN_EVENT_TABLE(GridPicker, Panel)
    EVT_CONTEXT_MENU(GridPicker::onContextMenu)
    EVT_CHAR(GridPicker::onKey)
    EVT_KEY_DOWN(GridPicker::onKey)
    EVT_NAVIGATION_KEY(GridPicker::onNavigationKey)
    EVT_MOUSEWHEEL(GridPicker::onMouseWheel)
wxEND_EVENT_TABLE()
    // clang-format on

    GridPicker::GridPicker(wxWindow* parent, int style)
    : Panel(parent, style | wxWANTS_CHARS)
{
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    setBackground(SmartColour(wxSYS_COLOUR_WINDOW));
    m_content = new Panel(this, wxBORDER_NONE);
    m_content->setBackground(SmartColour(wxSYS_COLOUR_WINDOW));
    m_button = new Button(this, "...", wxBU_EXACTFIT);
    m_button->SetMinSize(ScaleSizeForDpi(this, wxSize(18, 18)));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_content, 1, wxEXPAND);
    sizer->Add(m_button, 0, wxEXPAND);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
    m_button->clicked.connect(this, [this] { openPopup(); });
    m_popup = new TransientWindow(this, this);
    m_completion = std::make_unique<AutoCompleteHandler>(this, this);
    m_completion->completionChosen.connect(this,
                                           [this](const ModelIndex& index) { setCompletionIndex(index); });
}

GridPicker::~GridPicker()
{
    // Both helpers were made with a pointer to this picker, so they are dropped or dismissed while
    // its members still exist.
    m_completion.reset();
    if (TransientWindow* popup = m_popup.get())
        popup->dismiss();
}

TransientWindow* GridPicker::popupWindow() const
{
    return m_popup.get();
}

// gridWindow is the window around the grid, or null when the grid goes into the popup by itself.
// Neither grid nor m_popup may be null here, as both are used unchecked.
void GridPicker::attachGrid(AbstractModelGrid* grid, wxWindow* gridWindow)
{
    m_grid = grid;
    m_gridWindow = gridWindow ? gridWindow : grid;
    m_grid->setSelectionUnit(1);
    TransientWindow* popup = m_popup.get();
    m_gridWindow->Reparent(popup);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_gridWindow, 1, wxEXPAND);
    popup->SetSizer(sizer);
    sizer->SetSizeHints(popup);
    grid->activated.connect(this, [this] { acceptChoice(); });
    grid->Bind(wxEVT_KEY_DOWN, &GridPicker::onPopupKey, this);
    if (m_gridWindow != grid)
        m_gridWindow->Bind(wxEVT_KEY_DOWN, &GridPicker::onPopupKey, this);
    // The signal covers later changes of the model; the call below takes the one already there.
    grid->modelChanged.connect(this, [this] { completeFromGrid(); });
    completeFromGrid();
}

// Completion offers the rows the grid shows, from the model under its proxy when it has one.
void GridPicker::completeFromGrid()
{
    Model* model = m_grid->model();
    // Just one proxy level is taken off. setCompletionIndex maps a chosen index back to the grid's
    // model.
    Model* source = model ? model->sourceModel() : nullptr;
    m_completion->setModel(source ? source : model);
    if (IGridCellRenderer* renderer = m_grid->renderer())
        m_completion->setCellRenderer(RCPtr<IGridCellRenderer>(renderer));
}

bool GridPicker::isPopupShown() const
{
    return m_popup && m_popup->IsShown();
}

// Not a toggle: with the popup already shown it only moves the focus.
void GridPicker::openPopup()
{
    if (!m_grid)
        return;
    m_content->SetFocus();
    if (!isPopupShown())
        showPopup();
}

void GridPicker::showPopup()
{
    if (!m_grid)
        return;
    // Without a valid current index the grid keeps whatever selection it had.
    if (m_currentIndex.isValid())
    {
        m_grid->setSelection(ModelSelection(m_currentIndex));
        m_grid->scrollToCurrent();
    }
    const GridAxis* rows = m_grid->rowAxis();
    const int rowStep = static_cast<int>(rows->defaultSize()) + rows->lineWidth();
    // Rows beyond the completion list's limit are left to scrolling: with 50 rows, a limit of 10,
    // a row size of 20 and a line of 1, the height is 10 * 21 + 2 = 212.
    const int height = std::min(m_grid->rowCount(), m_completion->maxVisibleRows()) * rowStep + 2;
    TransientWindow* popup = m_popup.get();
    positionPopup(popup, height, wxRect(ClientToScreen(wxPoint(0, 0)), GetSize()));
    // The picker keeps the keyboard; its handlers drive the grid.
    SetFocus();
    m_grid->Refresh();
    popup->popup();
    m_gridWindow->SetCursor(wxCursor(wxCURSOR_ARROW));
    // Taken again once the popup is up, in case showing it moved the focus.
    SetFocus();
}

void GridPicker::dismissDropDown()
{
    if (TransientWindow* popup = m_popup.get())
    {
        popup->dismiss();
        // A capture left behind would keep mouse input going to the dismissed popup. ReleaseMouse
        // may only be called by the window holding the capture, hence the test.
        if (popup->HasCapture())
            popup->ReleaseMouse();
    }
}

void GridPicker::closePopups()
{
    if (m_completion->isPopupShown())
        m_completion->dismiss();
    dismissDropDown();
}

// Without a filter every index is accepted.
bool GridPicker::accepts(const ModelIndex& index)
{
    return !m_acceptFilter || m_acceptFilter(m_acceptContext, this, index);
}

bool GridPicker::setCurrentIndex(const ModelIndex& index)
{
    // The same index counts as success, but neither asks the filter nor reports a change.
    if (index == m_currentIndex)
    {
        closePopups();
        return true;
    }
    // A refusal leaves the value as it was and the popups open.
    if (!accepts(index))
        return false;
    // Closed first, so that listeners to the change run with no popup in the way.
    closePopups();
    m_currentIndex = index;
    notifyIndexChanged(index);
    return true;
}

void GridPicker::setCompletionIndex(const ModelIndex& completionIndex)
{
    Model* model = m_grid ? m_grid->model() : nullptr;
    // The completion may work on the source model, where a row number can mean another row than in
    // the grid's proxy.
    setCurrentIndex(model ? model->mapFromModel(m_completion->model(), completionIndex) : completionIndex);
}

void GridPicker::notifyIndexChanged(const ModelIndex& index)
{
    indexChanged(index);
}

void GridPicker::setAcceptFilter(AcceptFilter filter, void* context)
{
    // The context is kept as given and passed to each call, so it must stay valid while the filter
    // is set. The present value is not checked against the new filter.
    m_acceptFilter = filter;
    m_acceptContext = context;
}

// Gives -1 when nothing is selected. Needs an attached grid, as moveSelection does.
int GridPicker::selectedRow() const
{
    const ModelSelection& selection = m_grid->selection();
    return selection.isEmpty() ? -1 : selection.first().row();
}

void GridPicker::moveSelection(int rows)
{
    Model* model = m_grid->model();
    const int count = m_grid->rowCount();
    if (!model || count == 0)
        return;
    const int selected = selectedRow();
    // Stops at the ends: from row 8 of 10, a move by 10 gives row 9. With nothing selected, a move
    // in either direction takes row 0.
    const int row = selected >= 0 ? std::clamp(selected + rows, 0, count - 1) : 0;
    m_grid->setSelection(ModelSelection(model->index(row, 0)));
    m_grid->scrollToCurrent();
}

void GridPicker::acceptChoice()
{
    // A copy, so that whatever closing the popup does to the grid's selection cannot alter the
    // choice.
    const ModelSelection selection = m_grid->selection();
    dismissDropDown();
    // Return on an empty drop-down keeps the value.
    if (selection.isEmpty())
        return;
    ModelIndex chosen = selection.first();
    // Column 0 is also what stepValue and setValueText use, so the indexes can compare equal.
    if (chosen.column() < 0)
        chosen.setColumn(0);
    // Asked before the stored index is cleared, so that a refusal keeps the value. An accepted
    // choice passes the filter a second time in setCurrentIndex.
    if (!accepts(chosen))
        return;
    // Choosing the value again still reports it.
    m_currentIndex = ModelIndex::invalid;
    setCurrentIndex(chosen);
}

// No branch skips the event, so while the drop-down is open keys without a use here, Tab included,
// go no further.
void GridPicker::dropDownKey(wxKeyEvent& event)
{
    switch (event.GetKeyCode())
    {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        acceptChoice();
        break;
    case WXK_ESCAPE:
    case WXK_CANCEL:
        dismissDropDown();
        break;
    case WXK_UP:
        moveSelection(-1);
        break;
    case WXK_DOWN:
        moveSelection(1);
        break;
    case WXK_PAGEUP:
        moveSelection(-10);
        break;
    case WXK_PAGEDOWN:
        moveSelection(10);
        break;
    case WXK_HOME:
        // Moving by the whole row count overshoots, and the clamp in moveSelection turns that into
        // the first or last row.
        moveSelection(-m_grid->rowCount());
        break;
    case WXK_END:
        moveSelection(m_grid->rowCount());
        break;
    case WXK_LEFT:
    case WXK_RIGHT:
        if (!m_grid->selection().isEmpty())
            m_grid->expandOrCollapse(m_grid->selection().first(), event.GetKeyCode() == WXK_RIGHT);
        break;
    default:
        break;
    }
}

void GridPicker::handleKey(wxKeyEvent& event)
{
    // An open drop-down takes the keys first, then an open completion list; the switch below
    // serves the closed picker.
    if (isPopupShown())
    {
        dropDownKey(event);
        return;
    }
    if (m_completion->isPopupShown())
    {
        m_completion->onKey(event);
        return;
    }
    switch (event.GetKeyCode())
    {
    case WXK_UP:
    case WXK_DOWN:
        openPopup();
        // openPopup does nothing without a grid, and moveSelection would then use a null pointer.
        if (isPopupShown())
            moveSelection(event.GetKeyCode() == WXK_UP ? -1 : 1);
        break;
    case WXK_F4:
        openPopup();
        break;
    case WXK_TAB:
        event.Skip();
        // Key events do not travel to parent windows by themselves; this lets Tab go up one level.
        if (m_tabPassThrough)
            event.ResumePropagation(1);
        break;
    default:
        event.Skip();
        break;
    }
}

void GridPicker::onKey(wxKeyEvent& event)
{
    // Bound to key-down and character events alike. A key-down that is not skipped produces no
    // character event, so a handled key acts once.
    handleKey(event);
}

void GridPicker::onPopupKey(wxKeyEvent& event)
{
    dropDownKey(event);
}

void GridPicker::onNavigationKey(wxNavigationKeyEvent& event)
{
    // Arrow keys that arrive as navigation move the selection, forward being down; Tab goes on to
    // the usual navigation.
    if (isPopupShown() && !event.IsFromTab())
        moveSelection(event.GetDirection() ? 1 : -1);
    else
        event.Skip();
}

void GridPicker::onContextMenu(wxContextMenuEvent&)
{
    if (m_grid && !isPopupShown())
        openPopup();
}

void GridPicker::onMouseWheel(wxMouseEvent& event)
{
    // At least 1, because it divides below.
    const int delta = std::max(event.GetWheelDelta(), 1);
    // Small turns add up: with a delta of 120 and turns of 50, the third reaches 150, makes one
    // step and leaves 30.
    m_wheelRemainder += event.GetWheelRotation();
    if (std::abs(m_wheelRemainder) < delta)
        return;
    const int steps = m_wheelRemainder / delta;
    m_wheelRemainder %= delta;
    // Turning the wheel away from the user moves up.
    if (m_completion->isPopupShown())
        m_completion->popupGrid()->ScrollLines(-steps);
    else if (isPopupShown())
        m_grid->ScrollLines(-steps);
    else
        stepValue(-steps);
}

void GridPicker::stepValue(int rows)
{
    Model* model = m_grid ? m_grid->model() : nullptr;
    const int count = m_grid ? m_grid->rowCount() : 0;
    if (!model || count == 0)
        return;
    const int current = m_currentIndex.row();
    const int row = std::clamp(current + rows, 0, count - 1);
    // At either end the clamp gives the current row again and nothing is reported. A row the
    // filter refuses is not jumped over: the value stays.
    if (row != current)
        setCurrentIndex(model->index(row, 0));
}

void GridPicker::setValueText(const String& text)
{
    Model* model = m_grid ? m_grid->model() : nullptr;
    // Keeps the current index when its text already fits, even if an earlier row has the same
    // text.
    if (!model || model->text(m_currentIndex, RoleText) == text)
        return;
    const int count = model->rowCount();
    const std::wstring folded = foldCompletionText(text);
    // The first row equal only after folding is remembered while the search goes on, so a later
    // exact match still wins.
    int exact = -1;
    int caseless = -1;
    for (int row = 0; row < count && exact < 0; ++row)
    {
        const String cell = model->text(model->index(row, 0), RoleText);
        if (cell == text)
            exact = row;
        else if (caseless < 0 && foldCompletionText(cell) == folded)
            caseless = row;
    }
    const int found = exact >= 0 ? exact : caseless;
    // A text found in no row clears the value, which also has to pass the filter.
    setCurrentIndex(found >= 0 ? model->index(found, 0) : ModelIndex::invalid);
}

void GridPicker::showCompletions(const String& text)
{
    m_completion->showCompletions(text, wxRect(ClientToScreen(wxPoint(0, 0)), GetSize()), this);
}

void GridPicker::OnInternalIdle()
{
    Panel::OnInternalIdle();
    // The popups are windows of their own and would stay up when the picker, or a window around
    // it, is hidden.
    if (!IsShownOnScreen() && (isPopupShown() || m_completion->isPopupShown()))
        closePopups();
}

} // namespace ulvo::gui::wx
