/*
 * Shows how far long work has got and lets the user stop it, driven by the work's calls to tell. A
 * call may refresh the window, which handles pending events; a cancel arriving then just sets a
 * flag, and the same call throws afterwards.
 */
#include "import_a2lprogress.h"

#include "ulvo_exception.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_windowdisabler.h"

#include <wx/app.h>

namespace uw = ulvo::gui::wx;

A2LImportProgress::A2LImportProgress(wxWindow* parent, ulvo::String message)
    : m_parent(parent), m_message(std::move(message))
{
}

A2LImportProgress::~A2LImportProgress()
{
    // The other windows are enabled again before this one goes, so that focus can return to them.
    m_others.reset();
    if (m_window)
        m_window->Destroy();
}

void A2LImportProgress::tell(double fraction)
{
    if (!m_cancelled)
        refresh(fraction);
    if (m_cancelled)
        throw ulvo::OperationAbortedException();
}

void A2LImportProgress::refresh(double fraction)
{
    const Clock::time_point now = Clock::now();
    // Calls within 40 ms of the last refresh end here.
    if (now < m_next)
        return;
    m_next = now + kRefreshEvery;
    if (!m_window && now - m_started >= kShowAfter)
        show();
    if (!m_window)
        return;
    m_window->setProgress(fraction);
    // Its Cancel button, Escape and painting.
    wxTheApp->Yield(true);
}

void A2LImportProgress::show()
{
    auto* window =
        new uw::ProgressDialog(m_parent, ulvo::translate(L"Import A2L"), uw::ProgressDialog::NoHeading);
    m_window = window;
    window->setMessage(m_message);
    window->abortButton()->SetLabel(ulvo::translate(L"&Cancel"));
    // The button, Escape and the close box all end the work.
    window->rejected.connect([this] { m_cancelled = true; });
    window->Show();
    m_others = std::make_unique<uw::WindowDisabler>(window);
    window->Update();
}
