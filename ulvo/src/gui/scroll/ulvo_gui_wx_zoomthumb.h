#pragma once
// The thumb of a zoom scroll bar: an end zone at each end that stretches it and the body between
// that moves it. Both zoom bars lay out, hit-test and paint their thumbs through this.
#include "ulvo_gui_wx_scrollbarcolours.h"

#include <wx/dc.h>
#include <wx/gdicmn.h>

namespace ulvo::gui::wx
{

class ZoomThumb
{
public:
    enum Part
    {
        Outside,
        Body,
        StartEnd,
        FarEnd,
    };

    // Without active ends the whole thumb is body.
    ZoomThumb(const wxRect& rect, bool vertical, int endLength, bool endsActive = true);

    const wxRect& rect() const { return m_rect; }
    wxRect startZone() const;
    wxRect farZone() const;
    wxRect bodyZone() const;
    Part hitTest(const wxPoint& point) const;

    // The colour of one part: the hovered part lights up, and darker while it is dragged.
    static const wxColour& partColour(const ScrollBarColours& colours, bool hovered, bool dragging,
                                      bool mouseInside);

    // Fills `size` with the track colour, then the parts narrowed by `narrow` across, each in the
    // colour `colourOf` gives, and a track-coloured line inside each end zone.
    template<typename ColourOf>
    void paint(wxDC& dc, const wxSize& size, const ScrollBarColours& colours, int narrow,
               ColourOf&& colourOf) const
    {
        paintTrack(dc, size, colours);
        fillPart(dc, bodyZone(), narrow, colourOf(Body));
        if (!m_endsActive)
            return;
        fillPart(dc, startZone(), narrow, colourOf(StartEnd));
        fillPart(dc, farZone(), narrow, colourOf(FarEnd));
        paintEndLines(dc, colours);
    }

private:
    int along(const wxPoint& point) const { return m_vertical ? point.y : point.x; }
    int lengthAlong(const wxSize& size) const { return m_vertical ? size.y : size.x; }
    static void paintTrack(wxDC& dc, const wxSize& size, const ScrollBarColours& colours);
    void fillPart(wxDC& dc, wxRect zone, int narrow, const wxColour& colour) const;
    void paintEndLines(wxDC& dc, const ScrollBarColours& colours) const;

    wxRect m_rect;
    bool m_vertical;
    int m_endLength;
    bool m_endsActive;
};

} // namespace ulvo::gui::wx
