#pragma once
// One process-wide sink for event bindings whose handlers are heap objects: the binding carries
// the object as its user data, and the sink hands each event to it.
#include <wx/event.h>

namespace ulvo::gui::wx
{

class EventDelegate : public wxObject
{
public:
    virtual void handle(wxEvent& event) = 0;
};

class EventProxy : public wxEvtHandler
{
public:
    static EventProxy& instance();

    // The handler owns the delegate for as long as the binding lasts.
    static void bind(wxEvtHandler& handler, wxEventType type, EventDelegate* delegate);
    // True when that binding existed; the delegate is then deleted.
    static bool unbind(wxEvtHandler& handler, wxEventType type, EventDelegate* delegate);

private:
    EventProxy() = default;
    void onEvent(wxEvent& event);
};

} // namespace ulvo::gui::wx
