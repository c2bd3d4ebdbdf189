#pragma once
// The window in which the user edits one logger setup of either generation: the logger header
// and the page tree on the left, the selected page on the right, menus, tool bar and a status
// bar with the logging rate.
#include "setup_editorhost.h"
#include "setup_loggersetup.h"
#include "setup_pagetree.h"
#include "setup_setupfile.h"

#include "ulvo_commandhistory.h"
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_frame.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"
#include "ulvo_undohandler.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class wxBoxSizer;
class wxCloseEvent;
class wxMenuBar;
class wxPanel;
class wxUpdateUIEvent;

namespace ulvo::gui::wx
{
class Action;
class AuiToolBar;
class Label;
class MenuPopup;
class Panel;
class Splitter;
class AbstractTreeGrid;
} // namespace ulvo::gui::wx

namespace ryn
{

class LogFile;
class LoggerSetupKps;
class LoggerSetupKvt;
class SetupEditorStatusBar;
class SetupPage;

namespace NewSetupWizard
{
struct LoggerAccess;
}

class SetupEditor : public ulvo::gui::wx::Frame,
                    public kps::SetupUpdateListener,
                    public ulvo::UndoHandlerListener
{
public:
    // New path, previous path: emitted after every successful save.
    using SetupSavedSignal = ulvo::Signal<const ulvo::String&, const ulvo::String&>;

    // Loads the path when it is not empty; in log-file mode the path is a log file whose stored
    // setup is edited. The creator destroys an editor whose load failed.
    SetupEditor(wxWindow* parent, SetupEditorHost* host, const ulvo::String& path = ulvo::String(),
                bool logFileMode = false);
    ~SetupEditor() override;
    SetupEditor(const SetupEditor&) = delete;
    SetupEditor& operator=(const SetupEditor&) = delete;

    // Loading and replacing the setup. loadSetup is true once a setup was read, also when the
    // access check then refused it (the editor keeps what it showed); false after a reported
    // failure.
    bool loadSetup(const ulvo::String& path);
    bool openSetupDialog();
    bool showNewSetupWizard();
    // The editor owns the setup from now on; true when it was attached.
    bool setSetup(std::unique_ptr<LoggerSetup> setup);
    // Without taking ownership; null only detaches.
    bool attachSetup(LoggerSetup* setup);
    // The save question: true when the caller may discard the changes (also after saving them).
    // The main window asks it of every editor before it closes.
    bool askSaveChanges();

    // Saving and extracting; each reports its own failures.
    bool saveSetup();
    bool saveSetupAs();
    bool saveSetupTo(const ulvo::String& path);
    void extractSetup();
    // True when a failure was reported.
    bool extractSetupFromLog(LogFile& log);

    // Refills this editor's "Recent Setups" menu from the recent setup files.
    void updateRecentSetupMenu();

    // Services for pages and commands. Pages reach the setup only through kpsSetup and kvtSetup,
    // which are null when no setup of that kind is attached or it has died.
    LoggerSetupKps* kpsSetup() const;
    LoggerSetupKvt* kvtSetup() const;
    LoggerSetup* setup() const;
    // 33 for a schema-based setup, the logger type code of a KVT one, 0 without a setup.
    std::uint16_t loggerType() const;
    void setModified(bool modified);
    bool isModified() const { return m_modified; }
    bool isLogFileMode() const { return m_logFileMode; }
    // The file last loaded or saved.
    const ulvo::String& path() const { return m_path; }
    SetupEditorHost* host() const { return m_host; }
    void updateStatusText();
    void updateTitle();
    SetupPage* currentPage() const;
    void refreshPages();
    // The pages re-read the setup at the next update-interface pass.
    void requestRefresh() { m_pagesNeedRefresh = true; }
    void loadSettings();
    void saveSettings();
    void loadPageSettingsLater(SetupPage* page);
    ulvo::CommandHistory& commandHistory() { return *m_history; }
    SetupSavedSignal& setupSaved() { return m_setupSaved; }

    void undo();
    void redo();

    // The CAN database imports of a KVT setup; while an import dialog of the kind is open the
    // command brings it forward instead of asking for a file.
    void importDBC();
    void importCTS();
    // The A2L import of a KVT setup beside the editor, its port choice starting at the channel
    // (low byte the CAN port index, high byte 1 for the port's XCP/CCP bridge); the menu's
    // command names no port, and the dialog keeps its own first choice.
    void importA2L() { importA2LOn(0xFF); }
    void importA2LOn(std::uint16_t channel);

    // Audit and conversion of a schema-based setup; the converted copy opens in a new editor.
    void audit();
    void convertSetupToDescriptor();
    void loadDescriptorAndConvert(const ulvo::String& path, const ulvo::String& folder);
    void convertToDescriptor(std::unique_ptr<kps::SetupFile> descriptor);
    // Both read the connected logger's setup through the host and act when it answers.
    void convertSetupToLogger();
    void onLoggerSetupForConversion(std::unique_ptr<LoggerSetup> setup, const LoggerResult& result);
    void makeBaseSetup();
    void onBaseSetupFromLogger(std::unique_ptr<LoggerSetup> setup, const LoggerResult& result);

    // The logger's binary file of the setup, a copy for programming the connected logger and the
    // companion file editor; the editor's setup, path and modified flag stay as they were.
    void generateBinary();
    void exportBinary();
    void programSetup();
    void testSetup();
    // Binds the open test window, if any, to the setup.
    void bindTestWindow(LoggerSetup* setup);
    void storeForProgramming(const ulvo::String& path);
    void editBrindle();

    // The signal imports' shared steps. A live import dialog of the kind comes forward instead of
    // a second file dialog (true: the command stops there); the file dialog of a kind starts in
    // its own folder and remembers the one the user ended in (empty on Cancel). A kept dialog
    // destroys itself when it finishes.
    enum class ImportKind
    {
        A2L,
        CTS,
        DBC,
        // Into a CAN protocol of a schema-based setup, from its CAN page.
        SchemaDbc,
    };
    bool raiseImportDialog(ImportKind kind);
    ulvo::String askImportFile(ImportKind kind);
    void keepImportDialog(ImportKind kind, ulvo::gui::wx::Dialog* dialog);
    ulvo::gui::wx::Dialog* importDialog(ImportKind kind) const;
    // The current page reads the setup again, after an import changed it.
    void refreshCurrentPage();

    // The page tree and the page area.
    SetupTreeNode* addPageNode(SetupTreeNode* parent, const ulvo::String& title,
                               const ulvo::gui::wx::Icon& icon, SetupPageFactory factory);
    SetupPage* pageForNode(SetupTreeNode* node);
    SetupPage* showNodePage(SetupTreeNode* node);
    SetupPage* visiblePage() const;
    const std::vector<SetupPage*>& pages() const { return m_pages; }
    SetupTreeModel& treeModel() { return *m_treeModel; }
    ulvo::gui::wx::AbstractTreeGrid* treeGrid() const { return m_treeGrid; }
    wxPanel* pagePanel() const;
    ulvo::gui::wx::Label* headerLabel() const { return m_headerLabel; }
    SetupEditorStatusBar* statusBar() const { return m_statusBar; }
    ulvo::gui::wx::Splitter* splitter() const { return m_splitter; }

    // The actions by name ("saveSetup", "undo" ...); null for an unknown name.
    ulvo::gui::wx::Action* action(const std::string& name) const;
    ulvo::gui::wx::Action& recentAction(int index)
    {
        return *m_recentActions.at(static_cast<std::size_t>(index));
    }
    ulvo::gui::wx::MenuPopup* recentMenu() const { return m_recentMenu; }
    ulvo::gui::wx::AuiToolBar* toolBar() const { return m_toolBar; }

    // The status line's two texts.
    ulvo::String loggingRateText() const;
    ulvo::String setupErrorText() const;
    // The checks of a KVT setup on attaching it and before programming it; false when the setup
    // cannot go to its logger as it stands.
    bool runSetupChecks();
    // What keeps an RK3-family setup's binary file from holding its tables; empty when nothing.
    ulvo::String binaryTablesProblem();
    // False when the user cancelled after the warning about a low logging rate.
    bool confirmLowLoggingRate();

    // kps::SetupUpdateListener
    void setupUpdateBegins() override;
    void setupUpdateEnds() override;
    // ulvo::UndoHandlerListener
    void onNotifyScopeBegin() override;
    void onNotifyScopeEnd() override;

private:
    void buildWindows();
    void onClose(wxCloseEvent& event);
    void onUpdateUI(wxUpdateUIEvent& event);
    void onSelectionChanged(const ulvo::ModelSelection& selection);
    void onTreeContextMenu(const ulvo::ModelIndex& index);
    void handleKpsUpdate();

    // Loading and attaching.
    std::unique_ptr<LoggerSetup> loadKpsSetupFile(const ulvo::String& path);
    std::unique_ptr<LoggerSetup> loadKvtSetupFile(const ulvo::String& path);
    bool checkAccess(LoggerSetup& setup, const std::string& right);
    void rememberLastSetup();
    void detachCurrent();
    // The host's loggers, for the new-setup wizard.
    NewSetupWizard::LoggerAccess newSetupLoggers() const;

    // The page tree.
    SetupTreeNode* addKindNode(SetupTreeNode* parent, const wchar_t* title, const wchar_t* icon,
                               SetupPageKind kind, const SetupPageArgs& args = SetupPageArgs());
    ulvo::ModelIndex addKpsPages(LoggerSetupKps& setup);
    ulvo::ModelIndex addKvtTree(LoggerSetupKvt& setup);
    ulvo::ModelIndex addKvtPages(LoggerSetupKvt& setup);
    ulvo::ModelIndex addPx10Pages();
    void setupTreeRenderer(int reserve);
    void clearPageTree();

    // Actions, menus and tool bar.
    void createActions();
    void buildMenus();
    void clearMenus();
    void enableAction(const std::string& name, bool enabled);
    void onRecentSetup(int index);
    void onHexCanIds(bool checked);
    void onResetRk99Codes();
    void copy();
    void paste();

    // Rate checks of a KVT setup.
    bool showSetupCheckMessage(LoggerSetupKvt& setup);
    bool offerRateFix(LoggerSetupKvt& setup, bool* changed);

    bool writeSetup(const ulvo::String& path);
    // What the setup reported while its last save was built.
    std::vector<ulvo::String> saveNotices() const;
    void openExtractedSetup(std::unique_ptr<LoggerSetup> setup);

    SetupEditorHost* m_host;
    bool m_modified = false;
    bool m_logFileMode;
    bool m_pagesNeedRefresh = true;
    bool m_settingsLoaded = false;
    std::uint64_t m_savedRevision = 0;
    bool m_kpsUpdatePending = false;
    // Declared before the setup, which records its steps there, so that it outlives the setup.
    std::unique_ptr<ulvo::CommandHistory> m_history;
    ulvo::GuardedPtr<LoggerSetup> m_setup;
    // The setup whose update bracket the history's notify scope holds open.
    ulvo::GuardedPtr<LoggerSetup> m_updatingSetup;
    std::unique_ptr<LoggerSetup> m_ownedSetup;
    ulvo::String m_path;
    SetupSavedSignal m_setupSaved;
    std::unique_ptr<SetupTreeModel> m_treeModel;
    std::vector<SetupPage*> m_pages;

    ulvo::gui::wx::Panel* m_mainPanel = nullptr;
    ulvo::gui::wx::Splitter* m_splitter = nullptr;
    ulvo::gui::wx::Panel* m_treePanel = nullptr;
    ulvo::gui::wx::Panel* m_headerPanel = nullptr;
    ulvo::gui::wx::Label* m_headerLabel = nullptr;
    ulvo::gui::wx::AbstractTreeGrid* m_treeGrid = nullptr;
    ulvo::gui::wx::Panel* m_pagePanelWindow = nullptr;
    wxBoxSizer* m_pageSizer = nullptr;
    SetupEditorStatusBar* m_statusBar = nullptr;

    wxMenuBar* m_menuBar = nullptr;
    ulvo::gui::wx::MenuPopup* m_firstMenu = nullptr;
    ulvo::gui::wx::MenuPopup* m_recentMenu = nullptr;
    ulvo::gui::wx::MenuPopup* m_editMenu = nullptr;
    ulvo::gui::wx::MenuPopup* m_toolsMenu = nullptr;
    std::vector<ulvo::gui::wx::MenuPopup*> m_menus;
    ulvo::gui::wx::AuiToolBar* m_toolBar = nullptr;
    std::map<std::string, std::unique_ptr<ulvo::gui::wx::Action>> m_actions;
    std::array<std::unique_ptr<ulvo::gui::wx::Action>, 10> m_recentActions;
    std::array<ulvo::GuardedPtr<ulvo::gui::wx::Dialog>, 4> m_importDialogs;
    ulvo::GuardedPtr<ulvo::gui::wx::Dialog> m_testWindow;
};

// Runs a command body and shows any exception it throws in an error box; true when one was shown.
bool runCommandReportingErrors(const std::function<void()>& command);

} // namespace ryn
