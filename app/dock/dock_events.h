#pragma once
// The events through which a docked window talks to the views it hosts. They travel
// synchronously: the sender reads the answer fields as soon as the view's handler returns.
#include "dock_component.h"

#include "ulvo_refcount.h"

#include <wx/event.h>

class wxDataObject;

namespace ulvo::gui::wx
{
class IDragSource;
}

// The docked window now hosts the view of `info`.
class NotifyDockedWindowEvent : public wxEvent
{
public:
    NotifyDockedWindowEvent(DockedWindow* dockedWindow, DockedWindowInfoRef info);
    wxEvent* Clone() const override;

    DockedWindow* dockedWindow() const { return m_dockedWindow; }
    const DockedWindowInfoRef& info() const { return m_info; }

private:
    DockedWindow* m_dockedWindow;
    DockedWindowInfoRef m_info;
};

// The actions the docked window allows have been evaluated again.
class DockedWindowFlagsEvent : public wxEvent
{
public:
    explicit DockedWindowFlagsEvent(DockedWindow* dockedWindow);
    wxEvent* Clone() const override;

    DockedWindow* dockedWindow() const { return m_dockedWindow; }

private:
    DockedWindow* m_dockedWindow;
};

// May the dragged source be dropped into the view, and where would it go (view coordinates)?
class DockQueryEvent : public wxEvent
{
public:
    explicit DockQueryEvent(IDragDockSource* dragSource);
    wxEvent* Clone() const override;

    IDragDockSource* dragSource() const { return m_dragSource; }
    bool accept() const { return m_accept; }
    void setAccept(bool accept) { m_accept = accept; }
    const wxRect& rect() const { return m_rect; }
    void setRect(const wxRect& rect) { m_rect = rect; }

private:
    IDragDockSource* m_dragSource;
    bool m_accept = false;
    wxRect m_rect;
};

// What a drag that starts from the view's pane carries for receivers other than dock panels.
class DockSourceQueryEvent : public wxEvent
{
public:
    using AnswerFunction = wxDataObject* (*)(void* object);

    explicit DockSourceQueryEvent(IDragDockSource* dragSource);
    wxEvent* Clone() const override;

    IDragDockSource* dragSource() const { return m_dragSource; }
    void setAnswer(AnswerFunction function, void* object);
    bool hasAnswer() const { return m_answerFunction != nullptr; }
    // None when no handler stored an answer.
    wxDataObject* answer() const;

    // Travel with the event for the views' own use.
    bool flag1 = false;
    bool flag2 = false;
    int value = 0;

private:
    IDragDockSource* m_dragSource;
    AnswerFunction m_answerFunction = nullptr;
    void* m_answerObject = nullptr;
};

// The source is dropped into the view; the drop counts as done unless the handler skips it.
class DockInsertEvent : public wxEvent
{
public:
    explicit DockInsertEvent(ulvo::gui::wx::IDragSource* dragSource);
    wxEvent* Clone() const override;

    ulvo::gui::wx::IDragSource* dragSource() const { return m_dragSource; }

private:
    ulvo::gui::wx::IDragSource* m_dragSource;
};

// Allocated on first use, so that no event type depends on the order of static initialisation.
const wxEventTypeTag<NotifyDockedWindowEvent>& dockEvtNotifyDockedWindow();
const wxEventTypeTag<DockedWindowFlagsEvent>& dockEvtDockedWindowFlags();
const wxEventTypeTag<DockQueryEvent>& dockEvtDockQuery();
const wxEventTypeTag<DockSourceQueryEvent>& dockEvtDockSourceQuery();
const wxEventTypeTag<DockInsertEvent>& dockEvtDockInsert();
