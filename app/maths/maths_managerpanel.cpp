// Construction, the group tree, and the undo snapshots of the maths manager.
#include "maths_managerpanel.h"

#include "maths_mathstext.h"

#include "maths_matheditor.h"
#include "project_appproject.h"
#include "project_mainframeservices.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_bitmapgridcellrenderer.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_splitter.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_gui_wx_treegrid.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <map>
#include <string_view>

namespace
{

// Add and Remove run the panel's own commands.
class PanelModelEditor : public ulvo::gui::wx::GenericModelEditor
{
};

// Flags the project through the main frame; without a frame nothing is flagged.
void setModified()
{
    if (AppMainFrameServices* frame = AppMainFrameServices::instance())
        frame->setModified(true);
}

} // namespace

// The channel columns are fitted while the empty models from buildControls are still bound.
// rebuildGroups then runs without a project and ends in showCurrentGroup, which unbinds the pages.
MathManagerPanel::MathManagerPanel(wxWindow* parent, MathManagerDialog* dialog)
    : ulvo::gui::wx::Panel(parent, wxTAB_TRAVERSAL), m_dialog(dialog)
{
    buildControls();
    fitChannelColumns();
    rebuildGroups();
    stretchScriptColumn();
}

// setProject(nullptr) disconnects from the project and drops the groups, but its rebuild hands
// m_groupsModel to the tree again. The tree and the grids are child windows that outlive this
// class's members, so their models are taken away here at the end.
MathManagerPanel::~MathManagerPanel()
{
    if (ryn::MathEditor* editor = m_createEditor.get())
        editor->Destroy();
    setProject(nullptr);
    m_channelEditor.setModel(nullptr);
    m_lookupTableEditor.setModel(nullptr);
    m_groupsTree->setModel(nullptr);
}

// The pages are built before the signals are connected, since buildChannelPage creates the import
// and export buttons used below. Both editors start on empty models until a group is shown.
void MathManagerPanel::buildControls()
{
    using ulvo::gui::wx::ScaleForDpi;
    m_splitter = new ulvo::gui::wx::Splitter(this);
    m_groupsTree = new ulvo::gui::wx::TreeGrid(m_splitter);
    m_groupsTree->setSelectionMode(1);
    m_groupsTree->setCellRenderer(ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(
        new ulvo::gui::wx::BitmapGridCellRenderer(ulvo::gui::wx::modelIconProvider, 16)));
    m_notebook = new ulvo::gui::wx::TabControl(m_splitter, ulvo::gui::wx::TabControl::MinimalTabBar);
    m_notebook->addPage(buildChannelPage(m_notebook->pagePanel()),
                        ulvo::gui::wx::PageInfo{ulvo::translate(L"Maths Channels")});
    m_notebook->addPage(buildLookupTablePage(m_notebook->pagePanel()),
                        ulvo::gui::wx::PageInfo{ulvo::translate(L"Lookup Tables")});
    m_notebook->selectIndex(0);
    m_splitter->split(m_groupsTree, m_notebook, true);
    const int first = static_cast<int>(ScaleForDpi(this, 140u));
    m_splitter->setPaneSizes(first, -1);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_splitter, 1, wxEXPAND);
    SetSizer(sizer);

    // A selection change is what moves the pages to another group; the handler asks currentGroup
    // for it and needs nothing from the signal.
    m_groupsTree->selectionChanged.connect(this, [this](ulvo::ModelSelection&) { showCurrentGroup(); });
    m_importButton->clicked.connect(this, [this] { onImport(); });
    m_exportButton->clicked.connect(this, [this] { onExport(); });
    connectGrid(channelGrid(), true);
    connectGrid(lookupTableGrid(), false);
    m_channelEditor.setModel(&m_emptyChannels);
    m_lookupTableEditor.setModel(&m_emptyLookupTables);
}

namespace
{

// Without the program's pictures (window tests) the button shows no image.
ulvo::gui::wx::Button* iconButton(wxWindow* page, const char* name)
{
    ulvo::gui::wx::Icon icon = ulvo::gui::wx::FindPngIcon(std::string(name));
    // An icon can be found and still yield no usable bitmap. It is then treated as missing, so the
    // button falls back to the text label.
    if (!icon.isEmpty() && !icon.getBitmap(page).IsOk())
        icon = ulvo::gui::wx::Icon();
    if (icon.isEmpty())
        return new ulvo::gui::wx::Button(page, ulvo::translate(L"&Edit"));
    return new ulvo::gui::wx::Button(page, icon, ulvo::String());
}

// Gives both pages the same grid behaviour. The returned sizer is not yet part of the page; the
// caller adds it to the page's own layout.
wxSizer* buildEditor(ulvo::gui::wx::GenericModelEditor& editor, wxWindow* page)
{
    using Editor = ulvo::gui::wx::GenericModelEditor;
    wxSizer* sizer = editor.create(page, Editor::kPlainGrid | Editor::kAddButton | Editor::kRemoveButton |
                                             Editor::kHeader | Editor::kSorted | Editor::kNoMoves |
                                             Editor::kRemoveThroughModel | Editor::kAddThroughModel);
    editor.grid()->setSelectionUnit(0);
    editor.grid()->setSelectionMode(4);
    return sizer;
}

} // namespace

wxWindow* MathManagerPanel::buildChannelPage(wxWindow* parent)
{
    auto* page = new ulvo::gui::wx::Panel(parent, wxTAB_TRAVERSAL);
    wxSizer* editor = buildEditor(m_channelEditor, page);
    auto* edit = iconButton(page, "formula.png");
    m_importButton = new ulvo::gui::wx::Button(page, ulvo::translate(L"Import..."));
    m_exportButton = new ulvo::gui::wx::Button(page, ulvo::translate(L"Export..."));
    const int gap = ulvo::gui::wx::StandardSpacing();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(edit, 0, wxRIGHT, gap);
    buttons->AddStretchSpacer();
    buttons->Add(m_importButton, 0, wxRIGHT, gap);
    buttons->Add(m_exportButton, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(editor, 1, wxEXPAND | wxALL, gap);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    page->SetSizer(column);
    // The connections that have the button itself as receiver are removed first, so that a click
    // runs the panel's command and not those handlers as well. The same is done for the lookup
    // tables.
    m_channelEditor.addButton()->clicked.disconnectReceiver(m_channelEditor.addButton());
    m_channelEditor.removeButton()->clicked.disconnectReceiver(m_channelEditor.removeButton());
    m_channelEditor.addButton()->clicked.connect(this, [this] { createChannel(); });
    m_channelEditor.removeButton()->clicked.connect(this, [this] { deleteSelectedChannels(); });
    edit->clicked.connect(this, [this] { editSelectedChannel(); });
    return page;
}

// Same arrangement as the channel page, but without import and export.
wxWindow* MathManagerPanel::buildLookupTablePage(wxWindow* parent)
{
    auto* page = new ulvo::gui::wx::Panel(parent, wxTAB_TRAVERSAL);
    wxSizer* editor = buildEditor(m_lookupTableEditor, page);
    auto* edit = iconButton(page, "table-grid.png");
    const int gap = ulvo::gui::wx::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(editor, 1, wxEXPAND | wxALL, gap);
    column->Add(edit, 0, wxLEFT | wxRIGHT | wxBOTTOM, gap);
    page->SetSizer(column);
    m_lookupTableEditor.addButton()->clicked.disconnectReceiver(m_lookupTableEditor.addButton());
    m_lookupTableEditor.removeButton()->clicked.disconnectReceiver(m_lookupTableEditor.removeButton());
    m_lookupTableEditor.addButton()->clicked.connect(this, [this] { createLookupTable(); });
    m_lookupTableEditor.removeButton()->clicked.connect(this, [this] { deleteSelectedLookupTables(); });
    edit->clicked.connect(this, [this] { onEditLookupTable(); });
    return page;
}

// Moves the panel to another project, or to none with null. The old project's signals are cut
// before m_project changes, while the pointer to it is still at hand.
void MathManagerPanel::setProject(AppProject* project)
{
    if (m_project)
    {
        m_project->logLoaded.disconnectReceiver(&m_projectReceiver);
        m_project->logClosed.disconnectReceiver(&m_projectReceiver);
    }
    refreshChannels();
    m_project = project;
    // The pages hold plain pointers to the row models of the shown group, and rebuildGroups drops
    // the groups that own those models, so the pages let go first.
    unbindPages();
    if (m_project)
    {
        m_project->logClosed.connect(&m_projectReceiver,
                                     [this](ryn::LogFile* file) { onLogFileClosed(file); });
        m_project->logLoaded.connect(&m_projectReceiver,
                                     [this](bool success, ulvo::String text, ryn::LogFilePtr file)
                                     { onLogFileOpened(success, text, file); });
    }
    rebuildGroups();
    // The undo history belongs to one project and starts afresh. The first snapshot records the
    // state just opened; it must follow rebuildGroups, because snapshotText finds the local
    // libraries through the tree nodes.
    m_snapshots.clear();
    m_snapshotChars = 0;
    m_snapshotPosition = 0;
    if (m_project)
        saveSnapshot();
}

// Rebuilds the tree from the project: the global library, then the File Local folder with one
// child per log that has a local library. The tree is detached while its nodes are replaced, and
// the two node pointers are reset because clearing the model makes them stale. The selection
// returns to the global group. Without a project the tree stays empty.
void MathManagerPanel::rebuildGroups()
{
    m_groupsTree->setModel(nullptr);
    m_groupsModel.clear();
    m_globalNode = nullptr;
    m_fileLocalNode = nullptr;
    if (m_project)
    {
        ryn::LogFileModel& files = m_project->logFileModel();
        m_globalNode = m_groupsModel.append(MathManagerGroup(
            MathManagerGroup::kGlobal, ulvo::translate(L"Project Global"), &files.getGlobalLibrary()));
        m_fileLocalNode = m_groupsModel.append(
            MathManagerGroup(MathManagerGroup::kFileLocalFolder, ulvo::translate(L"File Local"), nullptr));
        const auto count = static_cast<unsigned>(m_project->logFileModelCount());
        for (unsigned i = 0; i < count; ++i)
        {
            const ryn::MathLibrary* library = files.getLocalLibrary(i);
            if (!library)
                continue;
            // The owning log file is kept in the node because onLogFileClosed finds the node by
            // it.
            m_groupsModel.append(MathManagerGroup(MathManagerGroup::kFileLocal, m_project->logFileName(i),
                                                  library,
                                                  ryn::LogFilePtr(files.findLocalLibraryOwner(library))),
                                 m_fileLocalNode);
        }
        m_fileLocalNode->expanded = true;
    }
    m_groupsTree->setModel(&m_groupsModel);
    m_groupsTree->expandAll(true);
    if (m_globalNode)
        selectGroup(m_globalNode);
    // Called explicitly so that the pages are also brought up to date when there is no project and
    // nothing was selected.
    showCurrentGroup();
}

void MathManagerPanel::selectGroup(const MathManagerGroupNode* node)
{
    const ulvo::ModelIndex index = m_groupsModel.indexOf(node);
    m_groupsTree->setRootSelection(ulvo::ModelSelection(index));
}

// A row index may come with a negative column; it is moved to column 0, the one column the tree
// has, before the node is looked up.
MathManagerGroupNode* MathManagerPanel::groupNodeAt(const ulvo::ModelIndex& index) const
{
    ulvo::ModelIndex row = index;
    if (row.isValid() && row.column() < 0)
        row.setColumn(0);
    return m_groupsModel.nodeOf(row);
}

// During a drag the source group counts as current, whatever the tree selection has moved to. Null
// means that no group is selected.
MathManagerGroup* MathManagerPanel::currentGroup() const
{
    const ulvo::ModelIndex index =
        m_dragSourceGroup.isValid() ? m_dragSourceGroup : m_groupsTree->rootSelection().first();
    MathManagerGroupNode* node = groupNodeAt(index);
    return node ? &node->value : nullptr;
}

const ryn::MathLibrary* MathManagerPanel::currentLibrary() const
{
    const MathManagerGroup* group = currentGroup();
    return group ? group->library : nullptr;
}

// Takes the model, the renderer and the editor factory off both pages, since all three are tied to
// the row models of the group shown before.
void MathManagerPanel::unbindPages()
{
    m_channelEditor.setModel(nullptr);
    m_channelEditor.resetCellRenderer();
    channelGrid().setEditorFactory(nullptr);
    m_lookupTableEditor.setModel(nullptr);
    m_lookupTableEditor.resetCellRenderer();
    lookupTableGrid().setEditorFactory(nullptr);
}

// Binds both pages to the current group, refilling its rows from the library each time, so calling
// it again also refreshes the display. While a drag is under way it does nothing, and the pages
// stay on the source group. Without a current group the pages are left unbound.
void MathManagerPanel::showCurrentGroup()
{
    if (m_dragSourceGroup.isValid())
        return;
    unbindPages();
    MathManagerGroup* group = currentGroup();
    if (!group)
        return;
    // The File Local folder has no library, so its row models stay empty and the pages show no
    // rows.
    if (group->library)
        fillGroup(*group, *group->library);
    m_channelEditor.setModel(group->channels.get());
    m_channelEditor.setCellRenderer(makeRowRenderer(*group->channels));
    channelGrid().setEditorFactory(group->channels.get());
    m_lookupTableEditor.setModel(group->lookupTables.get());
    m_lookupTableEditor.setCellRenderer(makeRowRenderer(*group->lookupTables));
    lookupTableGrid().setEditorFactory(group->lookupTables.get());
    // Groups without a log file are always enabled; a log's own library can be used only if that
    // log permits maths.
    m_notebook->Enable(!group->logFile || group->logFile->isMathsPermitted());
    fitNameColumns();
}

// The channel rows receive clones of the definitions, so changing a row does not touch the
// library. Old rows are cleared first, which keeps a repeated call from doubling them. A
// default-constructed group has no row models and is skipped.
void MathManagerPanel::fillGroup(MathManagerGroup& group, const ryn::MathLibrary& library)
{
    if (!group.channels)
        return;
    group.channels->clear();
    group.lookupTables->clear();
    for (const ryn::LogChannelInfoPtr& definition : library.channels())
        group.channels->append(
            MathMgrChannelPtr(new MathMgrChannel(ryn::LogChannelInfo::clone(*definition), this)));
    for (const ryn::MathFunction& function : library.functions())
        group.lookupTables->append(MathMgrLookupTablePtr(new MathMgrLookupTable(function, this)));
}

// A log whose library is already in the tree needs no rebuild. Otherwise the tree is rebuilt
// before the snapshot is taken, so that the snapshot includes the new local library.
void MathManagerPanel::onLogFileOpened(bool success, const ulvo::String&, const ryn::LogFilePtr& file)
{
    if (!success || !m_project || !m_fileLocalNode || !file)
        return;
    const ryn::MathLibrary* library = &file->getLocalMaths();
    if (nodeOfLibrary(library))
        return;
    rebuildGroups();
    saveSnapshot();
}

void MathManagerPanel::onLogFileClosed(ryn::LogFile* file)
{
    if (!m_project || !m_fileLocalNode)
        return;
    for (int i = 0; i < m_fileLocalNode->childCount(); ++i)
    {
        MathManagerGroupNode* child = m_fileLocalNode->child(i);
        if (child->value.logFile.get() != file)
            continue;
        // Has to be determined before the node is removed, as the comparison uses its address. If
        // the closed log was on display, the global group takes its place.
        const bool shown = currentGroup() == &child->value;
        m_groupsModel.removeNode(child);
        m_groupsModel.notifyAllChanged();
        if (shown)
        {
            selectGroup(m_globalNode);
            showCurrentGroup();
        }
        return;
    }
}

// Compares libraries by address, not by content or UUID. Null never matches, although the folder
// node itself has a null library.
MathManagerGroupNode* MathManagerPanel::nodeOfLibrary(const ryn::MathLibrary* library) const
{
    if (!library)
        return nullptr;
    if (m_globalNode && m_globalNode->value.library == library)
        return m_globalNode;
    if (!m_fileLocalNode)
        return nullptr;
    for (int i = 0; i < m_fileLocalNode->childCount(); ++i)
    {
        if (m_fileLocalNode->child(i)->value.library == library)
            return m_fileLocalNode->child(i);
    }
    return nullptr;
}

// Gives null both for an unknown UUID and for that of the global library, so a caller can treat
// any result as a log's own library.
const ryn::MathLibrary* MathManagerPanel::findLocalLibrary(const ulvo::Uuid& uuid) const
{
    if (!m_project)
        return nullptr;
    const ryn::MathLibrary* found = m_project->logFileModel().findLibrary(uuid);
    return isGlobal(found) ? nullptr : found;
}

bool MathManagerPanel::isGlobal(const ryn::MathLibrary* library) const
{
    return m_project && library == &m_project->logFileModel().getGlobalLibrary();
}

// To be called after a change has been made to a library: the snapshot records the state as it is
// now, not as it was before.
void MathManagerPanel::markModified()
{
    if (!m_project)
        return;
    setModified();
    saveSnapshot();
}

// m_snapshotPosition counts the snapshots up to and including the one shown, so the shown one has
// index position - 1. With 5 snapshots and position 3, the two redo entries are dropped, the new
// one is added, and size and position both become 4.
void MathManagerPanel::saveSnapshot()
{
    if (!m_project)
        return;
    Snapshot entry;
    snapshotText(entry.text);
    while (m_snapshots.size() > m_snapshotPosition)
    {
        // m_snapshotChars must stay the sum of all stored text sizes, so the size is subtracted
        // while the entry still exists.
        m_snapshotChars -= m_snapshots.back().text.size();
        m_snapshots.pop_back();
    }
    m_snapshotChars += entry.text.size();
    m_snapshots.push_back(std::move(entry));
    trimSnapshots();
    m_snapshotPosition = m_snapshots.size();
}

// Drops the oldest entries until both the count and the total size are within their limits. The
// position is not adjusted here; saveSnapshot sets it afterwards.
void MathManagerPanel::trimSnapshots()
{
    // The newest snapshot always stays, however large.
    while (m_snapshots.size() > 1 &&
           (m_snapshots.size() > kMaxSnapshots || m_snapshotChars > kMaxSnapshotChars))
    {
        m_snapshotChars -= m_snapshots.front().text.size();
        m_snapshots.pop_front();
    }
}

// Writes the global library and then each local one, marked with its UUID, into a single XML text.
// Without a project the text is left empty.
void MathManagerPanel::snapshotText(ulvo::String& text) const
{
    text.clear();
    if (!m_project)
        return;
    ulvo::ArchiveXml archive(ulvo::Archive::kSaving);
    {
        // The guards leave their child element at the end of their scope, so the nested blocks
        // shape the XML: global is left before local is entered, which makes them siblings, and
        // each lib is left before the next begins.
        ulvo::Archive::LeaveChildGuard maths(archive);
        archive.enterChild(L"maths");
        {
            ulvo::Archive::LeaveChildGuard global(archive);
            archive.enterChild(L"global");
            m_project->logFileModel().getGlobalLibrary().serialize(archive);
        }
        ulvo::Archive::LeaveChildGuard local(archive);
        archive.enterChild(L"local");
        for (int i = 0; m_fileLocalNode && i < m_fileLocalNode->childCount(); ++i)
        {
            const ryn::MathLibrary* library = m_fileLocalNode->child(i)->value.library;
            if (!library)
                continue;
            ulvo::Archive::LeaveChildGuard lib(archive);
            archive.enterChild(L"lib");
            // The UUID is written before the library's content. librarySegments recognises a lib
            // element by this attribute directly after the tag name, and restoreSnapshot uses it
            // to find the target library.
            ulvo::String uuid = ulvo::uuidToString(library->identifier());
            archive.namedValue(L"uuid", uuid);
            // Saving only reads the library.
            const_cast<ryn::MathLibrary*>(library)->serialize(archive);
        }
    }
    archive.toString(text, false);
}

namespace
{

// Each library's text in a snapshot, from its opening tag to its closing one, by its opening
// tag; found in one pass.
std::map<std::wstring_view, std::wstring_view> librarySegments(const ulvo::String& text)
{
    // Keys and values are views into the given text and copy nothing, so the text must outlive the
    // returned map.
    const std::wstring_view all(text.wc_str(), text.length());
    std::map<std::wstring_view, std::wstring_view> segments;
    // Stores one segment and returns the position just behind its closing tag, or npos without
    // storing anything if that tag is not found.
    const auto add = [&](std::size_t start, std::wstring_view closing, std::size_t openingEnd)
    {
        const std::size_t end = all.find(closing, openingEnd);
        if (end == std::wstring_view::npos)
            return std::wstring_view::npos;
        segments[all.substr(start, openingEnd - start)] = all.substr(start, end - start);
        return end + closing.size();
    };
    // The key for the global library is just the first 7 characters of its opening tag, the same
    // string that restoreSnapshot looks up.
    std::size_t at = all.find(L"<global");
    if (at != std::wstring_view::npos)
        at = add(at, L"</global>", at + 7);
    constexpr std::wstring_view lib = L"<lib uuid=\"";
    // The search goes on behind the global library, or from the start if that was not found. A lib
    // key ends with the quote that closes its UUID. A missing quote or closing tag ends the scan,
    // and libraries not recorded by then count as changed.
    for (at = at == std::wstring_view::npos ? 0 : at; (at = all.find(lib, at)) != std::wstring_view::npos;)
    {
        const std::size_t quote = all.find(L'"', at + lib.size());
        if (quote == std::wstring_view::npos ||
            (at = add(at, L"</lib>", quote + 1)) == std::wstring_view::npos)
            break;
    }
    return segments;
}

} // namespace

// Puts the libraries back to the state in text. shown is the text of the state now in place and
// serves to skip libraries that do not differ; with null, each library read is replaced. A project
// is needed: undo and redo do not get here without one, as the history is then empty.
void MathManagerPanel::restoreSnapshot(const ulvo::String& text, const ulvo::String* shown)
{
    try
    {
        // Every library is read before any is replaced, so a bad snapshot changes nothing.
        ulvo::ArchiveXml archive(ulvo::Archive::kLoading);
        parseMathsText(archive, text);
        std::unique_ptr<ryn::MathLibrary> global;
        std::vector<std::pair<const ryn::MathLibrary*, ryn::MathLibrary>> locals;
        {
            ulvo::Archive::LeaveChildGuard maths(archive);
            if (!archive.enterChild(L"maths"))
                return;
            {
                ulvo::Archive::LeaveChildGuard leave(archive);
                if (archive.enterChild(L"global"))
                {
                    global = std::make_unique<ryn::MathLibrary>();
                    global->serialize(archive);
                }
            }
            ulvo::Archive::LeaveChildGuard leave(archive);
            if (archive.enterChild(L"local"))
            {
                for (ulvo::Archive::ChildIterator lib(archive, L"lib"); lib.next();)
                {
                    std::string uuidText;
                    archive.namedValue(L"uuid", uuidText);
                    if (uuidText.empty())
                        continue;
                    // A snapshot may name a log that has since been closed. No library is found
                    // for it, and its part is passed over.
                    const ryn::MathLibrary* target = findLocalLibrary(ulvo::uuidFromString(uuidText));
                    if (!target)
                        continue;
                    locals.emplace_back(target, ryn::MathLibrary());
                    locals.back().second.serialize(archive);
                }
            }
        }
        // Replacing a library rebuilds the maths of every log it reaches: only changed ones go.
        const auto before =
            shown ? librarySegments(*shown) : std::map<std::wstring_view, std::wstring_view>();
        const auto after = librarySegments(text);
        // True only if both texts contain the library with identical content. One that is missing
        // from either counts as changed and is replaced.
        const auto same = [&](const std::wstring& opening)
        {
            const auto was = before.find(opening);
            const auto is = after.find(opening);
            return was != before.end() && is != after.end() && was->second == is->second;
        };
        if (global && !same(L"<global"))
            m_project->replaceMathLibrary(&m_project->logFileModel().getGlobalLibrary(), *global);
        for (const auto& [target, content] : locals)
        {
            // The key is built with the same uuidToString that wrote the snapshot, so its spelling
            // matches the text.
            if (!same(L"<lib uuid=\"" + ulvo::uuidToString(target->identifier()).ToStdWstring() + L"\""))
                m_project->replaceMathLibrary(target, content);
        }
    }
    catch (const ulvo::Exception& e)
    {
        // After a failure the pages are not refreshed and the project is not flagged as modified.
        ulvo::gui::wx::msgbox::AppWarningBox(ulvo::String(ulvo::translate(L"Error:\n")) + e.message(), wxOK,
                                             this);
        return;
    }
    showCurrentGroup();
    // Sets the flag alone. markModified would also save a snapshot, and that would drop the
    // entries redo needs.
    setModified();
}

// With 3 snapshots and position 3, the text at index 1 is restored and the position becomes 2. The
// text at index 2 stays in the list for redo.
void MathManagerPanel::undo()
{
    if (m_snapshotPosition == 0)
        return;
    // Taken before the position moves, since it is the state being left and the one the older text
    // is compared with.
    const ulvo::String& shown = m_snapshots[m_snapshotPosition - 1].text;
    --m_snapshotPosition;
    if (m_snapshotPosition >= 1)
        restoreSnapshot(m_snapshots[m_snapshotPosition - 1].text, &shown);
}

// The position is also the index of the next newer snapshot: with 3 snapshots and position 2, the
// text at index 2 is restored and the position becomes 3. When position equals the number of
// snapshots there is nothing to redo.
void MathManagerPanel::redo()
{
    if (m_snapshotPosition >= m_snapshots.size())
        return;
    restoreSnapshot(m_snapshots[m_snapshotPosition].text,
                    m_snapshotPosition >= 1 ? &m_snapshots[m_snapshotPosition - 1].text : nullptr);
    ++m_snapshotPosition;
}
