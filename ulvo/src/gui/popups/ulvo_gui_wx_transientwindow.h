#pragma once
// Self-closing pop-ups: windows that open next to a control, never take activation from the
// window that opened them, and go away as soon as the user clicks, types or switches elsewhere.
// Both kinds watch every event of the application through its event filters while shown.
#include "ulvo_guarded.h"
#include "ulvo_signal.h"

#include <wx/frame.h>
#include <wx/popupwin.h>

#include <memory>
#include <vector>

namespace ulvo::gui::wx
{

// A native pop-up window (override-redirect on X11): drop-downs of pickers, completion lists
// and call tips are shown in it.
class TransientWindow : public wxPopupWindow, public GuardedObject
{
public:
    struct DismissedCallback
    {
        void (*function)(void* context) = nullptr;
        void* context = nullptr;
    };

    // Keys reaching the pop-up go to the owner's handlers.
    TransientWindow(wxWindow* owner, wxWindow* parent);
    explicit TransientWindow(wxWindow* parent);
    ~TransientWindow() override;

    void popup();
    // Hides without destroying; the owner shows it again with popup.
    void dismiss();

    wxWindow* owner() const { return m_owner; }
    // Focus moving into this window keeps the pop-up open: the field a list completes, where
    // the user goes on typing.
    void setFocusHome(wxWindow* home) { m_focusHome = home; }

    // Assigned by the owner before the first popup.
    DismissedCallback m_onDismissed;

protected:
    void onKey(wxKeyEvent& event);

private:
    static int filterEvent(void* self, wxEvent& event);
    void onFocusChanged(wxWindow* previous, wxWindow* current);

    wxWindow* m_owner = nullptr;
    wxWindow* m_focusRoot = nullptr;
    wxWindow* m_focusHome = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// A borderless tool frame that never becomes the active window; the scrolled menu and the
// address bar's drop-down derive from it and take over its mouse and key hooks.
class TransientFrame : public wxFrame, public GuardedObject
{
public:
    explicit TransientFrame(wxWindow* parent);
    ~TransientFrame() override;

    void popup();
    // A close request that may be vetoed.
    void dismiss();
    void setDestroyOnClose(bool destroy) { m_destroyOnClose = destroy; }
    void setFilterInstalled(bool install);
    bool isFilterInstalled() const { return m_filterInstalled; }

    bool Show(bool show = true) override;
    bool Destroy() override;

    // -1 lets the event go on, 1 says it was processed, 0 has it ignored.
    virtual int filterEvent(wxEvent& event);
    virtual int onMouseEvent(wxMouseEvent& event);
    virtual int onKeyDown(wxKeyEvent& event);
    virtual int onKeyUp(wxKeyEvent& event);

    // Once per close, hide or destruction of a shown frame.
    std::shared_ptr<Signal<TransientFrame*>> closed;

private:
    static int callFilter(void* self, wxEvent& event);
    void onClose(wxCloseEvent& event);
    void announceClosed();

    bool m_filterInstalled = false;
    bool m_destroyOnClose = false;
    bool m_closedAnnounced = false;
};

// Where a pop-up of `height` pixels goes against the screen rectangle of the control that opens
// it, given the client areas of the displays (the first one stands in when none holds the
// anchor's top-left corner).
wxRect popupRect(const std::vector<wxRect>& displayAreas, const wxRect& anchor, int minimumWidth, int height);

// Places and lays out a top-level pop-up against the anchor on the real displays.
void positionPopup(wxWindow* window, int height, const wxRect& anchor);

// Whether `window` is `root` or lies inside it.
bool isWindowWithin(const wxWindow* window, const wxWindow* root);

} // namespace ulvo::gui::wx
