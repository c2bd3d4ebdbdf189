/*
 * Turns button clicks, menu choices and shortcuts into changes of a row model, leaving insertion
 * and the clipboard to the derived editor. The derived dialog has to call createGrid before the
 * grid is used, since the constructor makes only the editor object and the shortcuts. Add, Remove
 * and the cell menu end a running edit before they change rows.
 */
#include "setup_rowgriddialog.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_model.h"
#include "ulvo_stringarg.h"

#include <wx/accel.h>
#include <wx/menu.h>

namespace ryn
{

// Only the reference is stored here; the model must not be called, as it may not be constructed
// yet.
RowGridDialog::RowGridDialog(wxWindow* parent, const ulvo::String& title, ulvo::Model& rows)
    : Dialog(parent, title, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER), m_rows(rows),
      m_editor(std::make_unique<ulvo::gui::wx::GenericModelEditor>())
{
    // The shortcuts arrive as menu events with the standard ids. The cell menu uses kCopy and
    // kPaste instead and reaches the same two methods through runCellCommand.
    wxAcceleratorEntry keys[2];
    keys[0].Set(wxACCEL_CTRL, 'C', wxID_COPY);
    keys[1].Set(wxACCEL_CTRL, 'V', wxID_PASTE);
    SetAcceleratorTable(wxAcceleratorTable(2, keys));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { onCopy(); }, wxID_COPY);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { onPaste(); }, wxID_PASTE);
}

// Defined here because the header only declares GenericModelEditor, and its unique_ptr needs the
// complete type to delete it.
RowGridDialog::~RowGridDialog() = default;

wxSizer* RowGridDialog::createGrid(int style)
{
    wxSizer* grid = m_editor->create(this, style);
    m_editor->grid()->SetMinSize(wxSize(100, 120));
    m_editor->grid()->setGridLineWidth(1);
    m_editor->grid()->AbstractGrid::contextMenuRequested.connect(this, [this](int x, int y)
                                                                 { onCellContextMenu(x, y); });
    m_editor->grid()->Bind(wxEVT_CHAR_HOOK, &RowGridDialog::onGridKey, this);
    m_editor->addButton()->clicked.connect(this, [this] { onAdd(); });
    m_editor->removeButton()->clicked.connect(this, [this] { onRemove(); });
    return grid;
}

int RowGridDialog::currentRow()
{
    return m_editor->selection().first().row();
}

void RowGridDialog::onAdd()
{
    m_editor->endEdit();
    insertRow(currentRow());
}

void RowGridDialog::onRemove()
{
    m_editor->endEdit();
    m_rows.removeRow(currentRow());
}

std::unique_ptr<wxMenu> RowGridDialog::makeCellMenu(int row) const
{
    auto menu = std::make_unique<wxMenu>();
    menu->Append(kInsert, ulvo::translate(L"Insert"));
    menu->Append(kDelete, ulvo::translate(L"Delete"));
    // With three rows, 0 to 2 enable the entry; -1 and 3 leave it grey.
    menu->Enable(kDelete, row >= 0 && row < m_rows.rowCount());
    menu->AppendSeparator();
    menu->Append(kCopy, ulvo::translate(L"Copy (excel friendly)\tCtrl+C"));
    menu->Append(kPaste, ulvo::translate(L"Paste\tCtrl+V"));
    return menu;
}

// A dismissed menu yields an id that matches no branch, so no row changes, yet the views are still
// told to refresh.
void RowGridDialog::runCellCommand(int command, int row)
{
    if (command == kInsert)
        insertRow(row);
    else if (command == kDelete)
        m_rows.removeRow(row);
    else if (command == kCopy)
        onCopy();
    else if (command == kPaste)
        onPaste();
    m_rows.notifyAllChanged();
}

void RowGridDialog::onCellContextMenu(int x, int y)
{
    // The row comes from the point clicked, not from the selection, and is taken before the edit
    // ends.
    const int row = m_editor->grid()->indexAtClientPoint(x, y).row();
    const std::unique_ptr<wxMenu> menu = makeCellMenu(row);
    m_editor->endEdit();
    runCellCommand(GetPopupMenuSelectionFromUser(*menu), row);
}

// Escape is not skipped, because the dialog would otherwise take it as Cancel and close.
void RowGridDialog::onGridKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE)
    {
        event.Skip();
        return;
    }
    m_editor->endEdit();
    m_editor->clearSelection();
}

} // namespace ryn
