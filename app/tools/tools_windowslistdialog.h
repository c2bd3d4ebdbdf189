#pragma once
// "Tab Windows": the workspace's groups, tabs and windows as a tree in which the user shows,
// renames and deletes them, moves tabs into groups and reorders groups and tabs by dragging.
// The main frame keeps one and shows it again on later commands.
#include "tools_navigationmodel.h"
#include "tools_windowslistmodel.h"

#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_dragdrop.h"

#include <memory>
#include <vector>

namespace ulvo::gui::wx
{
class Button;
class MenuPopup;
class TreeGridAuto;
struct GridCellEvent;
} // namespace ulvo::gui::wx

class WindowsListDialog;

// Moves the tabs, in order, into the group.
struct WindowListMoveToGroup
{
    WindowsListDialog* dialog;
    std::vector<wxWindow*> tabs;
    ulvo::Uuid group;
    void operator()() const;
};

class WindowsListDialog : public ulvo::gui::wx::Dialog,
                          public ulvo::gui::wx::IDragSource,
                          public ulvo::gui::wx::IDragHandler
{
public:
    // What a drag carries and what lies under the pointer.
    enum DragKind
    {
        DragNone = 0,
        DragGroups = 1,
        DragTabs = 2,
        DragWindows = 3
    };

    WindowsListDialog(wxWindow* parent, MainDocumentPanel& panel);
    ~WindowsListDialog() override;

    void updateButtons();
    void onShow();
    void onRename();
    void onDelete();
    void onMoveToGroup();
    // One item per group, each running a WindowListMoveToGroup; none without selected tabs.
    std::unique_ptr<ulvo::gui::wx::MenuPopup> moveToGroupMenu();

    void dragDone(bool) override {}
    void dragStarted(ulvo::gui::wx::DragInfo& info) override;
    void dragMoved(ulvo::gui::wx::DragInfo& info) override;
    bool drop(bool cancelled, ulvo::gui::wx::DragInfo& info) override;
    void finished(bool nothingDropped, ulvo::gui::wx::DragInfo& info) override;

    WindowsListModel& model() { return m_model; }
    ulvo::gui::wx::TreeGridAuto* grid() const { return m_grid; }
    ulvo::gui::wx::Button* showButton() const { return m_show; }
    ulvo::gui::wx::Button* renameButton() const { return m_rename; }
    ulvo::gui::wx::Button* deleteButton() const { return m_delete; }
    ulvo::gui::wx::Button* moveButton() const { return m_move; }
    int dragKind() const { return m_dragKind; }
    bool droppable() const { return m_droppable; }
    // The selected rows of this dialog's model.
    std::vector<ulvo::ModelIndex> selectedRows() const;
    void selectRows(const std::vector<ulvo::ModelIndex>& rows);
    // The grid's centre of the model row, in screen coordinates, shifted by `dy` from its middle.
    wxPoint screenPointOfRow(const ulvo::ModelIndex& row, int dy) const;

private:
    struct DropTarget
    {
        int kind = DragNone;
        ulvo::ModelIndex index;
        bool before = false;
    };

    void onCellMouseDown(ulvo::gui::wx::GridCellEvent& event);
    DropTarget targetAt(const wxPoint& screen) const;
    std::vector<wxWindow*> selectedTabs() const;

    WindowsListModel m_model;
    ulvo::gui::wx::TreeGridAuto* m_grid = nullptr;
    ulvo::gui::wx::Button* m_show = nullptr;
    ulvo::gui::wx::Button* m_rename = nullptr;
    ulvo::gui::wx::Button* m_delete = nullptr;
    ulvo::gui::wx::Button* m_move = nullptr;
    std::vector<ulvo::Uuid> m_draggedGroups;
    std::vector<wxWindow*> m_draggedTabs;
    std::vector<DockedWindowInfoRef> m_draggedWindows;
    int m_dragKind = DragNone;
    DropTarget m_target;
    bool m_droppable = false;
};
