#include "ulvo_gui_wx_scrolledmenu.h"

#include "ulvo_aggsurface.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"

#include <agg_rounded_rect.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/rawbmp.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cstdlib>

namespace ulvo::gui::wx
{

namespace
{

struct HighlightColours
{
    agg::rgba8 fillTop;
    agg::rgba8 fillBottom;
    agg::rgba8 innerTop;
    agg::rgba8 innerBottom;
    agg::rgba8 border;
};

HighlightColours highlightColours()
{
    if (App::themeMode() == 1)
    {
        const agg::rgba8 dark(51, 51, 52, 210);
        return {dark, dark, dark, dark, agg::rgba8(51, 51, 52, 230)};
    }
    return {agg::rgba8(229, 239, 249, 210), agg::rgba8(199, 222, 249, 210), agg::rgba8(234, 241, 249, 210),
            agg::rgba8(229, 239, 249, 210), agg::rgba8(118, 163, 219, 230)};
}

agg::rgba8 blend(const agg::rgba8& top, const agg::rgba8& bottom, double fraction)
{
    const auto channel = [fraction](int a, int b) { return static_cast<agg::int8u>(a + (b - a) * fraction); };
    return agg::rgba8(channel(top.r, bottom.r), channel(top.g, bottom.g), channel(top.b, bottom.b),
                      channel(top.a, bottom.a));
}

// Fills what the rasteriser holds with a vertical gradient from y0 to y1, one pixel row at a time.
void renderVerticalGradient(AggSurface& surface, double y0, double y1, const agg::rgba8& top,
                            const agg::rgba8& bottom)
{
    const agg::rect_i whole = surface.clipBox();
    for (int y = whole.y1; y <= whole.y2; ++y)
    {
        const double fraction = y1 > y0 ? std::clamp((y + 0.5 - y0) / (y1 - y0), 0.0, 1.0) : 0.0;
        surface.setClipBox(agg::rect_i(whole.x1, y, whole.x2, y));
        surface.setColour(blend(top, bottom, fraction));
        surface.render();
    }
    surface.setClipBox(whole);
}

void drawHighlight(AggSurface& surface, int width, int height)
{
    const HighlightColours colours = highlightColours();
    const double w = width;
    const double h = height;
    surface.rasterizer().reset();
    surface.rasterizer().move_to_d(2, 2);
    surface.rasterizer().line_to_d(w - 2, 2);
    surface.rasterizer().line_to_d(w - 2, h - 2);
    surface.rasterizer().line_to_d(2, h - 2);
    surface.rasterizer().close_polygon();
    renderVerticalGradient(surface, 2, h - 2, colours.fillTop, colours.fillBottom);

    agg::rounded_rect inner(1.5, 1.5, w - 1.5, h - 1.5, 1.0);
    agg::conv_stroke<agg::rounded_rect> innerStroke(inner);
    surface.rasterizer().reset();
    surface.rasterizer().add_path(innerStroke);
    renderVerticalGradient(surface, 1.5, h - 1.5, colours.innerTop, colours.innerBottom);

    agg::rounded_rect outer(0.5, 0.5, w - 0.5, h - 0.5, 2.0);
    surface.strokePath(outer, 1.0, colours.border);
}

int vscrollWidth(const wxWindow* window)
{
    // Overlay scroll bars take no room and may report 0 or nothing.
    return std::max(0, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, window));
}

} // namespace

ScrolledMenuPanel::ScrolledMenuPanel(ScrolledMenu* menu)
    : ScrolledWindow(menu, wxVSCROLL | wxBORDER_NONE | wxWANTS_CHARS, wxS("panel")), m_menu(menu),
      m_rowHeight(static_cast<int>(ScaleForDpi(this, 24)))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &ScrolledMenuPanel::onPaint, this);
    Bind(wxEVT_SIZE, &ScrolledMenuPanel::onSize, this);
    SetScrollRate(1, m_rowHeight);
    SetBackgroundColour(SystemColour(wxSYS_COLOUR_BTNFACE));
    SetForegroundColour(SystemColour(wxSYS_COLOUR_BTNTEXT));
}

void ScrolledMenuPanel::addItem(const String& text, const wxBitmap& icon, std::function<void()> action)
{
    m_rows.push_back({text, icon, std::move(action)});
    relayout();
}

int ScrolledMenuPanel::verticalBarWidth() const
{
    return vscrollWidth(this);
}

void ScrolledMenuPanel::relayout()
{
    SetVirtualSize(GetClientSize().x - verticalBarWidth(), rowCount() * m_rowHeight);
}

int ScrolledMenuPanel::menuWidth()
{
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    int width = static_cast<int>(ScaleForDpi(this, 268));
    const int extra = static_cast<int>(ScaleForDpi(this, 42)) + verticalBarWidth();
    for (const ScrolledMenuItem& row : m_rows)
        width = std::max(width, dc.GetTextExtent(row.text).x + extra);
    return width;
}

int ScrolledMenuPanel::viewTop() const
{
    return GetViewStart().y * m_rowHeight;
}

int ScrolledMenuPanel::topRow() const
{
    return GetViewStart().y;
}

int ScrolledMenuPanel::indexAt(const wxPoint& point) const
{
    const int index = (point.y + viewTop()) / m_rowHeight;
    return point.y + viewTop() < 0 || index >= rowCount() ? -1 : index;
}

int ScrolledMenuPanel::setHover(int index)
{
    if (index == m_hover)
        return index;
    m_hover = index;
    if (index >= 0)
        m_current = index;
    if (index != m_highlighted)
    {
        m_highlighted = index;
        Refresh();
    }
    return index;
}

void ScrolledMenuPanel::setCurrent(int index)
{
    m_current = index;
    if (index != m_highlighted)
    {
        m_highlighted = index;
        Refresh();
    }
    if (index >= 0)
        ensureVisible(index);
}

void ScrolledMenuPanel::ensureVisible(int index)
{
    const int r = index * m_rowHeight;
    const int H = GetClientSize().y;
    const int h = std::min(m_rowHeight, H);
    const int v = viewTop();
    if (!(r < v || v + H < r + h - 1))
        return;
    const int a = r - v;
    const int b = a + 2 * h - H - 1;
    const int offset = std::abs(b) < std::abs(a) ? b : a;
    Scroll(-1, std::max(0, (v + offset) / m_rowHeight));
}

void ScrolledMenuPanel::activate(int index)
{
    if (index < 0 || index >= rowCount() || !m_rows[static_cast<std::size_t>(index)].action)
        return;
    // The action may close or destroy the menu; it is copied first.
    const std::function<void()> action = m_rows[static_cast<std::size_t>(index)].action;
    GuardedPtr<ScrolledMenu> menu(m_menu);
    action();
    if (menu)
        menu->dismiss();
}

bool ScrolledMenuPanel::handleMouse(wxMouseEvent& event, const wxPoint& point)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MOTION)
    {
        if (setHover(indexAt(point)) != m_pressed)
            m_pressed = -1;
    }
    else if (type == wxEVT_LEAVE_WINDOW)
        setHover(-1);
    else if (type == wxEVT_LEFT_DOWN)
        m_pressed = setHover(indexAt(point));
    else if (type == wxEVT_LEFT_UP)
    {
        if (m_pressed >= 0)
            activate(m_pressed);
    }
    else
    {
        event.Skip();
        return false;
    }
    return true;
}

bool ScrolledMenuPanel::handleKey(wxKeyEvent& event)
{
    const int rows = rowCount();
    const int page = std::max(1, GetClientSize().y / m_rowHeight);
    int target = 0;
    switch (event.GetKeyCode())
    {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (m_highlighted >= 0)
            activate(m_highlighted);
        return true;
    case WXK_HOME:
        setCurrent(rows == 0 ? -1 : 0);
        return true;
    case WXK_END:
        target = rows - 1;
        break;
    case WXK_UP:
        target = m_current - 1;
        break;
    case WXK_DOWN:
        target = m_current + 1;
        break;
    case WXK_PAGEUP:
        target = m_current - page;
        break;
    case WXK_PAGEDOWN:
        target = m_current + page;
        break;
    default:
        event.Skip();
        return false;
    }
    if (rows > 0)
        setCurrent(std::clamp(target, 0, rows - 1));
    return true;
}

void ScrolledMenuPanel::onSize(wxSizeEvent& event)
{
    relayout();
    event.Skip();
}

void ScrolledMenuPanel::drawSeparators(wxDC& dc, int top, int height)
{
    const wxColour menu = SystemColour(wxSYS_COLOUR_MENU);
    const wxColour separator = mixColours(menu, SystemColour(wxSYS_COLOUR_BTNSHADOW), 0.25);
    const int g = static_cast<int>(ScaleForDpi(this, 30));
    dc.SetPen(wxPen(separator));
    dc.DrawLine(g, top, g, top + height);
    dc.SetPen(wxPen(SystemColour(wxSYS_COLOUR_BTNHIGHLIGHT)));
    dc.DrawLine(g + 1, top, g + 1, top + height);
}

const wxBitmap& ScrolledMenuPanel::highlightBitmap(const wxSize& size)
{
    if (m_highlight.IsOk() && m_highlight.GetWidth() >= size.x && m_highlight.GetHeight() >= size.y)
        return m_highlight;
    m_highlight = wxBitmap(std::max(1, size.x), std::max(1, size.y), 24);
    {
        wxMemoryDC dc(m_highlight);
        dc.SetBackground(wxBrush(SystemColour(wxSYS_COLOUR_MENU)));
        dc.Clear();
        // The separator columns show through the highlight, which is drawn two pixels in.
        const int g = static_cast<int>(ScaleForDpi(this, 30));
        dc.SetPen(
            wxPen(mixColours(SystemColour(wxSYS_COLOUR_MENU), SystemColour(wxSYS_COLOUR_BTNSHADOW), 0.25)));
        dc.DrawLine(g - 2, 0, g - 2, size.y);
        dc.SetPen(wxPen(SystemColour(wxSYS_COLOUR_BTNHIGHLIGHT)));
        dc.DrawLine(g - 1, 0, g - 1, size.y);
    }
    wxNativePixelData data(m_highlight);
    if (data)
    {
        AggSurface surface(AggSurface::Format::Rgb24);
        wxNativePixelData::Iterator first(data);
        if (surface.attach(reinterpret_cast<unsigned char*>(first.m_ptr), size.x, size.y,
                           data.GetRowStride()))
            drawHighlight(surface, size.x, size.y);
    }
    return m_highlight;
}

void ScrolledMenuPanel::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    DoPrepareDC(dc);
    const wxColour background = SystemColour(wxSYS_COLOUR_MENU);
    dc.SetFont(GetFont());
    dc.SetTextForeground(SystemColour(wxSYS_COLOUR_MENUTEXT));
    const wxSize client = GetClientSize();
    const int virtualHeight = std::max(client.y, GetVirtualSize().y);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(0, 0, client.x + 2, virtualHeight + m_rowHeight);
    drawSeparators(dc, 0, virtualHeight);

    const int g = static_cast<int>(ScaleForDpi(this, 30));
    const int textOffset = (m_rowHeight - dc.GetTextExtent(wxS("A")).y) / 2;
    for (int index = 0; index < rowCount(); ++index)
    {
        const int y = index * m_rowHeight;
        const ScrolledMenuItem& row = m_rows[static_cast<std::size_t>(index)];
        if (index == m_highlighted)
        {
            const wxSize size(client.x - 4, m_rowHeight - 3);
            const wxBitmap& bitmap = highlightBitmap(size);
            wxMemoryDC source(const_cast<wxBitmap&>(bitmap));
            dc.Blit(2, y + 1, size.x, size.y, &source, 0, 0);
        }
        if (row.icon.IsOk())
            dc.DrawBitmap(row.icon, (g - row.icon.GetWidth()) / 2 + 1,
                          y + (m_rowHeight - row.icon.GetHeight()) / 2, true);
        dc.DrawText(row.text, g + 8, y + textOffset);
    }
}

// ---------------------------------------------------------------------------------------------

ScrolledMenu::ScrolledMenu(wxWindow* parent) : TransientFrame(parent)
{
    m_panel = new ScrolledMenuPanel(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_panel, 1, wxEXPAND | wxALL, 1);
    SetSizer(sizer);
    SetBackgroundColour(SystemColour(wxSYS_COLOUR_3DDKSHADOW));
    SetForegroundColour(SystemColour(wxSYS_COLOUR_BTNTEXT));
}

ScrolledMenu::~ScrolledMenu() = default;

void ScrolledMenu::popupAt(const wxRect& anchor, int maxRows)
{
    const int height = m_panel->rowHeight() * std::min(maxRows, m_panel->rowCount()) + 2;
    SetMinSize(wxSize(m_panel->menuWidth(), height));
    positionPopup(this, height, anchor);
}

int ScrolledMenu::onMouseEvent(wxMouseEvent& event)
{
    if (event.GetEventObject() != m_panel)
        return -1;
    // The frame's filter hands the position over in screen coordinates.
    const wxPoint point = m_panel->ScreenToClient(event.GetPosition());
    return m_panel->handleMouse(event, point) ? 1 : -1;
}

int ScrolledMenu::onKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_TAB)
    {
        dismiss();
        return -1;
    }
    m_panel->handleKey(event);
    return 1;
}

int ScrolledMenu::onKeyUp(wxKeyEvent&)
{
    return 1;
}

} // namespace ulvo::gui::wx
