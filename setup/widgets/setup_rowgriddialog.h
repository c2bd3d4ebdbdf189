#pragma once
// The base of the modal editors of a list of rows in a grid: the grid with its add and remove
// buttons, the cell menu of insert, delete, copy and paste, Ctrl+C and Ctrl+V, and Escape to end
// an edit and clear the selection. The editor says how a row is inserted and what copy and paste
// do with the clipboard.
#include "setup_textclipboard.h"

#include "ulvo_gui_wx_dialog.h"

#include <memory>

class wxMenu;

namespace ulvo
{
class Model;
}

namespace ulvo::gui::wx
{
class GenericModelEditor;
}

namespace ryn
{

class RowGridDialog : public ulvo::gui::wx::Dialog
{
public:
    enum CellCommand
    {
        kInsert = 6000,
        kDelete = 6001,
        kCopy = 6005,
        kPaste = 6006,
    };

    ~RowGridDialog() override;

    virtual void onCopy() = 0;
    virtual void onPaste() = 0;
    // The menu of a cell in `row`; Delete is enabled only for a row of the list.
    std::unique_ptr<wxMenu> makeCellMenu(int row) const;
    void runCellCommand(int command, int row);

    void setClipboard(TextClipboard& clipboard) { m_clipboard = &clipboard; }
    ulvo::gui::wx::GenericModelEditor& gridEditor() { return *m_editor; }

protected:
    // `rows` is the list the commands change; it may be built after this base.
    RowGridDialog(wxWindow* parent, const ulvo::String& title, ulvo::Model& rows);

    // Makes the grid with the editor's style and its buttons, menu and keys connected.
    wxSizer* createGrid(int style);
    virtual void insertRow(int row) = 0;
    TextClipboard& clipboard() const { return *m_clipboard; }

private:
    void onAdd();
    void onRemove();
    // At a point of the grid's client area.
    void onCellContextMenu(int x, int y);
    void onGridKey(wxKeyEvent& event);
    int currentRow();

    ulvo::Model& m_rows;
    std::unique_ptr<ulvo::gui::wx::GenericModelEditor> m_editor;
    TextClipboard* m_clipboard = &TextClipboard::system();
};

} // namespace ryn
