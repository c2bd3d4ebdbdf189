/*
 * Shows the handler's user view model in a tree grid and turns buttons and drags into model edits.
 * The grid's selection is shared state: the edit buttons take their target from it through
 * selection(), while the file buttons ask for a path and pass it to a separate method. A drag goes
 * from onCellMouseDown() through dragStarted(), dragMoved() and drop() to finished(). m_dragged
 * holds the dragged row for that time, because dragMoved() changes the selection as the pointer
 * travels. A drop on a row moves the item in the model; a drop on the page's own area restores the
 * view as a docked window.
 */
#include "shell_userviewdialog.h"

#include "shell_mainframe.h"
#include "shell_userviewhandler.h"

#include "dock_dockedwindow.h"
#include "dock_dragframe.h"
#include "settings_usersettings.h"
#include "tools_userviewmodel.h"
#include "workspace_addview.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_workpage.h"

#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_bitmapgridcellrenderer.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_dragdriver.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_stackedchildren.h"
#include "ulvo_gui_wx_treegrid.h"
#include "ulvo_stringarg.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include <filesystem>

namespace ryn
{

namespace
{

// The chosen file, or empty after Cancel; the chosen folder becomes the collections' folder.
ulvo::String askUserViewFile(wxWindow* parent, const wchar_t* title, long style)
{
    ulvo::gui::wx::FileDialog dialog(parent, ulvo::translate(title),
                                     UserSettings::instance().userViewsFolder(), ulvo::String(),
                                     ulvo::translate(L"User View Config Files *.rynuvc|*.rynuvc"), style);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    UserSettings::instance().setUserViewsFolder(ulvo::fs::parentPath(ulvo::String(dialog.GetPath())));
    return ulvo::String(dialog.GetPath());
}

void warnUserViewIcon(const wchar_t* text, wxWindow* parent)
{
    ulvo::gui::wx::msgbox::AppWarningBox(ulvo::translate(text), wxOK, parent);
}

} // namespace

UserViewConfigDialog::UserViewConfigDialog(wxWindow* parent, UserViewHandler& handler)
    : ulvo::gui::wx::Dialog(parent, ulvo::translate(L"User Views"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_handler(handler)
{
    m_grid = new ulvo::gui::wx::TreeGridAuto(this);
    const int side = static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 18u));
    UserViewModel* collection = &model();
    // The grid hands over its own index, which must become a model index before the model is
    // asked. The second argument of icon() is true for a closed row, so a row can look different
    // open and closed. The lambda keeps a plain pointer to the model, so the grid has to let go of
    // the model before the model is deleted.
    auto* renderer = new ulvo::gui::wx::BitmapGridCellRenderer(
        [this, collection](ulvo::gui::wx::GridCellRenderInfo& info, wxBitmap& picture)
        {
            const ulvo::ModelIndex row = m_grid->indexToRoot(info.index());
            const ulvo::gui::wx::Icon shown = collection->icon(row, !m_grid->isRootIndexExpanded(row));
            picture = shown.isEmpty() ? wxNullBitmap : shown.getBitmap(this);
        },
        side);
    renderer->minimumRowHeight = side;
    m_grid->setCellRenderer(ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(renderer));
    m_grid->setFixedAxisSize(static_cast<float>(side));
    m_grid->setModel(collection);
    // Opens the root row, so that the top level items show at once.
    m_grid->setRootIndexExpanded(collection->index(0, 0), true);

    // Same order as ButtonIndex, because the loop below uses one counter for label and button:
    // "Delete" at position 4 becomes m_buttons[DeleteButton].
    const wchar_t* const labels[ButtonCount] = {L"Load...", L"Import...", L"Save...",    L"New group...",
                                                L"Delete",  L"Rename",    L"Set icon..."};
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    const int gap = ulvo::gui::wx::StandardSpacing();
    for (int i = 0; i < ButtonCount; ++i)
    {
        m_buttons[i] = new ulvo::gui::wx::Button(this, ulvo::translate(labels[i]));
        // The gap goes below each button but the last: at index 5 the test is 6 < 7 and adds it,
        // at index 6 it is 7 < 7 and does not.
        buttons->Add(m_buttons[i], 0, wxEXPAND | (i + 1 < ButtonCount ? wxBOTTOM : 0), gap);
    }
    m_buttons[ImportButton]->SetToolTip(ulvo::translate(L"Load, retaining existing views"));
    m_buttons[LoadButton]->clicked.connect(this, [this] { onLoad(); });
    m_buttons[ImportButton]->clicked.connect(this, [this] { onImport(); });
    m_buttons[SaveButton]->clicked.connect(this, [this] { onSave(); });
    m_buttons[NewGroupButton]->clicked.connect(this, [this] { onNewGroup(); });
    m_buttons[DeleteButton]->clicked.connect(this, [this] { onDelete(); });
    m_buttons[RenameButton]->clicked.connect(this, [this] { onRename(); });
    m_buttons[SetIconButton]->clicked.connect(this, [this] { onSetIcon(); });

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_grid, 1, wxEXPAND | wxALL, gap);
    row->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM, gap);
    SetSizer(row);
    SetMinClientSize(row->GetMinSize());
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(400, 400)));
    Centre(wxBOTH);

    // updateButtons() dereferences the button pointers, so this connection has to come after the
    // loop that creates them.
    m_grid->selectionChanged.connect(this, [this](ulvo::ModelSelection&) { updateButtons(); });
    m_grid->cellMouseDown.connect(this,
                                  [this](ulvo::gui::wx::GridCellEvent& event) { onCellMouseDown(event); });
    // Sets the first button states by hand, as no selection change has reached the new connection
    // yet.
    updateButtons();
}

UserViewConfigDialog::~UserViewConfigDialog()
{
    // This must not use m_handler or model(): when the handler's destructor asks for the dialog's
    // destruction, this body can run after the handler is gone. The grid is a child window and
    // outlives this body, so it gives up the model here.
    destroyCurrentDragFrame();
    m_grid->setModel(nullptr);
}

void UserViewConfigDialog::releaseModel()
{
    m_grid->setModel(nullptr);
}

UserViewModel& UserViewConfigDialog::model()
{
    return m_handler.model();
}

// Returns the first selected index that the model maps to an element, moved to column 0 so that a
// hit in another column still names its row. The result is invalid when there is none, so callers
// test it before use.
ulvo::ModelIndex UserViewConfigDialog::selection() const
{
    for (ulvo::ModelIndex index : m_grid->rootSelection())
    {
        index.setColumn(0);
        if (m_handler.model().elementAt(index) != nullptr)
            return index;
    }
    return {};
}

void UserViewConfigDialog::select(const ulvo::ModelIndex& index)
{
    if (!index.isValid())
    {
        m_grid->setRootSelection(ulvo::ModelSelection());
        return;
    }
    // A row in a closed group is not displayed and could not be scrolled to, so its ancestors are
    // opened first, from the nearest up: for a view in group B inside group A, that is B, then A,
    // then the root.
    for (ulvo::ModelIndex up = model().parent(index); up.isValid(); up = model().parent(up))
        m_grid->setRootIndexExpanded(up, true);
    m_grid->setRootSelection(ulvo::ModelSelection(index));
    m_grid->scrollToIndex(m_grid->indexFromRoot(index));
}

void UserViewConfigDialog::updateButtons()
{
    const ulvo::ModelIndex chosen = selection();
    // The root row turns all three buttons off, a group allows Delete and Rename, and a view
    // allows Set icon as well.
    const bool item = chosen.isValid() && !model().isRoot(chosen);
    m_buttons[DeleteButton]->Enable(item);
    m_buttons[RenameButton]->Enable(item);
    m_buttons[SetIconButton]->Enable(item && !model().isGroup(chosen));
}

void UserViewConfigDialog::onLoad()
{
    const ulvo::String path =
        askUserViewFile(this, L"Open User View Config File", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (!path.empty())
        loadFrom(path);
}

void UserViewConfigDialog::onImport()
{
    const ulvo::String path =
        askUserViewFile(this, L"Import User View Config File", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (!path.empty())
        importFrom(path);
}

void UserViewConfigDialog::onSave()
{
    const ulvo::String path =
        askUserViewFile(this, L"Save User View Config File", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (!path.empty())
        saveTo(path);
}

void UserViewConfigDialog::loadFrom(const ulvo::String& path)
{
    // Cleared before the load, so that the grid keeps no selected index from the tree as it was.
    select(ulvo::ModelIndex());
    m_handler.load(path);
    // Index (0, 0) is fetched again, as the earlier one belongs to the tree before the load. This
    // also runs after a failed load, since the handler reports the failure itself and returns
    // nothing.
    m_grid->setRootIndexExpanded(model().index(0, 0), true);
    updateButtons();
}

void UserViewConfigDialog::importFrom(const ulvo::String& path)
{
    m_handler.import(path);
}

void UserViewConfigDialog::saveTo(const ulvo::String& path)
{
    m_handler.save(path);
}

void UserViewConfigDialog::onNewGroup()
{
    // The new group goes into the selected group, beside a selected view (into that view's
    // parent), or under the root when nothing is selected.
    ulvo::ModelIndex target = selection();
    if (!target.isValid())
        target = model().index(0, 0);
    else if (!model().isGroup(target))
        target = model().parent(target);
    const ulvo::String name = ulvo::gui::wx::msgbox::AppGetTextFromUser(ulvo::translate(L"Enter Name:"));
    if (name.empty())
        return;
    select(model().addGroup(target, name));
}

void UserViewConfigDialog::onDelete()
{
    const ulvo::ModelIndex chosen = selection();
    // The button is disabled in these cases, but the method is public and can be called without
    // it, so the test is repeated.
    if (!chosen.isValid() || model().isRoot(chosen))
        return;
    const int answer = ulvo::gui::wx::msgbox::AppMessageBox(
        ulvo::translate(L"Delete selected item and its children? (cannot be undone)"),
        wxYES_NO | wxICON_QUESTION, this);
    // wxMessageBox() answers wxYES while a message dialog's ShowModal() answers wxID_YES; both
    // count as consent and any other answer keeps the item.
    if (answer != wxYES && answer != wxID_YES)
        return;
    // The selection is emptied before the item goes, so that the grid does not hold an index to a
    // removed row. remove() then names the row to select; if that index is invalid, select()
    // leaves nothing selected.
    select(ulvo::ModelIndex());
    select(model().remove(chosen));
}

void UserViewConfigDialog::onRename()
{
    const ulvo::ModelIndex chosen = selection();
    if (!chosen.isValid() || model().isRoot(chosen))
        return;
    const ulvo::String name = ulvo::gui::wx::msgbox::AppGetTextFromUser(
        ulvo::translate(L"Enter Name:"), model().text(chosen, ulvo::RoleText), ulvo::gui::wx::Icon(), this);
    // An empty text leaves the old name in place.
    if (!name.empty())
        model().rename(chosen, name);
}

void UserViewConfigDialog::onSetIcon()
{
    const ulvo::ModelIndex chosen = selection();
    if (!chosen.isValid() || model().isGroup(chosen))
        return;
    ulvo::gui::wx::FileDialog dialog(this, ulvo::translate(L"Load icon"),
                                     UserSettings::instance().iconsFolder(), ulvo::String(),
                                     ulvo::translate(L"Supported Image Formats (*.bmp;*.png)|*.bmp;*.png"),
                                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    UserSettings::instance().setIconsFolder(ulvo::fs::parentPath(ulvo::String(dialog.GetPath())));
    setIconFrom(ulvo::String(dialog.GetPath()));
}

// Reads the selection itself and checks it again, so it can be called with a path alone, without
// the file dialog.
void UserViewConfigDialog::setIconFrom(const ulvo::String& path)
{
    const ulvo::ModelIndex chosen = selection();
    if (!chosen.isValid() || model().isGroup(chosen))
        return;
    // With an error code, file_size() reports a missing or unreadable file through it instead of
    // throwing.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path.utf8_string(), error);
    wxImage image;
    {
        // wxImage reports bad files through wxLog. That is silenced in this block, so the user
        // gets the one warning below and no log message beside it.
        wxLogNull quiet;
        // The order matters: the size is tested before LoadFile() decodes anything. A file of
        // exactly 1,048,576 bytes still passes, one byte more does not.
        if (error || size > kMaxIconFileBytes || !image.LoadFile(path, wxBITMAP_TYPE_ANY) || !image.IsOk())
        {
            warnUserViewIcon(L"Failed to load icon", this);
            return;
        }
    }
    // Pictures are not scaled: one of 16 by 32 pixels is refused like any other wrong size.
    if (image.GetWidth() != UserViewModel::kIconSide || image.GetHeight() != UserViewModel::kIconSide)
    {
        warnUserViewIcon(L"Icons must be 16x16 pixels in size", this);
        return;
    }
    // Depth 32 leaves room for the alpha channel of the picture.
    model().setIcon(chosen, wxBitmap(image, 32));
}

void UserViewConfigDialog::onCellMouseDown(ulvo::gui::wx::GridCellEvent& event)
{
    wxMouseEvent* mouse = event.mouseEvent;
    if (mouse == nullptr)
        return;
    // Asks which buttons are held, not which one caused the event. The left one wins over the
    // middle and the right, so left and right together give 1; with none held no drag begins.
    const int pressed = mouse->LeftIsDown() ? 1 : mouse->MiddleIsDown() ? 2 : mouse->RightIsDown() ? 3 : 0;
    if (pressed == 0)
        return;
    // The mouse position is relative to the viewport, while the drag methods below take screen
    // coordinates.
    const wxPoint screen = m_grid->viewport()->ClientToScreen(mouse->GetPosition());
    ulvo::gui::wx::DragEventHandler::instance().beginDrag(this, pressed, screen, this, m_grid);
}

wxPoint UserViewConfigDialog::screenPointOfRow(const ulvo::ModelIndex& row) const
{
    const ulvo::ModelIndex shown = m_grid->indexFromRoot(row);
    // A row that the grid does not display has no grid index. The result is then
    // wxDefaultPosition, (-1, -1), which callers must not take for a real point.
    if (!shown.isValid())
        return wxDefaultPosition;
    const wxRect cell = m_grid->viewCellRect(shown.row(), 0);
    return m_grid->viewport()->ClientToScreen(wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 2));
}

ulvo::ModelIndex UserViewConfigDialog::rowAt(const wxPoint& screen) const
{
    wxWindow* viewport = m_grid->viewport();
    const wxPoint point = viewport->ScreenToClient(screen);
    // The right and bottom edges are outside: in a viewport 200 pixels wide, x = 199 is a hit and
    // x = 200 is not.
    if (!wxRect(viewport->GetClientSize()).Contains(point))
        return {};
    int row = -1;
    int column = -1;
    m_grid->cellAtPoint(point, &row, &column);
    // The row stays -1 if cellAtPoint() does not set it, and the upper bound rejects the empty
    // space below the last row.
    if (row < 0 || row >= m_grid->rowCount())
        return {};
    ulvo::ModelIndex index = m_grid->indexToRoot(m_grid->cellIndex(row, 0));
    index.setColumn(0);
    return index;
}

WorkPage* UserViewConfigDialog::freePageAreaAt(const wxPoint& screen) const
{
    // Starts at the parent, because the dialog is a top level window itself and would be its own
    // answer.
    auto* frame = dynamic_cast<AppMainFrame*>(wxGetTopLevelParent(GetParent()));
    WorkPage* page = frame != nullptr ? frame->currentWorkPage() : nullptr;
    // The project is required here because drop() passes it on to restore the view.
    if (page == nullptr || frame->project() == nullptr)
        return nullptr;
    // The area itself, not a view placed on it.
    return ulvo::gui::wx::findWindowAtPoint(screen) == page->clientWindow() ? page : nullptr;
}

AppProject* UserViewConfigDialog::project() const
{
    // The frame that owns the handler owns the project.
    auto* frame = dynamic_cast<AppMainFrame*>(wxGetTopLevelParent(GetParent()));
    return frame != nullptr ? frame->project() : nullptr;
}

void UserViewConfigDialog::dragStarted(ulvo::gui::wx::DragInfo& info)
{
    // Taken before dragMoved() runs, which replaces the selection with the row under the pointer.
    m_dragged = selection();
    destroyCurrentDragFrame();
    if (m_dragged.isValid())
    {
        // The reference is weak, so it turns null if the frame is destroyed elsewhere, and
        // dragMoved() then goes on without a frame.
        m_dragFrame =
            paneDragFrame(this, model().text(m_dragged, ulvo::RoleText), model().icon(m_dragged, true));
        setCurrentDragFrame(m_dragFrame.get());
    }
    // Places the frame and sets the cursor right away, without waiting for the first movement.
    dragMoved(info);
}

void UserViewConfigDialog::dragMoved(ulvo::gui::wx::DragInfo& info)
{
    if (DragFrame* frame = m_dragFrame.get())
    {
        // The frame stays 16 pixels to the right, (500, 300) giving (516, 300), so that it is not
        // under the pointer, where freePageAreaAt() could find it instead of the page.
        frame->Move(info.current + wxPoint(16, 0));
        frame->Show();
    }
    const ulvo::ModelIndex over = rowAt(info.current);
    wxStockCursor cursor = wxCURSOR_NO_ENTRY;
    if (over.isValid())
    {
        // The selection serves as the drop mark during a drag; the dragged row itself is in
        // m_dragged.
        m_grid->setRootSelection(ulvo::ModelSelection(over));
        cursor = wxCURSOR_HAND;
    }
    else
    {
        m_grid->setRootSelection(ulvo::ModelSelection());
        // drop() repeats both tests, so the arrow appears just where a view can be released onto
        // the page. A group can only be dropped on a row of the tree.
        if (!model().isGroup(m_dragged) && freePageAreaAt(info.current) != nullptr)
            cursor = wxCURSOR_ARROW;
    }
    m_cursor = cursor;
    // Set on both windows, since a window with a cursor of its own does not show its parent's;
    // finished() resets both.
    m_grid->viewport()->SetCursor(wxCursor(cursor));
    SetCursor(wxCursor(cursor));
}

bool UserViewConfigDialog::drop(bool cancelled, ulvo::gui::wx::DragInfo& info)
{
    if (cancelled || !m_dragged.isValid())
        return false;
    if (const ulvo::ModelIndex over = rowAt(info.current); over.isValid())
    {
        // From here on only the returned index is used, as m_dragged describes the place before
        // the move.
        const ulvo::ModelIndex moved = model().move(m_dragged, over);
        select(ulvo::ModelIndex());
        select(moved);
        m_grid->Refresh();
        return true;
    }
    WorkPage* page = freePageAreaAt(info.current);
    if (page == nullptr || model().isGroup(m_dragged))
        return false;
    // The view travels as XML text; without any there is nothing to restore, and the drop counts
    // as failed.
    const ulvo::String text = model().xmlOf(m_dragged);
    if (text.empty())
        return false;
    DockedWindow* restored = restoreStoredView(project(), page, text);
    if (restored == nullptr)
        return false;
    wxWindow* area = page->clientWindow();
    // The corner lies 8 pixels up and left of the pointer, so the pointer ends up over the window.
    // On a scrolled page it is then turned into page coordinates: a pointer at (100, 60) gives
    // (92, 52), and with the page scrolled down by 200 pixels (92, 252).
    wxPoint corner = area->ScreenToClient(info.current) - wxPoint(8, 8);
    if (auto* scrolled = dynamic_cast<wxScrolledWindow*>(area))
        corner = scrolled->CalcUnscrolledPosition(corner);
    const wxRect own = restored->rect();
    // Only the position changes; the restored view keeps its stored width and height.
    restored->setRect(corner.x, corner.y, own.width, own.height, 3);
    page->finishLayout();
    return true;
}

void UserViewConfigDialog::finished(bool nothingDropped, ulvo::gui::wx::DragInfo&)
{
    destroyCurrentDragFrame();
    m_dragFrame = nullptr;
    m_grid->viewport()->SetCursor(wxCursor(wxCURSOR_ARROW));
    SetCursor(wxCursor(wxCURSOR_ARROW));
    m_cursor = wxCURSOR_ARROW;
    // A click drags nothing: the row its press selected stays selected.
    if (nothingDropped && m_dragged.isValid())
        select(m_dragged);
    // Cleared last, because drop() and the select() above still need it.
    m_dragged = ulvo::ModelIndex();
}

} // namespace ryn
