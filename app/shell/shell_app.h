#pragma once
// The program's application object: brings the program up in a fixed order (crash reporter,
// program log, settings and theme, resources, splash, main frame, temporary folder, the frame's
// start-up step) and takes it down again.
#include "ulvo_guarded.h"
#include "ulvo_gui_app.h"

#include "os/lock_file.h"

#include <memory>
#include <vector>

class AppMainFrame;

namespace ulvo::gui::wx
{
class AppUpdater;
class SplashFrame;
} // namespace ulvo::gui::wx

namespace ryn
{

class SplashModalCloser;

class App : public ulvo::gui::wx::App
{
public:
    // `arguments` without the program name; they name the files to open.
    explicit App(std::vector<ulvo::String> arguments = {});
    ~App() override;

    // Null before construction and once destruction began.
    static App* instance();

    bool OnInit() override;
    int OnExit() override;

    // Fades the splash out and destroys it when it still exists.
    void closeSplash();
    ulvo::ISettings* settings() override;
    ulvo::String makeTempFileName(const ulvo::String& prefix) override;
    void checkForUpdatesAuto() override;
    void checkForUpdatesManual() override;
    void checkForUpdatesTest() override;

    const std::vector<ulvo::String>& arguments() const { return m_arguments; }
    AppMainFrame* mainFrame() const { return m_mainFrame; }
    ulvo::gui::wx::SplashFrame* splash() const { return m_splash.get(); }
    // Off for the tests that build the frame without a splash.
    void setShowSplash(bool show) { m_showSplash = show; }

private:
    bool installCrashReporter();
    void startProgramLog();
    void loadThemeAndSettings();
    void registerResources();
    void startMainFrame();

    std::vector<ulvo::String> m_arguments;
    bool m_showSplash = true;
    AppMainFrame* m_mainFrame = nullptr;
    ulvo::GuardedPtr<ulvo::gui::wx::SplashFrame> m_splash;
    std::unique_ptr<SplashModalCloser> m_splashCloser;
    std::unique_ptr<ulvo::gui::wx::AppUpdater> m_updater;
    platform::LockFile m_mutex;
    wxLog* m_previousLog = nullptr;
};

} // namespace ryn
