#pragma once
// What the docking layer knows of a view: its own title, told to the pane that hosts it, the
// hook through which it hears which pane that is, and the edit commands the frame runs on it.
// The program's views build on it.
#include "ulvo_gui_wx_panel.h"
#include "ulvo_string.h"

class DockedWindow;
class DockedWindowInfo;
class NotifyDockedWindowEvent;

class DockView : public ulvo::gui::wx::Panel
{
public:
    explicit DockView(wxWindow* parent, long style = wxTAB_TRAVERSAL, const wxString& name = wxPanelNameStr);
    ~DockView() override;

    // Empty: the pane's own title stays.
    const ulvo::String& ownTitle() const { return m_ownTitle; }
    void setOwnTitle(const ulvo::String& title) { m_ownTitle = title; }

    // The edit commands of the main frame act on the focused view; views that select override.
    virtual bool canSelectAll() const { return false; }
    virtual bool canSelectNone() const { return false; }
    virtual void selectAll() {}
    virtual void selectNone() {}

protected:
    // The pane that now hosts this view.
    virtual void hostedBy(DockedWindow* dockedWindow, DockedWindowInfo* info);

private:
    void onNotifyDocked(NotifyDockedWindowEvent& event);

    ulvo::String m_ownTitle;
};

// The nearest DockView up from the window with the keyboard focus; none without one.
DockView* focusedView();
