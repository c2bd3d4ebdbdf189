#pragma once
// Waiting in window tests for work that arrives through the event loop (message delegates, the
// GUI-thread queue), with a generous limit for loaded machines.
#include "ulvo_guiqueue.h"
#include "ulvo_string.h"

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <string>

namespace ulvo::testing
{

// Runs the event loop's pending work until `done` holds; answers `done`.
inline bool pumpGuiUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline)
    {
        wxTheApp->Yield(true);
        gui::wx::GuiThreadQueue::runPosted();
        wxMilliSleep(1);
    }
    return done();
}

// Under a window manager a window shown just before may still be taking the keyboard: asks for
// the window until it is the active one; answers whether it is.
inline bool pumpGuiUntilActive(wxTopLevelWindow& window)
{
    return pumpGuiUntil(
        [&]
        {
            if (!window.IsActive())
            {
                window.Raise();
                wxMilliSleep(50);
            }
            return window.IsActive();
        });
}

inline String pathText(const std::string& path)
{
    return fromUtf8(path.c_str());
}

} // namespace ulvo::testing
