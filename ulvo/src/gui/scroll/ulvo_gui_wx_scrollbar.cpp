/*
 * Runs either as the native scroll bar, when the theme mode is 0, or as a plain control painted by
 * a skin; m_impl exists only in the second case, and the overrides branch on it. Mouse events
 * first bring the skin's rectangles up to date, then start a thumb drag or a repeating click on an
 * arrow or page area. Position changes are limited by setPosition and reported by sendScrollEvent.
 * Handlers of these events may destroy the bar, so a GuardedPtr is checked wherever the bar is
 * used after one.
 */
#include "ulvo_gui_wx_scrollbar.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_bufferedpaintdc.h"
#include "ulvo_gui_wx_relayout.h"

#include <wx/settings.h>

#include <algorithm>
#include <tuple>
#include <utility>

namespace ulvo::gui::wx
{

namespace
{

// One back buffer per orientation, shared by every skinned bar; never destroyed, so no bitmap
// outlives the toolkit at exit.
wxBitmap& scrollBarBuffer(bool vertical)
{
    static auto* buffers = new wxBitmap[2];
    return buffers[vertical ? 1 : 0];
}

// Only the thickness is fixed; the length is left to the toolkit's default.
wxSize skinnedBarInitialSize(bool vertical)
{
    if (vertical)
        return wxSize(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X), wxDefaultCoord);
    return wxSize(wxDefaultCoord, wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y));
}

} // namespace

ScrollBarImpl::ScrollBarImpl(int orientation)
{
    m_skin.setOrientation(orientation);
}

void ScrollBarImpl::press(ScrollBar& bar, const wxPoint& point)
{
    if (!bar.HasCapture())
        bar.CaptureMouse();
    // Outside the thumb neither flag is set, so later mouse movement drags nothing and the release
    // sends no event.
    if (!m_skin.thumbRect().Contains(point))
    {
        m_pressed = false;
        handleClick(bar, point);
        return;
    }
    m_pressed = true;
    m_dragging = true;
    m_anchor = m_skin.isVertical() ? point.y : point.x;
    m_startPosition = m_skin.position();
    m_skin.setDragOffset(m_skin.offsetOfPosition(m_startPosition));
}

void ScrollBarImpl::endPress(ScrollBar& bar)
{
    // Destroying the timer ends the repeats of a held arrow or page click.
    m_timer.reset();
    m_skin.setDragOffset(-1);
    m_dragging = false;
    // The capture may already be lost, and the toolkit does not allow releasing a mouse that is
    // not held.
    if (bar.HasCapture())
        bar.ReleaseMouse();
}

// Only a thumb press reports its end; a stale press flag would report the next release too.
void ScrollBarImpl::release(ScrollBar& bar)
{
    endPress(bar);
    if (!std::exchange(m_pressed, false))
        return;
    GuardedPtr<ScrollBar> alive(&bar);
    bar.sendScrollEvent(wxEVT_SCROLL_THUMBRELEASE);
    if (alive)
        bar.sendScrollEvent(wxEVT_SCROLL_CHANGED);
}

void ScrollBarImpl::handleClick(ScrollBar& bar, const wxPoint& point)
{
    // A repeat comes after the thumb has moved, so the areas are computed afresh before the test.
    bar.updateSkin();
    // Only the coordinate along the bar decides: the other one is moved just inside the bar, so a
    // point on its very edge still hits an area.
    wxPoint probe = point;
    if (m_skin.isVertical())
        probe.x = m_skin.rect().x + 1;
    else
        probe.y = m_skin.rect().y + 1;

    int step = 0;
    wxEventType type = wxEVT_NULL;
    if (m_skin.startArrowRect().Contains(probe))
        std::tie(step, type) = std::pair(-1, wxEVT_SCROLL_LINEUP);
    else if (m_skin.endArrowRect().Contains(probe))
        std::tie(step, type) = std::pair(1, wxEVT_SCROLL_LINEDOWN);
    else if (m_skin.pageBeforeRect().Contains(probe))
        std::tie(step, type) = std::pair(-bar.GetPageSize(), wxEVT_SCROLL_PAGEUP);
    else if (m_skin.pageAfterRect().Contains(probe))
        std::tie(step, type) = std::pair(bar.GetPageSize(), wxEVT_SCROLL_PAGEDOWN);
    else
        return;

    // Started before the step, because the step's events may destroy the bar and this object with
    // it. Repeats find the timer present and do not start another.
    if (!m_timer)
    {
        m_timer = std::make_unique<ScrollTimer>(
            [target = GuardedPtr<ScrollBar>(&bar), point]
            {
                if (ScrollBar* held = target.get())
                    held->m_impl->handleClick(*held, point);
            });
        m_timer->Start(ScrollBar::kRepeatMs);
    }
    GuardedPtr<ScrollBar> alive(&bar);
    // With position 40 and page size 10, a click behind the thumb asks for 50. A change sends
    // wxEVT_SCROLL_CHANGED first; the line or page event follows even if the limit left the
    // position as it was.
    bar.SetThumbPosition(bar.GetThumbPosition() + step);
    if (alive)
        bar.sendScrollEvent(type);
}

void ScrollBarImpl::drag(ScrollBar& bar, int delta)
{
    if (!m_pressed)
        return;
    const int lastOffset = m_skin.offsetOfPosition(m_skin.maximum() - m_skin.pageSize() + 1);
    // The delta counts from the press and not from the previous movement, so rounding between
    // pixels and positions does not add up during a drag.
    const int offset = std::max(0, std::min(m_skin.offsetOfPosition(m_startPosition) + delta, lastOffset));
    m_skin.setDragOffset(offset);
    const int position = m_skin.positionAtOffset(offset);
    // The thumb follows the pointer by pixels, but an event goes out only when that amounts to
    // another position.
    if (position != m_skin.position() && bar.setPosition(position))
        bar.sendScrollEvent(wxEVT_SCROLL_THUMBTRACK);
}

ScrollBar::ScrollBar(wxWindow* parent, int orientation)
{
    const long style = orientation == wxVERTICAL ? wxSB_VERTICAL : wxSB_HORIZONTAL;
    if (App::themeMode() == 0)
    {
        Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style, wxDefaultValidator, "scrollBar");
        return;
    }
    // The toolkit then erases nothing before a paint event, so onPaint has to fill the whole bar.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // GTK would frame a plain control in the theme's border; the skin covers the whole bar.
    wxControl::Create(parent, wxID_ANY, wxDefaultPosition, skinnedBarInitialSize(style == wxSB_VERTICAL),
                      style | wxBORDER_NONE, wxDefaultValidator, "control");
    // No native scroll bar was created, so from here on the overrides must answer from the skin
    // and the members. The handlers below are bound only in this case and use m_impl unchecked.
    m_impl = std::make_unique<ScrollBarImpl>(style == wxSB_VERTICAL ? wxVERTICAL : wxHORIZONTAL);
    Bind(wxEVT_LEFT_DOWN, &ScrollBar::onMouse, this);
    Bind(wxEVT_LEFT_UP, &ScrollBar::onMouse, this);
    Bind(wxEVT_MOTION, &ScrollBar::onMouse, this);
    Bind(wxEVT_PAINT, &ScrollBar::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &ScrollBar::onEraseBackground, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &ScrollBar::onCaptureLost, this);
}

ScrollBar::~ScrollBar() = default;

int ScrollBar::GetThumbPosition() const
{
    return m_impl ? m_impl->m_skin.position() : wxScrollBar::GetThumbPosition();
}

int ScrollBar::GetThumbSize() const
{
    return m_impl ? m_thumbSize : wxScrollBar::GetThumbSize();
}

int ScrollBar::GetPageSize() const
{
    return m_impl ? m_pageSize : wxScrollBar::GetPageSize();
}

int ScrollBar::GetRange() const
{
    return m_impl ? m_range : wxScrollBar::GetRange();
}

void ScrollBar::SetThumbPosition(int position)
{
    if (!m_impl)
    {
        wxScrollBar::SetThumbPosition(position);
        relayoutAfterPass(*this);
        return;
    }
    if (setPosition(position))
        sendScrollEvent(wxEVT_SCROLL_CHANGED);
}

void ScrollBar::SetScrollbar(int position, int thumbSize, int range, int pageSize, bool refresh)
{
    if (!m_impl)
    {
        wxScrollBar::SetScrollbar(position, thumbSize, range, pageSize, refresh);
        relayoutAfterPass(*this);
        return;
    }
    // Compared before the members are overwritten. Unlike SetThumbPosition, this call sends no
    // event and takes the position without limiting it.
    const bool changed = position != GetThumbPosition() || thumbSize != m_thumbSize || range != m_range ||
                         pageSize != m_pageSize;
    m_impl->m_skin.setPosition(position);
    m_thumbSize = thumbSize;
    m_range = range;
    m_pageSize = pageSize;
    updateSkin();
    if (refresh && changed)
        Refresh();
}

bool ScrollBar::ScrollLines(int lines)
{
    if (!m_impl)
        return wxScrollBar::ScrollLines(lines);
    // With range 100 and page size 10 the last position is 90: from 88, five lines lead to 90, and
    // a further call returns false.
    const int position = limitedPosition(GetThumbPosition() + lines);
    if (position == GetThumbPosition())
        return false;
    SetThumbPosition(position);
    return true;
}

int ScrollBar::maxPosition() const
{
    return GetRange() - GetPageSize();
}

// A range smaller than the page leaves nothing to scroll: the position stays 0, never negative.
int ScrollBar::limitedPosition(int position) const
{
    return std::max(0, std::min(position, maxPosition()));
}

bool ScrollBar::setPosition(int position)
{
    if (!m_impl)
        return false;
    const int limited = limitedPosition(position);
    if (limited == GetThumbPosition())
        return false;
    m_impl->m_skin.setPosition(limited);
    Refresh();
    return true;
}

void ScrollBar::updateSkin()
{
    if (!m_impl)
        return;
    ScrollBarSkin& skin = m_impl->m_skin;
    skin.setRange(0, m_range, m_pageSize);
    skin.setRect(wxRect(GetSize()));
    skin.setGrabbed(m_impl->m_pressed && m_impl->m_dragging);
}

void ScrollBar::sendScrollEvent(wxEventType type)
{
    // A window's bar reports to its parent as wxScrollWinEvent. Both event families list their
    // types in the same order, so the offset from TOP carries over: LINEDOWN is 3 in each. CHANGED
    // has no window counterpart and goes out as the bar's own event.
    if (m_windowScrollBar && type != wxEVT_SCROLL_CHANGED && GetParent())
    {
        wxScrollWinEvent event(type - wxEVT_SCROLL_TOP + wxEVT_SCROLLWIN_TOP, GetThumbPosition(),
                               orientation());
        event.SetEventObject(GetParent());
        GetParent()->GetEventHandler()->ProcessEvent(event);
        return;
    }
    wxScrollEvent event(type, GetId(), GetThumbPosition(), orientation());
    event.SetEventObject(this);
    HandleWindowEvent(event);
}

void ScrollBar::onMouse(wxMouseEvent& event)
{
    updateSkin();
    GuardedPtr<ScrollBar> alive(this);
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN)
        m_impl->press(*this, event.GetPosition());
    else if (type == wxEVT_LEFT_UP)
        m_impl->release(*this);
    else if (m_impl->isDragging())
    {
        const ScrollBarImpl& impl = *m_impl;
        m_impl->drag(*this,
                     impl.m_skin.isVertical() ? event.GetY() - impl.m_anchor : event.GetX() - impl.m_anchor);
    }
    if (!alive)
        return;
    // Repainted at once, so that the thumb keeps up with the pointer.
    Refresh();
    Update();
}

void ScrollBar::onPaint(wxPaintEvent&)
{
    updateSkin();
    BufferedPaintDC dc(scrollBarBuffer(IsVertical()), this);
    // The shared buffer holds another bar's picture: a bar with nothing to scroll shows plain
    // background instead.
    dc.SetBackground(wxBrush(ScrollBarSkin::colour(ScrollBarSkin::Background)));
    dc.Clear();
    m_impl->m_skin.paint(this, dc);
}

void ScrollBar::onEraseBackground(wxEraseEvent&) {}

void ScrollBar::onCaptureLost(wxMouseCaptureLostEvent&)
{
    // The press ends without a release event, as the user has not let go of the thumb.
    m_impl->endPress(*this);
}

WindowScrollBar::WindowScrollBar(wxWindow* parent, int orientation) : ScrollBar(parent, orientation)
{
    setWindowScrollBar(true);
    Bind(wxEVT_MOVE, &WindowScrollBar::onMove, this);
    Bind(wxEVT_SIZE, &WindowScrollBar::onSize, this);
}

void WindowScrollBar::setFrozen(bool frozen)
{
    // Freeze and Thaw calls nest in the toolkit, so a repeated state must not reach them or they
    // would lose their pairing.
    if (frozen == m_frozen)
        return;
    m_frozen = frozen;
    if (frozen)
        Freeze();
    else
        Thaw();
}

void WindowScrollBar::onMove(wxMoveEvent& event)
{
    // Unless the bar is frozen, the event ends here and reaches no later handler.
    if (m_frozen)
        event.Skip();
}

void WindowScrollBar::onSize(wxSizeEvent& event)
{
    if (m_frozen)
        event.Skip();
}

} // namespace ulvo::gui::wx
