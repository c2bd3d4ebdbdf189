#pragma once
// The working area of the maths manager: the tree of the project's maths libraries on the left,
// the current library's channels and lookup tables in two grids on the right. Every change is
// written into the library through the project, marks the project modified and takes a full
// snapshot of all maths libraries for undo. GUI thread only.
#include "maths_managergroup.h"

#include "log_channel.h"

#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_gui_wx_panel.h"

#include <wx/weakref.h>

#include <deque>
#include <memory>
#include <vector>

class AppProject;
class DragFrame;
class MathLutEditorDialog;
class MathManagerDialog;

namespace ryn
{
class MathEditor;
class MathInfoProvider;
} // namespace ryn

namespace ulvo::gui::wx
{
class AbstractModelGrid;
class Button;
class GridCellEvent;
class Splitter;
class TabControl;
class TreeGrid;
} // namespace ulvo::gui::wx

class MathManagerPanel : public ulvo::gui::wx::Panel,
                         public ulvo::gui::wx::IDragHandler,
                         public ulvo::gui::wx::IDragSource
{
public:
    // The history keeps at most this many steps and this much snapshot text; the oldest go.
    static constexpr std::size_t kMaxSnapshots = 256;
    static constexpr std::size_t kMaxSnapshotChars = std::size_t(256) * 1024 * 1024 / sizeof(wchar_t);
    // Clipboard text longer than this is refused before it is parsed.
    static constexpr std::size_t kMaxClipboardChars = std::size_t(64) * 1024 * 1024 / sizeof(wchar_t);

    explicit MathManagerPanel(wxWindow* parent, MathManagerDialog* dialog = nullptr);
    ~MathManagerPanel() override;

    virtual void undo();
    virtual void redo();
    virtual void cut();
    virtual void copy();
    virtual void paste();
    virtual bool deleteSelected();
    virtual void selectAll();
    virtual void selectNone();
    virtual bool canCut() const { return false; }
    virtual bool canCopy() const { return true; }
    virtual bool canPaste() const { return true; }
    virtual bool canDelete() const { return focusInChannelGrid(); }
    virtual bool canSelectAll() const { return focusInChannelGrid(); }
    virtual bool canSelectNone() const { return focusInChannelGrid(); }
    virtual void setProject(AppProject* project);

    AppProject* project() const { return m_project; }

    // Groups and undo.
    void rebuildGroups();
    MathManagerGroup* currentGroup() const;
    const ryn::MathLibrary* currentLibrary() const;
    void showCurrentGroup();
    void fillGroup(MathManagerGroup& group, const ryn::MathLibrary& library);
    void onLogFileOpened(bool success, const ulvo::String& text, const ryn::LogFilePtr& file);
    void onLogFileClosed(ryn::LogFile* file);
    const ryn::MathLibrary* findLocalLibrary(const ulvo::Uuid& uuid) const;
    void markModified();
    void saveSnapshot();
    void snapshotText(ulvo::String& text) const;
    // `shown`, the snapshot of the state shown now, spares replacing libraries it holds unchanged.
    void restoreSnapshot(const ulvo::String& text, const ulvo::String* shown = nullptr);
    std::size_t snapshotCount() const { return m_snapshots.size(); }
    std::size_t snapshotPosition() const { return m_snapshotPosition; }

    // Commands of the pages.
    void createChannel();
    void applyNewChannel();
    void editSelectedChannel();
    void deleteSelectedChannels();
    void createLookupTable();
    void deleteSelectedLookupTables();
    void setChannelEnabled(MathMgrChannel& row, bool enabled);
    void setLookupTableEnabled(MathMgrLookupTable& row, bool enabled);
    void storeChannel(const ryn::LogChannelInfoPtr& definition);
    void storeLookupTable(const ryn::MathFunction& function);
    void lookupTableEdited(const ryn::MathFunction& function, const ulvo::Uuid& libraryUuid);
    void refreshChannels();
    void refreshLookupTables();
    ulvo::String nextChannelName() const;
    void syncChannelUnits(const ryn::LogChannelPtr& channel);
    void syncLogFileUnits(ryn::LogFile* file);
    void fitChannelColumns();
    void fitLookupTableColumns();
    void stretchScriptColumn();
    // The names shown fit their columns, as far as a limit allows.
    void fitNameColumns();
    void stretchLookupTableColumn();
    void loadColumnWidths();
    void saveColumnWidths();

    // Import and export.
    void onExport();
    void onImport();

    // Clipboard and drag.
    ulvo::String channelsToText(const MathMgrChannelModel& rows, const ulvo::ModelSelection& selection) const;
    void pasteText(const ulvo::String& text, const ryn::MathLibrary* target);
    void removeChannels(const ryn::MathLibrary* library, const ulvo::ModelSelection& selection);
    void onChannelGridMouseDown(ulvo::gui::wx::GridCellEvent& event);
    void onChannelGridContextMenu();
    ulvo::ModelIndex groupIndexAt(const wxPoint& screen) const;
    void dragStarted(ulvo::gui::wx::DragInfo& info) override;
    void dragMoved(ulvo::gui::wx::DragInfo& info) override;
    bool drop(bool cancelled, ulvo::gui::wx::DragInfo& info) override;
    void finished(bool nothingDropped, ulvo::gui::wx::DragInfo& info) override;
    void dragDone(bool) override {}

    // Editors.
    MathMgrChannelPtr findChannelRow(const ryn::LogChannelPtr& channel);
    void editChannel(const ryn::LogChannelPtr& channel, wxWindow* parent);
    void openChannelEditor(MathMgrChannel& row, wxWindow* parent);
    void onEditLookupTable();
    void editLookupTable(const MathMgrLookupTablePtr& row, wxWindow* parent);
    void onLookupTableEdited(MathLutEditorDialog& dialog);

    MathManagerGroupModel& groupsModel() { return m_groupsModel; }
    ulvo::gui::wx::TreeGrid& groupsTree() { return *m_groupsTree; }
    MathManagerGroupNode* fileLocalNode() const { return m_fileLocalNode; }
    ulvo::gui::wx::AbstractModelGrid& channelGrid() const { return *m_channelEditor.grid(); }
    ulvo::gui::wx::AbstractModelGrid& lookupTableGrid() const { return *m_lookupTableEditor.grid(); }
    ulvo::gui::wx::GenericModelEditor& channelEditor() { return m_channelEditor; }
    ulvo::gui::wx::GenericModelEditor& lookupTableEditor() { return m_lookupTableEditor; }
    ulvo::gui::wx::TabControl& notebook() { return *m_notebook; }
    ulvo::gui::wx::Button& importButton() { return *m_importButton; }
    ulvo::gui::wx::Button& exportButton() { return *m_exportButton; }
    ryn::MathEditor* createEditor() const;
    // Selects the group's row in the tree and shows it.
    void selectGroup(const MathManagerGroupNode* node);

private:
    struct Snapshot
    {
        ulvo::String text;
    };

    void buildControls();
    wxWindow* buildChannelPage(wxWindow* parent);
    wxWindow* buildLookupTablePage(wxWindow* parent);
    void connectGrid(ulvo::gui::wx::AbstractModelGrid& grid, bool channels);
    void onGridKey(wxKeyEvent& event, bool channels);
    void onGridSelectionChanged(ulvo::gui::wx::AbstractModelGrid& grid);
    void onGridClicked(ulvo::gui::wx::GridCellEvent& event, bool channels);
    void onRowActivated(const ulvo::ModelIndex& index, bool channels);
    static wxWindow* editorParent(wxWindow* parent);
    void toggleRow(int row, bool channels);
    void fitColumns(ulvo::gui::wx::GenericModelEditor& editor, const ulvo::String& widest);
    void stretchColumn(ulvo::gui::wx::AbstractModelGrid& grid);
    // Widens the name column to the longest name shown, up to a limit; it never narrows.
    void fitNameColumn(ulvo::gui::wx::AbstractModelGrid& grid);
    void onColumnResized(ulvo::gui::wx::AbstractModelGrid& grid, int column);
    void unbindPages();
    // The model's rows of the grid's selection, whole rows, each once, in selection order.
    std::vector<int> selectedRows(ulvo::gui::wx::AbstractModelGrid& grid, int rowCount) const;
    ulvo::ModelIndex modelIndexOf(ulvo::gui::wx::AbstractModelGrid& grid,
                                  const ulvo::ModelIndex& shown) const;
    bool isGlobal(const ryn::MathLibrary* library) const;
    const ryn::MathLibrary* libraryHolding(const ulvo::Uuid& guid) const;
    void addChannelTo(const ryn::MathLibrary* library, const ryn::LogChannelInfoPtr& definition);
    void removeChannelFrom(const ryn::MathLibrary* library, const ulvo::Uuid& uuid);
    void trimSnapshots();
    bool focusInChannelGrid() const;
    ryn::MathInfoProvider* mathInfoFor(const ryn::MathLibrary* library) const;
    MathManagerGroupNode* nodeOfLibrary(const ryn::MathLibrary* library) const;
    MathManagerGroupNode* groupNodeAt(const ulvo::ModelIndex& index) const;
    wxBitmap dragImage() const;

    MathManagerDialog* m_dialog;
    MathMgrChannelModel m_emptyChannels;
    MathMgrLookupTableModel m_emptyLookupTables;
    MathManagerGroupModel m_groupsModel;
    AppProject* m_project = nullptr;
    ulvo::gui::wx::Splitter* m_splitter = nullptr;
    ulvo::gui::wx::TreeGrid* m_groupsTree = nullptr;
    ulvo::gui::wx::TabControl* m_notebook = nullptr;
    ulvo::gui::wx::GenericModelEditor m_channelEditor;
    ulvo::gui::wx::Button* m_importButton = nullptr;
    ulvo::gui::wx::Button* m_exportButton = nullptr;
    ulvo::gui::wx::GenericModelEditor m_lookupTableEditor;
    ulvo::GuardedPtr<ryn::MathEditor> m_createEditor;
    MathManagerGroupNode* m_globalNode = nullptr;
    MathManagerGroupNode* m_fileLocalNode = nullptr;
    std::deque<Snapshot> m_snapshots;
    std::size_t m_snapshotChars = 0;
    std::size_t m_snapshotPosition = 0;
    ulvo::ModelIndex m_dragSourceGroup;
    // Set while the panel sets widths itself: only a user's resize hands its change to the last
    // column.
    bool m_settingWidths = false;
    ulvo::ModelSelection m_dragSelection;
    wxWeakRef<DragFrame> m_dragImage;
    struct Receiver : ulvo::GuardedObject
    {
    } m_projectReceiver;
};
