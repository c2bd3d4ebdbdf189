#pragma once
// Lists the program's undo history, "Original State" first, and goes to the state of the row the
// user selects. Several panels may show the one history; all follow its current row.
#include "workspace_apppanel.h"

namespace ulvo
{
class ModelSelection;
}

namespace ulvo::gui::wx
{
class UndoHistoryGrid;
}

class UndoHistoryPanel : public AppPanel
{
public:
    explicit UndoHistoryPanel(wxWindow* parent);

    void serialize(ulvo::Archive& archive) override;
    ulvo::gui::wx::UndoHistoryGrid* grid() const { return m_grid; }

    // Undoes or redoes up to the first selected row.
    void onHistorySelected(const ulvo::ModelSelection& selection);

private:
    ulvo::gui::wx::UndoHistoryGrid* m_grid = nullptr;
};
