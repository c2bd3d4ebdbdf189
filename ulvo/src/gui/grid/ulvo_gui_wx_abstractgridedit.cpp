// In-place editors over grid cells: opening one over a cell, keeping it on its cell, closing it
// with commit or cancel and disposing of it later; and the text search behind type-to-find.
#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_destroylater.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_textedit.h"

#include <wx/dcscreen.h>
#include <wx/weakref.h>

#include <utility>

namespace ulvo::gui::wx
{

namespace
{

bool isInside(const wxWindow* window, const wxWindow* container)
{
    for (; window; window = window->GetParent())
    {
        if (window == container)
            return true;
    }
    return false;
}

// Trailing white space and control characters up to code 126 go; the rest is kept.
String withoutTrailingSpace(String text)
{
    std::size_t length = text.length();
    while (length > 0)
    {
        const wxUniChar last = text[length - 1];
        if (last.GetValue() > 126 || !wxIsspace(last))
            break;
        --length;
    }
    text.Truncate(length);
    return text;
}

} // namespace

wxWindow* AbstractGrid::editCell(int row, int column, bool focus)
{
    if (m_editor && row == m_editRow && column == m_editColumn)
    {
        if (focus)
            m_editor->SetFocus();
        return m_editor;
    }
    const GuardedPtr<AbstractGrid> self(this);
    if (openEditor(nullptr, row, column, false))
    {
        if (!self)
            return nullptr;
        wxWindow* editor = createEditor(row, column);
        if (!self)
            return nullptr;
        openEditor(editor, row, column, focus);
        if (!self)
            return nullptr;
    }
    return self ? m_editor : nullptr;
}

bool AbstractGrid::openEditor(wxWindow* editor, int row, int column, bool focus)
{
    const bool freeze = !m_viewport->IsBeingDeleted();
    if (freeze)
        m_viewport->Freeze();
    const auto thaw = [this, freeze]
    {
        if (freeze)
            m_viewport->Thaw();
    };
    if (m_editor)
    {
        const GuardedPtr<AbstractGrid> self(this);
        closeEditor(CloseEditorAction::Commit);
        if (!self)
            return false;
        if (m_editor)
        {
            thaw();
            return false;
        }
    }
    m_editRow = row;
    m_editColumn = column;
    m_editor = editor;
    if (editor)
    {
        editor->Bind(wxEVT_CLOSE_WINDOW, &AbstractGrid::onEditorClosed, this);
        repositionEditor();
        if (focus)
            editor->SetFocus();
    }
    Refresh();
    thaw();
    return true;
}

void AbstractGrid::repositionEditor()
{
    if (!m_editor)
        return;
    wxScreenDC dc;
    dc.SetFont(m_viewport->GetFont());
    const wxRect cell = viewCellRect(m_editRow, m_editColumn);
    GridCellRenderInfo info(*this, dc, cell, m_editRow, m_editColumn, 0);
    m_editor->SetSize(editorRect(info, cell));
}

void AbstractGrid::selectAndEditCell(int row, int column)
{
    setSelection(ModelSelection(cellIndex(row, column)));
    editCell(row, column, true);
}

bool AbstractGrid::editNextCell()
{
    if (m_editColumn < columnCount() - 1)
        selectAndEditCell(m_editRow, m_editColumn + 1);
    else if (m_editRow < rowCount() - 1)
        selectAndEditCell(m_editRow + 1, 0);
    else
        return false;
    return true;
}

bool AbstractGrid::editPreviousCell()
{
    if (m_editColumn >= 1)
        selectAndEditCell(m_editRow, m_editColumn - 1);
    else if (m_editRow >= 1)
        selectAndEditCell(m_editRow - 1, lastColumn());
    else
        return false;
    return true;
}

void AbstractGrid::closeEditor(CloseEditorAction action)
{
    if (!m_editor)
        return;
    if (m_editRow >= 0 && m_editColumn >= 0)
        invalidateCells(ModelSelection(ModelIndex(m_editRow, m_editColumn)));
    // A text edit commits whenever it loses the focus or goes; a cancelled one has nothing to give.
    if (auto* text = dynamic_cast<TextEdit*>(m_editor); text && action == CloseEditorAction::Cancel)
        text->revert();
    if (isInside(FindFocus(), m_editor))
    {
        // Hidden, the editor leaves the keys that follow to the grid. The viewport cannot hold the
        // focus while it has a child that could, and as a panel it would leave the focus with the
        // child it last gave it to: the toolkit's own focus goes to the viewport itself.
        m_editor->Hide();
        m_viewport->SetCanFocus(true);
        m_viewport->wxWindow::SetFocus();
    }
    const GuardedPtr<AbstractGrid> self(this);
    closeEditorWindow(&m_editor, action);
    if (self)
        Refresh();
}

// As a spreadsheet does, so that values go in one a row without the mouse. An edit announces its
// value after the Return that ends it: the current cell moves once that is done, and at the latest
// before the grid takes its next key or click, so that the value lands on the rows selected while
// it was typed.
void AbstractGrid::commitEditorOnReturn()
{
    const GuardedPtr<AbstractGrid> self(this);
    closeEditor(CloseEditorAction::Commit);
    if (!self || m_editor)
        return;
    m_moveAfterReturn = true;
    CallAfter([this] { finishReturnMove(); });
}

void AbstractGrid::finishReturnMove()
{
    if (std::exchange(m_moveAfterReturn, false) && !m_editor)
        moveCurrent(0, 1);
}

void AbstractGrid::closeEditorWindow(wxWindow** editor, CloseEditorAction action)
{
    if (!*editor)
        return;
    const wxWeakRef<wxWindow> window(*editor);
    const int row = m_editRow;
    const int column = m_editColumn;
    const GuardedPtr<AbstractGrid> self(this);
    if (action == CloseEditorAction::Commit)
        window->TransferDataFromWindow();
    if (!self)
        return;
    if (window)
    {
        bool handled = false;
        bool destroyed = false;
        editorClosing(window.get(), action, handled, destroyed);
        if (!self)
            return;
        if (window && !handled)
        {
            window->Unbind(wxEVT_CLOSE_WINDOW, &AbstractGrid::onEditorClosed, this);
            destroyEditorWindow(window.get(), row, column);
        }
    }
    *editor = nullptr;
}

// Later, so that an editor may close itself from inside its own handlers.
void AbstractGrid::destroyEditorWindow(wxWindow* editor, int, int)
{
    DestroyLater(editor);
}

void AbstractGrid::onEditorClosed(wxCloseEvent& event)
{
    event.Skip();
    if (event.GetEventObject() != m_editor)
        return;
    if (m_editRow >= 0 && m_editColumn >= 0)
        invalidateCells(ModelSelection(ModelIndex(m_editRow, m_editColumn)));
    m_editor = nullptr;
    SetFocus();
}

void AbstractGrid::onClose(wxCloseEvent& event)
{
    closeEditor(CloseEditorAction::Cancel);
    event.Skip();
}

// Type-to-find

int AbstractGrid::findRowByPrefix(const String& text, int column, int startRow)
{
    for (int row = std::max(startRow, 0); row < rowCount(); ++row)
    {
        const String cell = cellText(row, column);
        if (cell.length() >= text.length() && String(cell.Left(text.length())).CmpNoCase(text) == 0)
            return row;
    }
    return -1;
}

int AbstractGrid::findRow(const String& text, int column, int startRow)
{
    for (int row = std::max(startRow, 0); row < rowCount(); ++row)
    {
        const String cell = withoutTrailingSpace(cellText(row, column));
        if (cell.length() == text.length() && cell.CmpNoCase(text) == 0)
            return row;
    }
    return -1;
}

bool AbstractGrid::selectRowByPrefix(const String& text, int column, int startRow)
{
    const int row = findRowByPrefix(text, column, startRow);
    if (row < 0)
        return false;
    setSelection(ModelSelection(cellIndex(row, column)));
    scrollToCurrent();
    SetFocus();
    return true;
}

int AbstractGrid::selectRow(const String& text, int column, int startRow)
{
    const int row = findRow(text, column, startRow);
    if (row < 0)
        return row;
    setSelection(ModelSelection(cellIndex(row, column)));
    scrollToCurrent();
    SetFocus();
    return row;
}

} // namespace ulvo::gui::wx
