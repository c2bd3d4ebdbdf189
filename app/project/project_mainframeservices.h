#pragma once
// What the project, its model, items and drop target ask of the main frame. The frame implements
// it and installs itself for its lifetime; without one every request is dropped (headless tests
// install a fake).
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <string>
#include <vector>

class AppProject;
class wxWindow;

class AppMainFrameServices
{
public:
    // The installed frame, or null.
    static AppMainFrameServices* instance();
    static void setInstance(AppMainFrameServices* services);
    // Emitted by the frame with each new project, and with none before the old one goes; views
    // follow it whichever frame is installed.
    static ulvo::Signal<AppProject*>& projectChanged();

    // Null without a project.
    virtual AppProject* currentProject() { return nullptr; }
    // +1 or -1 on the count under which modification requests are ignored; answers the count.
    virtual int suppressModified(bool) { return 0; }
    // Asks for log files and adds them to the project, the file dialog over `parent`.
    virtual void openLogFilesInto(wxWindow* parent) {}
    // The notes of the main layer's log.
    virtual void showMainLayerNotes() {}
    // Runs the frame's command that the program log names so ("onConfigDistanceChannel").
    virtual void runCommand(const std::string& loggedName) {}

    virtual wxWindow* frameWindow() = 0;
    // The window of the current work page, or null.
    virtual wxWindow* currentWorkPageWindow() = 0;
    virtual void setModified(bool modified) = 0;
    virtual void forceModified() = 0;
    // A change the user asked for, such as a log opened: marked also while what a load does by
    // itself is held back; only a suspension keeps it unmarked.
    virtual void markRequestedChange() { setModified(true); }
    virtual void postLogHintUpdate() = 0;
    virtual void updateLogCommands() = 0;
    virtual void updateToggles() = 0;
    virtual void setStatusText(const ulvo::String& text) = 0;
    // Nesting depth of the frame's window procedure: drops wait while a modal loop runs in it.
    virtual int windowProcDepth() = 0;
    virtual void loadDroppedLogFile(const ulvo::String& path) = 0;
    // Several logs at once, as a command line names them: one question for them all.
    virtual void loadDroppedLogFiles(const std::vector<ulvo::String>& paths)
    {
        for (const ulvo::String& path : paths)
            loadDroppedLogFile(path);
    }
    virtual void loadLoggerSetupF(const ulvo::String& path) = 0;
    // A downloaded log: into the current project, replacing the open logs, or as the user
    // chooses from every way of opening it.
    virtual bool openLogFile(const ulvo::String&) { return false; }
    virtual bool openLogFileReplace(const ulvo::String&) { return false; }
    virtual void openLogFileAsked(const ulvo::String&) {}
    virtual void openSetupDescriptor(const ulvo::String& path) = 0;
    virtual void loadProjectFile(const ulvo::String& path, bool withLogs, bool layoutOnly) = 0;
    // True when the file is an ECU definition whose installation was queued.
    virtual bool openZorAzainitionFile(const ulvo::String& path) = 0;

protected:
    ~AppMainFrameServices() = default;
};

// Installs `services` for the scope, putting back what was there.
class ScopedMainFrameServices
{
public:
    explicit ScopedMainFrameServices(AppMainFrameServices* services)
        : m_previous(AppMainFrameServices::instance())
    {
        AppMainFrameServices::setInstance(services);
    }
    ~ScopedMainFrameServices() { AppMainFrameServices::setInstance(m_previous); }
    ScopedMainFrameServices(const ScopedMainFrameServices&) = delete;
    ScopedMainFrameServices& operator=(const ScopedMainFrameServices&) = delete;

private:
    AppMainFrameServices* m_previous;
};
