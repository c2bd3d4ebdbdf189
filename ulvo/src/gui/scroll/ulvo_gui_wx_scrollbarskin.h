#pragma once
// A scroll bar painted in the program's own flat colours: its state, the geometry of its parts
// and the conversion between scroll positions and pixel offsets along the track.
#include <wx/colour.h>
#include <wx/defs.h>
#include <wx/gdicmn.h>

class wxDC;
class wxWindow;

namespace ulvo::gui::wx
{

class ScrollBarSkin
{
public:
    // Indices into the colour table.
    enum ColourIndex
    {
        Background,
        Thumb,
        ThumbHot,
        ThumbGrabbed,
        ArrowColour,
        ArrowHot,
    };

    // Chosen from the theme at the first call and kept for the life of the process.
    static const wxColour& colour(int index);

    const wxRect& rect() const { return m_rect; }
    void setRect(const wxRect& rect) { m_rect = rect; }
    int orientation() const { return m_orientation; }
    void setOrientation(int orientation) { m_orientation = orientation; }
    bool isVertical() const { return m_orientation == wxVERTICAL; }

    int position() const { return m_position; }
    void setPosition(int position) { m_position = position; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int pageSize() const { return m_pageSize; }
    void setRange(int minimum, int maximum, int pageSize);

    bool isGrabbed() const { return m_grabbed; }
    void setGrabbed(bool grabbed) { m_grabbed = grabbed; }
    // -1 outside a thumb drag.
    int dragOffset() const { return m_dragOffset; }
    void setDragOffset(int offset) { m_dragOffset = offset; }

    // The width of a vertical bar, the height of a horizontal one.
    int thickness() const;
    int count() const;
    bool isScrollable() const;

    wxRect startArrowRect() const;
    wxRect endArrowRect() const;
    wxRect trackRect() const;
    wxRect thumbRect() const;
    wxRect pageBeforeRect() const;
    wxRect pageAfterRect() const;

    int offsetOfPosition(int position) const;
    int positionAtOffset(int offset) const;

    // Arrows follow the pointer, taken from the screen.
    void paint(wxWindow* window, wxDC& dc) const;
    // `pointer` in the window's client coordinates; the window gives the arrows' scale.
    void paint(wxWindow* window, wxDC& dc, const wxPoint& pointer) const;

private:
    int trackLength() const;
    // The track moved along the bar by `offset` and cut to `length`.
    wxRect alongTrack(int offset, int length) const;
    void drawArrow(wxWindow* window, wxDC& dc, const wxRect& square, bool atStart,
                   const wxPoint& pointer) const;

    wxRect m_rect;
    int m_orientation = wxVERTICAL;
    int m_position = 0;
    int m_minimum = 0;
    int m_maximum = 0;
    int m_pageSize = 100;
    bool m_grabbed = false;
    int m_dragOffset = -1;
};

} // namespace ulvo::gui::wx
