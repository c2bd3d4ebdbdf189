#pragma once
// "User Views": the user view collection as a tree in which the user loads, imports and saves
// collection files, makes groups, renames, deletes and reorders items, sets a view's icon, and
// drags a view onto the current work page to put it back there.
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_modelindex.h"
#include "ulvo_string.h"

#include <wx/cursor.h>
#include <wx/weakref.h>

class AppProject;
class DragFrame;
class WorkPage;

namespace ulvo::gui::wx
{
class Button;
class TreeGridAuto;
struct GridCellEvent;
} // namespace ulvo::gui::wx

namespace ryn
{

class UserViewHandler;
class UserViewModel;

class UserViewConfigDialog : public ulvo::gui::wx::Dialog,
                             public ulvo::gui::wx::IDragSource,
                             public ulvo::gui::wx::IDragHandler
{
public:
    // Icon files are small pictures: anything larger is refused unread.
    static constexpr std::uintmax_t kMaxIconFileBytes = 1u << 20;

    UserViewConfigDialog(wxWindow* parent, UserViewHandler& handler);
    ~UserViewConfigDialog() override;

    void updateButtons();
    // The tree shows nothing afterwards.
    void releaseModel();
    // The buttons: each asks for its file or text first.
    void onLoad();
    void onImport();
    void onSave();
    void onNewGroup();
    void onDelete();
    void onRename();
    void onSetIcon();
    // What the file buttons do once a file was chosen.
    void loadFrom(const ulvo::String& path);
    void importFrom(const ulvo::String& path);
    void saveTo(const ulvo::String& path);
    void setIconFrom(const ulvo::String& path);

    void dragDone(bool) override {}
    void dragStarted(ulvo::gui::wx::DragInfo& info) override;
    void dragMoved(ulvo::gui::wx::DragInfo& info) override;
    bool drop(bool cancelled, ulvo::gui::wx::DragInfo& info) override;
    void finished(bool nothingDropped, ulvo::gui::wx::DragInfo& info) override;

    UserViewModel& model();
    ulvo::gui::wx::TreeGridAuto* grid() const { return m_grid; }
    ulvo::gui::wx::Button* button(int index) const { return m_buttons[index]; }
    ulvo::ModelIndex selection() const;
    void select(const ulvo::ModelIndex& index);
    // The grid's centre of the model row, in screen coordinates.
    wxPoint screenPointOfRow(const ulvo::ModelIndex& row) const;
    const ulvo::ModelIndex& dragged() const { return m_dragged; }
    // The cursor the running drag shows.
    wxStockCursor cursorShown() const { return m_cursor; }

    enum ButtonIndex
    {
        LoadButton,
        ImportButton,
        SaveButton,
        NewGroupButton,
        DeleteButton,
        RenameButton,
        SetIconButton,
        ButtonCount
    };

private:
    void onCellMouseDown(ulvo::gui::wx::GridCellEvent& event);
    // The model row under the pointer, invalid outside the tree's rows.
    ulvo::ModelIndex rowAt(const wxPoint& screen) const;
    // The current work page when the pointer is over its own dock area and a project is open.
    WorkPage* freePageAreaAt(const wxPoint& screen) const;
    AppProject* project() const;

    UserViewHandler& m_handler;
    ulvo::gui::wx::TreeGridAuto* m_grid = nullptr;
    ulvo::gui::wx::Button* m_buttons[ButtonCount] = {};
    ulvo::ModelIndex m_dragged;
    wxWeakRef<DragFrame> m_dragFrame;
    wxStockCursor m_cursor = wxCURSOR_ARROW;
};

} // namespace ryn
