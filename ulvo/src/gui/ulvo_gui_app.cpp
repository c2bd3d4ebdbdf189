/*
 * Carries the GUI application from start to exit, with an optional relaunch at the very end. The
 * constructor registers the single current instance, which the static functions reach through
 * current() or require(). Each event passes the registered filters in FilterEvent before its
 * handlers run through HandleEvent, and both emit application-wide signals on the way. Exceptions
 * that escape in the main loop are logged there, while showUnhandledExceptionBox also asks the
 * user. OnExit empties the shared caches; the destructor then stores the version and, if a restart
 * was granted, starts the successor.
 */
#include "ulvo_gui_app.h"

#include "ulvo_colourgroups.h"
#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_focusreturn.h"
#include "ulvo_gui_wx_framesync.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_pixelpool.h"
#include "ulvo_gui_wx_textcache.h"
#include "ulvo_logging.h"
#include "ulvo_process.h"
#include "ulvo_registrykey.h"
#include "ulvo_stringarg.h"
#include "ulvo_tempfile.h"
#include "ulvo_versioninfo.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <typeinfo>

#include <gtk/gtk.h>
#include <sys/utsname.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace ulvo::gui::wx
{

namespace
{

// This mask is exactly kThemedBorder and kExplicitBorders together: 0x10000000 | 0x0F200000 =
// 0x1F200000. kSimpleBorder lies within the explicit bits, so a style that was adjusted once is
// left alone the next time.
constexpr long kBorderMask = 0x1F200000;
constexpr long kThemedBorder = 0x10000000;
constexpr long kSimpleBorder = 0x02000000;
constexpr long kExplicitBorders = 0x0F200000;
constexpr std::uint32_t kCreateSubKey = 0x0004;

// Null before the constructor and again from the start of the destructor.
App* g_currentApp = nullptr;
// Set when the top window agrees to close, and consumed once by relaunchIfRequested.
std::atomic<bool> g_restartRequested{false};
// A slot that processes events itself must not start a nested emission.
bool g_handlingEvent = false;

// The toolkit's own complaint when it cannot start names no display: which one failed is what a
// user (or a script that chose it) needs to know.
void reportUnopenedDisplay()
{
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY is reported just like a missing one.
    std::fprintf(stderr, "cannot open display %s\n",
                 display != nullptr && *display != '\0' ? display : "(DISPLAY is not set)");
}

// The toolkit loads its theme when it makes its settings and again at every change of this
// property: with the wanted variant as the default while they are made, a start in dark mode
// parses one stylesheet instead of the light one and then the dark one.
constexpr const char* kPreferDark = "gtk-application-prefer-dark-theme";

GtkSettings* settingsPreferringDark(bool dark)
{
    // Referencing the class makes its properties known before any settings object exists, so the
    // default can be changed ahead of the first gtk_settings_get_default.
    auto* settingsClass = static_cast<GObjectClass*>(g_type_class_ref(GTK_TYPE_SETTINGS));
    GParamSpec* spec = g_object_class_find_property(settingsClass, kPreferDark);
    // Stays null if the property is missing or not a boolean; the settings are then fetched
    // without touching a default.
    GParamSpecBoolean* flag = spec && G_IS_PARAM_SPEC_BOOLEAN(spec) ? G_PARAM_SPEC_BOOLEAN(spec) : nullptr;
    const gboolean before = flag ? flag->default_value : FALSE;
    if (flag)
        flag->default_value = dark ? TRUE : FALSE;
    GtkSettings* settings = gtk_settings_get_default();
    // The changed default is meant only for settings made by the call above, so the old value
    // returns at once.
    if (flag)
        flag->default_value = before;
    g_type_class_unref(settingsClass);
    return settings;
}

void preferDarkGtkTheme(bool dark)
{
    GtkSettings* settings = settingsPreferringDark(dark);
    if (!settings)
        return;
    gboolean shown = FALSE;
    g_object_get(settings, kPreferDark, &shown, nullptr);
    // Settings that existed before this call ignore the changed default and still need the
    // property set. It is set only on a difference, since each change loads the theme again. With
    // dark wanted and FALSE shown it is set; with TRUE shown nothing happens.
    if ((shown != FALSE) != dark)
        g_object_set(settings, kPreferDark, dark ? TRUE : FALSE, nullptr);
}

void logUnhandledInLoop(const std::string& text)
{
    if (logging::Logger* logger = logging::logger())
        logger->write(logging::Level::Error, "Unhandled exception in the main loop: ", text);
}

void logInfoRecord(const String& text)
{
    if (logging::Logger* logger = logging::logger())
        logger->write(logging::Level::Info, text);
}

const char* yesOrNo(bool value)
{
    return value ? "Yes" : "No";
}

// Abort ends the process at once, Retry closes the program in order, Ignore carries on.
void askAfterUnhandledException(const std::exception& error)
{
    // Needs the exception still being handled, as its text and type name go into the message.
    const String text =
        translate("An exception occurred:\n%1\n\nType:\n%2\n\nPress \"Abort\" to terminate the "
                  "program,\n\"Retry\" to exit the program normally and \"Ignore\" to try to continue.")
            .arg(fromUtf8(error.what()))
            .arg(fromUtf8(typeid(error).name()));
    TaskDialogButtons buttons;
    for (const auto& [id, label] :
         {std::pair{wxID_ABORT, "&Abort"}, {wxID_RETRY, "&Retry"}, {wxID_IGNORE, "&Ignore"}})
    {
        TaskDialogButton button;
        button.id = id;
        button.text = translate(label);
        button.style = TaskDialogButton::RightPlacement;
        buttons.push_back(button);
    }
    const int answer =
        msgbox::AppCustomMessageBox(text, wxICON_ERROR, buttons, translate("Unhandled exception"));
    if (answer == wxID_IGNORE)
        return;
    if (answer == wxID_RETRY)
    {
        // Destroy sends no close event, so the window cannot refuse as it could with Close.
        // Without a top window, Retry simply returns.
        if (wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr)
            top->Destroy();
        return;
    }
    // Reached by any answer besides Ignore and Retry. No destructors run, so neither the version
    // is stored nor a restart made.
    std::abort();
}

// Resets the flag in its destructor, so a slot that throws does not leave it set and block later
// emissions.
struct HandlingEventFlag
{
    HandlingEventFlag() { g_handlingEvent = true; }
    ~HandlingEventFlag() { g_handlingEvent = false; }
    HandlingEventFlag(const HandlingEventFlag&) = delete;
    HandlingEventFlag& operator=(const HandlingEventFlag&) = delete;
};

} // namespace

App::App() : m_modalFocusReturn(std::make_unique<ModalFocusReturn>())
{
    g_currentApp = this;
    installToolkitSystemColours();
    readVersions();
}

App::~App()
{
    // The order counts: the version is written before the relaunch, so the new process already
    // finds it.
    g_currentApp = nullptr;
    setSystemColourProvider(nullptr);
    writeLastRunVersion();
    relaunchIfRequested();
}

bool App::Initialize(int& argc, wxChar** argv)
{
    if (!wxApp::Initialize(argc, argv))
    {
        // The toolkit has given up here and no message box can be shown, so stderr is the only
        // place for the message.
        reportUnopenedDisplay();
        return false;
    }
    skipUnansweredFrameSync();
    return true;
}

bool App::OnInit()
{
    if (!wxApp::OnInit())
        return false;
    // The first frame asks its layout direction of the toolkit's language table, built at the
    // first question; the first text measured loads the default font.
    GetLayoutDirection();
    DefaultTextHeight();
    return true;
}

void App::HandleEvent(wxEvtHandler* handler, wxEventFunction function, wxEvent& event) const
{
    // The flag covers the emission alone and is down again before the normal handling below.
    // Events that a slot sends meanwhile skip this block and go straight to wxApp::HandleEvent.
    // Many windows may receive the colour change; comparing with the top window keeps the others
    // from repeating the signal.
    if (!g_handlingEvent)
    {
        HandlingEventFlag flag;
        if (event.GetEventType() == wxEVT_SYS_COLOUR_CHANGED && handler != nullptr &&
            handler == GetTopWindow())
            systemColoursChanged();
    }
    wxApp::HandleEvent(handler, function, event);
}

void App::restartApplication()
{
    wxWindow* top = GetTopWindow();
    // Close(false) lets the window refuse, for instance over unsaved work; then no restart is
    // noted. The start itself waits for the destructor of the application.
    if (top && top->Close(false))
        g_restartRequested = true;
}

bool App::restartRequested()
{
    return g_restartRequested;
}

std::vector<String> App::restartCommandLine() const
{
    // The path of the running executable replaces argv[0], which may be a bare name. The arguments
    // follow from index 1: "prog -a b" gives the path, "-a" and "b".
    std::vector<String> commandLine{fs::executablePath()};
    for (int i = 1; i < argc; ++i)
        commandLine.emplace_back(argv[i]);
    return commandLine;
}

void App::relaunchIfRequested() noexcept
{
    // The exchange reads and clears in one step, so a second call starts nothing.
    if (!g_restartRequested.exchange(false))
        return;
    // A destructor must not throw: a failed start is reported where a user can see it.
    try
    {
        relaunchProgram(restartCommandLine());
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "Restart failed: %s\n", error.what());
        if (logging::Logger* logger = logging::logger())
            logger->write(logging::Level::Error, "Restart failed: ", std::string(error.what()));
    }
}

const ImageResource* App::findResource(const std::string& type, const std::string& name, int key) const
{
    return m_resources->best(type, name, key);
}

const ImageResource* App::findResource(const std::string& type, const std::string& name) const
{
    // A search without a key is the same as one with key 0.
    return m_resources->best(type, name, 0);
}

App* App::current()
{
    return g_currentApp;
}

App& App::require()
{
    // For callers that cannot go on without the application; those that can use current() and test
    // for null.
    if (!g_currentApp)
        throw InternalException("App pointer invalid");
    return *g_currentApp;
}

void App::addEventFilter(void* context, EventFilter filter)
{
    App& app = require();
    const FilterEntry entry{context, filter};
    // Erasing first keeps an entry unique and moves a filter added again to the front. After A and
    // then B the list is B, A; adding A once more makes it A, B.
    std::erase(app.m_filters, entry);
    app.m_filters.insert(app.m_filters.begin(), entry);
}

void App::removeEventFilter(void* context, EventFilter filter)
{
    // Does nothing without an application, so an object that outlives it can still take back its
    // filter.
    if (App* app = current())
        std::erase(app->m_filters, FilterEntry{context, filter});
}

void App::setThemeMode(int mode)
{
    App* app = current();
    // A mode set before the application exists is dropped, not remembered.
    if (!app)
        return;
    app->m_themeMode = mode;
    preferDarkGtkTheme(mode == 1);
}

int App::themeMode()
{
    const App* app = current();
    return app ? app->m_themeMode : 0;
}

long App::adjustBorderStyle(long style)
{
    // Only mode 1 changes a style, and only when the themed bit is the sole border bit. 0x10000001
    // becomes 0x02000001: the border bits are replaced and the rest stays. 0x12000000 has a second
    // border bit and is returned as it is.
    if (themeMode() != 1 || (style & kBorderMask) != kThemedBorder)
        return style;
    return (style & ~kBorderMask) | kSimpleBorder;
}

long App::adjustTextBorderStyle(long style)
{
    // Unlike adjustBorderStyle, this also gives a simple border to a style that names none: 0
    // becomes 0x02000000. A themed border is replaced too, while an explicit one is kept.
    if (themeMode() != 1 || (style & kExplicitBorders) != 0)
        return style;
    return (style & ~kBorderMask) | kSimpleBorder;
}

String App::makeTempFileName(const String& prefix)
{
    return fs::makeTempFileName(prefix);
}

String App::versionKeyPath() const
{
    const String vendor(GetVendorName());
    const String name(GetAppName());
    // An empty path switches off both the reading and the writing of the last version.
    if (vendor.empty() || name.empty())
        return String();
    return "Software\\" + vendor + "\\" + name + "\\version";
}

void App::readVersions()
{
    FileVersionInfo* info = VersionInfo::ofModule();
    // Without valid version information the current version stays empty, and writeLastRunVersion
    // then stores nothing.
    if (info && info->valid())
    {
        const auto v = VersionInfo::fileVersion(info);
        m_currentVersion = String::Format("%d.%d.%d.%d", v[0], v[1], v[2], v[3]);
    }
    VersionInfo::release(info);
    m_lastRunVersion.clear();
    const String path = versionKeyPath();
    if (path.empty())
        return;
    // A missing or broken registry only means no version is known.
    try
    {
        RegistryKey key(RegistryKey::currentUser());
        key.create(path, KEY_READ | KEY_SET_VALUE | kCreateSubKey);
        bool found = false;
        const RegistryValue value = key.queryValue("current", &found);
        if (found)
            m_lastRunVersion = value.toString();
    }
    catch (const std::exception&)
    {
        m_lastRunVersion.clear();
    }
}

void App::writeLastRunVersion()
{
    const String path = versionKeyPath();
    // An unchanged version needs no write, so the registry is touched only on the first run of a
    // different one.
    if (m_currentVersion.empty() || m_currentVersion == m_lastRunVersion || path.empty())
        return;
    try
    {
        RegistryKey key(RegistryKey::currentUser());
        key.create(path, KEY_READ | KEY_SET_VALUE | kCreateSubKey);
        key.setValue("current", RegistryValue::fromString(m_currentVersion));
    }
    catch (const std::exception&)
    {
        // The next run simply finds the older version.
    }
}

int App::FilterEvent(wxEvent& event)
{
    // Texts laid out for the old scale would only wait in the cache to be evicted.
    if (event.GetEventType() == wxEVT_DPI_CHANGED)
        TextCache::shared().clear();
    // A copy, since a filter may remove itself.
    const std::vector<FilterEntry> filters = m_filters;
    for (const FilterEntry& entry : filters)
    {
        const int result = entry.filter(entry.context, event);
        // -1 means "not decided". Any other result ends the processing here: the remaining filters
        // are not asked, and focus and activation are not tracked for this event.
        if (result != -1)
            return result;
    }
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SET_FOCUS || type == wxEVT_KILL_FOCUS)
        trackFocus(event);
    else if (type == wxEVT_ACTIVATE_APP)
        activeChanged(static_cast<wxActivateEvent&>(event).GetActive());
    return -1;
}

void App::trackFocus(wxEvent& event)
{
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    wxWindow* other = static_cast<wxFocusEvent&>(event).GetWindow();
    const bool gained = event.GetEventType() == wxEVT_SET_FOCUS;
    // Both events of a focus move are turned into the same pair. When the focus goes from A to B,
    // the loss at A names B and the gain at B names A; either way previous is A and current is B.
    wxWindow* current = gained ? window : other;
    wxWindow* previous = gained ? other : window;
    // Drops the second event of such a move, so focusChanged is emitted once for it.
    if (current == m_currentFocus && previous == m_previousFocus)
        return;
    // Stored before the signal, so a slot that moves the focus again is compared with the new
    // state.
    m_currentFocus = current;
    m_previousFocus = previous;
    focusChanged(previous, current);
}

bool App::OnExceptionInMainLoop()
{
    try
    {
        // Throws the exception now being handled once more to learn its type, which works only
        // while a handler is active.
        throw;
    }
    catch (const std::bad_alloc&)
    {
        // Running out of memory is not survived here: it leaves the function, while other
        // exceptions are logged and the loop goes on.
        throw;
    }
    catch (const std::exception& error)
    {
        logUnhandledInLoop(std::string(error.what()) + " (" + typeid(error).name() + ")");
    }
    catch (...)
    {
        logUnhandledInLoop("of an unknown type");
    }
    return true;
}

int App::OnExit()
{
    // Slots run first, while the thread queue and the caches are still in use; the toolkit's own
    // exit comes last.
    aboutToExit();
    GuiThreadQueue::closeForExit();
    PixelPool::instance().clear();
    TextCache::shared().clear();
    return wxApp::OnExit();
}

void relaunchProgram(const std::vector<String>& commandLine)
{
    if (commandLine.empty())
        throw InternalException("Empty command line");
    // The first element is the program, the rest its arguments; a single element gives an empty
    // argument list.
    startDetachedProcess(commandLine.front(),
                         std::vector<String>(commandLine.begin() + 1, commandLine.end()));
}

void showUnhandledExceptionBox()
{
    try
    {
        // Must be called from within a catch block: a bare throw with no active exception ends the
        // program through std::terminate.
        throw;
    }
    catch (const NonFatalException& error)
    {
        const String message = error.message();
        std::fprintf(stderr, "Error: %s\n", toUtf8(message).c_str());
        if (logging::Logger* logger = logging::logger())
            logger->write(logging::Level::Warning, message);
        if (App::current() != nullptr)
            msgbox::AppCustomMessageBox(message, wxICON_WARNING, oneTaskDialogButton(wxID_OK),
                                        translate("Error"));
    }
    catch (const std::bad_alloc&)
    {
        throw;
    }
    catch (const std::exception& error)
    {
        const std::string text =
            std::string("An exception occurred: ") + error.what() + " (" + typeid(error).name() + ")";
        std::fprintf(stderr, "%s\n", text.c_str());
        if (logging::Logger* logger = logging::logger())
            logger->write(logging::Level::Error, text);
        // Before the application exists, or after it is gone, stderr and the log are the only
        // reports.
        if (App::current() != nullptr)
            askAfterUnhandledException(error);
    }
}

void logStartupInfo()
{
    if (!logging::logger())
        return;
    const App* app = App::current();
    const String name = app ? String(app->GetAppDisplayName()) : String();
    const String version = app ? app->currentVersion() : String();
    // The size of a pointer gives the width of the build: 8 bytes make 64 Bit.
    logInfoRecord(name + " Version: " + version + String::Format(" (%d Bit)", int(sizeof(void*) * 8)));
    // From uname itself: the toolkit's platform record also asks lsb_release for the
    // distribution, a process start that costs a quarter of the program's start-up.
    struct utsname system;
    if (::uname(&system) == 0)
    {
        int major = 0;
        int minor = 0;
        int micro = 0;
        // Reads the leading numbers and stops at the first thing that does not fit:
        // "6.1.0-18-amd64" gives 6.1.0. Parts that are missing keep their 0, so "6.8" is logged as
        // 6.8.0.
        std::sscanf(system.release, "%d.%d.%d", &major, &minor, &micro);
        logInfoRecord(fromUtf8(system.sysname) + String::Format(" %d.%d.%d", major, minor, micro));
        logInfoRecord(fromUtf8(system.sysname) + " " + fromUtf8(system.release) + " " +
                      fromUtf8(system.machine));
    }
    logInfoRecord(String("SSE Supported: ") + yesOrNo(__builtin_cpu_supports("sse")));
    logInfoRecord(String("SSE2 Supported: ") + yesOrNo(__builtin_cpu_supports("sse2")));
}

} // namespace ulvo::gui::wx
