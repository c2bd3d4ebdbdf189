/*
 * Connects handlers to one static sink with the delegate as user data, so unbind needs the same
 * handler, type and delegate pointer that bind was given.
 */
#include "ulvo_gui_wx_eventproxy.h"

namespace ulvo::gui::wx
{

EventProxy& EventProxy::instance()
{
    static EventProxy proxy;
    return proxy;
}

void EventProxy::bind(wxEvtHandler& handler, wxEventType type, EventDelegate* delegate)
{
    handler.Connect(wxID_ANY, wxID_ANY, type, wxEventHandler(EventProxy::onEvent), delegate, &instance());
}

bool EventProxy::unbind(wxEvtHandler& handler, wxEventType type, EventDelegate* delegate)
{
    return handler.Disconnect(wxID_ANY, wxID_ANY, type, wxEventHandler(EventProxy::onEvent), delegate,
                              &instance());
}

void EventProxy::onEvent(wxEvent& event)
{
    // User data of any other class fails the cast, and the event ends here unhandled.
    if (auto* delegate = dynamic_cast<EventDelegate*>(event.GetEventUserData()))
        delegate->handle(event);
}

} // namespace ulvo::gui::wx
