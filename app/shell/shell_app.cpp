/*
 * Brings the program up and takes it down again around the toolkit's event loop. The constructor
 * publishes the object and marks the run as unfinished, OnInit goes through the start-up steps,
 * and startMainFrame ends them by showing the frame and handing it the arguments. The order
 * matters: the program log is registered with the crash reporter, so the reporter is installed
 * first, and errors while loading settings are logged, so the log runs before them. The splash is
 * shared by OnInit, the frame and closeSplash through a guarded pointer, which is tested before
 * each use.
 */
#include "shell_app.h"

#include "shell_helpresource.h"
#include "shell_textids.h"

#include "shell_identity.h"
#include "shell_mainframe.h"
#include "shell_programlog.h"
#include "shell_splash.h"
#include "shell_startup.h"
#include "shell_tempservices.h"
#include "shell_toolkitenv.h"

#include "settings_usersettings.h"

#include "theme_choice.h"

#include "crash/crash_reporter.h"

#include "ulvo_fs_folders.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_appupdater.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_splashframe.h"
#include "ulvo_logfiles.h"
#include "ulvo_propertyexception.h"
#include "ulvo_shutdowncheck.h"
#include "ulvo_stringarg.h"
#include "ulvo_threadexit.h"

#include <wx/image.h>

#include <cstdlib>

namespace ryn
{

namespace
{

App* g_app = nullptr;

// Returns false when there is no application or top window yet, which tells the caller that no box
// was shown.
bool showPropertyException(const ulvo::String& message)
{
    if (wxTheApp == nullptr || wxTheApp->GetTopWindow() == nullptr)
        return false;
    ulvo::gui::wx::msgbox::AppMessageBox(message, kDisplayName, wxOK | wxICON_ERROR);
    return true;
}

void setDefaultButtonIcons()
{
    using ulvo::gui::wx::ThemedPngIcon;
    ulvo::gui::wx::okButtonIcon() = ThemedPngIcon(L"tick.png");
    ulvo::gui::wx::cancelButtonIcon() = ThemedPngIcon(L"cross.png");
    ulvo::gui::wx::GenericModelEditor::setDefaultIcons(ThemedPngIcon(L"plus.png"),
                                                       ThemedPngIcon(L"delete.png"));
    ulvo::gui::wx::GenericModelEditor::setDefaultMoveIcons(ThemedPngIcon(L"arrow-up.png"),
                                                           ThemedPngIcon(L"arrow-down.png"));
}

// An empty update host gives an empty address, and the automatic and manual checks then do
// nothing.
ulvo::String updateCheckAddress()
{
    const ulvo::String host = updateHost();
    return host.empty() ? ulvo::String() : L"https://" + host + L"/check/ryn.xml";
}

} // namespace

App::App(std::vector<ulvo::String> arguments) : m_arguments(std::move(arguments))
{
    m_updater = std::make_unique<ulvo::gui::wx::AppUpdater>();
    g_app = this;
    const ulvo::String lockFolder = ulvo::ShutdownChecker::defaultLockFolder();
    // A marker for outside tools only: a second instance is neither refused nor redirected.
    m_mutex.lock(ulvo::toUtf8(lockFolder) + "/UlvoRyndeskMutex", false);
    // The flag stays false for the whole run and turns true only in the destructor, so a run that
    // dies in between leaves it false. The file path is set first because the flag belongs to that
    // file.
    ulvo::ShutdownChecker& checker = ulvo::ShutdownChecker::process();
    checker.setFilePath(ulvo::fs::userDataPath(L"shutdown_check.txt"));
    checker.SetShutdownOK(false);
}

App::~App()
{
    // Cleared before anything else, so that instance() already gives null while the rest is taken
    // down.
    g_app = nullptr;
    logInfo("App::~App");
    ulvo::ShutdownChecker::process().SetShutdownOK(true);
    logInfo("SetShutdownOK");
    logInfo("UninstallCrashHandler");
    platform::crash::uninstall();
    m_updater.reset();
}

App* App::instance()
{
    return g_app;
}

// False ends the start-up: OnInit returns at once, before the log, the settings or the splash
// exist.
bool App::installCrashReporter()
{
    platform::crash::ReporterSettings reporter;
    reporter.reportFolder = ulvo::toUtf8(ulvo::fs::userDataPath(L"crash"));
    reporter.appName = ulvo::toUtf8(kAbbreviation);
    reporter.appVersion = ulvo::toUtf8(versionText());
    std::string error;
    if (!platform::crash::install(reporter, error))
    {
        ulvo::gui::wx::msgbox::AppMessageBox(ulvo::fromUtf8(error.c_str()), kDisplayName,
                                             wxOK | wxICON_ERROR);
        return false;
    }
    // Every worker thread gets its own alternate signal stack.
    ulvo::thread::addHooks([] { platform::crash::installOnCurrentThread(); },
                           [] { platform::crash::uninstallFromCurrentThread(); });
    return true;
}

void App::startProgramLog()
{
    const ulvo::String path = ulvo::logging::startProgramLog();
    // Needs the reporter from installCrashReporter, so this method must run after it.
    platform::crash::addFile(ulvo::toUtf8(path), "Log File");
    ulvo::gui::wx::logStartupInfo();
    // The toolkit hands back the target that was active before. It is kept because OnExit puts it
    // back and deletes the AppWxLog made here.
    m_previousLog = wxLog::SetActiveTarget(new AppWxLog);
    wxLog::EnableLogging(true);
    wxLog::SetLogLevel(wxLOG_Debug);
}

// A std::runtime_error is logged and the start-up goes on, but the steps after the one that threw
// are skipped: if loading the theme choice fails, the user settings are not loaded either. Other
// exceptions reach the handler in OnInit.
void App::loadThemeAndSettings()
{
    try
    {
        std::unique_ptr<ulvo::Settings> choice = ryn::openThemeChoice();
        ryn::loadThemeChoice(*choice);
        UserSettings::applyDarkThemeColours();
        // The System theme takes its base colours from the toolkit once, when it is built.
        ulvo::gui::wx::installToolkitSystemColours();
        UserSettings::instance().load();
        ryn::closeThemeChoice(choice);
    }
    catch (const std::runtime_error& error)
    {
        logError(std::string("Settings: ") + error.what());
    }
}

void App::registerResources()
{
    // wxImage takes ownership of the handlers and deletes them itself.
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxGIFHandler);
    resources().addTable(programImageResources());
    ulvo::gui::wx::showMenuIcons();
    // Every id of the program is a key before the texts arrive.
    ryn::registerTextIds();
    ryn::loadProgramHelpTexts();
    setDefaultButtonIcons();
}

bool App::OnInit()
{
    restoreToolkitEnvironment();
    startFontConfiguration();
    if (!installCrashReporter())
        return false;
    startProgramLog();
    // The splash needs both the member flag and the absence of the variable. Setting the variable
    // to anything, even an empty text, turns the splash off.
    m_showSplash = m_showSplash && std::getenv("RYN_NO_SPLASH") == nullptr;
    try
    {
        SetVendorName(kMakerAbbreviation);
        SetAppDisplayName(kDisplayName);
        loadThemeAndSettings();
        registerProgramServices();
        installTempFolderCheck();
        ulvo::setPropertyExceptionShower(&showPropertyException);
        registerResources();
        UserSettings& settings = UserSettings::instance();
        settings.setValueForKey(L"display_index", ulvo::Variant(settings.displayIndex));
        if (m_showSplash)
        {
            m_splash = createSplash();
            m_splash->fade(true);
            m_splashCloser = std::make_unique<SplashModalCloser>([this] { closeSplash(); });
        }
        startMainFrame();
        return true;
    }
    catch (...)
    {
        // The splash goes first, so that it does not stay up beside the error box.
        closeSplash();
        ulvo::gui::wx::showUnhandledExceptionBox();
        return false;
    }
}

void App::startMainFrame()
{
    m_mainFrame = new AppMainFrame();
    if (m_splash)
        m_mainFrame->takeSplash(m_splash.get());
    m_mainFrame->Show();
    m_mainFrame->Raise();
    SetTopWindow(m_mainFrame);
    try
    {
        deleteTempFiles();
    }
    catch (...)
    {
        // Left-over files are harmless.
    }
    checkTempFolderInteractive(m_mainFrame);
    m_mainFrame->startup(m_arguments);
    // Asked for again rather than kept from above, because the splash may have been closed during
    // the frame's start-up.
    if (ulvo::gui::wx::SplashFrame* splash = m_splash.get())
        splash->Destroy();
    checkForUpdatesAuto();
}

int App::OnExit()
{
    logInfo("App::OnExit");
    // The closer's callback calls closeSplash on this object, so it goes before the services stop.
    m_splashCloser.reset();
    stopProgramServices();
    // SetActiveTarget returns the AppWxLog that was active until now, and that is what gets
    // deleted. From here on toolkit messages go to the earlier target.
    delete wxLog::SetActiveTarget(m_previousLog);
    m_previousLog = nullptr;
    return ulvo::gui::wx::App::OnExit();
}

void App::closeSplash()
{
    if (ulvo::gui::wx::SplashFrame* splash = m_splash.get())
        splash->close();
    // Forgetting the pointer makes a second call do nothing.
    m_splash.reset();
}

ulvo::ISettings* App::settings()
{
    return &UserSettings::instance();
}

ulvo::String App::makeTempFileName(const ulvo::String& prefix)
{
    // The qualification is needed: without it the name would find this method and call itself
    // without end.
    return ryn::makeTempFileName(prefix);
}

void App::checkForUpdatesAuto()
{
    const ulvo::String address = updateCheckAddress();
    if (!address.empty())
        m_updater->checkAutomatically(address);
}

void App::checkForUpdatesManual()
{
    const ulvo::String address = updateCheckAddress();
    if (!address.empty())
        m_updater->checkManually(address);
}

void App::checkForUpdatesTest()
{
    m_updater->checkTestingAddress();
}

} // namespace ryn
