// Cut, copy and paste of maths channels as maths text, the channel grid's context menu, and the
// drag of channel rows onto another group of the tree.
#include "maths_managerpanel.h"

#include "maths_managerdialog.h"
#include "maths_mathstext.h"

#include "dock_dragframe.h"
#include "project_appproject.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dragdriver.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_treegrid.h"
#include "ulvo_stringarg.h"

#include <wx/clipbrd.h>
#include <wx/utils.h>

namespace
{

void showPasteFailure(wxWindow* parent, const ulvo::String& message)
{
    ulvo::gui::wx::msgbox::AppWarningBox(ulvo::String(ulvo::translate(L"Failed to paste:\n")) + message, wxOK,
                                         parent);
}

// Works on a copy, so the caller's selection keeps its shape. Invalid indexes go first, since only
// real cells may be widened: cells (2,1) and (2,3) both end up standing for row 2.
ulvo::ModelSelection wholeRows(const ulvo::ModelSelection& selection)
{
    ulvo::ModelSelection rows(selection);
    rows.removeInvalid();
    rows.makeRows();
    return rows;
}

} // namespace

// The chosen rows are collected in a temporary, nameless library that is then written out as text,
// the same form pasteText reads back. An empty selection yields the text of a library without
// channels.
ulvo::String MathManagerPanel::channelsToText(const MathMgrChannelModel& rows,
                                              const ulvo::ModelSelection& selection) const
{
    ryn::MathLibrary library;
    library.name.clear();
    std::vector<int> seen;
    for (const ulvo::ModelIndex& index : wholeRows(selection))
    {
        const int row = index.row();
        // Rows outside the model and repeats are skipped, and the order of the selection is kept.
        // In a model of 4 rows, the indexes 4, 1, 1 give just row 1, because the last valid row is
        // 3.
        if (row < 0 || row >= rows.count() || std::find(seen.begin(), seen.end(), row) != seen.end())
            continue;
        seen.push_back(row);
        // A clone goes in, so the temporary library never shares a definition with the grid's row.
        library.addChannel(ryn::LogChannelInfo::clone(*rows.element(row)->definition()));
    }
    return mathsTextOf(library);
}

void MathManagerPanel::copy()
{
    MathManagerGroup* group = currentGroup();
    if (!group)
        return;
    // The text is built before the clipboard is opened, which keeps the time it is held from other
    // programs short.
    const ulvo::String text =
        channelsToText(*group->channels, channelGrid().selectionForModel(group->channels.get()));
    wxClipboardLocker locker;
    if (!locker)
        return;
    // On X11 this chooses the ordinary clipboard rather than the primary selection; paste makes
    // the same choice so that both use one place.
    wxTheClipboard->UsePrimarySelection(false);
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(text));
}

void MathManagerPanel::cut()
{
    const ryn::MathLibrary* library = currentLibrary();
    MathManagerGroup* group = currentGroup();
    if (!library || !group)
        return;
    const ulvo::ModelSelection selection = channelGrid().selectionForModel(group->channels.get());
    // Leaving here keeps an empty cut from replacing the clipboard and from marking the project
    // modified.
    if (selection.isEmpty())
        return;
    copy();
    removeChannels(library, selection);
}

void MathManagerPanel::removeChannels(const ryn::MathLibrary* library, const ulvo::ModelSelection& selection)
{
    MathManagerGroup* group = currentGroup();
    if (!group || !m_project)
        return;
    // The guids are gathered before the first removal, so no row number is read once the library
    // has begun to change.
    std::vector<ulvo::Uuid> taken;
    for (const ulvo::ModelIndex& index : wholeRows(selection))
    {
        if (index.row() >= 0 && index.row() < group->channels->count())
            taken.push_back(group->channels->element(index.row())->definition()->guid);
    }
    for (const ulvo::Uuid& uuid : taken)
        removeChannelFrom(library, uuid);
    markModified();
    // No row is taken out of the channel model above, so the display depends on this refresh.
    showCurrentGroup();
}

void MathManagerPanel::paste()
{
    const ryn::MathLibrary* library = currentLibrary();
    if (!library)
        return;
    wxBusyCursor busy;
    try
    {
        // The inner block closes the clipboard before pasteText runs, as parsing can take long and
        // a failure opens a message box. pasteText reports its own ulvo::Exception, which leaves
        // the handler below for errors raised while reading the clipboard.
        ulvo::String text;
        {
            wxClipboardLocker locker;
            if (!locker)
                return;
            wxTheClipboard->UsePrimarySelection(false);
            if (!wxTheClipboard->IsSupported(wxDF_UNICODETEXT))
                return;
            wxTextDataObject data;
            if (!wxTheClipboard->GetData(data))
                return;
            text = data.GetText();
        }
        pasteText(text, library);
    }
    catch (const ulvo::Exception& e)
    {
        showPasteFailure(this, e.message());
    }
}

void MathManagerPanel::pasteText(const ulvo::String& text, const ryn::MathLibrary* target)
{
    if (!m_project || !target)
        return;
    wxBusyCursor busy;
    // Freeze is counted and must be matched by the Thaw at the end, so the early return stands
    // before it.
    Freeze();
    try
    {
        // The limit counts characters, not bytes: 64 MiB is 33,554,432 characters where wchar_t
        // has two bytes and 16,777,216 where it has four. Throwing inside the try sends the
        // refusal through the same message and Thaw as a parse error.
        if (text.size() > kMaxClipboardChars)
            throw ulvo::Exception(ulvo::translate(L"Clipboard data is too large."));
        // Parsed whole before anything is added, so a bad text adds nothing.
        const ryn::MathLibrary pasted = libraryOfMathsText(text);
        MathManagerGroup* group = currentGroup();
        // The target need not be the group on display, as a drop names its own. Rows are appended
        // to the grid's model only when the two match.
        const bool shown = group && group->library == target;
        for (const ryn::LogChannelInfoPtr& definition : pasted.channels())
        {
            ryn::LogChannelInfoPtr clone = ryn::LogChannelInfo::clone(*definition);
            // Set before the second clone is made, so the row and the library's channel both carry
            // the flag.
            clone->flags.maths = 1;
            if (shown)
                group->channels->append(MathMgrChannelPtr(new MathMgrChannel(clone, this)));
            // The library gets its own copy, separate from the one the row holds. removeChannels
            // later looks up the library's channel by the row's guid.
            addChannelTo(target, ryn::LogChannelInfo::clone(*clone));
        }
        if (shown)
            group->channels->notifyAllChanged();
        markModified();
    }
    catch (const ulvo::Exception& e)
    {
        showPasteFailure(this, e.message());
    }
    Thaw();
}

bool MathManagerPanel::deleteSelected()
{
    deleteSelectedChannels();
    return true;
}

void MathManagerPanel::selectAll()
{
    MathManagerGroup* group = currentGroup();
    if (!group)
        return;
    const int rows = group->channels->count();
    const int columns = group->channels->columnCount();
    // Without rows the range below would end at row -1. With 5 rows and 4 columns it runs from
    // (0,0) to (4,3), both ends included.
    if (rows < 1)
        return;
    ulvo::ModelSelection all;
    all.selectRange(ulvo::ModelIndex(0, 0), ulvo::ModelIndex(rows - 1, columns - 1));
    channelGrid().setSelectionFromModel(group->channels.get(), all);
}

void MathManagerPanel::selectNone()
{
    channelGrid().setSelection(ulvo::ModelSelection());
}

void MathManagerPanel::onChannelGridContextMenu()
{
    if (!m_dialog)
        return;
    MathManagerDialog::Actions& actions = m_dialog->actions();
    // The position counts the snapshots up to and including the current one. With 3 snapshots,
    // position 3 allows undo only, position 1 redo only and position 2 both; an empty history
    // allows neither.
    actions.undo.setEnabled(m_snapshotPosition > 1);
    actions.redo.setEnabled(m_snapshotPosition < m_snapshots.size());
    actions.cut.setEnabled(canCut());
    actions.copy.setEnabled(canCopy());
    actions.paste.setEnabled(canPaste());
    actions.remove.setEnabled(canDelete());
    actions.selectAll.setEnabled(canSelectAll());
    actions.selectNone.setEnabled(canSelectNone());
    ulvo::gui::wx::MenuPopup menu;
    for (ulvo::gui::wx::Action* action : actions.all())
        action->addToMenu(menu);
    // PopupMenu returns only after the menu has closed, so a menu on the stack lives long enough.
    channelGrid().PopupMenu(&menu);
}

void MathManagerPanel::onChannelGridMouseDown(ulvo::gui::wx::GridCellEvent& event)
{
    ulvo::gui::wx::AbstractModelGrid& grid = channelGrid();
    const ulvo::ModelSelection rows = wholeRows(grid.selection());
    // The selection is set only if widening it to whole rows changed something, which spares the
    // grid a needless update.
    if (!rows.equals(grid.selection()))
        grid.setSelection(rows);
    wxMouseEvent* mouse = event.mouseEvent;
    if (!mouse)
        return;
    const int button = mouse->LeftIsDown() ? 1 : mouse->MiddleIsDown() ? 2 : mouse->RightIsDown() ? 3 : 0;
    if (button == 0)
        return;
    // The drag works in screen coordinates, because it starts over the grid and ends over the
    // tree, each with its own origin.
    const wxPoint screen = grid.viewport()->ClientToScreen(mouse->GetPosition());
    ulvo::gui::wx::DragEventHandler::instance().beginDrag(this, button, screen, this, &grid);
}

ulvo::ModelIndex MathManagerPanel::groupIndexAt(const wxPoint& screen) const
{
    const wxPoint point = m_groupsTree->viewport()->ScreenToClient(screen);
    int row = -1;
    int column = -1;
    m_groupsTree->cellAtPoint(point, &row, &column);
    if (row < 0 || row >= m_groupsTree->rowCount())
        return ulvo::ModelIndex::invalid;
    // Column 0 is used wherever the pointer is in the row, so each column leads to the same group.
    return m_groupsTree->indexToRoot(m_groupsTree->cellIndex(row, 0));
}

void MathManagerPanel::dragStarted(ulvo::gui::wx::DragInfo& info)
{
    // Selection and source group are remembered now, because dragMoved selects whichever group
    // lies under the pointer.
    m_dragSelection = channelGrid().selection();
    m_dragSourceGroup = m_groupsTree->rootSelection().first();
    if (m_dragSourceGroup.isValid() && m_dragSourceGroup.column() < 0)
        m_dragSourceGroup.setColumn(0);
    m_dragImage = imageDragFrame(this, ulvo::gui::wx::Icon(dragImage()));
    // Called once by hand so that the frame, created just before, is placed and shown without
    // waiting for the first movement.
    dragMoved(info);
}

wxBitmap MathManagerPanel::dragImage() const
{
    ulvo::gui::wx::AbstractModelGrid& grid = channelGrid();
    wxRect bounds;
    for (const int row : wholeRows(grid.selection()).rows())
        bounds = bounds.IsEmpty() ? grid.rowRect(row) : bounds.Union(grid.rowRect(row));
    // A bitmap needs a positive size, so 16 by 16 pixels stand in when no row is selected.
    if (bounds.IsEmpty())
        bounds = wxRect(0, 0, 16, 16);
    wxBitmap image(bounds.GetWidth(), bounds.GetHeight(), 32);
    {
        // The block ends the device context, which releases the bitmap before it is returned.
        wxMemoryDC dc(image);
        dc.SetBackground(wxBrush(ulvo::gui::wx::toWxColour(grid.selectionColour().colour())));
        dc.Clear();
        dc.SetTextForeground(ulvo::gui::wx::toWxColour(grid.selectionTextColour().colour()));
        dc.SetFont(grid.GetFont());
        int y = 0;
        for (const int row : wholeRows(grid.selection()).rows())
        {
            const ulvo::ModelIndex cell = grid.cellIndex(row, 1);
            dc.DrawText(grid.cellText(row, 1), 4, y + 2);
            y += grid.rowRect(row).GetHeight();
            (void)cell;
        }
    }
    return image;
}

void MathManagerPanel::dragMoved(ulvo::gui::wx::DragInfo& info)
{
    if (DragFrame* frame = m_dragImage.get())
    {
        frame->Move(info.current + wxPoint(16, 0));
        frame->Show();
    }
    const ulvo::ModelIndex index = groupIndexAt(info.current);
    // The file-local group accepts no drop. Over it, or beside the rows, the cursor says so and
    // the tree keeps the last group selected.
    if (index.isValid() && groupNodeAt(index) != m_fileLocalNode)
    {
        SetCursor(wxCursor(wxCURSOR_HAND));
        m_groupsTree->setRootSelection(ulvo::ModelSelection(index));
        m_groupsTree->SetFocus();
    }
    else
        SetCursor(wxCursor(wxCURSOR_NO_ENTRY));
}

bool MathManagerPanel::drop(bool cancelled, ulvo::gui::wx::DragInfo& info)
{
    if (cancelled || !m_dragSourceGroup.isValid())
        return false;
    // The target comes from the pointer's position, not from the tree's selection, which may still
    // show a group passed earlier.
    const ulvo::ModelIndex index = groupIndexAt(info.current);
    MathManagerGroupNode* targetNode = groupNodeAt(index);
    MathManagerGroupNode* sourceNode = groupNodeAt(m_dragSourceGroup);
    if (!targetNode || targetNode == m_fileLocalNode || !sourceNode)
        return false;
    const ryn::MathLibrary* source = sourceNode->value.library;
    const ryn::MathLibrary* target = targetNode->value.library;
    if (!source || !target || source == target)
        return false;
    const ulvo::ModelSelection dragged = channelGrid().selectionForModel(sourceNode->value.channels.get());
    const ulvo::String text = channelsToText(*sourceNode->value.channels, dragged);
    pasteText(text, target);
    removeChannels(source, dragged);
    return true;
}

void MathManagerPanel::finished(bool nothingDropped, ulvo::gui::wx::DragInfo&)
{
    if (DragFrame* frame = m_dragImage.get())
        frame->Destroy();
    m_dragImage = nullptr;
    SetCursor(wxCursor(wxCURSOR_ARROW));
    if (!m_dragSourceGroup.isValid())
        return;
    // Kept in a local because the member is cleared before showCurrentGroup runs.
    const ulvo::ModelIndex source = m_dragSourceGroup;
    if (nothingDropped)
    {
        channelGrid().setSelection(m_dragSelection);
        m_groupsTree->setRootSelection(ulvo::ModelSelection(source));
    }
    m_dragSourceGroup = ulvo::ModelIndex::invalid;
    showCurrentGroup();
    // Set a second time so that the user's selection stands whatever the refresh did to it. After
    // a successful drop neither selection is put back, and the tree stays on the group last
    // hovered.
    if (nothingDropped)
        channelGrid().setSelection(m_dragSelection);
}
