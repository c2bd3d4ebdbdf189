#pragma once
// The window in which the user edits one logger setup of either generation: the logger header
// and the page tree on the left, the selected page on the right, menus, tool bar and a status
// bar with the logging rate.
#include "setup_editorhost.h"
#include "setup_loggersetup.h"
#include "setup_setupfile.h"

#include "ulvo_commandhistory.h"
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_frame.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"
#include "ulvo_undohandler.h"

#include <cstdint>
#include <functional>
#include <memory>

class wxCloseEvent;
class wxUpdateUIEvent;

namespace ryn
{

class LogFile;
class LoggerSetupKps;
class LoggerSetupKvt;
class SetupPage;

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
    // access check then refused it; false after a reported failure.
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

    // kps::SetupUpdateListener
    void setupUpdateBegins() override;
    void setupUpdateEnds() override;
    // ulvo::UndoHandlerListener
    void onNotifyScopeBegin() override;
    void onNotifyScopeEnd() override;

private:
    SetupEditorHost* m_host;
    bool m_modified = false;
    bool m_logFileMode;
    bool m_pagesNeedRefresh = true;
    bool m_settingsLoaded = false;
    std::uint64_t m_savedRevision = 0;
    bool m_kpsUpdatePending = false;
    ulvo::GuardedPtr<LoggerSetup> m_setup;
    std::unique_ptr<LoggerSetup> m_ownedSetup;
    ulvo::String m_path;
    SetupSavedSignal m_setupSaved;
    std::unique_ptr<ulvo::CommandHistory> m_history;
};

// Runs a command body and shows any exception it throws in an error box; true when one was shown.
bool runCommandReportingErrors(const std::function<void()>& command);

} // namespace ryn
