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
    DestroyLaterClosure(wxWindow* window, DestroyLaterBody* body)
        : m_window(window), m_body(body), m_hasBody(body != nullptr)
    {
    }

    void operator()() const
    {
        if ((m_hasBody && !m_body.valid()) || !m_window)
            return;
        m_window->Destroy();
    }

private:
    wxWeakRef<wxWindow> m_window;
    GuardedPtr<DestroyLaterBody> m_body;
    bool m_hasBody;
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
    // A native control (a text entry, say) takes no child windows; its weak reference alone
    // tells whether it died meanwhile.
    DestroyLaterBody* body = window->IsOfStandardClass() ? nullptr : new DestroyLaterBody(window);
    MessageDelegateServer::instance().post(new MessageDelegate0(DestroyLaterClosure(window, body)));
}

} // namespace ulvo::gui::wx
