#pragma once
// The base of every dockable view, as far as the docking framework needs it: a title of its own
// that it keeps in the pane hosting it, and a hook through which the pane hands itself over.
#include "dock_events.h"

#include "ulvo_gui_wx_panel.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

class DockedWindow;
class DockedWindowInfo;

class AppPanel : public ulvo::gui::wx::Panel
{
public:
    AppPanel(wxWindow* parent, const wxString& name = "AppPanel", long style = 0);
    ~AppPanel() override;

    // Empty: the title the pane holds is used. After the first query in a pane the view keeps
    // the pane's title as its own.
    const ulvo::String& getTitle();
    // Also renames the view's tab and caption.
    void setTitle(const ulvo::String& title);
    ulvo::Signal<const ulvo::String&>& titleChanged() { return m_titleChanged; }

protected:
    // Called whenever a pane attaches the view.
    virtual void fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info);

private:
    void onNotifyDocked(NotifyDockedWindowEvent& event);

    ulvo::String m_title;
    ulvo::Signal<const ulvo::String&> m_titleChanged;
};

// The view that has the keyboard focus or holds the window that has it; none when there is none.
AppPanel* focusedView();
