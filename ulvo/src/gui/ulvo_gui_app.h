#pragma once
// The application object every window stands on: it hands work to the GUI thread, lets pop-ups
// filter every event first, publishes focus and activation changes, keeps the theme mode and the
// version that ran last, gives the keyboard back to the window a modal dialog opened from, and
// survives an exception escaping a handler.
#include "ulvo_guiqueue.h"
#include "ulvo_imageresources.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <wx/app.h>

#include <memory>
#include <vector>

class wxWindow;

namespace ulvo
{
class ISettings;
}

namespace ulvo::gui::wx
{

class ModalFocusReturn;

class App : public wxApp
{
public:
    // -1 lets the event go on, 0 has it ignored, 1 says it was processed.
    using EventFilter = int (*)(void* context, wxEvent& event);

    App();
    ~App() override;

    // Null before construction ends and once destruction begins.
    static App* current();
    // Throws InternalException "App pointer invalid" without an application.
    static App& require();

    static bool postToGuiThread(const Signal0& signal) { return GuiThreadQueue::post(signal); }
    static bool postToGuiThreadOnce(const Signal0& signal) { return GuiThreadQueue::postOnce(signal); }

    // The filter added last is asked first; adding one again moves it to the front.
    static void addEventFilter(void* context, EventFilter filter);
    static void removeEventFilter(void* context, EventFilter filter);

    // 0 light, 1 dark; nothing happens without an application. Dark asks GTK for the dark
    // variant, so it is set before the first window.
    static void setThemeMode(int mode);
    // Light without an application.
    static int themeMode();
    static int themeKind() { return themeMode(); }
    // In dark mode the themed border becomes a simple one.
    static long adjustBorderStyle(long style);
    static long adjustTextBorderStyle(long style);

    // Closes the top window without forcing it; when it closed, the program starts again once
    // the application is destroyed.
    void restartApplication();
    static bool restartRequested();
    // The own executable, then every argument the program was started with.
    std::vector<String> restartCommandLine() const;

    // Filled by the program at start-up.
    ImageResourceCatalogue& resources() { return *m_resources; }
    // Shared with the icons that process-wide caches keep beyond this application.
    std::shared_ptr<const ImageResourceCatalogue> sharedResources() const { return m_resources; }
    // The smallest variant of at least that key, else the largest; null when unknown.
    const ImageResource* findResource(const std::string& type, const std::string& name, int key) const;
    // The smallest variant.
    const ImageResource* findResource(const std::string& type, const std::string& name) const;

    const String& lastRunVersion() const { return m_lastRunVersion; }
    const String& currentVersion() const { return m_currentVersion; }

    // Services the program's own application class provides.
    virtual void beforeModalDialog() {}
    virtual ISettings* settings() { return nullptr; }
    // Throws Exception "Failed to generate temporary file name" unless overridden.
    virtual String makeTempFileName(const String& prefix);
    virtual void checkForUpdatesAuto() {}
    virtual void checkForUpdatesManual() {}
    virtual void checkForUpdatesTest() {}
    // The version record of this program and the one the registry remembers.
    virtual void readVersions();
    virtual void writeLastRunVersion();

    bool Initialize(int& argc, wxChar** argv) override;
    // Readies what the first window would otherwise wait for, once per process.
    bool OnInit() override;
    int FilterEvent(wxEvent& event) override;
    // Tells the colour system once, from the top window, that the system colours changed.
    void HandleEvent(wxEvtHandler* handler, wxEventFunction function, wxEvent& event) const override;
    // Logs and continues, so an exception escaping a handler loses no unsaved work; only
    // std::bad_alloc ends the loop.
    bool OnExceptionInMainLoop() override;
    int OnExit() override;

    Signal0 aboutToExit;
    // (window that lost focus, window that gained focus); either may be null.
    Signal<wxWindow*, wxWindow*> focusChanged;
    Signal<bool> activeChanged;

private:
    struct FilterEntry
    {
        void* context;
        EventFilter filter;
        bool operator==(const FilterEntry&) const = default;
    };

    void trackFocus(wxEvent& event);
    String versionKeyPath() const;
    void relaunchIfRequested() noexcept;

    // Compared, never dereferenced.
    wxWindow* m_currentFocus = nullptr;
    wxWindow* m_previousFocus = nullptr;
    std::vector<FilterEntry> m_filters;
    String m_lastRunVersion;
    String m_currentVersion;
    int m_themeMode = 0;
    std::shared_ptr<ImageResourceCatalogue> m_resources = std::make_shared<ImageResourceCatalogue>();
    std::unique_ptr<ModalFocusReturn> m_modalFocusReturn;
};

inline long adjustPanelStyle(long style)
{
    return App::adjustBorderStyle(style);
}

// Starts the program of the command line's first entry again with the rest as its arguments,
// detached and sharing no descriptors. Throws WinApiException "CreateProcess" on failure.
void relaunchProgram(const std::vector<String>& commandLine);

// Reports the exception being handled on the start-up path: to standard error and the log,
// until the program has its error box. std::bad_alloc and exceptions of unknown kinds are
// rethrown.
void showUnhandledExceptionBox();

// The program, its version and the system it runs on, as Info records of the program log.
void logStartupInfo();

} // namespace ulvo::gui::wx
