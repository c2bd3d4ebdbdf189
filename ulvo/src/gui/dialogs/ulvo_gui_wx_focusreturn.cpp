#include "ulvo_gui_wx_focusreturn.h"

#include "ulvo_gui_wx_placement.h"
#include "ulvo_gui_wx_showinfront.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace ulvo::gui::wx
{

namespace
{

// Pop-ups without a caption do not take the keyboard from the window they pop up from.
std::vector<const wxWindow*> shownWithCaption()
{
    std::vector<const wxWindow*> shown;
    for (const wxWindow* window : wxTopLevelWindows)
        if (window->IsShown() && window->HasFlag(wxCAPTION))
            shown.push_back(window);
    return shown;
}

wxWeakRef<wxWindow>& comingBack()
{
    static wxWeakRef<wxWindow> window;
    return window;
}

wxWindow* windowOpening(const wxTopLevelWindow* opened)
{
    if (wxWindow* back = comingBack().get(); back != nullptr && back != opened)
        return back;
    if (wxWindow* active = activeWindow(); active != nullptr && active != opened)
        return active;
    return wxGetTopLevelParent(opened->GetParent());
}

} // namespace

FocusReturn::FocusReturn(const wxTopLevelWindow* opened, wxWindow* first)
    : m_first(first), m_origin(windowOpening(opened)), m_shown(shownWithCaption())
{
}

void FocusReturn::giveBack() const
{
    // A window shown since, such as an editor the dialog opened, asked for the keyboard itself.
    for (const wxWindow* window : shownWithCaption())
        if (std::find(m_shown.begin(), m_shown.end(), window) == m_shown.end())
            return;
    wxWindow* origin = m_first && m_first->IsShown() ? m_first.get() : m_origin.get();
    if (!activateAgain(origin) || wxTheApp == nullptr)
        return;
    comingBack() = origin;
    wxTheApp->CallAfter([] { comingBack() = nullptr; });
}

bool FocusReturn::isComingBackTo(const wxWindow* window)
{
    return window != nullptr && comingBack() == window;
}

wxWindow* FocusReturn::windowComingBack()
{
    return comingBack().get();
}

bool FocusReturn::heldBy(wxTopLevelWindow* window)
{
    return window->IsShown() && (window->IsActive() || isComingBackTo(window));
}

ModalFocusReturn::ModalFocusReturn()
{
    Register();
}

ModalFocusReturn::~ModalFocusReturn()
{
    Unregister();
}

int ModalFocusReturn::Enter(wxDialog* dialog)
{
    // A run that a hook asked later answered before it showed never exits.
    std::erase_if(m_runs, [](const Run& run) { return !run.dialog; });
    m_runs.push_back({dialog, FocusReturn(dialog)});
    return wxID_NONE;
}

void ModalFocusReturn::Exit(wxDialog* dialog)
{
    const auto isRunOf = [dialog](const Run& run) { return run.dialog == dialog; };
    const auto run = std::find_if(m_runs.rbegin(), m_runs.rend(), isRunOf);
    if (run == m_runs.rend())
        return;
    const FocusReturn focus = run->focus;
    m_runs.erase(std::next(run).base());
    if (std::none_of(m_runs.begin(), m_runs.end(), isRunOf))
        focus.giveBack();
}

} // namespace ulvo::gui::wx
