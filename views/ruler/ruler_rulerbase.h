#pragma once
// What the ruler and the segment strip share: the full and visible ranges, margins, the mapping
// between axis values and pixels, the value and drag signals, the press-and-drag that moves the
// cursor and zooms by vertical movement with the pointer held on screen, and the log's markers as
// pennants with tool tips.
#include "ruler_geometry.h"

#include "log_marker.h"

#include "ulvo_gui_wx_canvas.h"
#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_signal.h"

#include <wx/bitmap.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace ryn
{

class RulerBase : public ulvo::gui::wx::Panel, public ulvo::gui::wx::IDragHandler
{
public:
    using MarkerProvider = std::function<void(RulerBase& ruler, std::vector<RulerMarker>& markers)>;
    using MarkerRecordProvider =
        std::function<void(RulerBase& ruler, const RulerMarker& marker, Marker& record)>;

    explicit RulerBase(wxWindow* parent);
    ~RulerBase() override;

    virtual void paint(ulvo::gui::wx::OffscreenBitmap& image) = 0;
    virtual void updateTicks() = 0;
    virtual void setMargins(int left, int right);
    virtual void setRanges(const RangeVariant& full, const RangeVariant& view);

    int contentWidth() const;
    int leftMargin() const { return m_left; }
    int rightMargin() const { return m_right; }
    const RangeVariant& fullRange() const { return m_full; }
    const RangeVariant& viewRange() const { return m_view; }
    RulerMapping mapping() const;
    AxisValue valueAtPixel(int pixel) const { return mapping().valueAtPixel(pixel); }
    int pixelOf(const AxisValue& value) const { return mapping().pixelOf(value); }
    int clientPixelOf(const AxisValue& value) const { return mapping().clientPixelOf(value); }

    void setMarkerProvider(MarkerProvider provider);
    void setMarkerRecordProvider(MarkerRecordProvider provider);
    void setMarkersStale();
    const std::vector<RulerMarker>& markerList() const { return m_markers; }
    // The marker whose pennant covers client x, the later one when pennants overlap; null for none.
    const RulerMarker* markerAt(const wxPoint& client) const;
    // Tool tip text of a marker record.
    static ulvo::String markerText(const Marker& record);

    void setDistanceTransform(double scale, double offset);
    double distanceScale() const { return m_distanceScale; }
    double distanceOffset() const { return m_distanceOffset; }

    bool isDragging() const { return m_dragging; }
    // The canvas image is drawn again at the next paint.
    void invalidate() { m_canvas.invalidate(); }

    ulvo::Signal<const AxisValue&> valueChanged;
    ulvo::Signal<int, int, int, int> dragged;

    bool startsAtOnce(ulvo::gui::wx::DragInfo& info) override;
    void dragStarted(ulvo::gui::wx::DragInfo& info) override;
    void dragMoved(ulvo::gui::wx::DragInfo& info) override;
    void finished(bool nothingDropped, ulvo::gui::wx::DragInfo& info) override;
    void clicked(ulvo::gui::wx::DragInfo& info) override;

protected:
    // Pennants over the view range into the image's pixels.
    void paintMarkers(ulvo::gui::wx::OffscreenBitmap& image);
    // The four-way arrow at the drag position while dragging.
    void paintDragArrow(wxDC& dc);
    void onMouseDown(wxMouseEvent& event);
    void endDrag();

    ulvo::gui::wx::Canvas m_canvas;

private:
    void onMouseMove(wxMouseEvent& event);
    void onSize(wxSizeEvent& event);
    void updateToolTip(const wxPoint& client);
    void restoreMouseCursor();

    RangeVariant m_full;
    RangeVariant m_view;
    int m_lastY = 0;
    int m_lastX = 0;
    int m_left = 0;
    int m_right = 0;
    wxRect m_displayArea;
    bool m_cursorHidden = false;
    bool m_dragging = false;
    int m_dragX = 0;
    int m_startY = 0;
    wxBitmap m_arrow;
    MarkerProvider m_markerProvider;
    MarkerRecordProvider m_recordProvider;
    std::vector<RulerMarker> m_markers;
    bool m_markersStale = true;
    double m_distanceScale = 1.0;
    double m_distanceOffset = 0.0;
};

} // namespace ryn
