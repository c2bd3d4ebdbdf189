/*
 * Fills a panel with one grid over the application's command history and passes selections on to
 * that grid.
 */
#include "workspace_undohistorypanel.h"

#include "ulvo_commandhistory.h"
#include "ulvo_gui_wx_undohistorygrid.h"

#include <wx/sizer.h>

UndoHistoryPanel::UndoHistoryPanel(wxWindow* parent) : AppPanel(parent)
{
    m_grid =
        new ulvo::gui::wx::UndoHistoryGrid(this, ulvo::applicationCommandHistory(), wxHSCROLL | wxVSCROLL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_grid, 1, wxEXPAND);
    SetSizer(sizer);
}

void UndoHistoryPanel::serialize(ulvo::Archive& archive)
{
    // Just the panel's common state goes through the archive; the history is not part of it.
    serializeCommon(archive);
}

void UndoHistoryPanel::onHistorySelected(const ulvo::ModelSelection& selection)
{
    m_grid->goToSelected(selection);
}
