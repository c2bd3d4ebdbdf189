#pragma once
// The progress window of a long A2L load or import: it comes up once the work has taken a moment,
// shows how far the work has got and takes its Cancel button, while the other windows wait.
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_progressdialog.h"
#include "ulvo_string.h"

#include <chrono>
#include <memory>

class wxWindow;

namespace ulvo::gui::wx
{
class WindowDisabler;
}

class A2LImportProgress
{
public:
    using Clock = std::chrono::steady_clock;
    // Work that ends sooner shows no window.
    static constexpr std::chrono::milliseconds kShowAfter{250};
    static constexpr std::chrono::milliseconds kRefreshEvery{40};

    A2LImportProgress(wxWindow* parent, ulvo::String message);
    ~A2LImportProgress();
    A2LImportProgress(const A2LImportProgress&) = delete;
    A2LImportProgress& operator=(const A2LImportProgress&) = delete;

    // The import model's progress: shows the share done and lets the window take its events;
    // throws ulvo::OperationAbortedException once the window was cancelled.
    void tell(double fraction);

    // Null until shown, and once closed.
    ulvo::gui::wx::ProgressDialog* window() const { return m_window.get(); }

private:
    void refresh(double fraction);
    void show();

    wxWindow* m_parent;
    ulvo::String m_message;
    Clock::time_point m_started = Clock::now();
    Clock::time_point m_next = m_started;
    ulvo::GuardedPtr<ulvo::gui::wx::ProgressDialog> m_window;
    std::unique_ptr<ulvo::gui::wx::WindowDisabler> m_others;
    bool m_cancelled = false;
};
