#include "ulvo_gui_wx_gridkbdfind.h"

#include "ulvo_charclass.h"
#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_gridviewport.h"

namespace ulvo::gui::wx
{

GridKbdFindController::GridKbdFindController() = default;

GridKbdFindController::~GridKbdFindController()
{
    unbind();
}

void GridKbdFindController::unbind()
{
    if (AbstractGrid* grid = m_grid.get())
        grid->viewport()->Unbind(wxEVT_CHAR, &GridKbdFindController::onChar, this);
}

void GridKbdFindController::attach(AbstractGrid* grid)
{
    unbind();
    if (grid != m_grid.get())
        m_grid = grid;
    if (AbstractGrid* attached = m_grid.get())
        attached->viewport()->Bind(wxEVT_CHAR, &GridKbdFindController::onChar, this);
}

void GridKbdFindController::onChar(wxKeyEvent& event)
{
    const long now = event.GetTimestamp();
    // The clock went backwards or wrapped.
    if (now < m_lastTime)
        m_lastTime = now;
    // Characters of every script count, not only those of one code page.
    // Alt and Control letters are the window's menus and shortcuts, not a search; Shift only
    // types a capital, which finds as its small letter does.
    const wxChar typed = event.GetUnicodeKey();
    if (typed == WXK_NONE || !IsPrint(typed) || event.HasModifiers())
    {
        event.Skip();
        return;
    }
    if (now - m_lastTime > m_resetTime)
        m_text.clear();
    m_text += ToLower(typed);
    if (findText(m_text))
        m_lastTime = now;
}

bool GridKbdFindController::findText(const String& text)
{
    AbstractGrid* grid = m_grid.get();
    if (!grid)
        return false;
    const ModelSelection& selection = grid->selection();
    const int start = selection.isEmpty() ? 0 : selection.first().row() + 1;
    // Repeating a letter steps through the rows that begin with it.
    if (text.length() == 2 && text[0] == text[1] && findText(text.Left(1)))
        return true;
    if (grid->selectRowByPrefix(text, m_column, start))
        return true;
    return start > 0 && grid->selectRowByPrefix(text, m_column, 0);
}

} // namespace ulvo::gui::wx
