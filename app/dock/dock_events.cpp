#include "dock_events.h"

#include "dock_windowinfo.h"

NotifyDockedWindowEvent::NotifyDockedWindowEvent(DockedWindow* dockedWindow, DockedWindowInfoRef info)
    : wxEvent(0, dockEvtNotifyDockedWindow()), m_dockedWindow(dockedWindow), m_info(std::move(info))
{
}

wxEvent* NotifyDockedWindowEvent::Clone() const
{
    return new NotifyDockedWindowEvent(*this);
}

DockedWindowFlagsEvent::DockedWindowFlagsEvent(DockedWindow* dockedWindow)
    : wxEvent(0, dockEvtDockedWindowFlags()), m_dockedWindow(dockedWindow)
{
}

wxEvent* DockedWindowFlagsEvent::Clone() const
{
    return new DockedWindowFlagsEvent(*this);
}

DockQueryEvent::DockQueryEvent(IDragDockSource* dragSource)
    : wxEvent(0, dockEvtDockQuery()), m_dragSource(dragSource), m_rect(0, 0, 0, 0)
{
}

wxEvent* DockQueryEvent::Clone() const
{
    return new DockQueryEvent(*this);
}

DockSourceQueryEvent::DockSourceQueryEvent(IDragDockSource* dragSource)
    : wxEvent(0, dockEvtDockSourceQuery()), m_dragSource(dragSource)
{
}

wxEvent* DockSourceQueryEvent::Clone() const
{
    return new DockSourceQueryEvent(*this);
}

void DockSourceQueryEvent::setAnswer(AnswerFunction function, void* object)
{
    m_answerFunction = function;
    m_answerObject = object;
}

wxDataObject* DockSourceQueryEvent::answer() const
{
    return m_answerFunction ? m_answerFunction(m_answerObject) : nullptr;
}

DockInsertEvent::DockInsertEvent(ulvo::gui::wx::IDragSource* dragSource)
    : wxEvent(0, dockEvtDockInsert()), m_dragSource(dragSource)
{
}

wxEvent* DockInsertEvent::Clone() const
{
    return new DockInsertEvent(*this);
}

const wxEventTypeTag<NotifyDockedWindowEvent>& dockEvtNotifyDockedWindow()
{
    static const wxEventTypeTag<NotifyDockedWindowEvent> type(wxNewEventType());
    return type;
}

const wxEventTypeTag<DockedWindowFlagsEvent>& dockEvtDockedWindowFlags()
{
    static const wxEventTypeTag<DockedWindowFlagsEvent> type(wxNewEventType());
    return type;
}

const wxEventTypeTag<DockQueryEvent>& dockEvtDockQuery()
{
    static const wxEventTypeTag<DockQueryEvent> type(wxNewEventType());
    return type;
}

const wxEventTypeTag<DockSourceQueryEvent>& dockEvtDockSourceQuery()
{
    static const wxEventTypeTag<DockSourceQueryEvent> type(wxNewEventType());
    return type;
}

const wxEventTypeTag<DockInsertEvent>& dockEvtDockInsert()
{
    static const wxEventTypeTag<DockInsertEvent> type(wxNewEventType());
    return type;
}
