#pragma once
// The window of one track map: the track image its render worker draws, and over it the drivers
// of the main and the second layer at the cursor, the GPS lap beacons, the tool buttons and the
// status. Zooms about the mouse, pans with a right drag or the pan tool, moves the cursor with a
// left click and drags beacons; a right click without a drag reaches the hosting view's menu.
#include "trackmap_colourtable.h"
#include "trackmap_toolbutton.h"

#include "gauges_thresholds.h"

#include "track_projection.h"
#include "track_renderthread.h"

#include "log_track.h"
#include "log_trackcreator.h"

#include "ulvo_geo.h"
#include "ulvo_guarded.h"
#include "ulvo_signal.h"

#include <wx/bitmap.h>
#include <wx/window.h>

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class AppProject;
class wxMemoryDC;

namespace ulvo
{
class Archive;
namespace gui
{
class AggSurface;
}
} // namespace ulvo

namespace ryn
{

class TrackPanel : public wxWindow, public ulvo::GuardedObject
{
public:
    static constexpr double kMinZoom = 0.05;
    static constexpr double kMaxZoom = 100.0;
    // The strip on the right that the colour legend takes.
    static constexpr int kLegendWidth = 80;

    explicit TrackPanel(wxWindow* parent);
    ~TrackPanel() override;

    void setProject(AppProject* project);
    AppProject* project() const { return m_project.get(); }
    // Null for none. A track without points that is not the project's own is calculated here.
    void setTrack(const TrackPtr& track);
    const TrackPtr& track() const { return m_track; }

    // Clamped to the zoom limits; a change renders and marks the project modified.
    void setZoom(double zoom);
    void setPan(double x, double y);
    // One step of 5 % about the middle of the drawing area.
    void zoomStep(int steps);
    // Keeps the point under `at` in place.
    void zoomAt(const wxPoint& at, double steps);
    double zoom() const { return m_zoom; }
    double panX() const { return m_panX; }
    double panY() const { return m_panY; }

    void setColourChannel(const ulvo::String& name);
    const ulvo::String& colourChannel() const { return m_colourChannel; }
    void setColourBands(const GaugeThresholds& bands);
    const GaugeThresholds& colourBands() const { return m_colourBands; }
    void setLineWidthOverride(bool on);
    bool lineWidthOverride() const { return m_lineWidthOverride; }
    void setLineWidth(double width);
    double lineWidth() const { return m_lineWidth; }
    void setTicksAtValues(bool on);
    bool ticksAtValues() const { return m_ticksAtValues; }
    void setShowColourLegend(bool on);
    bool showColourLegend() const { return m_showColourLegend; }
    void setHighlightRange(double from, double to);

    void setCursorDistance(double distance);
    void setOverlayCursorDistance(bool shown, double distance);
    void setCursorPosition(const ulvo::GeoPointZ& position);
    void setOverlayCursorPosition(const ulvo::GeoPointZ& position);
    const ulvo::GeoPointZ& cursorPosition() const { return m_cursorPosition; }
    bool overlayShown() const { return m_overlayShown; }

    // The GPS position under a window point; the zero point for a track without points.
    ulvo::GeoPointZ geoPositionAt(const wxPoint& point) const;
    void addLapBeaconAt(const wxPoint& point);
    void addSplitBeaconAt(const wxPoint& point);
    void moveSelectedBeaconTo(const wxPoint& point);

    // The keys "cchan", "colours", "line_width_override", "line_width", "ticks_at_values",
    // "show_colour_legend", "zoom", "pan_x", "pan_y"; read values that make no sense are mended.
    void serialize(ulvo::Archive& archive);

    // Where the track is drawn: the client area less the legend strip.
    wxRect drawingArea() const;
    // Normalised track positions to window pixels for the present zoom, pan and rotation.
    agg::trans_affine viewTransform() const;
    // Where a driver marker at that distance stands, in pixels; false without a track length.
    bool markerAt(double distance, wxRealPoint& pixel, double& heading) const;
    // Whether the last finished image is on screen.
    // An image of the panel as it now is: the last render asked for has been drawn.
    bool hasImage() const { return m_image.IsOk() && !m_renderQueued && m_imageSerial == m_renderSerial; }
    const wxString& statusText() const { return m_statusText; }
    // The image of the panel as it paints, for prints and pictures.
    wxBitmap paintToBitmap();
    // Renders the track at that size in the print theme's colours on a worker of its own;
    // printImageReady follows on the GUI thread.
    void startPrintRender(int width, int height);
    // The last print render with the drivers and beacons over it; nothing before one finished.
    void drawPrintImage(wxBitmap& bitmap);

    ulvo::Signal<double>& distancePicked() { return m_distancePicked; }
    ulvo::Signal<const ulvo::GeoPointZ&>& positionPicked() { return m_positionPicked; }
    ulvo::Signal<>& trackCreated() { return m_trackCreated; }
    ulvo::Signal<>& printImageReady() { return m_printImageReady; }

private:
    enum class Hit
    {
        None,
        Beacon,
        ZoomIn,
        ZoomOut,
        Pan,
    };

    void requestRender();
    // The request of the present view settings, in the screen or the print colours.
    TrackRenderRequest renderRequest(int width, int height, bool print) const;
    TrackRenderRequest themedRequest() const;
    void render();
    void takeImage();
    void takePrintImage();
    void onTrackCreated();
    void startTrackCreation();
    void rebuildGeometry();
    double margin() const;

    void onPaint(wxPaintEvent& event);
    void drawTo(wxBitmap& bitmap);
    struct BeaconIcon
    {
        wxPoint at;
        bool split;
        bool dark;
    };
    // Drivers and beacons share one drawing surface over the pixels of the bitmap `dc` draws into.
    void drawShapes(wxMemoryDC& dc, wxBitmap& bitmap, const agg::trans_affine& transform);
    void drawSurfaceShapes(ulvo::gui::AggSurface& surface, const agg::trans_affine& transform,
                           std::vector<BeaconIcon>& icons);
    void drawDrivers(ulvo::gui::AggSurface& surface, const agg::trans_affine& transform);
    void drawBeacons(ulvo::gui::AggSurface& surface, const agg::trans_affine& transform,
                     std::vector<BeaconIcon>& icons);
    void drawBeaconIcons(wxDC& dc, const std::vector<BeaconIcon>& icons);
    const ulvo::gui::wx::Icon& beaconIcon(bool split, bool dark);
    // Red rings with their names; a name that would overlap one drawn before is left out.
    void drawWaypoints(wxDC& dc, const agg::trans_affine& transform);
    void drawTexts(wxDC& dc);
    void drawStatus(wxDC& dc, const wxString& status);
    void drawLegend(wxDC& dc);

    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onRightDown(wxMouseEvent& event);
    void onRightUp(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onWheel(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void trackClick(const wxPoint& point);
    Hit hitTest(const wxPoint& point, int& beacon) const;
    // Beacon positions as drawn.
    std::optional<wxRealPoint> beaconPixel(std::size_t index, const agg::trans_affine& transform) const;
    wxRealPoint geoToPixel(const ulvo::GeoPointZ& position, const agg::trans_affine& transform,
                           double* heading) const;
    void moveBeacon(int index, const wxPoint& point);
    void markModified();

    TrackPtr m_track;
    TrackProjection m_geometry;
    ulvo::GuardedPtr<AppProject> m_project;
    wxString m_statusText;
    ulvo::String m_colourChannel;
    bool m_colourChannelChanged = false;
    // From blue to red over the channel's range, made when the channel changes.
    GaugeThresholds m_colourBands;
    TrackColourBands m_colourTable = colourTableOf(m_colourBands);
    bool m_lineWidthOverride = false;
    double m_lineWidth = 10.0;
    bool m_ticksAtValues = true;
    bool m_showColourLegend = true;
    double m_zoom = 1.0;
    double m_panX = 0.0;
    double m_panY = 0.0;
    double m_highlightFrom = 0.0;
    double m_highlightTo = 0.0;
    double m_cursorDistance = 0.0;
    bool m_overlayShown = false;
    double m_overlayDistance = 0.0;
    ulvo::GeoPointZ m_cursorPosition;
    ulvo::GeoPointZ m_overlayPosition;
    int m_highlightedBeacon = -1;
    bool m_mouseInside = false;
    wxPoint m_mousePosition;
    std::array<TrackToolButton, 3> m_tools;
    bool m_panToolPressed = false;

    // Drags: kind, the beacon, where the last step ended, and whether a right press moved.
    Hit m_dragKind = Hit::None;
    int m_dragBeacon = -1;
    bool m_dragging = false;
    bool m_rightDown = false;
    bool m_rightMoved = false;
    wxPoint m_lastDragPoint;

    bool m_renderQueued = false;
    // Counts renders asked for; the image shows the one numbered m_imageSerial.
    std::uint64_t m_renderSerial = 0;
    std::uint64_t m_imageSerial = 0;
    std::unique_ptr<TrackRenderThread> m_renderer;
    std::mutex m_imageMutex;
    std::optional<TrackImage> m_pendingImage;
    wxBitmap m_image;
    agg::trans_affine m_renderTransform;
    bool m_geometryStale = true;
    std::unique_ptr<TrackCreator> m_creator;
    // Made on the first print; its image is kept apart from the screen's.
    std::unique_ptr<TrackRenderThread> m_printRenderer;
    std::optional<TrackImage> m_pendingPrintImage;
    wxBitmap m_printImage;
    agg::trans_affine m_printTransform;
    bool m_drawingPrint = false;
    // Painted into again while no caller keeps the last picture.
    wxBitmap m_paintBitmap;
    // Lap and split flags in white and black, made again when the theme changes.
    std::array<ulvo::gui::wx::Icon, 4> m_beaconIcons;
    int m_beaconIconTheme = -1;
    // Kept, so that the rasteriser's cells are not allocated again on every paint.
    std::unique_ptr<ulvo::gui::AggSurface> m_surface;

    ulvo::Signal<double> m_distancePicked;
    ulvo::Signal<const ulvo::GeoPointZ&> m_positionPicked;
    ulvo::Signal<> m_trackCreated;
    ulvo::Signal<> m_printImageReady;
};

} // namespace ryn
