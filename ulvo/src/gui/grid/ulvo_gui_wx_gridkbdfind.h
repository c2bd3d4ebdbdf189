#pragma once
// Type-to-find for grids: printable keys typed into a grid build a search text, and the grid
// selects the next row whose text in one column begins with it. Keys typed within the reset time
// of the last find extend the text; after a longer pause it starts again.
#include "ulvo_guarded.h"
#include "ulvo_string.h"

#include <wx/event.h>

namespace ulvo::gui::wx
{

class AbstractGrid;

class GridKbdFindController : public wxEvtHandler
{
public:
    GridKbdFindController();
    ~GridKbdFindController() override;

    void attach(AbstractGrid* grid);
    void setColumn(int column) { m_column = column; }
    // Selects the first row from the one after the selection (wrapping round once) whose text
    // begins with `text`.
    bool findText(const String& text);
    const String& searchText() const { return m_text; }

private:
    void onChar(wxKeyEvent& event);
    void unbind();

    GuardedPtr<AbstractGrid> m_grid;
    // Event time stamps in milliseconds.
    long m_lastTime = 0;
    long m_resetTime = 1500;
    String m_text;
    int m_column = 0;
};

} // namespace ulvo::gui::wx
