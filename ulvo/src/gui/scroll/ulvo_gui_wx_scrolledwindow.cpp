#include "ulvo_gui_wx_scrolledwindow.h"

#include "ulvo_gui_app.h"

#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/tooltip.h>

#include <algorithm>
#include <utility>

namespace ulvo::gui::wx
{

namespace
{

// Everything but the native scroll bars, wxALWAYS_SHOW_SB and the border bits.
constexpr long kScrolledPanelNativeStyle = 0x201FFFFF;
constexpr long kScrolledPanelFramedBorders =
    wxBORDER_SIMPLE | wxBORDER_RAISED | wxBORDER_SUNKEN | wxBORDER_THEME;

} // namespace

ScrolledWindowPanel::~ScrolledWindowPanel()
{
    // Gone before the toolkit destroys the children, so no size query meets a dead bar.
    for (int orientation : {wxHORIZONTAL, wxVERTICAL})
    {
        if (barOf(orientation))
            destroyBar(orientation);
    }
    destroyCorner();
}

bool ScrolledWindowPanel::Create(wxWindow* parent, long style, const wxString& name)
{
    m_alwaysShowVertical = (style & wxALWAYS_SHOW_SB) != 0;
    m_border = (style & kScrolledPanelFramedBorders) != 0;
    const long nativeStyle = (style & kScrolledPanelNativeStyle) | wxCLIP_CHILDREN;
    if (!wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, nativeStyle, name))
        return false;
    Bind(wxEVT_SIZE, &ScrolledWindowPanel::onSize, this);
    Bind(wxEVT_ERASE_BACKGROUND, &ScrolledWindowPanel::onEraseBackground, this);
    for (const wxEventTypeTag<wxScrollEvent>& type :
         {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
          wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE,
          wxEVT_SCROLL_CHANGED})
        Bind(type, &ScrolledWindowPanel::onScroll, this);
    if ((style & (wxVSCROLL | wxALWAYS_SHOW_SB)) && mayHaveBar(wxVERTICAL))
        createBar(wxVERTICAL);
    if ((style & wxHSCROLL) && mayHaveBar(wxHORIZONTAL))
        createBar(wxHORIZONTAL);
    if (m_verticalBar || m_horizontalBar)
        layoutBars();
    return true;
}

WindowScrollBar*& ScrolledWindowPanel::barOf(int orientation)
{
    return orientation == wxVERTICAL ? m_verticalBar : m_horizontalBar;
}

WindowScrollBar* ScrolledWindowPanel::barOf(int orientation) const
{
    return orientation == wxVERTICAL ? m_verticalBar : m_horizontalBar;
}

bool ScrolledWindowPanel::mayHaveBar(int orientation) const
{
    return m_useOwnScrollBars && (orientation == wxVERTICAL ? m_allowVertical : m_allowHorizontal);
}

void ScrolledWindowPanel::createBar(int orientation)
{
    barOf(orientation) = new WindowScrollBar(this, orientation);
}

void ScrolledWindowPanel::destroyBar(int orientation)
{
    WindowScrollBar* bar = std::exchange(barOf(orientation), nullptr);
    if (bar->HasCapture())
        bar->ReleaseMouse();
    bar->Destroy();
}

void ScrolledWindowPanel::destroyCorner()
{
    if (wxPanel* corner = std::exchange(m_corner, nullptr))
        corner->Destroy();
}

void ScrolledWindowPanel::setUseOwnScrollBars(bool use)
{
    m_useOwnScrollBars = use;
    if (use)
        return;
    const bool hadBar = m_horizontalBar || m_verticalBar;
    for (int orientation : {wxHORIZONTAL, wxVERTICAL})
    {
        if (barOf(orientation))
            destroyBar(orientation);
    }
    destroyCorner();
    if (hadBar)
        announceClientChange();
}

// GTK cannot give a native bar less than its least length; one that does not fit waits hidden.
void ScrolledWindowPanel::placeBar(WindowScrollBar& bar, const wxRect& rect, int length)
{
    const wxSize least = bar.isSkinned() ? wxSize() : bar.GetBestSize();
    const bool fits = length >= (&bar == m_verticalBar ? least.y : least.x);
    if (!fits)
        bar.Hide();
    bar.SetSize(rect, wxSIZE_NO_ADJUSTMENTS);
    if (fits)
        bar.Show();
    bar.Raise();
}

void ScrolledWindowPanel::layoutBars()
{
    const wxSize size = GetSize();
    const int barHeight = m_horizontalBar ? m_horizontalBar->GetSize().y : 0;
    const int barWidth = m_verticalBar ? m_verticalBar->GetSize().x : 0;
    // A window not yet laid out may be smaller than its bars; the toolkit takes no negative size.
    const int alongHeight = std::max(0, size.y - barHeight);
    const int alongWidth = std::max(0, size.x - barWidth);
    if (m_verticalBar)
        placeBar(*m_verticalBar, wxRect(size.x - barWidth, 0, barWidth, alongHeight), alongHeight);
    if (m_horizontalBar)
        placeBar(*m_horizontalBar, wxRect(0, size.y - barHeight, alongWidth, barHeight), alongWidth);
    if (m_verticalBar && m_horizontalBar)
    {
        if (!m_corner)
        {
            m_corner = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxBORDER_NONE | wxTAB_TRAVERSAL, "panel");
            m_corner->SetBackgroundColour(ScrollBarSkin::colour(ScrollBarSkin::Background));
        }
        m_corner->SetSize(size.x - barWidth, size.y - barHeight, barWidth, barHeight, wxSIZE_NO_ADJUSTMENTS);
        m_corner->Raise();
    }
    else
        destroyCorner();
    for (ScrollBar* bar : {static_cast<ScrollBar*>(m_verticalBar), static_cast<ScrollBar*>(m_horizontalBar)})
    {
        if (bar)
            bar->Refresh();
    }
}

void ScrolledWindowPanel::announceClientChange()
{
    Refresh();
    wxSizeEvent event(GetSize(), GetId());
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}

wxPoint ScrolledWindowPanel::GetClientAreaOrigin() const
{
    const wxPoint origin = wxPanel::GetClientAreaOrigin();
    return m_border ? origin + wxPoint(1, 1) : origin;
}

wxSize ScrolledWindowPanel::GetWindowBorderSize() const
{
    return m_border ? wxSize(2, 2) : wxSize(0, 0);
}

// The native window has no border and no scroll bars of its own: its size is the toolkit's
// client size. (GTK's own client size already takes off GetWindowBorderSize.)
wxSize ScrolledWindowPanel::reservedSize() const
{
    wxSize reserved = m_border ? wxSize(2, 2) : wxSize(0, 0);
    if (m_verticalBar)
        reserved.x += m_verticalBar->GetSize().x;
    if (m_horizontalBar)
        reserved.y += m_horizontalBar->GetSize().y;
    return reserved;
}

void ScrolledWindowPanel::DoGetClientSize(int* width, int* height) const
{
    const wxSize client = GetSize() - reservedSize();
    if (width)
        *width = std::max(client.x, 0);
    if (height)
        *height = std::max(client.y, 0);
}

void ScrolledWindowPanel::DoSetClientSize(int width, int height)
{
    const wxSize reserved = reservedSize();
    SetSize(width + reserved.x, height + reserved.y);
}

wxHitTest ScrolledWindowPanel::DoHitTest(wxCoord x, wxCoord y) const
{
    wxHitTest result = wxPanel::DoHitTest(x, y);
    if (result != wxHT_WINDOW_INSIDE)
        return result;
    const bool onVertical = m_verticalBar && x >= m_verticalBar->GetPosition().x;
    if (onVertical)
        result = wxHT_WINDOW_VERT_SCROLLBAR;
    if (m_horizontalBar && y >= m_horizontalBar->GetPosition().y)
        result = onVertical ? wxHT_WINDOW_CORNER : wxHT_WINDOW_HORZ_SCROLLBAR;
    return result;
}

void ScrolledWindowPanel::SetScrollPos(int orientation, int position, bool)
{
    if (WindowScrollBar* bar = barOf(orientation == wxVERTICAL ? wxVERTICAL : wxHORIZONTAL))
        bar->SetThumbPosition(position);
}

int ScrolledWindowPanel::GetScrollPos(int orientation) const
{
    const WindowScrollBar* bar = barOf(orientation == wxVERTICAL ? wxVERTICAL : wxHORIZONTAL);
    return bar ? bar->GetThumbPosition() : 0;
}

int ScrolledWindowPanel::GetScrollThumb(int orientation) const
{
    const WindowScrollBar* bar = barOf(orientation == wxVERTICAL ? wxVERTICAL : wxHORIZONTAL);
    return bar ? bar->GetThumbSize() : 0;
}

int ScrolledWindowPanel::GetScrollRange(int orientation) const
{
    const WindowScrollBar* bar = barOf(orientation == wxVERTICAL ? wxVERTICAL : wxHORIZONTAL);
    return bar ? bar->GetRange() : 0;
}

// Bars come when their direction needs scrolling and go when it no longer does; every change of
// the client area is announced with a size event.
void ScrolledWindowPanel::SetScrollbar(int orientation, int position, int thumbSize, int range, bool refresh)
{
    wxASSERT_MSG(thumbSize <= range, "page size can't be greater than range");
    orientation = orientation == wxVERTICAL ? wxVERTICAL : wxHORIZONTAL;
    const bool keptDisabled = orientation == wxVERTICAL && m_alwaysShowVertical;
    WindowScrollBar* bar = barOf(orientation);
    bool barsChanged = false;
    if (range != 0 && thumbSize < range && mayHaveBar(orientation))
    {
        if (bar && keptDisabled)
            bar->Enable();
        if (!bar)
        {
            createBar(orientation);
            bar = barOf(orientation);
            layoutBars();
            barsChanged = true;
        }
        bar->SetScrollbar(position, thumbSize, range, thumbSize, refresh);
    }
    else if (bar && keptDisabled)
    {
        bar->SetScrollbar(position, thumbSize, range, thumbSize, refresh);
        bar->Disable();
    }
    else if (bar)
    {
        destroyBar(orientation);
        layoutBars();
        barsChanged = true;
    }
    if (!m_horizontalBar && !m_verticalBar)
        destroyCorner();
    if (barsChanged)
        announceClientChange();
}

// GTK moves the contents and every child by the distance; the bars are put back afterwards.
void ScrolledWindowPanel::ScrollWindow(int dx, int dy, const wxRect*)
{
    if (dx == 0 && dy == 0)
        return;
    for (WindowScrollBar* bar : {m_verticalBar, m_horizontalBar})
    {
        if (bar)
            bar->setFrozen(true);
    }
    wxPanel::ScrollWindow(dx, dy, nullptr);
    for (WindowScrollBar* bar : {m_verticalBar, m_horizontalBar})
    {
        if (!bar)
            continue;
        bar->setFrozen(false);
        bar->Refresh();
    }
    layoutBars();
    Refresh();
    Update();
}

void ScrolledWindowPanel::onSize(wxSizeEvent& event)
{
    event.Skip();
    if (m_verticalBar || m_horizontalBar)
        layoutBars();
}

void ScrolledWindowPanel::onEraseBackground(wxEraseEvent& event)
{
    wxDC& dc = *event.GetDC();
    wxColour background = HasTransparentBackground() && GetParent() ? GetParent()->GetBackgroundColour()
                                                                    : GetBackgroundColour();
    if (!background.IsOk())
        background = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    const wxSize client = GetClientSize();
    if (m_border)
    {
        const wxColour frame = App::themeMode() == 1 ? wxColour(62, 62, 66)
                                                     : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(frame, 1));
        dc.DrawRectangle(0, 0, client.x + 2, client.y + 2);
    }
    if (m_verticalBar && m_horizontalBar)
    {
        const wxPoint origin = GetClientAreaOrigin();
        const wxSize size = GetSize();
        const int extra = m_border ? 0 : 1;
        const wxPoint corner(origin.x + client.x, origin.y + client.y);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(ScrollBarSkin::colour(ScrollBarSkin::Background)));
        dc.DrawRectangle(corner.x, corner.y, size.x - corner.x + extra, size.y - corner.y + extra);
    }
}

// Events of the own bars become window scroll events for the scroll helper; those of any other
// child scroll control are left alone.
void ScrolledWindowPanel::onScroll(wxScrollEvent& event)
{
    const wxObject* source = event.GetEventObject();
    const bool ownBar = source && (source == m_verticalBar || source == m_horizontalBar);
    if (!ownBar || event.GetEventType() == wxEVT_SCROLL_CHANGED)
    {
        event.Skip();
        return;
    }
    wxScrollWinEvent converted(event.GetEventType() - wxEVT_SCROLL_TOP + wxEVT_SCROLLWIN_TOP,
                               event.GetPosition(), event.GetOrientation());
    converted.SetEventObject(this);
    HandleWindowEvent(converted);
}

ScrolledWindow::ScrolledWindow() : ScrollHelper(this)
{
    Bind(wxEVT_MOUSEWHEEL, &ScrolledWindow::onMouseWheel, this);
}

ScrolledWindow::ScrolledWindow(wxWindow* parent, long style, const wxString& name) : ScrolledWindow()
{
    Create(parent, style, name);
}

ScrolledWindow::ScrolledWindow(wxWindow* parent, wxWindowID, const wxPoint&, const wxSize&, long style,
                               const wxString& name)
    : ScrolledWindow(parent, style, name)
{
}

bool ScrolledWindow::Create(wxWindow* parent, long style, const wxString& name)
{
    style = App::adjustTextBorderStyle(style);
    m_targetWindow = this;
    if (!(style & (wxHSCROLL | wxVSCROLL)))
        style |= wxHSCROLL | wxVSCROLL;
    // A window asked for one bar never shows the other.
    setAllowHorizontal((style & wxHSCROLL) != 0);
    setAllowVertical((style & wxVSCROLL) != 0);
    return ScrolledWindowPanel::Create(parent, style, name);
}

wxSize ScrolledWindow::DoGetBestSize() const
{
    return wxScrolledT_Helper::FilterBestSize(this, this, ScrolledWindowPanel::DoGetBestSize());
}

void ScrolledWindow::DoSetToolTip(wxToolTip* tip)
{
    const wxString text = tip ? tip->GetTip() : wxString();
    ScrolledWindowPanel::DoSetToolTip(tip);
    if (m_targetWindow && m_targetWindow != this)
        m_targetWindow->SetToolTip(text);
}

void ScrolledWindow::onMouseWheel(wxMouseEvent& event)
{
    HandleOnMouseWheel(event);
}

} // namespace ulvo::gui::wx
