#pragma once
// A headless toolkit application for tests that need the GUI thread's event loop: started once
// per process on the calling (main) thread, plus a way to run its event loop for a while.
#include "ulvo_guithreadgate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/timer.h>

namespace ulvo::testing
{

// The application's own kind of loop: the console loop of wxBase. (wxTheApp would name the GUI
// application class, which a headless test does not link.) One loop for the process, never
// deleted: a worker that found it active may still wake it after it stopped running.
inline wxEventLoopBase& consoleEventLoop()
{
    static wxEventLoopBase* const loop = wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop();
    return *loop;
}

inline void ensureConsoleApp()
{
    // A window test's main started the toolkit already: a second start would keep its clean-up
    // at the end from running.
    static const bool started = wxAppConsole::GetInstance() != nullptr || wxInitialize();
    ASSERT_TRUE(started);
    // Made before any test starts a worker: the toolkit hands workers the active loop through a
    // plain pointer, so only a loop made before them is safely seen whole.
    consoleEventLoop();
}

// Runs an event loop until `done` answers true or `limit` has passed; answers `done`. The default
// limit only ends a wait that would never end: a loaded machine or a sanitizer build may take tens
// of seconds for what takes milliseconds alone.
inline bool runEventLoopUntil(const std::function<bool()>& done,
                              std::chrono::milliseconds limit = std::chrono::seconds(120))
{
    class Watch : public wxTimer
    {
    public:
        Watch(wxEventLoopBase& loop, const std::function<bool()>& done,
              std::chrono::steady_clock::time_point deadline)
            : loop_(loop), done_(done), deadline_(deadline)
        {
        }
        void Notify() override
        {
            if (done_() || std::chrono::steady_clock::now() >= deadline_)
                loop_.Exit();
        }

    private:
        wxEventLoopBase& loop_;
        const std::function<bool()>& done_;
        std::chrono::steady_clock::time_point deadline_;
    };

    if (done())
        return true;
    wxEventLoopBase* const loop = &consoleEventLoop();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Watch watch(*loop, done, deadline);
    watch.Start(2);
    // The console loop also ends when a wait is interrupted (a signal on a loaded machine): run it
    // again until the answer or the deadline.
    do
        loop->Run();
    while (!done() && std::chrono::steady_clock::now() < deadline);
    return done();
}

inline void runEventLoopFor(std::chrono::milliseconds span)
{
    runEventLoopUntil([] { return false; }, span);
}

// Hides the application for the scope, as before start-up or after shut-down.
class WithoutApplication
{
public:
    WithoutApplication() : app_(wxAppConsole::GetInstance())
    {
        GuiThreadGate::replaceApplication([] { wxAppConsole::SetInstance(nullptr); });
    }
    ~WithoutApplication()
    {
        GuiThreadGate::replaceApplication([this] { wxAppConsole::SetInstance(app_); });
    }
    WithoutApplication(const WithoutApplication&) = delete;
    WithoutApplication& operator=(const WithoutApplication&) = delete;

private:
    wxAppConsole* app_;
};

// Base of suites that run the event loop.
class ConsoleAppTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ensureConsoleApp(); }
};

} // namespace ulvo::testing
