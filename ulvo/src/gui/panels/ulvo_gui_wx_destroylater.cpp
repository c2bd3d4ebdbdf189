#include "ulvo_gui_wx_destroylater.h"

#include "ulvo_messagedelegateserver.h"

#include <wx/weakref.h>

namespace ulvo::gui::wx
{
namespace
{

constexpr wxWindowID kDestroyLaterBodyId = 5999;

class DestroyLaterClosure
{
public:
    DestroyLaterClosure(wxWindow* window, DestroyLaterBody* body) : m_window(window), m_body(body) {}

    void operator()() const
    {
        if (m_body.valid() && m_window)
            m_window->Destroy();
    }

private:
    wxWeakRef<wxWindow> m_window;
    GuardedPtr<DestroyLaterBody> m_body;
};

} // namespace

DestroyLaterBody::DestroyLaterBody(wxWindow* window)
    : wxWindow(window, kDestroyLaterBodyId, wxDefaultPosition, wxDefaultSize, wxTRANSPARENT_WINDOW,
               wxS("panel"))
{
    Hide();
}

void DestroyLater(wxWindow* window)
{
    if (!window)
        return;
    MessageDelegateServer::instance().post(
        new MessageDelegate0(DestroyLaterClosure(window, new DestroyLaterBody(window))));
}

} // namespace ulvo::gui::wx
