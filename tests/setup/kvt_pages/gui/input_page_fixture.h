#pragma once
// The fixed input and maths pages on a shown setup editor: the page of a new setup of a logger
// type, and cell editors, grid keys and editor keys as the user gives them.
#include "kvt_pages_fixture.h"

#include "ulvo_gui_wx_gridviewport.h"

namespace ryn::testing
{

class InputPageTest : public KvtPageTest
{
protected:
    template<class Page>
    Page& open(std::uint16_t type)
    {
        Page& made = page<Page>(type);
        editor = made.editor();
        editor->setModified(false);
        return made;
    }
    LoggerSetupKvt& setup() { return *editor->kvtSetup(); }

    static std::string headers(ulvo::Model& model)
    {
        std::string text;
        for (const std::string& title : titles(model))
            text += (text.empty() ? "" : "|") + title;
        return text;
    }
    // The editor the grid opens on the cell, or null.
    static wxWindow* edit(ulvo::gui::wx::AbstractModelGrid& grid, int row, int column)
    {
        grid.selectAndEditCell(row, column);
        settle();
        return grid.editor();
    }
    static void key(ulvo::gui::wx::AbstractModelGrid& grid, int code) { keyIn(grid.viewport(), code); }
    static void keyIn(wxWindow* window, int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
        settle();
    }

    SetupEditor* editor = nullptr;
};

} // namespace ryn::testing
