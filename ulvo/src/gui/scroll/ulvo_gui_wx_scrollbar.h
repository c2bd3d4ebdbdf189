#pragma once
// The program's scroll bar control: the toolkit's own under the system theme, a bar painted with
// the scroll bar skin under every other theme. The scrolled window places two of them (as
// WindowScrollBar) around its contents.
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_scrollbarskin.h"
#include "ulvo_gui_wx_scrolltimer.h"

#include <wx/scrolbar.h>

#include <memory>

namespace ulvo::gui::wx
{

class ScrollBar;

// A skinned bar's skin and its mouse state.
class ScrollBarImpl
{
public:
    explicit ScrollBarImpl(int orientation);

    void press(ScrollBar& bar, const wxPoint& point);
    void release(ScrollBar& bar);
    void endPress(ScrollBar& bar);
    // Steps by a line or a page when the point is on an arrow or a page area, and repeats every
    // 100 ms while the button is held.
    void handleClick(ScrollBar& bar, const wxPoint& point);
    void drag(ScrollBar& bar, int delta);
    bool isDragging() const { return m_dragging; }

private:
    friend class ScrollBar;

    ScrollBarSkin m_skin;
    // The last left press was on the thumb.
    bool m_pressed = false;
    bool m_dragging = false;
    // The mouse coordinate along the bar at the press.
    int m_anchor = 0;
    int m_startPosition = 0;
    std::unique_ptr<ScrollTimer> m_timer;
};

class ScrollBar : public wxScrollBar, public GuardedObject
{
public:
    static constexpr int kRepeatMs = 100;

    // wxVERTICAL makes a vertical bar, anything else a horizontal one. The theme at this moment
    // decides native or skinned for the bar's whole life.
    ScrollBar(wxWindow* parent, int orientation);
    ~ScrollBar() override;

    bool isSkinned() const { return m_impl != nullptr; }
    bool isWindowScrollBar() const { return m_windowScrollBar; }
    int orientation() const { return IsVertical() ? wxVERTICAL : wxHORIZONTAL; }

    int GetThumbPosition() const override;
    int GetThumbSize() const override;
    int GetPageSize() const override;
    int GetRange() const override;
    void SetThumbPosition(int position) override;
    void SetScrollbar(int position, int thumbSize, int range, int pageSize, bool refresh = true) override;
    bool ScrollLines(int lines) override;
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

    int maxPosition() const;
    // Limits the position to 0 .. maxPosition; false when it stays.
    bool setPosition(int position);
    void updateSkin();
    // Window scroll bars send all but the changed event to their parent as window scroll events.
    void sendScrollEvent(wxEventType type);

    // Null under the system theme.
    const ScrollBarSkin* skin() const { return m_impl ? &m_impl->m_skin : nullptr; }
    // The auto-repeat of a held arrow or page area; null when none runs.
    ScrollTimer* repeatTimer() const { return m_impl ? m_impl->m_timer.get() : nullptr; }

protected:
    void setWindowScrollBar(bool windowScrollBar) { m_windowScrollBar = windowScrollBar; }

private:
    friend class ScrollBarImpl;

    int limitedPosition(int position) const;
    void onMouse(wxMouseEvent& event);
    void onPaint(wxPaintEvent& event);
    void onEraseBackground(wxEraseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);

    std::unique_ptr<ScrollBarImpl> m_impl;
    bool m_windowScrollBar = false;
    int m_thumbSize = 1;
    int m_pageSize = 1;
    int m_range = 2;
};

// A scroll bar of a scrolled window: it ignores moves and sizes unless frozen, so that scrolling
// the window's contents does not carry it along.
class WindowScrollBar : public ScrollBar
{
public:
    WindowScrollBar(wxWindow* parent, int orientation);

    bool isFrozen() const { return m_frozen; }
    void setFrozen(bool frozen);
    bool CanBeOutsideClientArea() const override { return true; }

private:
    void onMove(wxMoveEvent& event);
    void onSize(wxSizeEvent& event);

    bool m_frozen = false;
};

} // namespace ulvo::gui::wx
