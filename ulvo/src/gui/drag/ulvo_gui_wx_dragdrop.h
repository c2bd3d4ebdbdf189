#pragma once
// The vocabulary of the program's own drag and drop: what a drag carries, the interfaces of
// its source and handler, and the events that ask windows under the pointer about a drop.
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/mousestate.h>

class wxMouseEvent;

namespace ulvo::gui::wx
{

class IDragSource
{
public:
    virtual ~IDragSource();

    virtual void dragDone(bool nothingDropped) = 0;
    // Stays owned by the source.
    virtual wxDataObject* dataObject();
};

struct DragInfo
{
    wxPoint current{-1, -1}; // screen coordinates
    wxPoint start{-1, -1};   // screen coordinates
    // 0 any, 1 left, 2 middle, 3 right.
    int button = -1;
    IDragSource* source = nullptr;
    // Only while the driver handles a motion event.
    wxMouseEvent* mouseEvent = nullptr;
    bool moved = false;
};

class IDragHandler
{
public:
    virtual ~IDragHandler();

    virtual void dragStarted(DragInfo& info);
    virtual void dragMoved(DragInfo& info);
    // True when a drop took place.
    virtual bool drop(bool cancelled, DragInfo& info);
    virtual void finished(bool nothingDropped, DragInfo& info);
    // True skips the time and distance thresholds.
    virtual bool startsAtOnce(DragInfo& info);
    // The press ended without a drag.
    virtual void clicked(DragInfo& info);
};

class DragDropEvent : public wxEvent
{
public:
    DragDropEvent(wxEventType type, DragInfo* info);

    wxEvent* Clone() const override { return new DragDropEvent(*this); }

    DragInfo* info() const { return m_info; }
    int result() const { return m_result; }
    void setResult(int result) { m_result = result; }

    // Null without a source.
    IDragSource* source() const;
    wxDataObject* dataObject() const;
    bool offersNameList() const;

private:
    DragInfo* m_info; // the drag's, not owned
    int m_result = wxDragNone;
};

// A copy, move or link.
bool isDropAccepted(int result);

// The first pressed button: left 1, middle 2, right 3, none 0.
int buttonOfMouseState(const wxMouseState& state);

// Copies one format from `source` to `destination`: the destination's preferred format when the
// source offers it, else the first format of the source the destination accepts. False when
// either is null, they share no format or the source produces nothing.
bool copyDataObject(const wxDataObject* source, wxDataObject* destination);

// Whether the source's data can be read as a name list (offered for reading, at any position).
bool OffersNameList(IDragSource* source);

} // namespace ulvo::gui::wx

// Made at program start, in this order.
wxDECLARE_EVENT(ulvoEVT_DRAG_OVER, ulvo::gui::wx::DragDropEvent);
wxDECLARE_EVENT(ulvoEVT_DRAG_DROP, ulvo::gui::wx::DragDropEvent);
wxDECLARE_EVENT(ulvoEVT_DRAG_ENTER, ulvo::gui::wx::DragDropEvent);
wxDECLARE_EVENT(ulvoEVT_DRAG_LEAVE, ulvo::gui::wx::DragDropEvent);

namespace ulvo::gui::wx
{

// The same event types under their short names.
inline const wxEventTypeTag<DragDropEvent>& EVT_DRAG_OVER = ulvoEVT_DRAG_OVER;
inline const wxEventTypeTag<DragDropEvent>& EVT_DRAG_DROP = ulvoEVT_DRAG_DROP;
inline const wxEventTypeTag<DragDropEvent>& EVT_DRAG_ENTER = ulvoEVT_DRAG_ENTER;
inline const wxEventTypeTag<DragDropEvent>& EVT_DRAG_LEAVE = ulvoEVT_DRAG_LEAVE;

} // namespace ulvo::gui::wx
