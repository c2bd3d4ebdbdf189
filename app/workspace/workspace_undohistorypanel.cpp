#include "workspace_undohistorypanel.h"

#include "ulvo_commandhistory.h"
#include "ulvo_gridaxisauto.h"
#include "ulvo_gui_wx_modelgrid.h"

#include <wx/sizer.h>

UndoHistoryPanel::UndoHistoryPanel(wxWindow* parent) : AppPanel(parent)
{
    m_grid = new ulvo::gui::wx::ModelGrid(this, wxHSCROLL | wxVSCROLL);
    m_grid->setVariableAxis(new ulvo::gui::GridAxisAutoVariable());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_grid, 1, wxEXPAND);
    SetSizer(sizer);
    ulvo::CommandHistory& history = ulvo::applicationCommandHistory();
    m_grid->setModel(&history);
    history.currentRowSignal().connect(this,
                                       [this](const ulvo::ModelSelection& current)
                                       {
                                           m_following = true;
                                           m_grid->setSelection(current);
                                           m_following = false;
                                       });
    m_grid->selectionChanged.connect(this,
                                     [this](ulvo::ModelSelection& selection)
                                     {
                                         if (!m_following)
                                             onHistorySelected(selection);
                                     });
    history.emitCurrentRow();
}

UndoHistoryPanel::~UndoHistoryPanel()
{
    ulvo::applicationCommandHistory().currentRowSignal().disconnectReceiver(this);
    m_grid->setModel(nullptr);
}

void UndoHistoryPanel::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
}

void UndoHistoryPanel::onHistorySelected(const ulvo::ModelSelection& selection)
{
    const bool alive = !IsBeingDeleted();
    if (alive)
        m_grid->Freeze();
    // A copy: going to the state re-selects the grid, which owns the selection it reported.
    const ulvo::ModelSelection chosen = selection;
    ulvo::applicationCommandHistory().onSelectionChanged(chosen);
    const ulvo::ModelIndex current = m_grid->selection().first();
    if (current.isValid())
        m_grid->ensureCellVisible(current.row(), 0);
    if (alive)
        m_grid->Thaw();
}
