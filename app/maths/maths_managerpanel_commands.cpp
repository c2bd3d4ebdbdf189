// The page commands of the maths manager: create, edit, enable and delete, the write-back into
// the libraries, the grids' keys and clicks, units and column widths.
#include "maths_managerpanel.h"

#include "maths_lookuptable.h"
#include "maths_managerdialog.h"
#include "maths_matheditor.h"
#include "project_appproject.h"

#include "ulvo_datetime.h"
#include "ulvo_gui_settingsproperties.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gridcolumnssetting.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_headerview.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_stringarg.h"
#include "ulvo_valuescope.h"

#include <wx/settings.h>
#include <wx/window.h>

#include <algorithm>
#include <cwctype>

namespace
{

// The trailing space belongs to the prefix: nextChannelName() reads what follows it as a number,
// and a leading space would make parseWholeNumber() reject the text.
const wchar_t* const kChannelPrefix = L"Maths ";
// Longer names are cut there, as in the channel list.
constexpr unsigned kNameColumnLimit = 360;

// Takes untranslated texts and translates them here. The name replaces %0 in the singular text;
// the plural text has no placeholder. A count of 0 would also pick the plural, so callers return
// on an empty selection before asking.
bool confirmDelete(wxWindow* parent, const ulvo::String& one, const ulvo::String& name,
                   const ulvo::String& many, std::size_t count)
{
    const ulvo::String text =
        count == 1 ? ulvo::String(ulvo::translate(one)).arg(name) : ulvo::translate(many);
    // "No" is the default button, so a stray Enter keeps the rows. Closing the box any other way
    // than with Yes also counts as a refusal.
    return ulvo::gui::wx::msgbox::AppMessageBox(
               text, L"Ulvo Ryndesk", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, parent) == wxID_YES;
}

// Decimal, or hexadecimal after "0x"; a text with anything after its digits is no number.
int parseWholeNumber(const ulvo::String& text, bool& ok)
{
    // At least one character must follow the prefix: "0x1F" is read as hexadecimal 1F, which is
    // 31, while a bare "0x" stays decimal and then fails on its "x".
    const bool hex = text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X');
    const std::wstring digits = text.Mid(hex ? 2 : 0).ToStdWstring();
    // all_of() is true for an empty range, so emptiness needs its own test. Signs and spaces fail
    // the digit test, which makes "-3" and " 3" no numbers.
    ok = !digits.empty() &&
         std::all_of(digits.begin(), digits.end(),
                     [hex](wchar_t c) { return hex ? std::iswxdigit(c) != 0 : std::iswdigit(c) != 0; });
    if (!ok)
        return 0;
    // The conversion sets ok anew, so digits that passed the test above can still be reported as
    // no number.
    return ulvo::String(digits).toInt(&ok, hex ? 16 : 10);
}

} // namespace

// Wires either grid to the shared handlers. The channels flag is captured by value and tells them
// which grid and which row list of the current group to use; the grid itself is captured by
// reference and must outlive these connections. The context menu and mouse-down handlers are for
// the channel grid alone.
void MathManagerPanel::connectGrid(ulvo::gui::wx::AbstractModelGrid& grid, bool channels)
{
    grid.viewport()->Bind(wxEVT_KEY_DOWN,
                          [this, channels](wxKeyEvent& event) { onGridKey(event, channels); });
    grid.selectionChanged.connect(this,
                                  [this, &grid](ulvo::ModelSelection&) { onGridSelectionChanged(grid); });
    grid.cellClicked.connect(this, [this, channels](ulvo::gui::wx::GridCellEvent& event)
                             { onGridClicked(event, channels); });
    grid.activated.connect(this,
                           [this, channels](ulvo::ModelIndex index) { onRowActivated(index, channels); });
    grid.columnResized.connect(this, [this, &grid](int column, int) { onColumnResized(grid, column); });
    grid.Bind(wxEVT_SIZE,
              [this, channels](wxSizeEvent& event)
              {
                  // Without Skip() the size event would end here and the grid's own handling of it
                  // would not run.
                  event.Skip();
                  channels ? stretchScriptColumn() : stretchLookupTableColumn();
              });
    if (!channels)
        return;
    grid.contextMenuRequested.connect(this, [this](ulvo::ModelIndex) { onChannelGridContextMenu(); });
    grid.cellMouseDown.connect(this, [this](ulvo::gui::wx::GridCellEvent& event)
                               { onChannelGridMouseDown(event); });
}

// Turns a position as shown into one in the underlying model. The group's channels and
// lookupTables are addressed by model row, so a shown row must pass through here before it is used
// with element(): in a sorted grid the two numbers differ. Without a proxy or its source model,
// both are the same and the index is returned as it is.
ulvo::ModelIndex MathManagerPanel::modelIndexOf(ulvo::gui::wx::AbstractModelGrid& grid,
                                                const ulvo::ModelIndex& shown) const
{
    ulvo::gui::wx::GenericModelEditor& editor =
        &grid == &channelGrid() ? const_cast<MathManagerPanel*>(this)->m_channelEditor
                                : const_cast<MathManagerPanel*>(this)->m_lookupTableEditor;
    ulvo::ModelProxySort* proxy = editor.sortProxy();
    if (!proxy || !proxy->sourceModel())
        return shown;
    return proxy->mapToModel(shown, proxy->sourceModel());
}

// Reduces the selection to distinct model rows, in the order the selection yields them. Selected
// cells in model rows 3, 3 and 1 give {3, 1}, so front() is the row of the first selected entry,
// not the lowest row.
std::vector<int> MathManagerPanel::selectedRows(ulvo::gui::wx::AbstractModelGrid& grid, int rowCount) const
{
    std::vector<int> rows;
    for (const ulvo::ModelIndex& shown : grid.selection())
    {
        const int row = modelIndexOf(grid, shown).row();
        // The range test also drops entries that map to no row or to one beyond rowCount, so
        // callers can pass the results straight to element().
        if (row >= 0 && row < rowCount && std::find(rows.begin(), rows.end(), row) == rows.end())
            rows.push_back(row);
    }
    return rows;
}

void MathManagerPanel::onGridKey(wxKeyEvent& event, bool channels)
{
    ulvo::gui::wx::AbstractModelGrid& grid = channels ? channelGrid() : lookupTableGrid();
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
    {
        // Enter first tries to edit the cell in place. If no cell editor appears, it acts on the
        // row instead: it toggles in the enable column and opens the row's editor in the others.
        // In all these cases the event is not skipped, so the key goes no further.
        grid.editCurrentCell(true);
        if (grid.editor())
            return;
        // With several entries selected, or none, Enter does nothing more.
        if (grid.selection().count() == 1)
        {
            const ulvo::ModelIndex index = modelIndexOf(grid, grid.selection().first());
            const int enable =
                channels ? MathMgrChannelTraits::kEnableColumn : MathMgrLookupTableTraits::kEnableColumn;
            if (index.column() == enable)
                toggleRow(index.row(), channels);
            else
                channels ? editSelectedChannel() : onEditLookupTable();
        }
        return;
    }
    // A plain arrow key on a multiple or whole-row selection only collapses it to column 1 of its
    // first row; the key is used up and the next press moves the cell. Shift with an arrow goes on
    // to the grid, so a selection can still be extended.
    const bool arrow = key == WXK_UP || key == WXK_DOWN || key == WXK_LEFT || key == WXK_RIGHT;
    if (arrow && !event.ShiftDown())
    {
        const ulvo::ModelSelection& selection = grid.selection();
        if (selection.count() > 1 || (selection.count() == 1 && selection.first().column() < 0))
        {
            const ulvo::ModelIndex first = selection.first();
            grid.setSelection(ulvo::ModelSelection(ulvo::ModelIndex(first.row(), 1)));
            return;
        }
    }
    event.Skip();
}

// Widens a selection of several cells, or of one cell in column 0, to whole rows. One cell
// elsewhere stays a cell, which in-place editing and the enable column's Enter key depend on.
void MathManagerPanel::onGridSelectionChanged(ulvo::gui::wx::AbstractModelGrid& grid)
{
    const ulvo::ModelSelection& selection = grid.selection();
    if (selection.count() <= 1 && !(selection.count() == 1 && selection.first().column() == 0))
        return;
    ulvo::ModelSelection rows(selection);
    rows.removeInvalid();
    rows.makeRows();
    // Setting the selection can bring control back into this handler. The comparison ends that,
    // because a selection already made of rows is left alone.
    if (!rows.equals(selection))
        grid.setSelection(rows);
}

// The event carries the position as shown, so it is mapped to the model before the column is
// compared and the row toggled. Clicks in other columns have no effect here.
void MathManagerPanel::onGridClicked(ulvo::gui::wx::GridCellEvent& event, bool channels)
{
    ulvo::gui::wx::AbstractModelGrid& grid = channels ? channelGrid() : lookupTableGrid();
    const ulvo::ModelIndex index = modelIndexOf(grid, grid.cellIndex(event.row, event.column));
    const int enable =
        channels ? MathMgrChannelTraits::kEnableColumn : MathMgrLookupTableTraits::kEnableColumn;
    if (index.isValid() && index.column() == enable)
        toggleRow(index.row(), channels);
}

// Expects a model row, not a shown one. A row outside the current group's list is ignored.
void MathManagerPanel::toggleRow(int row, bool channels)
{
    MathManagerGroup* group = currentGroup();
    if (!group || row < 0)
        return;
    if (channels && row < group->channels->count())
    {
        // The counted pointer keeps the row alive while setChannelEnabled() notifies the model and
        // writes to the library.
        MathMgrChannelPtr keep = group->channels->element(row);
        setChannelEnabled(*keep, keep->definition()->flags.enabled == 0);
    }
    else if (!channels && row < group->lookupTables->count())
    {
        MathMgrLookupTablePtr keep = group->lookupTables->element(row);
        setLookupTableEnabled(*keep, !keep->function.enabled);
    }
}

// Works from the activated index rather than the selection, so it opens the row the user activated
// even when others are selected.
void MathManagerPanel::onRowActivated(const ulvo::ModelIndex& index, bool channels)
{
    MathManagerGroup* group = currentGroup();
    if (!group)
        return;
    const int row = modelIndexOf(channels ? channelGrid() : lookupTableGrid(), index).row();
    if (channels && row >= 0 && row < group->channels->count())
    {
        MathMgrChannelPtr keep = group->channels->element(row);
        openChannelEditor(*keep, this);
    }
    else if (!channels && row >= 0 && row < group->lookupTables->count())
        editLookupTable(group->lookupTables->element(row), this);
}

// Climbs from the focused window through its parents, because the focus may sit in a child of the
// grid, such as its viewport. With no focused window the answer is false.
bool MathManagerPanel::focusInChannelGrid() const
{
    for (const wxWindow* focus = wxWindow::FindFocus(); focus; focus = focus->GetParent())
    {
        if (focus == m_channelEditor.grid())
            return true;
    }
    return false;
}

// Names the source of maths information for an editor: the project for the global library, the log
// entry that owns the library for a local one, and null without a project.
ryn::MathInfoProvider* MathManagerPanel::mathInfoFor(const ryn::MathLibrary* library) const
{
    if (!m_project)
        return nullptr;
    if (isGlobal(library))
        return m_project;
    return m_project->findLogEntryByLibrary(library);
}

// Uses m_project unchecked, as removeChannelFrom() does, so a project must be set before either is
// called.
void MathManagerPanel::addChannelTo(const ryn::MathLibrary* library, const ryn::LogChannelInfoPtr& definition)
{
    if (isGlobal(library))
        m_project->logFileModel().addGlobalChannel(definition);
    else
        m_project->addLocalMathChannel(library, definition);
}

void MathManagerPanel::removeChannelFrom(const ryn::MathLibrary* library, const ulvo::Uuid& uuid)
{
    if (isGlobal(library))
        m_project->logFileModel().removeGlobalChannel(uuid);
    else
        m_project->removeLocalMathChannel(library, uuid);
}

ryn::MathEditor* MathManagerPanel::createEditor() const
{
    return m_createEditor.get();
}

void MathManagerPanel::createChannel()
{
    // One create editor is open at a time. Close(false) can be vetoed, and then the open editor
    // stays and no new one is made. An editor whose channel has been applied still counts, since
    // m_createEditor is not reset on apply.
    if (ryn::MathEditor* open = m_createEditor.get(); open && open->IsShown())
    {
        if (!open->Close(false))
            return;
    }
    const ryn::MathLibrary* library = currentLibrary();
    if (!m_project || !library)
        return;
    const ulvo::String name = nextChannelName();
    auto* editor = new ryn::MathEditor(editorParent(this), ulvo::translate(L"Create Channel"), nullptr,
                                       ryn::MathEditor::kChannelFields);
    m_createEditor = editor;
    editor->setMathInfoProvider(mathInfoFor(library));
    editor->setName(name);
    editor->applied.connect(this, [this] { applyNewChannel(); });
    // Comes after setName(), so that the suggested name does not count as a change made by the
    // user.
    editor->setModified(false);
    editor->Show();
}

// Handles the first apply of a create editor: builds the definition from its fields, adds it to
// the library and, if a group is current, to the grid, then turns the window into an ordinary
// editor of the new row.
void MathManagerPanel::applyNewChannel()
{
    ryn::MathEditor* editor = m_createEditor.get();
    // Disconnected before anything else, so that a second apply in the same window does not add a
    // second channel.
    if (editor)
        editor->applied.disconnectReceiver(this);
    const ryn::MathLibrary* library = currentLibrary();
    if (!editor || !library)
        return;
    auto definition = std::make_shared<ryn::LogChannelInfo>();
    definition->initMaths();
    definition->flags.maths = 1;
    definition->cacheTime = ulvo::currentFileTime();
    definition->name = editor->name();
    definition->units = editor->units();
    definition->script = editor->script();
    definition->formatText = editor->format();
    definition->updateFormatter();
    // The limits may have been entered in either order: 100 and 0 are stored as the range 0 to
    // 100.
    const auto [low, high] = editor->range();
    definition->setRange(std::min(low, high), std::max(low, high));
    definition->flags.autoRange = editor->isAutoScale() ? 1 : 0;
    definition->flags.resample = editor->isResample() ? 1 : 0;
    definition->resampleMs = editor->resampleRate();
    MathManagerGroup* group = currentGroup();
    MathMgrChannelPtr row;
    if (group)
    {
        row = new MathMgrChannel(definition, this);
        group->channels->append(row);
    }
    // The row keeps this definition and the library gets a clone, so later changes to the row
    // reach the library only through storeChannel(). The guid is what ties the two together for
    // updates and deletion.
    addChannelTo(library, ryn::LogChannelInfo::clone(*definition));
    if (group)
        group->channels->notifyAllChanged();
    // With a row the editor is given it as its target. Without a group there is no row to go on
    // editing, so the window closes.
    if (row)
    {
        editor->setTarget(row.get());
        editor->SetTitle(ulvo::translate(L"Edit Channel"));
    }
    else
        editor->Close(false);
    markModified();
}

void MathManagerPanel::editSelectedChannel()
{
    MathManagerGroup* group = currentGroup();
    if (!group)
        return;
    // With several rows selected, only the first one opens.
    const std::vector<int> rows = selectedRows(channelGrid(), group->channels->count());
    if (rows.empty())
        return;
    MathMgrChannelPtr keep = group->channels->element(rows.front());
    openChannelEditor(*keep, this);
}

void MathManagerPanel::deleteSelectedChannels()
{
    MathManagerGroup* group = currentGroup();
    if (!group)
        return;
    std::vector<MathMgrChannelPtr> rows;
    for (const int row : selectedRows(channelGrid(), group->channels->count()))
        rows.push_back(group->channels->element(row));
    // Counted pointers were gathered above, so the rows stay valid through the question and the
    // removal, whatever happens to the row numbers.
    if (rows.empty() || !group->library)
        return;
    if (!confirmDelete(this, L"Are you sure you want to delete the channel: '%0'?", rows.front()->name(),
                       L"Are you sure you want to delete the selected channels?", rows.size()))
        return;
    // Only the library is changed in this loop. The rows leave the grid when showCurrentGroup()
    // shows the group again below.
    for (const MathMgrChannelPtr& row : rows)
        removeChannelFrom(group->library, row->definition()->guid);
    markModified();
    showCurrentGroup();
}

void MathManagerPanel::createLookupTable()
{
    const ryn::MathLibrary* library = currentLibrary();
    if (!m_project || !library)
        return;
    ulvo::RCPtr<ryn::MathLookupTable> table(new ryn::MathLookupTable);
    table->setAxisCount(1);
    table->setAxisLength(0, 10);
    // Fills a ten-point straight line from (0, 0) to (10, 1). Point 3 has the axis value 30 / 9 =
    // 3.33 and the cell 3 / 9 = 0.33; point 9 gives exactly 10 and 1. The address of i serves as a
    // one-element index, matching the single axis.
    for (std::size_t i = 0; i < 10; ++i)
    {
        table->setAxisValue(0, i, 10.0 * static_cast<double>(i) / 9.0);
        table->setCell(&i, 1, static_cast<double>(i) / 9.0);
    }
    ryn::MathFunction function(ulvo::translate(L"untitled"), table, ulvo::translate(L"User Lookup Table"));
    // Must be set before the function is handed to the row and the library: both need the same
    // uuid, as updates and deletion identify the table by it.
    function.uuid = ulvo::Uuid(true);
    function.enabled = true;
    if (MathManagerGroup* group = currentGroup())
        group->lookupTables->append(MathMgrLookupTablePtr(new MathMgrLookupTable(function, this)));
    if (isGlobal(library))
        m_project->logFileModel().addGlobalFunction(function);
    else
        m_project->addLocalMathFunction(library, function);
    markModified();
}

void MathManagerPanel::deleteSelectedLookupTables()
{
    MathManagerGroup* group = currentGroup();
    if (!group)
        return;
    std::vector<MathMgrLookupTablePtr> rows;
    for (const int row : selectedRows(lookupTableGrid(), group->lookupTables->count()))
        rows.push_back(group->lookupTables->element(row));
    if (rows.empty() || !group->library)
        return;
    if (!confirmDelete(this, L"Are you sure you want to delete the lookup table: '%0'?",
                       rows.front()->function.name,
                       L"Are you sure you want to delete the selected lookup tables?", rows.size()))
        return;
    // Unlike channel deletion, this removes each table from the library and from the grid's list
    // itself, so the group need not be shown again.
    for (const MathMgrLookupTablePtr& row : rows)
    {
        if (isGlobal(group->library))
            m_project->logFileModel().removeGlobalFunction(row->function.uuid);
        else
            m_project->removeLocalMathFunction(group->library, row->function.uuid);
        // The row is looked up by pointer because earlier removals shift the positions: after row
        // 1 is deleted, the former row 3 sits at 2.
        for (int i = 0; i < group->lookupTables->count(); ++i)
        {
            if (group->lookupTables->element(i) == row)
            {
                group->lookupTables->removeAt(i);
                break;
            }
        }
        group->lookupTables->notifyAllChanged();
    }
    markModified();
}

// A value that is already set returns early, so it causes no library write and does not mark
// anything modified. Otherwise the row changes first, the grid is refreshed, and then the row's
// definition is stored.
void MathManagerPanel::setChannelEnabled(MathMgrChannel& row, bool enabled)
{
    if ((row.definition()->flags.enabled != 0) == enabled)
        return;
    row.definition()->flags.enabled = enabled ? 1 : 0;
    refreshChannels();
    storeChannel(row.definition());
    markModified();
}

void MathManagerPanel::setLookupTableEnabled(MathMgrLookupTable& row, bool enabled)
{
    if (row.function.enabled == enabled)
        return;
    row.function.enabled = enabled;
    refreshLookupTables();
    storeLookupTable(row.function);
    markModified();
}

// Writes a row's definition back into the library that holds its guid, which need not be the
// current one. The time is stamped on the row's definition before cloning, so row and library
// carry the same cacheTime.
void MathManagerPanel::storeChannel(const ryn::LogChannelInfoPtr& definition)
{
    definition->cacheTime = ulvo::currentFileTime();
    const ryn::MathLibrary* library = libraryHolding(definition->guid);
    if (!m_project || !library)
        return;
    // The library keeps its own definition; the row's clone stays private.
    const ryn::LogChannelInfoPtr copy = ryn::LogChannelInfo::clone(*definition);
    if (isGlobal(library))
        m_project->logFileModel().updateGlobalChannel(copy);
    else
        m_project->updateLocalMathChannel(library, copy);
}

// Searches the current library first, then the global one, then the file-local ones. If none holds
// the guid, the current library is returned, so a result does not prove that the channel is in it.
// Without a current library the result is null and nothing is searched.
const ryn::MathLibrary* MathManagerPanel::libraryHolding(const ulvo::Uuid& guid) const
{
    const ryn::MathLibrary* current = currentLibrary();
    if (!current || current->findChannel(guid))
        return current;
    // A row edited from a view may belong to a group that is not current.
    if (m_globalNode && m_globalNode->value.library->findChannel(guid))
        return m_globalNode->value.library;
    // The node is tested in the loop condition, so the loop is simply skipped when there is no
    // file-local branch.
    for (int i = 0; m_fileLocalNode && i < m_fileLocalNode->childCount(); ++i)
    {
        const ryn::MathLibrary* library = m_fileLocalNode->child(i)->value.library;
        if (library && library->findChannel(guid))
            return library;
    }
    return current;
}

// Writes to the current library without a search, unlike storeChannel(), so the table must belong
// to the group on show. Edits from the lookup table dialog go through lookupTableEdited() instead.
void MathManagerPanel::storeLookupTable(const ryn::MathFunction& function)
{
    const ryn::MathLibrary* library = currentLibrary();
    if (!m_project || !library)
        return;
    if (isGlobal(library))
        m_project->logFileModel().updateGlobalFunction(function);
    else
        m_project->updateLocalMathFunction(library, function);
}

void MathManagerPanel::lookupTableEdited(const ryn::MathFunction& function, const ulvo::Uuid& libraryUuid)
{
    if (!m_project)
        return;
    // The library is found by the uuid given to the dialog when it was opened, because the user
    // may have moved to another group since then.
    const ryn::MathLibrary* library = m_project->logFileModel().findLibrary(libraryUuid);
    if (library)
    {
        if (isGlobal(library))
            m_project->logFileModel().updateGlobalFunction(function);
        else
            m_project->updateLocalMathFunction(library, function);
    }
    if (MathManagerGroupNode* node = nodeOfLibrary(library))
    {
        MathMgrLookupTableModel& rows = *node->value.lookupTables;
        for (int i = 0; i < rows.count(); ++i)
        {
            // The match is by uuid, since the row may have moved while the dialog was open. If the
            // group holds no such row, only the library gets the change.
            if (rows.element(i)->function.uuid == function.uuid)
            {
                rows.element(i)->function = function;
                rows.notifyAllChanged();
                break;
            }
        }
    }
    markModified();
}

void MathManagerPanel::refreshChannels()
{
    channelGrid().Refresh();
    if (MathManagerGroup* group = currentGroup())
        group->channels->notifyAllChanged();
}

void MathManagerPanel::refreshLookupTables()
{
    lookupTableGrid().Refresh();
    if (MathManagerGroup* group = currentGroup())
        group->lookupTables->notifyAllChanged();
}

// Takes the highest number in use plus one and does not refill gaps: "Maths 1", "Maths 4" and
// "Maths copy" lead to "Maths 5", and "Maths 0x10" counts as 16. With no numbered name the result
// is "Maths 1". Only the current group is looked at, so another library may already use the same
// name.
ulvo::String MathManagerPanel::nextChannelName() const
{
    const ulvo::String prefix = kChannelPrefix;
    int highest = 0;
    if (const MathManagerGroup* group = currentGroup())
    {
        for (int i = 0; i < group->channels->count(); ++i)
        {
            const ulvo::String name = group->channels->element(i)->name();
            if (!name.StartsWith(prefix))
                continue;
            bool ok = false;
            const int value = parseWholeNumber(name.Mid(prefix.size()), ok);
            if (ok && value >= 0)
                highest = std::max(highest, value);
        }
    }
    return prefix + ulvo::String(std::to_wstring(highest + 1));
}

void MathManagerPanel::syncChannelUnits(const ryn::LogChannelPtr& channel)
{
    // A null channel yields no row, so channel can be used freely after the check below.
    MathMgrChannelPtr row = findChannelRow(channel);
    if (!row)
        return;
    const ryn::LogChannelInfoPtr current = channel->getInfo();
    if (!current || current->units == row->definition()->units)
        return;
    // If the definition does not take the units, nothing is refreshed, stored or marked.
    if (!row->definition()->setUnits(current->units))
        return;
    refreshChannels();
    storeChannel(row->definition());
    markModified();
}

// Passes on every channel of the file; those that are not maths channels find no row and drop out
// in syncChannelUnits().
void MathManagerPanel::syncLogFileUnits(ryn::LogFile* file)
{
    if (!file)
        return;
    std::vector<ryn::LogChannelPtr> channels;
    file->collectChannels(channels);
    for (const ryn::LogChannelPtr& channel : channels)
        syncChannelUnits(channel);
}

// Sets starting widths: 16 for column 0, the given sample text for column 1, the header text for
// the columns from 3 on, and what is left for column 2. The names in the rows are not measured
// here; fitNameColumn() does that.
void MathManagerPanel::fitColumns(ulvo::gui::wx::GenericModelEditor& editor, const ulvo::String& widest)
{
    ulvo::gui::wx::AbstractModelGrid& grid = *editor.grid();
    // While this flag is set, onColumnResized() returns at once. Otherwise each width set below
    // would make it resize the last column in between.
    const ulvo::FlagScope setting(m_settingWidths);
    grid.Freeze();
    const int count = grid.columnCount();
    const auto textWidth = [&](const ulvo::String& text) { return grid.GetTextExtent(text).GetWidth() + 16; };
    // Headers draw in their own font beside a sort arrow: measured in the grid's font they clip.
    wxWindow* header = editor.header() ? static_cast<wxWindow*>(editor.header()) : &grid;
    const int arrow = static_cast<int>(ulvo::gui::wx::ScaleForDpi(header, 12u));
    const auto headerWidth = [&](const ulvo::String& text)
    { return std::max(textWidth(text), header->GetTextExtent(text).GetWidth() + 16 + arrow); };
    int others = 0;
    for (int column = 0; column < count; ++column)
    {
        if (column == 2)
            continue;
        const int width =
            column == 1
                ? textWidth(widest)
                : (column == 0
                       ? 16
                       : headerWidth(grid.model() ? grid.model()->columnHeaderText(column) : ulvo::String()));
        grid.setColWidth(column, static_cast<float>(width));
        others += width;
    }
    // Column 2 gets the rest of the client width but at least 80 scaled pixels: at a scale of 1,
    // with 450 taken by the others, a client width of 600 leaves it 150, while 500 leaves it 80
    // and the columns overrun the view. A grid of two columns or fewer has no column 2, so nothing
    // is reserved.
    const int least = count > 2 ? static_cast<int>(ulvo::gui::wx::ScaleForDpi(&grid, 80u)) : 0;
    if (count > 2)
        grid.setColWidth(2, static_cast<float>(std::max(least, grid.GetClientSize().GetWidth() - others)));
    // The dialog opens wide enough to show every column without scrolling sideways.
    const int sides =
        grid.GetWindowBorderSize().GetWidth() + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, &grid);
    // The client width excludes border and scroll bar, so both are added to the columns' sum. The
    // minimum height is kept as it was.
    grid.SetMinSize(wxSize(others + least + sides, grid.GetMinSize().GetHeight()));
    grid.Thaw();
    grid.layoutHeaders();
}

// Widens column 1 to fit the longest name and never narrows it, as the search starts from the
// present width.
void MathManagerPanel::fitNameColumn(ulvo::gui::wx::AbstractModelGrid& grid)
{
    const ulvo::Model* model = grid.model();
    if (model == nullptr || grid.columnCount() <= 2)
        return;
    int widest = grid.viewCellRect(0, 1).GetWidth();
    const int limit = static_cast<int>(ulvo::gui::wx::ScaleForDpi(&grid, kNameColumnLimit));
    for (int row = 0; row < model->rowCount(ulvo::ModelIndex::invalid); ++row)
    {
        const ulvo::String name =
            model->text(model->index(row, 1, ulvo::ModelIndex::invalid), ulvo::RoleText);
        // The limit caps the names, not the present width, so a column already wider than the
        // limit keeps its width. With a limit of 360 and a present width of 120, names needing 216
        // and 516 give 360, and the column grows by 240.
        widest = std::max(widest, std::min(limit, grid.GetTextExtent(name).GetWidth() + 16));
    }
    const int grown = widest - grid.viewCellRect(0, 1).GetWidth();
    if (grown <= 0)
        return;
    {
        // The flag covers just this one width. The dialog is widened after it is released, and
        // stretchColumn() sets it again for itself.
        const ulvo::FlagScope setting(m_settingWidths);
        grid.setColWidth(1, static_cast<float>(widest));
    }
    // The minimum width grows by as much as the column, before the dialog is asked to widen, so
    // that column 2 need not pay for the longer names.
    grid.SetMinSize(wxSize(grid.GetMinSize().GetWidth() + grown, grid.GetMinSize().GetHeight()));
    if (m_dialog != nullptr && &grid == &channelGrid())
        m_dialog->widenForChannelColumns();
    stretchColumn(grid);
}

// Refits column 2 after a size change, leaving the other columns at their present widths,
// including those the user has dragged.
void MathManagerPanel::stretchColumn(ulvo::gui::wx::AbstractModelGrid& grid)
{
    const int count = grid.columnCount();
    if (count <= 2)
        return;
    int others = 0;
    for (int column = 0; column < count; ++column)
    {
        if (column != 2)
            others += grid.viewCellRect(0, column).GetWidth();
    }
    const int least = static_cast<int>(ulvo::gui::wx::ScaleForDpi(&grid, 80u));
    const ulvo::FlagScope setting(m_settingWidths);
    grid.Freeze();
    grid.setColWidth(2, static_cast<float>(std::max(least, grid.GetClientSize().GetWidth() - others)));
    grid.Thaw();
    grid.layoutHeaders();
}

// After the user drags a column, the last column takes up the difference, not column 2 as in
// stretchColumn(). Dragging the last column itself changes nothing else, and a grid with one
// column or none returns here too.
void MathManagerPanel::onColumnResized(ulvo::gui::wx::AbstractModelGrid& grid, int column)
{
    const int last = grid.columnCount() - 1;
    if (m_settingWidths || column >= last || last < 0)
        return;
    int others = 0;
    for (int i = 0; i < last; ++i)
        others += grid.viewCellRect(0, i).GetWidth();
    // The last column may shrink to 32 scaled pixels, less than the 80 kept for column 2
    // elsewhere.
    const int least = static_cast<int>(ulvo::gui::wx::ScaleForDpi(&grid, 32u));
    const ulvo::FlagScope setting(m_settingWidths);
    grid.Freeze();
    grid.setColWidth(last, static_cast<float>(std::max(least, grid.GetClientSize().GetWidth() - others)));
    grid.Thaw();
    grid.layoutHeaders();
}

// Fits both grids, the lookup tables included. Both measure column 1 by the same sample text, so
// the name columns start out alike if the grids use the same font.
void MathManagerPanel::fitChannelColumns()
{
    fitColumns(m_channelEditor, ulvo::translate(L"Channel Name"));
    fitLookupTableColumns();
}

void MathManagerPanel::fitLookupTableColumns()
{
    fitColumns(m_lookupTableEditor, ulvo::translate(L"Channel Name"));
}

void MathManagerPanel::stretchScriptColumn()
{
    stretchColumn(channelGrid());
}

void MathManagerPanel::stretchLookupTableColumn()
{
    stretchColumn(lookupTableGrid());
}

void MathManagerPanel::fitNameColumns()
{
    fitNameColumn(channelGrid());
    fitNameColumn(lookupTableGrid());
}

void MathManagerPanel::loadColumnWidths()
{
    // Restored widths must not look like a user's drag, or onColumnResized() would overwrite the
    // last column's width while the others are being loaded.
    const ulvo::FlagScope setting(m_settingWidths);
    ulvo::loadSettingsProperties(
        {ulvo::gui::wx::GridColumnsSetting(channelGrid(), L"MathManagerPanel/scriptgrid/cols"),
         ulvo::gui::wx::GridColumnsSetting(lookupTableGrid(), L"MathManagerPanel/lutgrid/cols")});
}

// The two keys must stay the same as in loadColumnWidths(), or saved widths are no longer found.
void MathManagerPanel::saveColumnWidths()
{
    ulvo::saveSettingsProperties(
        {ulvo::gui::wx::GridColumnsSetting(channelGrid(), L"MathManagerPanel/scriptgrid/cols"),
         ulvo::gui::wx::GridColumnsSetting(lookupTableGrid(), L"MathManagerPanel/lutgrid/cols")});
}
