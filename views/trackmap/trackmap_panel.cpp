/*
 * Shows the track map and handles zooming, panning, picking a place on the track and dragging
 * beacons. A change to the view queues one render; a worker thread draws the track into an image
 * and hands it back under a mutex, and the GUI thread stores it together with the transform it was
 * drawn with. Painting puts that image down and draws waypoints, cursors, beacons, legend and
 * texts over it, so moving a cursor needs no new render. Printing uses a second worker, image and
 * transform. A track that comes without points can be calculated by a creator, whose result then
 * replaces it.
 */
#include "trackmap_panel.h"

#include "trackmap_lapbeacondialog.h"
#include "trackmap_layercolourchannel.h"
#include "trackmap_shapes.h"
#include "trackmap_surfacebinding.h"
#include "trackmap_themecolours.h"

#include "track_creation.h"

#include "log_layer.h"
#include "log_layers.h"
#include "project_appproject.h"
#include "project_mainframeservices.h"
#include "theme_membersets.h"

#include "ulvo_archive.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_textfit.h"
#include "ulvo_gui_wx_dcpixels.h"
#include "ulvo_gui_wx_iconwrappers.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_textcache.h"
#include "ulvo_stringarg.h"

#include <agg_conv_stroke.h>
#include <agg_path_storage.h>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ryn
{
namespace
{

// Sizes at normal pixel density, passed through FromDIP before use. The buttons stand in a column
// 27 apart: at 3, 30 and 57.
constexpr int kToolSize = 24;
constexpr int kToolGap = 3;
// A mouse wheel gives at most this many steps at once.
constexpr double kMaxWheelSteps = 10.0;
// A fraction of the normalised map, so markers grow with the zoom: at a transform scale of 512 the
// radius is 12 pixels.
constexpr double kMarkerRadius = 3.0 / 128.0;
constexpr double kThinLine = 1.0 / 256.0;
constexpr double kBeaconPickPixels = 5.0;
// Room kept between a message and the right of the map.
constexpr int kStatusGap = 5;

// Theme colours are opaque whatever their alpha byte says.
agg::rgba8 aggColour(TrackColour colour, double alphaScale = 1.0)
{
    // Red sits in the lowest byte, then green and blue. An alpha scale of 0.7 gives an alpha of
    // 178.
    return agg::rgba8(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff,
                      agg::int8u(255.0 * alphaScale));
}

wxColour wxColourOf(TrackColour colour)
{
    return wxColour(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
}

// The worker's RGB rows go straight into the image surface that paints draw from; through a
// pixbuf the toolkit would copy them once and convert them again on the first paint.
void putImage(wxBitmap& target, TrackImage& image)
{
    // An image with an alpha channel has another pixel layout than the three bytes per pixel read
    // below, so it clears the target, as an empty image does.
    if (image.width < 1 || image.height < 1 || image.alpha)
    {
        target = wxBitmap();
        return;
    }
    const wxSize size(image.width, image.height);
    // The old bitmap is reused if it has the right size and nobody else holds it. wxBitmap copies
    // share their pixels, so writing into a shared one would change the other holder's picture
    // too.
    if (!target.IsOk() || target.GetSize() != size || target.GetRefData()->GetRefCount() > 1)
        target = wxBitmap(size, 24);
    {
        // The inner block ends the context before the fallback replaces the bitmap, which must not
        // happen while the bitmap is still selected.
        wxMemoryDC dc(target);
        const ulvo::gui::wx::DCPixels pixels(dc);
        if (pixels && pixels.width() == image.width && pixels.height() == image.height)
        {
            const unsigned char* from = image.pixels.data();
            for (int y = 0; y < image.height; ++y)
            {
                unsigned char* to = pixels.data() + std::ptrdiff_t(y) * pixels.stride();
                for (int x = 0; x < image.width;
                     ++x, from += 3, to += ulvo::gui::wx::DCPixels::kBytesPerPixel)
                {
                    // The source is red, green, blue; the surface wants blue first.
                    to[0] = from[2];
                    to[1] = from[1];
                    to[2] = from[0];
                }
            }
            return;
        }
    }
    // The last argument makes the wxImage borrow the pixels, so they stay owned by the track image
    // and are not freed twice.
    wxImage picture(image.width, image.height, image.pixels.data(), true);
    target = wxBitmap(picture, 24);
}

// The track image is opaque: only the strips right of and below it need the background.
void clearAround(wxDC& dc, const wxSize& image)
{
    const wxSize size = dc.GetSize();
    // With an 800 by 600 view and a 700 by 600 image the first strip is 100 wide and the second is
    // empty. An image larger than the view gives negative sizes, which count as empty too.
    const wxRect strips[] = {wxRect(image.x, 0, size.x - image.x, size.y),
                             wxRect(0, image.y, std::min(image.x, size.x), size.y - image.y)};
    for (const wxRect& strip : strips)
    {
        if (strip.IsEmpty())
            continue;
        // Clear() fills the whole context, so the strip has to be the clipping region. It is
        // removed again because a second region would only be intersected with the first.
        dc.SetClippingRegion(strip);
        dc.Clear();
        dc.DestroyClippingRegion();
    }
}

// Mixes all four bytes separately; the factor runs from 0 for the first colour to 255 for the
// second. With 204, the components 100 and 200 give 180.
TrackColour blend(TrackColour from, TrackColour to, unsigned factor)
{
    TrackColour out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const unsigned a = (from >> shift) & 0xff, b = (to >> shift) & 0xff;
        out |= TrackColour((a * (255 - factor) + b * factor) / 255) << shift;
    }
    return out;
}

// Brings a distance into the lap from 0 up to its length. fmod keeps the sign, hence the
// correction: -10 on a lap of 1000 gives 990. The length must be above zero, which the callers
// check.
double wrapped(double distance, double length)
{
    double d = std::fmod(distance, length);
    return d < 0.0 ? d + length : d;
}

} // namespace

TrackPanel::TrackPanel(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL)
{
    // All drawing happens in the paint handler, so the system must not erase the background first;
    // wxAutoBufferedPaintDC requires this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const wchar_t* icons[] = {L"zoom-in.png", L"zoom-out.png", L"pan.png"};
    for (int i = 0; i < 3; ++i)
    {
        TrackToolButton& tool = m_tools[std::size_t(i)];
        tool.x = FromDIP(kToolGap);
        tool.y = FromDIP(kToolGap + i * (kToolSize + kToolGap));
        tool.width = tool.height = FromDIP(kToolSize);
        tool.icon = ulvo::gui::wx::ThemedPngIcon(icons[i]);
    }
    // The callback runs on the worker thread. It only stores the image under the mutex and queues
    // takeImage() for the GUI thread, where bitmaps may be touched.
    m_renderer = std::make_unique<TrackRenderThread>(
        [this](TrackImage image)
        {
            {
                const std::lock_guard<std::mutex> held(m_imageMutex);
                m_pendingImage = std::move(image);
            }
            CallAfter([this] { takeImage(); });
        });
    Bind(wxEVT_PAINT, &TrackPanel::onPaint, this);
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& event)
         {
             event.Skip();
             requestRender();
         });
    Bind(wxEVT_LEFT_DOWN, &TrackPanel::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &TrackPanel::onLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &TrackPanel::onRightDown, this);
    Bind(wxEVT_RIGHT_UP, &TrackPanel::onRightUp, this);
    Bind(wxEVT_MOTION, &TrackPanel::onMotion, this);
    Bind(wxEVT_MOUSEWHEEL, &TrackPanel::onWheel, this);
    Bind(wxEVT_LEAVE_WINDOW, &TrackPanel::onLeave, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &TrackPanel::onCaptureLost, this);
    // GTK sends this on the right press, before a right drag could pan: the still release
    // sends the view its own.
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
    // The signal belongs to no single dialog, so this connection outlasts each of them. With no
    // live dialog the highlight is cleared.
    LapBeaconDialog::selectionChanged().connect(this,
                                                [this]
                                                {
                                                    const LapBeaconDialog* dialog =
                                                        LapBeaconDialog::instance();
                                                    m_highlightedBeacon =
                                                        dialog ? dialog->selectedIndex() : -1;
                                                    Refresh();
                                                });
}

// The workers are ended first, while the mutex and pending images that their callbacks write to
// still exist.
TrackPanel::~TrackPanel()
{
    m_renderer.reset();
    m_printRenderer.reset();
    m_creator.reset();
}

void TrackPanel::setProject(AppProject* project)
{
    m_project = project;
    requestRender();
}

// Takes a new track, or null for none. One without points is sent for calculation and stays in
// place, with its status text, until the result arrives.
void TrackPanel::setTrack(const TrackPtr& track)
{
    m_track = track;
    if (m_track)
    {
        m_statusText = m_track->statusText;
        if (!m_track->hasPoints())
            startTrackCreation();
    }
    else
        m_statusText.clear();
    // Also needed without points, so that no geometry of the previous track is left behind.
    rebuildGeometry();
    requestRender();
}

// The steps build on each other: points from the track, then the scale from the points. The stale
// flag makes the next render() pass the track to the worker.
void TrackPanel::rebuildGeometry()
{
    m_geometry.setTrack(m_track);
    m_geometry.rebuildPoints();
    m_geometry.updateScale();
    m_geometryStale = true;
}

// Calculates the points of a track that is not the project's own; the project's track is left
// alone. The creator is made on first use and kept for later requests.
void TrackPanel::startTrackCreation()
{
    AppProject* project = m_project.get();
    if (!m_track || (project && project->getTrack() == m_track))
        return;
    if (!m_creator)
    {
        m_creator = std::make_unique<TrackCreator>(&buildTrack);
        m_creator->finished().connect(this, [this] { onTrackCreated(); });
    }
    // A track that does not hold its log has it looked up in the project by the source named in
    // its parameters.
    LogFile* source = m_track->getSourceLogFile();
    if (!source && project)
        source = project->findLogFile(m_track->params.source);
    m_creator->request(m_track->params, LogFilePtr(source));
    m_statusText = ulvo::translate(L"Calculating Track...");
}

void TrackPanel::onTrackCreated()
{
    // A result that a newer request has overtaken is dropped, so an old calculation cannot replace
    // the track asked for last.
    if (m_creator->overtaken())
        return;
    const TrackPtr result = m_creator->result();
    // A null result leaves the panel without a track and with an error text.
    m_track = result;
    m_statusText =
        result ? wxString(result->statusText) : wxString(ulvo::translate(L"Internal error creating track."));
    rebuildGeometry();
    requestRender();
    // Sent last, so listeners find the new track and its geometry in place.
    m_trackCreated();
}

void TrackPanel::markModified()
{
    if (AppMainFrameServices* frame = AppMainFrameServices::instance())
        frame->setModified(true);
}

// Keeps the zoom within its limits and turns a value that is not finite into 1. If the result
// equals the current zoom, nothing is rendered and the project is not marked as modified.
void TrackPanel::setZoom(double zoom)
{
    zoom = std::isfinite(zoom) ? std::clamp(zoom, kMinZoom, kMaxZoom) : 1.0;
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    requestRender();
    markModified();
}

// The pan is relative to the zoomed map and not in pixels, so it keeps its meaning when the window
// is resized. Values that are not finite leave the old pan in place.
void TrackPanel::setPan(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y) || (x == m_panX && y == m_panY))
        return;
    m_panX = x;
    m_panY = y;
    requestRender();
    markModified();
}

// The part of the client area left for the map: the legend takes a strip of fixed width on the
// right while a colour channel is set and the legend is switched on. In a narrow window the width
// stops at zero.
wxRect TrackPanel::drawingArea() const
{
    wxRect area(wxPoint(0, 0), GetClientSize());
    if (!m_colourChannel.empty() && m_showColourLegend)
        area.width = std::max(0, area.width - kLegendWidth);
    return area;
}

// Space around the track, so that its thick line is not cut at the edge: a line width of 10 gives
// 14. The override counts here as it does in renderRequest().
double TrackPanel::margin() const
{
    if (!m_track)
        return 11.0;
    return (m_lineWidthOverride ? m_lineWidth : m_track->params.lineWidth) + 4.0;
}

// The transform for the zoom and pan as they are now. The image on screen may lag behind it, which
// is why drawing over that image uses m_renderTransform instead.
agg::trans_affine TrackPanel::viewTransform() const
{
    const wxRect area = drawingArea();
    const int m = int(margin());
    return m_geometry.fitTransform(area.x + m, area.y + m, area.width - 2 * m, area.height - 2 * m, m_zoom,
                                   m_panX, m_panY, true);
}

void TrackPanel::zoomStep(int steps)
{
    const wxRect area = drawingArea();
    zoomAt(wxPoint(area.x + area.width / 2, area.y + area.height / 2), steps);
}

// Zooms so that the map point under the given pixel stays there. One step is a factor of 1.05, one
// step back 0.95, so a step in and a step out do not quite cancel.
void TrackPanel::zoomAt(const wxPoint& at, double steps)
{
    // Limits the factor to between 0.5 and 1.5, however many steps one event reports.
    steps = std::clamp(steps, -kMaxWheelSteps, kMaxWheelSteps);
    const double before = m_zoom;
    // Has to be read before setZoom(), because it depends on the zoom.
    const agg::trans_affine transform = viewTransform();
    setZoom(m_zoom * std::abs(steps / 20.0 + 1.0));
    // The change that really took place, which is smaller than asked for if setZoom() met a limit.
    // At the limit it is 1, and the map must not drift.
    const double g = m_zoom / before;
    if (g == 1.0)
        return;
    // Scales the distance from the pointer to the map's origin: with the origin at 40, the pointer
    // at 100 and a factor of 1.05, the new origin is 37.
    const double tx = (transform.tx - at.x) * g + at.x;
    const double ty = (transform.ty - at.y) * g + at.y;
    const wxRect area = drawingArea();
    const int m = int(margin());
    const int width = area.width - 2 * m, height = area.height - 2 * m;
    double size = std::min(width, height);
    if (size > 1.0)
        size -= 1.0;
    // A window smaller than its margins has no size to divide by; the new zoom stays and the pan
    // is left as it was.
    if (size <= 0.0)
        return;
    const double scale = size * m_zoom;
    // The new origin is stored as a pan: its distance from the middle of the area inside the
    // margins, divided by size and zoom. 50 pixels at size 500 and zoom 2 are a pan of 0.05.
    setPan((tx - (area.x + m + width / 2)) / scale, (ty - (area.y + m + height / 2)) / scale);
}

// Sets the change flag even for the same name, and the next render() passes it on and clears it.
// The drawing area may change as well, as the legend depends on a channel being set.
void TrackPanel::setColourChannel(const ulvo::String& name)
{
    m_colourChannel = name;
    m_colourChannelChanged = true;
    requestRender();
}

// The colour table is derived from the bands, so the two have to change together. Rendering and
// the legend both read the table.
void TrackPanel::setColourBands(const GaugeThresholds& bands)
{
    if (bands == m_colourBands)
        return;
    m_colourBands = bands;
    m_colourTable = colourTableOf(m_colourBands);
    requestRender();
}

void TrackPanel::setLineWidthOverride(bool on)
{
    if (on == m_lineWidthOverride)
        return;
    m_lineWidthOverride = on;
    requestRender();
}

// Kept between 0.1 and 100, with 10 for a value that is not finite, the same rule that serialize()
// applies to a loaded width. It shows only while the override is on or there is no track.
void TrackPanel::setLineWidth(double width)
{
    width = std::isfinite(width) ? std::clamp(width, 0.1, 100.0) : 10.0;
    if (width == m_lineWidth)
        return;
    m_lineWidth = width;
    requestRender();
}

void TrackPanel::setTicksAtValues(bool on)
{
    m_ticksAtValues = on;
    Refresh();
}

// Needs a new render and not just a repaint, because the legend changes the width left for the
// map.
void TrackPanel::setShowColourLegend(bool on)
{
    if (on == m_showColourLegend)
        return;
    m_showColourLegend = on;
    requestRender();
    markModified();
}

// A range counts as empty unless from is less than to. Replacing one empty range by another
// changes nothing on the map, so it does not render; clearing a visible one does.
void TrackPanel::setHighlightRange(double from, double to)
{
    if (from == m_highlightFrom && to == m_highlightTo)
        return;
    const bool wasEmpty = !(m_highlightFrom < m_highlightTo);
    m_highlightFrom = from;
    m_highlightTo = to;
    if (!wasEmpty || from < to)
        requestRender();
}

// Cursors are drawn over the finished image, so a repaint is enough and the worker is not bothered
// while a cursor moves.
void TrackPanel::setCursorDistance(double distance)
{
    m_cursorDistance = distance;
    Refresh();
}

void TrackPanel::setOverlayCursorDistance(bool shown, double distance)
{
    m_overlayShown = shown;
    m_overlayDistance = distance;
    Refresh();
}

// The counterpart of the cursor distance for tracks placed by GPS; drawDrivers() chooses between
// the two.
void TrackPanel::setCursorPosition(const ulvo::GeoPointZ& position)
{
    m_cursorPosition = position;
    Refresh();
}

void TrackPanel::setOverlayCursorPosition(const ulvo::GeoPointZ& position)
{
    m_overlayPosition = position;
    Refresh();
}

// Goes from pixel to coordinates by undoing each step of geoToPixel(): the view transform, the
// normalising, the offset from the track's first point and the projection. The altitude is that of
// the first point. Without points the result is a default position.
ulvo::GeoPointZ TrackPanel::geoPositionAt(const wxPoint& point) const
{
    if (!m_track || !m_track->hasPoints())
        return ulvo::GeoPointZ();
    agg::trans_affine inverse = viewTransform();
    inverse.invert();
    double x = point.x, y = point.y;
    inverse.transform(&x, &y);
    const TrackPoint& first = m_track->points.front();
    const ulvo::GeoPointZ origin = ulvo::geo::project({first.longitude, first.latitude, first.altitude});
    ulvo::GeoPointZ projected{m_geometry.denormalisedX(x) + origin.x, m_geometry.denormalisedY(y) + origin.y,
                              first.altitude};
    return ulvo::geo::unproject(projected);
}

// addBeacon() does not calculate, so that is done here. show() opens the dialog if needed and
// gives null without a main frame, in which case nothing is added.
void TrackPanel::addLapBeaconAt(const wxPoint& point)
{
    if (LapBeaconDialog* dialog = LapBeaconDialog::show())
    {
        dialog->addBeacon(geoPositionAt(point), false);
        dialog->recalculate();
    }
}

void TrackPanel::addSplitBeaconAt(const wxPoint& point)
{
    if (LapBeaconDialog* dialog = LapBeaconDialog::show())
    {
        dialog->addBeacon(geoPositionAt(point), true);
        dialog->recalculate();
    }
}

void TrackPanel::moveSelectedBeaconTo(const wxPoint& point)
{
    if (LapBeaconDialog* dialog = LapBeaconDialog::show())
        dialog->moveSelectedBeacon(geoPositionAt(point));
}

void TrackPanel::serialize(ulvo::Archive& archive)
{
    archive.namedValue(L"cchan", m_colourChannel);
    // The table is not stored, so it is derived again from the bands just loaded.
    if (archive.serializeObjectChild(L"colours", m_colourBands) && archive.isLoading())
        m_colourTable = colourTableOf(m_colourBands);
    archive.namedValue(L"line_width_override", m_lineWidthOverride);
    archive.namedValue(L"line_width", m_lineWidth);
    archive.namedValue(L"ticks_at_values", m_ticksAtValues);
    archive.namedValue(L"show_colour_legend", m_showColourLegend);
    archive.namedValue(L"zoom", m_zoom);
    archive.namedValue(L"pan_x", m_panX);
    archive.namedValue(L"pan_y", m_panY);
    if (!archive.isLoading())
        return;
    // What a shared layout holds is mended rather than trusted.
    if (!std::isfinite(m_zoom) || m_zoom <= 0.0)
        m_zoom = 1.0;
    if (!std::isfinite(m_panX))
        m_panX = 0.0;
    if (!std::isfinite(m_panY))
        m_panY = 0.0;
    m_lineWidth = std::isfinite(m_lineWidth) ? std::clamp(m_lineWidth, 0.1, 100.0) : 10.0;
    // Makes the first render after loading report the colour channel as new.
    m_colourChannelChanged = true;
}

// Joins requests: several setters called in one event lead to one render, made when the event loop
// runs the queued call and with the values set by then.
void TrackPanel::requestRender()
{
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    CallAfter(
        [this]
        {
            // Cleared before rendering, so a request made from then on is queued again and not
            // lost.
            m_renderQueued = false;
            render();
        });
}

// A request that carries colours only, for the drawing done over the image. The print flag selects
// the print colours, so the shared drawing methods work for screen and paper.
TrackRenderRequest TrackPanel::themedRequest() const
{
    TrackRenderRequest request;
    if (m_drawingPrint)
        applyPrintTrackColours(request);
    else
        applyThemeTrackColours(request);
    return request;
}

// Describes a picture by size, colours, view and colour channel. It changes no state of the panel,
// so screen and print can both use it; the serial and the flag are added by the screen's render()
// and the print path.
TrackRenderRequest TrackPanel::renderRequest(int width, int height, bool print) const
{
    TrackRenderRequest request;
    if (print)
        applyPrintTrackColours(request);
    else
        applyThemeTrackColours(request);
    request.width = width;
    request.height = height;
    request.colourChannelName = m_colourChannel;
    request.highlightFrom = m_highlightFrom;
    request.highlightTo = m_highlightTo;
    request.lineWidth = m_lineWidthOverride || !m_track ? m_lineWidth : m_track->params.lineWidth;
    request.zoom = m_zoom;
    request.panX = m_panX;
    request.panY = m_panY;
    if (AppProject* project = m_project.get(); project && !m_colourChannel.empty())
    {
        Layers& layers = project->getLayers();
        for (unsigned i = 0; i < 2; ++i)
        {
            Layer* layer = layers.getLayer(i);
            LogFile* log = layer ? layer->getLogFile() : nullptr;
            // A layer without the channel still gets a null entry, so the position in the list
            // remains the layer's number. The lap's start time tells the channel where its
            // distances begin.
            request.layerChannels.push_back(
                log && log->hasChannel(m_colourChannel)
                    ? TrackColourChannelPtr(new LayerColourChannel(LogFilePtr(log), m_colourChannel,
                                                                   layer->getLapRange().first))
                    : TrackColourChannelPtr());
        }
        request.colourBands = m_colourTable;
    }
    return request;
}

void TrackPanel::render()
{
    const wxRect area = drawingArea();
    TrackRenderRequest request = renderRequest(area.width, area.height, false);
    // Counts up with each render, and takeImage() keeps the number of the image shown, which
    // allows the two to be compared.
    request.serial = ++m_renderSerial;
    // Set for one render after the colour channel changed, then cleared.
    request.oneShotFlag = m_colourChannelChanged ? 1 : 0;
    m_colourChannelChanged = false;
    TrackPtr track;
    // The track goes to the worker only after its geometry changed; renders for zoom, pan or size
    // send null instead.
    if (m_geometryStale && m_track)
    {
        track = m_track;
        m_geometryStale = false;
    }
    m_renderer->render(request, track);
}

// The print worker is made on the first print. It is separate from the screen's, so a print at
// another size does not disturb the image or transform in use on screen.
void TrackPanel::startPrintRender(int width, int height)
{
    if (!m_printRenderer)
        m_printRenderer = std::make_unique<TrackRenderThread>(
            [this](TrackImage image)
            {
                {
                    const std::lock_guard<std::mutex> held(m_imageMutex);
                    m_pendingPrintImage = std::move(image);
                }
                // Pending calls go with the panel, and the panel joins this worker first.
                CallAfter([this] { takePrintImage(); });
            });
    TrackRenderRequest request = renderRequest(width, height, true);
    // Every print reads the colour series afresh and takes the track as it is now.
    request.oneShotFlag = 1;
    m_printRenderer->render(request, m_track);
}

void TrackPanel::takePrintImage()
{
    // The image is swapped out under the lock and converted after it, so the worker does not wait
    // for the conversion. If it delivered twice before this ran, the later image is taken and the
    // second call finds nothing.
    std::optional<TrackImage> image;
    {
        const std::lock_guard<std::mutex> held(m_imageMutex);
        image.swap(m_pendingPrintImage);
    }
    if (!image)
        return;
    putImage(m_printImage, *image);
    // Kept apart from the screen's transform, because cursors and beacons on paper must match the
    // print's size.
    m_printTransform = image->transform;
    m_printImageReady();
}

// Draws the printed picture with the print colours. It needs an earlier startPrintRender(); before
// the image has arrived, the result is the background with the shapes over it.
void TrackPanel::drawPrintImage(wxBitmap& bitmap)
{
    if (!m_printRenderer || !bitmap.IsOk())
        return;
    m_drawingPrint = true;
    // Resets the flag on leaving the method by any path, so that the screen cannot stay in print
    // colours.
    struct ScreenColoursAgain
    {
        bool& printing;
        ~ScreenColoursAgain() { printing = false; }
    } again{m_drawingPrint};
    const TrackRenderRequest colours = themedRequest();
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColourOf(colours.colours[TrackRenderRequest::Background])));
    dc.Clear();
    if (m_printImage.IsOk())
        dc.DrawBitmap(m_printImage, 0, 0);
    if (m_track && m_track->hasPoints())
        drawShapes(dc, bitmap, m_printTransform);
}

void TrackPanel::takeImage()
{
    std::optional<TrackImage> image;
    {
        const std::lock_guard<std::mutex> held(m_imageMutex);
        image.swap(m_pendingImage);
    }
    if (!image)
        return;
    putImage(m_image, *image);
    // Image and transform are replaced together, so what is drawn over the map fits the picture on
    // view even when zoom or pan have already moved on.
    m_renderTransform = image->transform;
    m_imageSerial = image->serial;
    Refresh();
}

// Gives the pixel and heading for a lap distance in the image now shown. It fails for a track
// without length, before wrapped() would divide by it.
bool TrackPanel::markerAt(double distance, wxRealPoint& pixel, double& heading) const
{
    const double length = m_geometry.lapLength();
    if (!(length > 0.0))
        return false;
    double x = 0.0, y = 0.0;
    if (!m_geometry.positionAt(wrapped(distance, length), x, y, heading))
        return false;
    m_renderTransform.transform(&x, &y);
    pixel = wxRealPoint(x, y);
    return true;
}

// Projects a position, makes it relative to the track's first point, normalises it and applies the
// transform. Tracks without GPS mapping use zero as their origin. The heading is optional and
// comes from the nearest track point, or is 0 without one.
wxRealPoint TrackPanel::geoToPixel(const ulvo::GeoPointZ& position, const agg::trans_affine& transform,
                                   double* heading) const
{
    ulvo::GeoPointZ origin;
    if (m_track && m_track->params.useGpsTrackMapping && m_track->hasPoints())
    {
        const TrackPoint& first = m_track->points.front();
        origin = ulvo::geo::project({first.longitude, first.latitude, first.altitude});
    }
    const ulvo::GeoPointZ projected = ulvo::geo::project(position);
    double x = m_geometry.normalisedX(projected.x - origin.x);
    double y = m_geometry.normalisedY(projected.y - origin.y);
    if (heading)
    {
        // Looked up before the transform, because the track's points are in normalised units.
        const std::ptrdiff_t nearest = m_geometry.nearestPoint(x, y);
        *heading = nearest >= 0 ? m_geometry.points()[std::size_t(nearest)].heading : 0.0;
    }
    transform.transform(&x, &y);
    return wxRealPoint(x, y);
}

std::optional<wxRealPoint> TrackPanel::beaconPixel(std::size_t index,
                                                   const agg::trans_affine& transform) const
{
    if (!m_track || index >= m_track->params.gpsLapBeacons.beacons.size())
        return std::nullopt;
    return geoToPixel(m_track->params.gpsLapBeacons.beacons[index].geo, transform, nullptr);
}

wxBitmap TrackPanel::paintToBitmap()
{
    const wxSize client = GetClientSize();
    // A minimised window can have no size, and a bitmap needs at least one pixel each way.
    const wxSize size(std::max(client.x, 1), std::max(client.y, 1));
    // A fresh bitmap costs two clears of the whole picture; a picture a caller keeps stays as it was.
    if (!m_paintBitmap.IsOk() || m_paintBitmap.GetSize() != size ||
        m_paintBitmap.GetRefData()->GetRefCount() > 1)
        m_paintBitmap = wxBitmap(size.x, size.y, 24);
    drawTo(m_paintBitmap);
    return m_paintBitmap;
}

void TrackPanel::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    wxBitmap bitmap = paintToBitmap();
    dc.DrawBitmap(bitmap, 0, 0);
}

// Draws from back to front: the track image, waypoints, cursors and beacons, the legend, then
// texts and tool buttons.
void TrackPanel::drawTo(wxBitmap& bitmap)
{
    const TrackRenderRequest colours = themedRequest();
    // One context for the whole picture: the toolkit converts every pixel when it changes hands.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColourOf(colours.colours[TrackRenderRequest::Background])));
    // While there is a status text the track image is left out and the whole background is
    // cleared. Otherwise only the area around the image is cleared, as the image covers the rest.
    if (m_statusText.empty() && m_image.IsOk())
    {
        clearAround(dc, m_image.GetSize());
        dc.DrawBitmap(m_image, 0, 0);
    }
    else
        dc.Clear();
    if (m_track && m_track->getSourceLogFile() && m_track->getSourceLogFile()->isLoaded())
        drawWaypoints(dc, m_renderTransform);
    if (m_track && m_track->hasPoints())
        drawShapes(dc, bitmap, m_renderTransform);
    if (!m_colourChannel.empty() && m_showColourLegend && !m_colourBands.bands.empty())
        drawLegend(dc);
    drawTexts(dc);
}

void TrackPanel::drawWaypoints(wxDC& dc, const agg::trans_affine& transform)
{
    const std::vector<GpsWaypoint>& waypoints = m_track->params.gpsWaypoints;
    if (waypoints.empty())
        return;
    // Offsets from the track's first raw GPS point, or from the first waypoint without one.
    ulvo::GeoPointZ origin = ulvo::geo::project(waypoints.front().geo);
    if (m_track->params.useGpsTrackMapping && m_track->hasPoints())
    {
        const TrackPoint& first = m_track->points.front();
        origin = ulvo::geo::project({first.longitude, first.latitude, first.altitude});
    }
    const wxColour red(255, 0, 0);
    dc.SetFont(GetFont());
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    std::vector<wxRect> names;
    for (const GpsWaypoint& waypoint : waypoints)
    {
        const ulvo::GeoPointZ projected = ulvo::geo::project(waypoint.geo);
        double x = m_geometry.normalisedX(projected.x - origin.x);
        double y = m_geometry.normalisedY(projected.y - origin.y);
        transform.transform(&x, &y);
        const wxPoint at(int(std::lround(x)), int(std::lround(y)));
        dc.SetPen(wxPen(red, 1));
        // The circle is drawn for every waypoint; only the name can be left out below.
        dc.DrawCircle(at, 4);
        const wxSize size = ulvo::gui::wx::TextCache::shared().extent(dc, waypoint.name);
        const wxRect name(at.x + 6, at.y - size.y / 2, size.x, size.y);
        // A name that would overlap one already drawn is skipped, so in a crowded place the
        // earlier waypoints keep their names.
        if (std::any_of(names.begin(), names.end(),
                        [&](const wxRect& drawn) { return drawn.Intersects(name); }))
            continue;
        names.push_back(name);
        // The name is drawn in black one pixel lower and to the right, then in red over it, so
        // that it stands out from the track.
        dc.SetTextForeground(*wxBLACK);
        ulvo::gui::wx::TextCache::shared().draw(dc, waypoint.name, name.x + 1, name.y + 1);
        dc.SetTextForeground(red);
        ulvo::gui::wx::TextCache::shared().draw(dc, waypoint.name, name.x, name.y);
    }
}

void TrackPanel::drawLegend(wxDC& dc)
{
    const TrackRenderRequest colours = themedRequest();
    const TrackColour background = colours.colours[TrackRenderRequest::Background];
    // Weighted brightness of the background, which decides between black and white text.
    const double luminance = 0.299 * (background & 0xff) + 0.587 * ((background >> 8) & 0xff) +
                             0.114 * ((background >> 16) & 0xff);
    const wxColour text = luminance > 127 ? *wxBLACK : *wxWHITE;
    const wxColour back = wxColourOf(background);
    // Shifts the background by five percent towards the text colour: from 0 towards 255 gives 12.
    // The strip is thus set off from the map in light and dark themes.
    auto towards = [](int a, int b) { return a + (b - a) * 5 / 100; };
    const wxSize size = dc.GetSize();
    const int w = size.x, h = size.y;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(towards(back.Red(), text.Red()), towards(back.Green(), text.Green()),
                                 towards(back.Blue(), text.Blue()))));
    dc.DrawRectangle(w - kLegendWidth, 0, kLegendWidth, h);
    dc.SetFont(GetFont());
    dc.SetTextForeground(text);
    const wxSize title = ulvo::gui::wx::TextCache::shared().extent(dc, m_colourChannel);
    ulvo::gui::wx::TextCache::shared().draw(dc, m_colourChannel, w - title.x - 5, 5);
    // Finds the whole range of the bands. Both ends of a band are compared for both limits, so
    // neither the order of the bands nor a reversed band matters.
    double lower = std::numeric_limits<double>::infinity(), upper = -lower;
    for (const GaugeThreshold& band : m_colourBands.bands)
    {
        lower = std::min({lower, band.minimum, band.maximum});
        upper = std::max({upper, band.minimum, band.maximum});
    }
    // Starts 15 below the title's height and ends 5 above the bottom: with a title of 14 in a view
    // of 300, the bar runs from 29 to 295.
    const wxRect bar(w - 15, title.y + 15, 10, std::max(0, h - title.y - 20));
    // The highest limit at the top, the lowest at the bottom.
    for (int y = 0; y < bar.height; ++y)
    {
        // The share of the range for this row: in a bar of 101 rows, row 25 gives 0.75, which is
        // 150 for limits of 0 and 200. A bar of one row would divide by zero, hence the test.
        const double f = bar.height > 1 ? 1.0 - double(y) / (bar.height - 1) : 0.0;
        const TrackColour c = m_colourTable.colourAt(lower + f * (upper - lower), background);
        dc.SetPen(wxPen(wxColourOf(c)));
        dc.DrawLine(bar.x, bar.y + y, bar.x + bar.width, bar.y + y);
    }
    dc.SetPen(wxPen(text));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(wxRect(bar).Inflate(1));
    const wxString high = ulvo::String(L"%0").arg(upper), low = ulvo::String(L"%0").arg(lower);
    ulvo::gui::wx::TextCache& texts = ulvo::gui::wx::TextCache::shared();
    texts.draw(dc, high, bar.x - texts.extent(dc, high).x - 5, bar.y);
    const wxSize lowExtent = texts.extent(dc, low);
    texts.draw(dc, low, bar.x - lowExtent.x - 5, bar.GetBottom() - lowExtent.y);
}

// Draws the smooth shapes straight into the context's pixels if it can, otherwise through a
// separate surface. The icons are ordinary bitmaps, so their places are collected and they are
// drawn through the context after the pixels have been given back.
void TrackPanel::drawShapes(wxMemoryDC& dc, wxBitmap& bitmap, const agg::trans_affine& transform)
{
    std::vector<BeaconIcon> icons;
    bool drawn = false;
    {
        // In place in the context's own pixels where it lends them.
        const ulvo::gui::wx::DCPixels pixels(dc);
        // Made once and attached again on later paints.
        if (!m_surface)
            m_surface = std::make_unique<ulvo::gui::AggSurface>(ulvo::gui::AggSurface::Format::Bgrx32);
        if (pixels && m_surface->attach(pixels.data(), pixels.width(), pixels.height(), pixels.stride()))
        {
            drawSurfaceShapes(*m_surface, transform, icons);
            drawn = true;
        }
    }
    if (!drawn)
    {
        // The binding works on the bitmap itself, so the bitmap has to leave the context first. It
        // is selected again after the binding has ended, since the icons and the caller go on
        // drawing in this context.
        dc.SelectObject(wxNullBitmap);
        {
            ulvo::gui::AggSurface surface(ulvo::gui::AggSurface::Format::Rgb24);
            TrackSurfaceBinding binding(surface, bitmap, wxRect(wxPoint(0, 0), bitmap.GetSize()));
            if (binding.isBound())
                drawSurfaceShapes(surface, transform, icons);
        }
        dc.SelectObject(bitmap);
    }
    drawBeaconIcons(dc, icons);
}

// Expects a track with points, which both callers check. Beacons need GPS mapping and GPS
// positions.
void TrackPanel::drawSurfaceShapes(ulvo::gui::AggSurface& surface, const agg::trans_affine& transform,
                                   std::vector<BeaconIcon>& icons)
{
    drawDrivers(surface, transform);
    if (m_track->params.useGpsTrackMapping && m_track->params.useGpsPosition)
        drawBeacons(surface, transform, icons);
}

void TrackPanel::drawDrivers(ulvo::gui::AggSurface& surface, const agg::trans_affine& transform)
{
    const TrackRenderRequest colours = themedRequest();
    // Without a project there are no layer colours, and both cursors use the theme's cursor
    // colour.
    TrackColour main = colours.colours[TrackColours::Cursor];
    TrackColour second = main;
    if (AppProject* project = m_project.get())
    {
        const ulvo::gui::wx::Colour& layer0 = project->getLayers().getLayerColour(0).colour();
        main = trackColour(layer0.red, layer0.green, layer0.blue);
        if (m_overlayShown)
        {
            const ulvo::gui::wx::Colour& layer1 = project->getLayers().getLayerColour(1).colour();
            second = trackColour(layer1.red, layer1.green, layer1.blue);
        }
    }
    const bool byGps = m_track->params.useGpsTrackMapping && m_track->params.useGpsPosition;
    // A marker in normalised units: a disc, or with the second layer a half disc on each side. It
    // is drawn in pixels, so that the curve keeps its detail at every size.
    const double scale = transform.scale();
    auto marker = [&](double x, double y, double heading, TrackColour colour, bool secondLayer)
    {
        const agg::rgba8 fill = aggColour(colour, 0.7);
        const agg::rgba8 black(0, 0, 0, 255);
        // At a scale of 512 the disc has a radius of 12 and an outline of 2. Zoomed far out, the
        // outline stays one pixel wide.
        const double radius = kMarkerRadius * scale, thin = std::max(1.0, kThinLine * scale);
        double px = x, py = y;
        transform.transform(&px, &py);
        const TrackEllipse disc{px, py, radius, radius};
        if (!m_overlayShown)
        {
            fillEllipse(surface, disc, fill);
            strokeEllipse(surface, disc, thin, black);
            return;
        }
        // Headings run clockwise from north, and north is up the normalised plane.
        double dx = std::sin(heading), dy = -std::cos(heading);
        // A direction must be turned and scaled but not moved, so the translation is left out.
        transform.transform_2x2(&dx, &dy);
        const double travel = std::atan2(dy, dx);
        // The straight edge lies along the travel; the two layers take opposite sides.
        const double start = secondLayer ? travel : travel + std::numbers::pi;
        agg::path_storage half;
        constexpr int kSteps = 48;
        for (int i = 0; i <= kSteps; ++i)
        {
            const double angle = start + std::numbers::pi * i / kSteps;
            const double vx = px + radius * std::cos(angle), vy = py + radius * std::sin(angle);
            if (i == 0)
                half.move_to(vx, vy);
            else
                half.line_to(vx, vy);
        }
        // Joins the last point of the arc to the first, which gives the straight edge along the
        // travel.
        half.close_polygon();
        surface.fillSolid(half, fill);
        agg::conv_stroke<agg::path_storage> outline(half);
        outline.width(thin);
        surface.fillSolid(outline, black);
    };
    auto atDistance = [&](double distance, TrackColour colour, bool secondLayer)
    {
        const double length = m_geometry.lapLength();
        double x = 0.0, y = 0.0, heading = 0.0;
        if (length > 0.0 && m_geometry.positionAt(wrapped(distance, length), x, y, heading))
            marker(x, y, heading, colour, secondLayer);
    };
    auto atPosition = [&](const ulvo::GeoPointZ& position, TrackColour colour, bool secondLayer)
    {
        double heading = 0.0;
        // The identity transform leaves the position in normalised units, because marker() applies
        // the view transform itself.
        wxRealPoint pixel = geoToPixel(position, agg::trans_affine(), &heading);
        marker(pixel.x, pixel.y, heading, colour, secondLayer);
    };
    if (byGps)
    {
        // The second layer is drawn first, so the main cursor lies on top where the two meet.
        if (m_overlayShown)
            atPosition(m_overlayPosition, second, true);
        atPosition(m_cursorPosition, main, false);
        return;
    }
    if (m_overlayShown)
        atDistance(m_overlayDistance, second, true);
    atDistance(m_cursorDistance, main, false);
}

// Draws the range circle, the ring, the icon's disc and the line between them for each stored
// beacon, and notes where the icon goes. The beacons come from the track, not from the dialog's
// panels.
void TrackPanel::drawBeacons(ulvo::gui::AggSurface& surface, const agg::trans_affine& transform,
                             std::vector<BeaconIcon>& icons)
{
    const TrackRenderRequest colours = themedRequest();
    const GpsLapBeacons& set = m_track->params.gpsLapBeacons;
    const LapBeaconDialog* dialog = LapBeaconDialog::instance();
    {
        const wxSize iconSize = FromDIP(wxSize(16, 16));
        for (std::size_t i = 0; i < set.beacons.size(); ++i)
        {
            const GpsLapBeacon beacon = set.beaconAt(i);
            // Either source is enough: the map's own highlight works without the dialog, and the
            // dialog knows its selected panel.
            const bool selected = int(i) == m_highlightedBeacon || (dialog && dialog->isSelected(i));
            double heading = 0.0;
            const wxRealPoint d = geoToPixel(beacon.geo, transform, &heading);
            // The range is measured on the ground, the map in the projection's stretched units.
            const double radius = ulvo::geo::projectedLength(beacon.rangeMetres, beacon.geo.y) *
                                  m_geometry.scale() * transform.scale();
            strokeEllipse(surface, TrackEllipse{d.x, d.y, radius, radius},
                          std::max(1.0, kThinLine * transform.scale()), agg::rgba8(255, 0, 0, 255));
            // 204 of 255 is four fifths of the selection colour, which makes a selected beacon
            // stand out; the others are mixed about half with the background and step back.
            const TrackColour b = selected ? blend(colours.colours[TrackColours::StartLine],
                                                   colours.colours[TrackColours::Selection], 204)
                                           : blend(colours.colours[TrackColours::StartLine],
                                                   colours.colours[TrackColours::Background], 128);
            // The icon sits out from the track, square to its direction.
            double ux = std::cos(heading - std::numbers::pi / 2),
                   uy = std::sin(heading - std::numbers::pi / 2);
            transform.transform_2x2(&ux, &uy);
            // Reduced to length one, so the icon's distance from the beacon does not grow with the
            // zoom.
            const double length = std::hypot(ux, uy);
            if (length > 0.0)
            {
                ux /= length;
                uy /= length;
            }
            const double w = iconSize.x, h = iconSize.y;
            // The disc's centre lies two icon widths from the beacon, 32 pixels for a 16 pixel
            // icon. The bitmap is placed by its corner, so half its size is taken off.
            const wxPoint corner(int(std::lround(d.x + 2 * w * ux - w / 2)),
                                 int(std::lround(d.y + 2 * w * uy - h / 2)));
            const wxRealPoint c(corner.x + w / 2, corner.y + h / 2);
            const double r = FromDIP(4) + w / 2;
            const agg::rgba8 colour = aggColour(b);
            fillEllipse(surface, TrackEllipse{c.x, c.y, r, r}, colour);
            strokeEllipse(surface, TrackEllipse{d.x, d.y, 5, 5}, 2, colour);
            double vx = d.x - c.x, vy = d.y - c.y;
            const double v = std::hypot(vx, vy);
            // The connecting bar runs from the rim of the icon's disc to the ring around the
            // beacon and is 3 pixels wide, 1.5 to each side. If both centres coincide it has no
            // direction and is left out.
            if (v > 0.0)
            {
                vx /= v;
                vy /= v;
                const double nx = -vy * 1.5, ny = vx * 1.5;
                fillPolygon(surface,
                            {agg::point_d(c.x + r * vx - nx, c.y + r * vy - ny),
                             agg::point_d(c.x + r * vx + nx, c.y + r * vy + ny),
                             agg::point_d(d.x - 5 * vx + nx, d.y - 5 * vy + ny),
                             agg::point_d(d.x - 5 * vx - nx, d.y - 5 * vy - ny),
                             agg::point_d(c.x + r * vx - nx, c.y + r * vy - ny)},
                            colour);
            }
            const double luminance =
                0.299 * (b & 0xff) + 0.587 * ((b >> 8) & 0xff) + 0.114 * ((b >> 16) & 0xff);
            icons.push_back({corner, beacon.isSplit, luminance > 127});
        }
    }
}

void TrackPanel::drawBeaconIcons(wxDC& dc, const std::vector<BeaconIcon>& icons)
{
    for (const BeaconIcon& icon : icons)
    {
        const wxBitmap bitmapOfIcon = beaconIcon(icon.split, icon.dark).getBitmap(this);
        if (bitmapOfIcon.IsOk())
            dc.DrawBitmap(bitmapOfIcon, icon.at, true);
    }
}

// Serves the beacon pictures from a cache that is rebuilt when the theme mode differs from the
// last one seen. The reference points into the cache.
const ulvo::gui::wx::Icon& TrackPanel::beaconIcon(bool split, bool dark)
{
    // The themed pictures differ between light and dark; each keeps its coloured bitmap.
    const int theme = ulvo::gui::wx::App::themeMode();
    if (theme != m_beaconIconTheme)
    {
        for (std::size_t i = 0; i < m_beaconIcons.size(); ++i)
        {
            // White on a dark beacon, black on a light one.
            m_beaconIcons[i] = ulvo::gui::wx::ColourizedIcon(
                ulvo::gui::wx::ThemedPngIcon((i & 1) != 0 ? L"split.png" : L"lap.png"),
                (i & 2) != 0 ? *wxBLACK : *wxWHITE);
        }
        m_beaconIconTheme = theme;
    }
    // The same two bits as in the loop above: 1 for a split, 2 for a light beacon that needs a
    // black picture. A split on a light beacon is entry 3.
    return m_beaconIcons[(split ? 1 : 0) + (dark ? 2 : 0)];
}

void TrackPanel::drawTexts(wxDC& dc)
{
    const TrackRenderRequest colours = themedRequest();
    wxFont bold = GetFont().Bold();
    // Set before drawStatus(), which measures its line breaks and line height with the context's
    // font.
    dc.SetFont(bold);
    wxString status = m_statusText;
    if (!m_track)
        status = ulvo::translate(L"TRACK IS NOT CONFIGURED");
    if (!status.empty())
        drawStatus(dc, status);
    const TrackColour background = colours.colours[TrackRenderRequest::Background];
    const double luminance = 0.299 * (background & 0xff) + 0.587 * ((background >> 8) & 0xff) +
                             0.114 * ((background >> 16) & 0xff);
    // The coordinates under the pointer are shown only for a track mapped by GPS, as other tracks
    // have no position on the ground to report.
    if (m_track && m_mouseInside && m_track->params.useGpsTrackMapping && m_track->hasPoints())
    {
        const ulvo::GeoPointZ position = geoPositionAt(m_mousePosition);
        const wxString text =
            ulvo::geo::formatLatitude(position.y) + L"  " + ulvo::geo::formatLongitude(position.x);
        wxFont small = GetFont();
        small.SetPointSize(7);
        dc.SetFont(small);
        dc.SetTextForeground(luminance > 127 ? *wxBLACK : *wxWHITE);
        const wxSize extent = ulvo::gui::wx::TextCache::shared().extent(dc, text);
        ulvo::gui::wx::TextCache::shared().draw(dc, text, 2, dc.GetSize().y - extent.y - 2);
    }
    for (const TrackToolButton& tool : m_tools)
        drawToolButton(tool, dc, this);
}

// Wrapped inside the map, so a long message neither runs off the view nor into the legend.
void TrackPanel::drawStatus(wxDC& dc, const wxString& status)
{
    // Starts to the right of the tool buttons, which are all in one column: 3 + 24 + 4 gives 31 at
    // normal pixel density.
    const int left = m_tools[0].x + m_tools[0].width + 4;
    const int width = drawingArea().GetRight() - kStatusGap - left;
    dc.SetTextForeground(wxColour(255, 0, 0));
    int y = 5;
    for (const ulvo::String& line : ulvo::wrapTextToWidth(status, width, dc))
    {
        ulvo::gui::wx::TextCache::shared().draw(dc, line, left, y);
        y += dc.GetCharHeight();
    }
}

// The tool buttons come first, because they lie over the map. On a tool hit the beacon output is
// left untouched, so callers set it to -1 beforehand.
TrackPanel::Hit TrackPanel::hitTest(const wxPoint& point, int& beacon) const
{
    const Hit kinds[] = {Hit::ZoomIn, Hit::ZoomOut, Hit::Pan};
    for (std::size_t i = 0; i < m_tools.size(); ++i)
        if (wxRect(m_tools[i].x, m_tools[i].y, m_tools[i].width, m_tools[i].height).Contains(point))
            return kinds[i];
    beacon = -1;
    if (!m_track || !m_track->hasPoints())
        return Hit::None;
    const double pick = FromDIP(int(kBeaconPickPixels));
    // The first beacon within reach wins, not the nearest. The transform of the shown image is
    // used, so the hit matches what the user sees.
    for (std::size_t i = 0; i < m_track->params.gpsLapBeacons.beacons.size(); ++i)
        if (const std::optional<wxRealPoint> pixel = beaconPixel(i, m_renderTransform))
            if (std::hypot(pixel->x - point.x, pixel->y - point.y) < pick)
            {
                beacon = int(i);
                return Hit::Beacon;
            }
    return Hit::None;
}

// Reports a picked place. With a project that is a distance along the lap; without one, for a
// track mapped by GPS, it is a position, which also moves the cursor. The panel does not move the
// distance cursor itself; that is left to the listener.
void TrackPanel::trackClick(const wxPoint& point)
{
    if (!m_track || !m_track->hasPoints())
        return;
    agg::trans_affine inverse = m_renderTransform;
    inverse.invert();
    double x = point.x, y = point.y;
    inverse.transform(&x, &y);
    AppProject* project = m_project.get();
    if (!project)
    {
        if (m_track->params.useGpsTrackMapping)
        {
            m_cursorPosition = geoPositionAt(point);
            m_positionPicked(m_cursorPosition);
        }
        return;
    }
    double distance = 0.0;
    if (m_geometry.distanceAt(x, y, distance))
        m_distancePicked(distance);
}

// What lies under the press decides the whole drag: a beacon is moved, the pan tool pans and free
// map goes on picking places. The drag kind is fixed here, so later moves over other things do not
// change it.
void TrackPanel::onLeftDown(wxMouseEvent& event)
{
    event.Skip();
    m_mousePosition = event.GetPosition();
    int beacon = -1;
    const Hit hit = hitTest(m_mousePosition, beacon);
    m_panToolPressed = hit == Hit::Pan;
    m_dragKind = hit == Hit::Beacon ? Hit::Beacon : (m_panToolPressed ? Hit::Pan : Hit::None);
    m_dragBeacon = beacon;
    m_lastDragPoint = m_mousePosition;
    if (hit == Hit::ZoomIn)
        zoomStep(1);
    else if (hit == Hit::ZoomOut)
        zoomStep(-1);
    else if (hit == Hit::Beacon)
    {
        m_highlightedBeacon = beacon;
        if (LapBeaconDialog* dialog = LapBeaconDialog::instance())
            dialog->selectBeacon(std::size_t(beacon));
    }
    else if (hit == Hit::None)
        trackClick(m_mousePosition);
    // Keeps the moves and the release coming when the pointer leaves the window. The test avoids
    // capturing twice if the other button already did.
    if (!HasCapture())
        CaptureMouse();
    Refresh();
}

void TrackPanel::onLeftUp(wxMouseEvent& event)
{
    event.Skip();
    m_dragKind = Hit::None;
    m_panToolPressed = false;
    // If the right button is still held, its own drag goes on needing the capture.
    if (HasCapture() && !m_rightDown)
        ReleaseMouse();
}

// Starts a possible pan. Whether it was a pan or a plain click is decided on release, by whether
// the pointer has moved.
void TrackPanel::onRightDown(wxMouseEvent& event)
{
    m_rightDown = true;
    m_rightMoved = false;
    m_lastDragPoint = event.GetPosition();
    if (!HasCapture())
        CaptureMouse();
}

void TrackPanel::onRightUp(wxMouseEvent& event)
{
    // Read before the flag is cleared. A release without a press here counts as neither a click
    // nor a pan.
    const bool still = m_rightDown && !m_rightMoved;
    m_rightDown = false;
    if (HasCapture() && !event.LeftIsDown())
        ReleaseMouse();
    if (!still)
        return;
    // A plain right click becomes a context menu event in screen coordinates, sent straight to the
    // parent because this panel's own handler swallows such events.
    wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, GetId(), ClientToScreen(event.GetPosition()));
    menu.SetEventObject(this);
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->ProcessEvent(menu);
}

void TrackPanel::onMotion(wxMouseEvent& event)
{
    event.Skip();
    m_mouseInside = true;
    m_mousePosition = event.GetPosition();
    const wxPoint point = event.GetPosition();
    for (TrackToolButton& tool : m_tools)
        tool.highlighted = wxRect(tool.x, tool.y, tool.width, tool.height).Contains(point);
    const double scale = viewTransform().scale();
    // Panning has priority over any left drag while the right button is down.
    if (m_rightDown || (event.LeftIsDown() && m_dragKind == Hit::Pan))
    {
        m_rightMoved = m_rightMoved || point != m_lastDragPoint;
        // Turns the move in pixels into pan units: 10 pixels at a scale of 500 are 0.02. With a
        // scale of zero there is nothing to divide by, and the pan stays.
        if (scale > 0.0)
            setPan(m_panX + (point.x - m_lastDragPoint.x) / scale,
                   m_panY + (point.y - m_lastDragPoint.y) / scale);
        // Each event pans by the step since the last one, so the reference point has to follow.
        m_lastDragPoint = point;
    }
    else if (event.LeftIsDown() && m_dragKind == Hit::Beacon)
        moveBeacon(m_dragBeacon, point);
    else if (event.LeftIsDown())
        trackClick(point);
    else
    {
        int beacon = -1;
        SetCursor(hitTest(point, beacon) == Hit::Beacon ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
    }
    Refresh();
}

// With the dialog open the move goes through its panel, which stores the beacons and recalculates;
// writing to the project here as well would bypass the panels. Without the dialog, a changed copy
// of the track's beacons is stored in the project directly.
void TrackPanel::moveBeacon(int index, const wxPoint& point)
{
    const ulvo::GeoPointZ position = geoPositionAt(point);
    m_highlightedBeacon = index;
    if (LapBeaconDialog* dialog = LapBeaconDialog::instance())
    {
        dialog->selectBeacon(std::size_t(index));
        dialog->moveSelectedBeacon(position);
        return;
    }
    if (!m_track)
        return;
    GpsLapBeacons beacons = m_track->params.gpsLapBeacons;
    // The track may have been replaced during the drag, so the index is checked against its
    // present beacons.
    if (index < 0 || std::size_t(index) >= beacons.beacons.size())
        return;
    beacons.beacons[std::size_t(index)].geo = position;
    if (AppProject* project = m_project.get())
    {
        project->logFileModel().setGpsLapBeacons(beacons);
        markModified();
    }
}

// A delta of 0 could not be divided by, and sideways scrolling is ignored. Fine wheels give part
// steps: a rotation of 30 with a delta of 120 is 0.25, a factor of 1.0125.
void TrackPanel::onWheel(wxMouseEvent& event)
{
    if (event.GetWheelDelta() == 0 || event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL)
        return;
    zoomAt(event.GetPosition(), double(event.GetWheelRotation()) / double(event.GetWheelDelta()));
}

// Hides the coordinates and the button highlights, as no further move event would do it.
void TrackPanel::onLeave(wxMouseEvent& event)
{
    event.Skip();
    m_mouseInside = false;
    for (TrackToolButton& tool : m_tools)
        tool.highlighted = false;
    Refresh();
}

// wxWidgets expects a window that captures the mouse to handle this. The releases may never
// arrive, so the drags are ended here.
void TrackPanel::onCaptureLost(wxMouseCaptureLostEvent&)
{
    m_rightDown = false;
    m_dragKind = Hit::None;
}

} // namespace ryn
