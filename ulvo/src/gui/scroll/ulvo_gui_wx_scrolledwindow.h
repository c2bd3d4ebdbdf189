#pragma once
// A window that scrolls with child scroll bars instead of native ones, so that the bars follow
// the program's theme: the panel places the bars, the corner between them and an optional
// one-pixel frame, and answers the toolkit's scrolling interface through them.
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_scrollbar.h"
#include "ulvo_gui_wx_scrollhelper.h"

#include <wx/panel.h>

namespace ulvo::gui::wx
{

class ScrolledWindowPanel : public wxPanel, public GuardedObject
{
public:
    ScrolledWindowPanel() = default;
    ~ScrolledWindowPanel() override;

    // The native window gets no scroll bars and no border of its own.
    bool Create(wxWindow* parent, long style, const wxString& name);

    // False destroys both bars and the corner.
    void setUseOwnScrollBars(bool use);
    bool useOwnScrollBars() const { return m_useOwnScrollBars; }
    void setAllowHorizontal(bool allow) { m_allowHorizontal = allow; }
    void setAllowVertical(bool allow) { m_allowVertical = allow; }

    WindowScrollBar* horizontalBar() const { return m_horizontalBar; }
    WindowScrollBar* verticalBar() const { return m_verticalBar; }
    wxPanel* corner() const { return m_corner; }
    bool hasBorder() const { return m_border; }

    wxPoint GetClientAreaOrigin() const override;
    wxSize GetWindowBorderSize() const override;
    void SetScrollbar(int orientation, int position, int thumbSize, int range, bool refresh = true) override;
    void SetScrollPos(int orientation, int position, bool refresh = true) override;
    int GetScrollPos(int orientation) const override;
    int GetScrollThumb(int orientation) const override;
    int GetScrollRange(int orientation) const override;
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;

protected:
    void DoGetClientSize(int* width, int* height) const override;
    void DoSetClientSize(int width, int height) override;
    wxHitTest DoHitTest(wxCoord x, wxCoord y) const override;

private:
    // What the bars and the frame take off the window's size.
    wxSize reservedSize() const;
    WindowScrollBar*& barOf(int orientation);
    WindowScrollBar* barOf(int orientation) const;
    bool mayHaveBar(int orientation) const;
    void createBar(int orientation);
    void destroyBar(int orientation);
    void destroyCorner();
    void layoutBars();
    void placeBar(WindowScrollBar& bar, const wxRect& rect, int length);
    // Tells the scroll helper and the layout that the client area changed.
    void announceClientChange();

    void onSize(wxSizeEvent& event);
    void onEraseBackground(wxEraseEvent& event);
    void onScroll(wxScrollEvent& event);

    WindowScrollBar* m_horizontalBar = nullptr;
    WindowScrollBar* m_verticalBar = nullptr;
    wxPanel* m_corner = nullptr;
    bool m_useOwnScrollBars = true;
    bool m_allowHorizontal = true;
    bool m_allowVertical = true;
    // The style asked for wxALWAYS_SHOW_SB: the vertical bar stays, disabled.
    bool m_alwaysShowVertical = false;
    bool m_border = false;
};

// The base of the owner-drawn grids: the panel scrolled by the toolkit's scroll helper.
class ScrolledWindow : public ScrolledWindowPanel, public ScrollHelper
{
public:
    ScrolledWindow();
    explicit ScrolledWindow(wxWindow* parent, long style = wxHSCROLL | wxVSCROLL,
                            const wxString& name = wxASCII_STR(wxPanelNameStr));
    // The toolkit's signature; the window always takes a fresh id and the default placement.
    ScrolledWindow(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
                   const wxString& name = wxASCII_STR(wxPanelNameStr));

    bool Create(wxWindow* parent, long style = wxHSCROLL | wxVSCROLL,
                const wxString& name = wxASCII_STR(wxPanelNameStr));

    void PrepareDC(wxDC& dc) override { DoPrepareDC(dc); }
    bool Layout() override { return ScrollLayout(); }
    bool CanScroll(int orientation) const override { return IsScrollbarShown(orientation); }
    void DoSetVirtualSize(int x, int y) override { ScrollDoSetVirtualSize(x, y); }
    wxSize GetBestVirtualSize() const override { return ScrollGetBestVirtualSize(); }

protected:
    wxSize DoGetBestSize() const override;
    void DoSetToolTip(wxToolTip* tip) override;

private:
    // GTK leaves the wheel to native scrolled windows, which this window does not have.
    void onMouseWheel(wxMouseEvent& event);
};

} // namespace ulvo::gui::wx
