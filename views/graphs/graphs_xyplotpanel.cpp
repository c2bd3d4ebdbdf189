/*
 * Holds the state of one XY plot, draws it and feeds the worker that renders the samples. Setters
 * store a value, then invalidate the canvas or its cursor overlay, queue a worker request, or
 * both. Queued requests merge into one requestThreadData(), which copies the axes, plot size and
 * colours into m_settings and passes them to the worker. When the worker signals ready,
 * onWorkerReady() takes its picture and ranges, and paintPlot() draws that picture between grid
 * and frame. Label widths depend on the ranges and the picture size depends on the labels, so
 * layOut() has to run before a request is filled in.
 */
#include "graphs_xyplotpanel.h"

#include "graphs_plotbitmap.h"

#include "log_cursordata.h"
#include "log_logfilemodel.h"
#include "project_appproject.h"
#include "project_mainframeservices.h"

#include "ulvo_archive.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_imageheader.h"
#include "ulvo_gui_wx_bitmapserialize.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_textcache.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"
#include "ulvo_stringarg.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cmath>
#include <limits>

namespace ryn
{

namespace
{

using ulvo::gui::wx::SmartColour;

wxColour wx(const SmartColour& colour)
{
    return ulvo::gui::wx::toWxColour(colour.colour());
}

// Archive names for m_axes, in the same order as its indices. They are used for both loading and
// saving, so a changed name no longer finds what earlier saves wrote.
const std::array<const wchar_t*, 3> kAxisKeys{L"x_channel", L"y_channel", L"z_channel"};

} // namespace

// Turns encoded picture bytes into an image, or returns an invalid wxImage if the format is
// unknown, a side is zero or too long, the pixel count is too high, or decoding fails. Callers
// test IsOk().
wxImage checkedPlotPicture(const std::vector<std::uint8_t>& bytes)
{
    // The header is read first so that an oversized picture is turned down before any memory is
    // spent on decoding it.
    const ulvo::ImageHeader header = ulvo::readImageHeader(bytes.data(), bytes.size());
    // The product is formed in long long because two 32-bit sides can overflow 32 bits: 70000 x
    // 70000 is 4.9 billion, above the unsigned limit of about 4.29 billion.
    if (header.format == ulvo::ImageFormat::Unknown || header.width == 0 || header.height == 0 ||
        header.width > std::uint32_t(XYPlotPanel::kLongestPictureSide) ||
        header.height > std::uint32_t(XYPlotPanel::kLongestPictureSide) ||
        (long long)header.width * header.height > XYPlotPanel::kMostPicturePixels)
        return wxImage();
    // Silences wxWidgets' own load errors for this scope; serialize() reports a failed load with a
    // single warning of its own.
    wxLogNull quiet;
    // The stream reads straight from bytes without copying, so the vector has to outlive it, as it
    // does here.
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_ANY))
        return wxImage();
    return image;
}

XYPlotPanel::XYPlotPanel(wxWindow* parent)
    : Panel(parent, 0x280000), m_fillGradient(), m_pointsGradient(),
      m_worker(std::make_unique<XYPlotThread>()), m_solidColour("Preferences/GraphXYSolid"),
      m_marginBackground("Preferences/GraphMarginBackground"),
      m_plotBackground("Preferences/GraphBackground"), m_minorGrid("Preferences/GraphMinorGrid"),
      m_majorGrid("Preferences/GraphMajorGrid"), m_axisColour("Preferences/GraphAxis"),
      m_cursorColour("Preferences/GraphCursor"), m_regressionColour("Preferences/GraphXYRegressionLine"),
      m_marginText("Preferences/GraphMarginText"), m_graphText("Preferences/GraphText")
{
    m_fillGradient.parse(L"Preferences/XYPlot");
    m_fillGradient.makeCurrentDefault();
    m_pointsGradient.parse(L"Preferences/XYPlotPoints");
    m_pointsGradient.makeCurrentDefault();
    // Connected before the first setRange() below, so that a range change reaches the worker from
    // the start. setDataRange() relies on this connection too and does not queue a request itself.
    m_dataRange.rangeChanged().connect(this, [this](const TRange<TimeValue>&) { requestThreadDataLater(); });
    DataRange selection;
    selection.mode = DataRangeMode::Selection;
    m_dataRange.setRange(selection);
    // The canvas has two painters: the plot itself and the cursor on top. Moving the cursor then
    // needs only invalidateOverlay(), not a repaint of grid, labels and samples.
    m_canvas.attach(
        this, [this](ulvo::gui::wx::OffscreenBitmap& image) { paintPlot(image); },
        [this](ulvo::gui::wx::OffscreenBitmap& image) { paintCursor(image); });
    SetMinSize(wxSize(100, 100));
    m_xRenderer.setHorizontal(true);
    m_yRenderer.setHorizontal(false);
    m_legendRenderer.setHorizontal(true);
    for (ulvo::gui::wx::AxisRenderer* renderer : {&m_xRenderer, &m_yRenderer, &m_legendRenderer})
    {
        renderer->setMinorGridColour(m_minorGrid);
        renderer->setMajorGridColour(m_majorGrid);
        renderer->setTickColour(m_axisColour);
    }
    m_worker->ready.connect(this, [this] { onWorkerReady(); });
    // A new size changes the plot rectangle, so layout comes first and the worker is then asked
    // for a picture of that size. Skip() lets other size handlers run as well.
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& event)
         {
             layOut();
             requestThreadDataLater();
             m_canvas.invalidate();
             event.Skip();
         });
    Bind(wxEVT_LEFT_DOWN, &XYPlotPanel::onMouse, this);
    Bind(wxEVT_MOTION, &XYPlotPanel::onMouse, this);
    layOut();
    requestThreadDataLater();
}

// The worker is halted before the project is let go. setProject(nullptr) then drops the signal
// connections; the request it queues does nothing, because its guarded pointer is empty once the
// panel is gone.
XYPlotPanel::~XYPlotPanel()
{
    m_worker->halt();
    setProject(nullptr);
}

// requestThreadData() ignores a hidden panel, so changes made while hidden are caught up by the
// request queued here when it is shown again.
bool XYPlotPanel::Show(bool show)
{
    const bool changedState = Panel::Show(show);
    requestThreadDataLater();
    return changedState;
}

// Moves the panel to another project, or to none with null. The old connections are dropped first,
// so passing the same project twice does not connect the handlers twice.
void XYPlotPanel::setProject(AppProject* project)
{
    if (m_project != nullptr)
    {
        m_project->cursorDataChanged.disconnectReceiver(this);
        m_project->logClosed.disconnectReceiver(this);
        m_project->viewChanged.disconnectReceiver(this);
        m_project->layerConfigChanged.disconnectReceiver(this);
    }
    m_project = project;
    if (project != nullptr)
    {
        project->cursorDataChanged.connect(this,
                                           [this](LogFile* file)
                                           {
                                               // Only the main log's cursor is drawn, so cursor
                                               // moves in other logs, or with the cursor switched
                                               // off, cost no repaint.
                                               if (m_showCursor && m_project &&
                                                   file == m_project->getMainLogFile())
                                                   m_canvas.invalidateOverlay();
                                           });
        project->logClosed.connect(this, [this](LogFile*) { onLogClosed(); });
        project->viewChanged.connect(this, [this] { requestThreadDataLater(); });
        project->layerConfigChanged.connect(this, [this] { requestThreadDataLater(); });
        // All three channels have to exist for the preset to be used. Otherwise X and Y are
        // cleared together when X is empty or unknown to the project, since one without the other
        // gives no plot.
        const bool defaults = project->findChannel(L"Lateral g") && project->findChannel(L"Engine Spd") &&
                              project->findChannel(L"LF Wheel Spd");
        if (defaults)
        {
            const wchar_t* names[] = {L"Lateral g", L"Engine Spd", L"LF Wheel Spd"};
            for (int i = 0; i < 3; ++i)
            {
                m_axes[i].channel = names[i];
                m_axes[i].channelRange = channelDisplayRange(*project, names[i]);
                m_axes[i].user_range = m_axes[i].channelRange;
            }
        }
        else if (m_axes[kX].channel.empty() || !project->findChannel(m_axes[kX].channel))
        {
            m_axes[kX].channel.clear();
            m_axes[kY].channel.clear();
        }
    }
    m_dataRange.setContext(project);
    layOut();
    requestThreadDataLater();
    m_canvas.invalidate();
}

// Common end of the setters. Pass true when the samples have to be rendered again; configChanged()
// is called either way.
void XYPlotPanel::changed(bool request)
{
    if (request)
        requestThreadDataLater();
    configChanged();
}

void XYPlotPanel::repaintOnly()
{
    m_canvas.invalidate();
    configChanged();
}

// Both ranges are taken afresh from the project before the name is stored; without a project the
// old ranges stay. Layout follows because the new range can have wider labels.
void XYPlotPanel::setAxisChannel(int which, const ulvo::String& name)
{
    if (name == m_axes[which].channel)
        return;
    if (m_project != nullptr)
    {
        m_axes[which].channelRange = channelDisplayRange(*m_project, name);
        m_axes[which].user_range = m_axes[which].channelRange;
    }
    m_axes[which].channel = name;
    layOut();
    m_canvas.invalidate();
    changed(true);
}

void XYPlotPanel::setAxisUserRange(int which, const ValueRange& range)
{
    m_axes[which].user_range = range;
    // With automatic scaling the user range is not in force, so a new one is stored but needs no
    // new samples.
    changed(m_axes[which].is_manual_scale);
    m_canvas.invalidate();
}

void XYPlotPanel::setAxisAutoScale(int which, bool automatic)
{
    m_axes[which].is_manual_scale = !automatic;
    m_canvas.invalidate();
    changed(true);
}

// The loop goes on after a match because several axes can show the same channel.
void XYPlotPanel::renameChannel(const ulvo::String& oldName, const ulvo::String& newName)
{
    for (int which = 0; which < 3; ++which)
        if (m_axes[which].channel == oldName)
            setAxisChannel(which, newName);
}

// Reads the ranges of the automatically scaled axes again and redraws only if one of them moved.
// Manually scaled axes are passed over.
void XYPlotPanel::refreshAutoRanges()
{
    bool any = false;
    for (XYPlotAxis& axis : m_axes)
        if (!axis.is_manual_scale)
            any = axis.refreshChannelRange(m_project) || any;
    if (any)
    {
        m_colourTableStale = true;
        // Other ranges take other room for their labels.
        if (layOut())
            m_canvas.invalidate();
        requestThreadDataLater();
    }
}

// Folds three flags into one number: 0 solid colour, 1 coloured by value, 2 density with points, 3
// density without points. Solid colour wins, so a set density flag still gives 0 while
// is_solid_colour is true.
int XYPlotPanel::colourMode() const
{
    if (m_settings.is_density_plot && !m_settings.is_solid_colour)
        return m_settings.density_plot_show_points ? 2 : 3;
    return m_settings.is_solid_colour ? 0 : 1;
}

// The inverse of colourMode(); numbers outside 0 to 3 are ignored. Going from 3 to 1, for example,
// leaves solid false, turns density off and points on, and so asks for a new picture without a new
// layout.
void XYPlotPanel::setColourMode(int mode)
{
    if (mode < 0 || mode > 3)
        return;
    const bool solid = mode == 0;
    const bool density = mode >= 2;
    const bool points = mode != 3;
    bool any = false;
    if (solid != m_settings.is_solid_colour)
    {
        m_settings.is_solid_colour = solid;
        // Only the solid flag affects layout, because the legend band is left out in solid mode.
        // layOut() reads the flag, so it has to be stored first.
        layOut();
        any = true;
    }
    if (density != m_settings.is_density_plot)
    {
        m_settings.is_density_plot = density;
        any = true;
    }
    if (points != m_settings.density_plot_show_points)
    {
        m_settings.density_plot_show_points = points;
        any = true;
    }
    if (!any)
        return;
    m_colourTableStale = true;
    m_canvas.invalidate();
    changed(true);
}

void XYPlotPanel::setSolidColour(const SmartColour& colour)
{
    // A caller may edit the panel's own colour in place and pass it back. Copying onto itself is
    // skipped then, but the change is still announced.
    if (&colour != &m_solidColour)
        m_solidColour = colour;
    changed(true);
}

void XYPlotPanel::setPointsGradient(const ulvo::gui::wx::SmartGradient& gradient)
{
    if (&gradient != &m_pointsGradient)
        m_pointsGradient = gradient;
    // The worker gets a table of 256 packed colours, not the gradient, so the table has to be
    // marked for rebuilding before the next request.
    m_colourTableStale = true;
    m_canvas.invalidate();
    changed(true);
}

void XYPlotPanel::setFillGradient(const ulvo::gui::wx::SmartGradient& gradient)
{
    if (&gradient != &m_fillGradient)
        m_fillGradient = gradient;
    m_colourTableStale = true;
    m_canvas.invalidate();
    changed(true);
}

void XYPlotPanel::setDensityRadius(double radius)
{
    // Clamped before the comparison, so an out-of-range value that lands on the current radius
    // counts as no change.
    radius = clampDensityRadius(radius);
    if (radius == m_settings.density_plot_radius)
        return;
    m_settings.density_plot_radius = radius;
    changed(true);
}

void XYPlotPanel::setRegressionLine(bool on)
{
    m_settings.plot_regression_line = on;
    m_canvas.invalidate();
    changed(true);
}

void XYPlotPanel::setRegressionColour(const SmartColour& colour)
{
    if (&colour != &m_regressionColour)
        m_regressionColour = colour;
    changed(true);
}

void XYPlotPanel::setConditions(const ChannelConditionPair& conditions)
{
    m_settings.conditions.lhs.enabled = conditions.lhs.enabled;
    m_settings.conditions.lhs.channel = conditions.lhs.channel;
    m_settings.conditions.lhs.value = conditions.lhs.value;
    m_settings.conditions.lhs.comparison = conditions.lhs.comparison;
    m_settings.conditions.rhs.enabled = conditions.rhs.enabled;
    m_settings.conditions.rhs.channel = conditions.rhs.channel;
    m_settings.conditions.rhs.value = conditions.rhs.value;
    m_settings.conditions.rhs.comparison = conditions.rhs.comparison;
    m_settings.conditions.logic = conditions.logic;
    changed(true);
}

void XYPlotPanel::setShapeType(PlotShapeType type)
{
    if (type == m_settings.shapeType)
        return;
    m_settings.shapeType = type;
    changed(true);
}

void XYPlotPanel::setShapeSize(double size)
{
    size = clampShapeSize(size);
    if (size == m_settings.shapeSize)
        return;
    m_settings.shapeSize = size;
    changed(true);
}

void XYPlotPanel::setShapeFilled(bool filled)
{
    if (filled == m_settings.shapeFilled)
        return;
    m_settings.shapeFilled = filled;
    changed(true);
}

// The cursor is drawn by this panel and not by the worker, so the overlay is repainted without
// queuing a request.
void XYPlotPanel::setShowCursor(bool show)
{
    if (show == m_showCursor)
        return;
    m_showCursor = show;
    m_canvas.invalidateOverlay();
    configChanged();
}

void XYPlotPanel::setCursorXor(bool on)
{
    if (on == m_cursorXor)
        return;
    m_cursorXor = on;
    m_canvas.invalidateOverlay();
    configChanged();
}

void XYPlotPanel::setCursorColour(const SmartColour& colour)
{
    if (&colour != &m_cursorColour)
        m_cursorColour = colour;
    m_canvas.invalidateOverlay();
    changed(true);
}

void XYPlotPanel::setPlotLayers(bool on)
{
    if (on == m_plotLayers)
        return;
    m_plotLayers = on;
    changed(true);
}

void XYPlotPanel::setDataRange(const DataRange& range)
{
    // setRange() reports whether anything changed, so setting the same range again does not mark
    // the configuration as changed.
    if (m_dataRange.setRange(range))
        configChanged();
}

void XYPlotPanel::setDrawOverGrid(bool on)
{
    m_drawOverGrid = on;
    repaintOnly();
}

void XYPlotPanel::setBackgroundImage(const wxBitmap& image, const ulvo::String& path)
{
    m_backgroundImage = image;
    m_backgroundPath = path;
    repaintOnly();
}

void XYPlotPanel::setBackgroundCorners(double x, double y, double w, double h)
{
    m_corners = {x, y, w, h};
    repaintOnly();
}

// One routine both loads and saves; the archive's direction decides which way each value moves.
// Values go straight into the fields rather than through the setters, so loading does not call
// configChanged(). What the setters would have done about layout, colour table and worker is made
// up for at the end.
void XYPlotPanel::serialize(ulvo::Archive& archive)
{
    for (int which = 0; which < 3; ++which)
        archive.serializeObjectChild(kAxisKeys[which], m_axes[which]);
    {
        // Each guard leaves the child again when its block ends. The braces are therefore part of
        // the logic: without them later keys would be looked up inside the wrong child.
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"plot_shape"))
        {
            int type = static_cast<int>(m_settings.shapeType);
            // The number is limited to 0 to 2 before the cast, so a damaged file cannot produce a
            // shape type outside that span.
            if (archive.namedValueWithin(L"type", type, 0, 2))
                m_settings.shapeType = static_cast<PlotShapeType>(type);
            // Loaded sizes pass the same clamp as setShapeSize(), as a file can hold any number.
            if (archive.namedValue(L"size", m_settings.shapeSize))
                m_settings.shapeSize = clampShapeSize(m_settings.shapeSize);
            archive.namedValue(L"filled", m_settings.shapeFilled);
        }
    }
    archive.serializeObjectChild(L"conditions", m_settings.conditions);
    archive.serializeObjectChild(L"gradient", m_fillGradient);
    archive.serializeObjectChild(L"gradient_points", m_pointsGradient);
    archive.serializeObjectChild(L"solid_colour", m_solidColour);
    archive.serializeObjectChild(L"cursor_colour", m_cursorColour);
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"is_solid_colour"))
            archive.value(m_settings.is_solid_colour);
    }
    archive.serializeObjectChild(L"regression_line_colour", m_regressionColour);
    archive.namedValue(L"is_density_plot", m_settings.is_density_plot);
    archive.namedValue(L"density_plot_show_points", m_settings.density_plot_show_points);
    if (archive.namedValue(L"density_plot_radius", m_settings.density_plot_radius))
        m_settings.density_plot_radius = clampDensityRadius(m_settings.density_plot_radius);
    archive.namedValue(L"plot_regression_line", m_settings.plot_regression_line);
    archive.namedValue(L"show_cursor", m_showCursor);
    archive.namedValue(L"is_cursor_xor", m_cursorXor);
    archive.namedValue(L"plot_layers", m_plotLayers);
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"data_range"))
            m_dataRange.serialize(archive);
    }
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"bg_img"))
        {
            archive.namedValue(L"path", m_backgroundPath);
            archive.namedValue(L"draw_over_grid", m_drawOverGrid);
            {
                ulvo::Archive::LeaveChildGuard img(archive);
                if (archive.enterChild(L"img"))
                {
                    // Saving uses the general bitmap routine. Loading decodes by hand instead, so
                    // that checkedPlotPicture() can look at the dimensions before the picture is
                    // unpacked.
                    if (!archive.isLoading())
                        ulvo::serialize(archive, m_backgroundImage);
                    else
                    {
                        std::string data;
                        archive.childText(L"data", data);
                        std::vector<std::uint8_t> bytes;
                        const wxImage image = !data.empty() && ulvo::decodeBase64Bytes(data, bytes)
                                                  ? checkedPlotPicture(bytes)
                                                  : wxImage();
                        m_backgroundImage = image.IsOk() ? wxBitmap(image) : wxBitmap();
                        // Empty data simply means no picture and stays silent; only data that was
                        // there and could not be turned into an image is reported. The path goes
                        // in as an argument to "%s", so a percent sign in it is not taken as a
                        // format code.
                        if (!data.empty() && !image.IsOk())
                            wxLogWarning("%s",
                                         static_cast<const wxString&>(
                                             ulvo::translate(L"Failed to load image:\n") + m_backgroundPath));
                    }
                }
            }
            ulvo::Archive::LeaveChildGuard corners(archive);
            if (archive.enterChild(L"corners"))
            {
                archive.namedValue(L"x", m_corners[0]);
                archive.namedValue(L"y", m_corners[1]);
                archive.namedValue(L"w", m_corners[2]);
                archive.namedValue(L"h", m_corners[3]);
            }
        }
    }
    if (archive.isLoading())
    {
        if (!m_backgroundImage.IsOk())
            m_backgroundImage = wxBitmap();
        // Ranges come before layOut(), which measures the Y labels from them.
        for (XYPlotAxis& axis : m_axes)
            axis.refreshChannelRange(m_project);
        m_colourTableStale = true;
        layOut();
        requestThreadDataLater();
        m_canvas.invalidate();
    }
}

// Queues at most one request at a time. A run of setters in one event thus ends in a single worker
// request that sees the final values.
void XYPlotPanel::requestThreadDataLater()
{
    if (m_requestQueued)
        return;
    m_requestQueued = true;
    // The message runs later, when the panel may have been destroyed; the guarded pointer is
    // tested for that.
    ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0(
        [self = ulvo::GuardedPtr<XYPlotPanel>(this)]
        {
            if (self)
                self->requestThreadData();
        }));
}

// Samples the gradient in use at i / 256: entry 0 at 0, entry 128 at 0.5 and entry 255 at about
// 0.996. Mode 3 takes the fill gradient and the others the points gradient, the same choice
// drawLegend() makes.
void XYPlotPanel::fillColourTable()
{
    const ulvo::gui::wx::SmartGradient& active = colourMode() == 3 ? m_fillGradient : m_pointsGradient;
    for (int i = 0; i < 256; ++i)
    {
        const ulvo::gui::wx::Colour c = active.gradient().colourAt(i / 256.0);
        m_settings.colourTable[i] = packRgba(c.red, c.green, c.blue, c.alpha);
    }
    m_colourTableStale = false;
}

void XYPlotPanel::requestThreadData()
{
    // Cleared before the early return below. Left set, it would make requestThreadDataLater() drop
    // each later request of a panel that was hidden once.
    m_requestQueued = false;
    if (!IsShown() || m_project == nullptr)
        return;
    bool refreshed = false;
    for (XYPlotAxis& axis : m_axes)
        refreshed = axis.refreshChannelRange(m_project) || refreshed;
    // Ranges known only once the log is read (a restored view) take their labels' room.
    if (refreshed && layOut())
        m_canvas.invalidate();
    m_settings.axes = m_axes;
    // The size is read after the layout above, since paintPlot() draws a worker picture only if it
    // matches m_plotRect exactly.
    m_settings.plotWidth = m_plotRect.width;
    m_settings.plotHeight = m_plotRect.height;
    m_settings.solidColour = packColour(m_solidColour);
    m_settings.regressionColour = packColour(m_regressionColour);
    m_settings.plotLayers = m_plotLayers;
    m_settings.dataRange = m_dataRange.range();
    m_settings.mainLayerAlignment = m_project->getMainLayerOffsets();
    if (m_colourTableStale)
        fillColourTable();
    m_worker->request(m_settings, *m_project);
}

// Works out the plot rectangle and returns whether it moved or changed size. For a 400 x 300
// window without DPI scaling, text 16 high and Y labels 30 wide, the band is 44. The margin leaves
// 384 x 284 at (8, 8), the legend and X axis bands leave a height of 196 from y 52, and the left
// strip of 50 gives a width of 334 from x 58.
bool XYPlotPanel::layOut()
{
    const wxRect before = m_plotRect;
    const int margin = int(ulvo::gui::wx::ScaleForDpi(this, 8));
    m_clientRect = wxRect(GetClientSize()).Deflate(margin);
    m_plotRect = m_clientRect;
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    const int th = dc.GetTextExtent(L"yY").GetHeight();
    const int band = 2 * th + 2 * int(ulvo::gui::wx::ScaleForDpi(this, 6));
    m_legendHeight = band;
    if (!m_settings.is_solid_colour)
    {
        m_plotRect.y += band;
        m_plotRect.height -= band;
    }
    m_plotRect.height -= band;
    // The renderer needs the current Y range before it can measure, because the label width
    // depends on the numbers shown.
    setAxisRange(m_yRenderer, axisRange(kY));
    const wxRect labels = m_yRenderer.measure(dc, m_plotRect);
    const int left = th + labels.width + 2 * int(ulvo::gui::wx::ScaleForDpi(this, 2));
    m_plotRect.x += left;
    m_plotRect.width -= left;
    // A very small window would otherwise give negative sizes, which also go to the worker as the
    // picture size.
    m_plotRect.width = std::max(m_plotRect.width, 0);
    m_plotRect.height = std::max(m_plotRect.height, 0);
    return m_plotRect != before;
}

ulvo::String XYPlotPanel::displayTitle(const ulvo::String& channel)
{
    if (m_project == nullptr || channel.empty())
        return channel;
    return m_project->labelText(ChannelName(channel));
}

wxColour XYPlotPanel::textColour() const
{
    return readableTextColour(wx(m_marginText), wx(m_marginBackground), wx(m_graphText));
}

// A slope that is not a number is shown as invalid and an infinite one, as for a vertical line, as
// a signed infinity symbol. Both are caught before the number is formatted.
ulvo::String XYPlotPanel::slopeText()
{
    const double slope = m_worker->slope();
    const ulvo::String text = ulvo::translate(L"Slope: %0");
    if (std::isnan(slope))
        return text.arg(ulvo::translate(L"invalid"));
    if (std::isinf(slope))
        return text.arg(ulvo::String(slope > 0 ? L"\u221e" : L"-\u221e"));
    return text.arg(slope, 'g', -1);
}

// Places the picture by its corners in axis units, so it moves and stretches with the axes.
// Nothing is drawn without a picture, a range of some width or a plot area.
void XYPlotPanel::drawBackgroundPicture(wxBitmap& target)
{
    if (!m_backgroundImage.IsOk() || m_backgroundImage.GetWidth() == 0 || m_backgroundImage.GetHeight() == 0)
        return;
    const ValueRange xr = m_axes[kX].user_range;
    const ValueRange yr = m_axes[kY].user_range;
    if (xr.width() == 0 || yr.width() == 0 || m_plotRect.IsEmpty())
        return;
    const double W = m_backgroundImage.GetWidth(), H = m_backgroundImage.GetHeight();
    // Maps the range onto pixel centres, first to first and last to last, hence width - 1. With x
    // 58, width 334 and a range of 0 to 100, the value 50 lands on 58 + 0.5 * 333 = 224.5.
    const auto column = [&](double x)
    { return m_plotRect.x + (x - xr.minimum) / xr.width() * (m_plotRect.width - 1); };
    // Screen rows count downwards, so the fraction is inverted: the maximum lies on the top row.
    const auto row = [&](double y)
    { return m_plotRect.y + (1 - (y - yr.minimum) / yr.width()) * (m_plotRect.height - 1); };
    const auto [x, y, w, h] = m_corners;
    const double left = column(x), right = column(x + w);
    const double top = row(y), bottom = row(y + h);
    // A scale is negative when the second corner lies left of or above the first, which stands for
    // a mirrored picture; only zero and non-finite scales are refused.
    const double scaleX = (right - left) / W;
    const double scaleY = (bottom - top) / H;
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY) || scaleX == 0 || scaleY == 0)
        return;
    // Corners may come in either order, so they are sorted before being cut to the plot area. If
    // the picture lies wholly outside, the start passes the end and nothing is drawn.
    int c0 = int(std::max(std::min(left, right), double(m_plotRect.x)));
    int c1 = int(std::min(std::max(left, right), double(m_plotRect.x + m_plotRect.width - 1)));
    int r0 = int(std::max(std::min(top, bottom), double(m_plotRect.y)));
    int r1 = int(std::min(std::max(top, bottom), double(m_plotRect.y + m_plotRect.height - 1)));
    if (c0 > c1 || r0 > r1)
        return;
    // The bounds include their last pixel, hence the + 1 in width and height.
    drawPictureInto(target, m_backgroundImage, scaleX, scaleY, left, top,
                    wxRect(c0, r0, c1 - c0 + 1, r1 - r0 + 1));
}

void XYPlotPanel::drawLegend(wxDC& dc)
{
    static const int s = int(ulvo::gui::wx::ScaleForDpi(nullptr, 5));
    const int d = int(1.5 * s);
    const bool density = m_settings.is_density_plot;
    const ulvo::String title = density ? ulvo::translate(L"Density") : displayTitle(m_axes[kZ].channel);
    const wxSize extent = ulvo::gui::wx::TextCache::shared().extent(dc, title);
    // The title is measured first because the colour bar begins to its right.
    wxRect bar(m_clientRect.x + d + extent.x, m_clientRect.y, m_clientRect.width - (d + extent.x),
               std::max(extent.y, 1));
    bar.Deflate(d, 0);
    if (bar.width > 0)
    {
        const ulvo::gui::wx::SmartGradient& active = colourMode() == 3 ? m_fillGradient : m_pointsGradient;
        for (int x = 0; x < bar.width; ++x)
        {
            dc.SetPen(wxPen(ulvo::gui::wx::toWxColour(active.gradient().colourAt(double(x) / bar.width))));
            dc.DrawLine(bar.x + x, bar.y, bar.x + x, bar.y + bar.height);
        }
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(wx(m_axisColour)));
        dc.DrawRectangle(bar);
        // A density legend runs from 0 to 100; otherwise the scale shows the Z axis range.
        const ValueRange range = density ? ValueRange{0, 100} : axisRange(kZ);
        setAxisRange(m_legendRenderer, range);
        const wxRect axis(bar.x + 1, bar.y + bar.height, bar.width - 2, m_legendHeight - bar.height);
        m_legendRenderer.drawTicksAndLabels(dc, wxRect(axis.x, bar.y, axis.width, bar.height));
    }
    ulvo::gui::wx::TextCache::shared().draw(dc, title, m_clientRect.x, d);
}

// Paints from back to front: margin, plot area, picture, grid and axes, legend, titles, samples,
// frame. Without a project only the margin colour is left.
void XYPlotPanel::paintPlot(ulvo::gui::wx::OffscreenBitmap& image)
{
    wxBitmap& bitmap = image.bitmap();
    {
        // wxWidgets allows a bitmap to be selected into only one memory DC at a time. The blocks
        // end each DC before drawBackgroundPicture() works on the bitmap itself.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wx(m_marginBackground)));
        dc.Clear();
        if (m_project == nullptr)
            return;
        dc.SetFont(GetFont());
        dc.SetTextForeground(textColour());
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wx(m_plotBackground)));
        dc.DrawRectangle(m_plotRect);
    }
    setAxisRange(m_xRenderer, axisRange(kX));
    setAxisRange(m_yRenderer, axisRange(kY));
    if (!m_drawOverGrid)
        drawBackgroundPicture(bitmap);
    {
        wxMemoryDC dc(bitmap);
        dc.SetFont(GetFont());
        dc.SetTextForeground(textColour());
        m_xRenderer.drawMinorGrid(dc, m_plotRect);
        m_yRenderer.drawMinorGrid(dc, m_plotRect);
        m_xRenderer.drawMajorGrid(dc, m_plotRect);
        m_yRenderer.drawMajorGrid(dc, m_plotRect);
        // The last label is kept inside the window.
        m_xRenderer.setLabelRight(GetClientSize().x - 1);
        m_xRenderer.drawTicksAndLabels(dc, m_plotRect);
        m_yRenderer.drawTicksAndLabels(dc, m_plotRect);
    }
    // The same picture is drawn either below or above the grid, never both. The worker's samples
    // come later and cover it in both cases.
    if (m_drawOverGrid)
        drawBackgroundPicture(bitmap);
    wxMemoryDC dc(bitmap);
    dc.SetFont(GetFont());
    dc.SetTextForeground(textColour());
    if (!m_settings.is_solid_colour)
        drawLegend(dc);
    const int six = int(ulvo::gui::wx::ScaleForDpi(this, 6));
    const int two = int(ulvo::gui::wx::ScaleForDpi(this, 2));
    const ulvo::String xTitle = displayTitle(m_axes[kX].channel);
    const wxSize xExtent = ulvo::gui::wx::TextCache::shared().extent(dc, xTitle);
    const int baseline = GetClientSize().y - six - 1 - xExtent.y;
    ulvo::gui::wx::TextCache::shared().draw(dc, xTitle, m_plotRect.x + (m_plotRect.width - xExtent.x) / 2,
                                            baseline);
    const ulvo::String yTitle = displayTitle(m_axes[kY].channel);
    const wxSize yExtent = ulvo::gui::wx::TextCache::shared().extent(dc, yTitle);
    // Text turned by 90 degrees runs upwards from its start, so half its length is added to the
    // centre. For a plot of height 196 from y 52 and a title 60 long, it starts at 180 and ends at
    // 120, around the middle at 150.
    ulvo::gui::wx::TextCache::shared().drawRotated(dc, yTitle, two,
                                                   m_plotRect.y + (m_plotRect.height + yExtent.x) / 2, 90);
    if (m_settings.plot_regression_line)
        ulvo::gui::wx::TextCache::shared().draw(dc, slopeText(), two, baseline);
    // After a resize the old worker picture no longer fits and is left out until onWorkerReady()
    // supplies one of the right size.
    if (m_workerBitmap.IsOk() && m_workerBitmap.GetWidth() == m_plotRect.width &&
        m_workerBitmap.GetHeight() == m_plotRect.height)
        dc.DrawBitmap(m_workerBitmap, m_plotRect.x, m_plotRect.y, true);
    PlotImage ignored;
    m_worker->copyImage(ignored);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(wx(m_axisColour), 1));
    dc.DrawRectangle(wxRect(m_plotRect).Inflate(1));
}

// Draws cross hairs at the cursor's X and Y values, with a gap around the crossing so that the
// sample there stays visible.
void XYPlotPanel::paintCursor(ulvo::gui::wx::OffscreenBitmap& image)
{
    if (!m_showCursor || m_project == nullptr || m_plotRect.IsEmpty())
        return;
    const CursorRecord* record = m_project->getLayerCursorRecord(0);
    const auto valueOf = [record](const ulvo::String& name)
    {
        // A missing record, a channel not in it or a value that is not a number counts as 0, so
        // the cross hairs then stand at zero if the axes include it.
        if (record == nullptr)
            return 0.0;
        for (const CursorChannelValue& channel : record->values)
            if (channel.name == name)
            {
                const double v = channel.value.toDouble();
                return std::isnan(v) ? 0.0 : v;
            }
        return 0.0;
    };
    const ValueRange xr = axisRange(kX);
    const ValueRange yr = axisRange(kY);
    // The 0.5 makes the later cut to int round to the nearest pixel. With x 58, width 334, a range
    // of 0 to 100 and the value 25, fx is 83.25 + 0.5 + 58 = 141.75, which gives column 141.
    const double fx =
        (valueOf(m_axes[kX].channel) - xr.minimum) / xr.width() * (m_plotRect.width - 1) + 0.5 + m_plotRect.x;
    const double fy =
        (1 - (valueOf(m_axes[kY].channel) - yr.minimum) / yr.width()) * (m_plotRect.height - 1) + 0.5 +
        m_plotRect.y;
    // An axis range of no width divides by zero and ends here. The limit of a million also keeps
    // the conversion to int within range, as an overflowing one is undefined.
    if (!std::isfinite(fx) || !std::isfinite(fy) || std::abs(fx) > 1e6 || std::abs(fy) > 1e6)
        return;
    const int column = int(fx), row = int(fy);
    // A shape size of 5 gives a gap of 3: the lines stop at column - 3 and start again at column +
    // 3, leaving five pixels free.
    const int gap = int(m_settings.shapeSize * 0.5 + 1);
    const int left = m_plotRect.x, right = m_plotRect.x + m_plotRect.width - 1;
    const int top = m_plotRect.y, bottom = m_plotRect.y + m_plotRect.height - 1;
    wxBitmap& bitmap = image.bitmap();
    const auto segment = [&](bool horizontal, int at, int from, int to)
    {
        // A line whose own row or column is off the plot is dropped, while the other one can still
        // be drawn. Empty stretches, where the gap reaches the edge, are dropped too.
        if (from > to || at < (horizontal ? top : left) || at > (horizontal ? bottom : right))
            return;
        if (m_cursorXor)
        {
            horizontal ? xorHorizontal(bitmap, at, from, to) : xorVertical(bitmap, at, from, to);
            return;
        }
        wxMemoryDC dc(bitmap);
        dc.SetPen(wxPen(wx(m_cursorColour), 1));
        if (horizontal)
            dc.DrawLine(from, at, to + 1, at);
        else
            dc.DrawLine(at, from, at, to + 1);
    };
    segment(true, row, left, std::min(column - gap, right));
    segment(true, row, std::max(column + gap, left), right);
    segment(false, column, top, std::min(row - gap, bottom));
    segment(false, column, std::max(row + gap, top), bottom);
}

// An automatic range with no extent falls back on the range the worker last reported. A manual
// range is returned as it is, even if empty.
ValueRange XYPlotPanel::axisRange(int which) const
{
    const ValueRange& range = m_axes[which].rangeInForce();
    return range.maximum > range.minimum || m_axes[which].is_manual_scale ? range : m_workerRanges[which];
}

void XYPlotPanel::onWorkerReady()
{
    PlotImage image;
    // The bitmap is replaced only if the worker hands over an image; otherwise the previous one
    // stays on screen.
    if (m_worker->copyImage(image))
        m_workerBitmap = plotImageBitmap(image);
    const std::array<ValueRange, 3> ranges = m_worker->ranges();
    // Acting only on changed ranges ends the loop between ranges and layout: the second picture
    // reports the same ranges, so no third is requested.
    if (ranges != m_workerRanges)
    {
        // Ranges taken from the samples need their labels' room, and a picture of the new size.
        m_workerRanges = ranges;
        if (layOut())
            requestThreadDataLater();
    }
    m_canvas.invalidate();
}

// If a main log remains, the worker is stopped and asked again with what is left. Without one, its
// results and the bitmap are dropped, so the plot goes blank. m_project is set here because
// setProject() disconnects this handler before replacing it.
void XYPlotPanel::onLogClosed()
{
    if (m_project->getMainLogFile())
    {
        m_worker->halt();
        requestThreadDataLater();
        return;
    }
    m_worker->discard();
    m_workerBitmap = wxBitmap();
    m_canvas.invalidate();
}

void XYPlotPanel::onMouse(wxMouseEvent& event)
{
    // Skipped before the early returns, so the default handling of a click, such as taking the
    // focus, takes place in each case.
    event.Skip();
    // A click or a drag with the left button held sets the cursor; plain movement does not.
    if (!(event.LeftDown() || (event.Dragging() && event.LeftIsDown())) || m_project == nullptr)
        return;
    // The worker's picture starts at the plot's corner, so that offset is taken off: a click at x
    // 141 with the plot at 58 asks for pixel 83. A negative time is the answer for no usable
    // sample and leaves the cursor alone.
    const std::int64_t time = m_worker->timeAtPixel(event.GetX() - m_plotRect.x, event.GetY() - m_plotRect.y);
    if (time < 0)
        return;
    LogCursor cursor;
    cursor.flags = 1;
    cursor.time = TimeValue(time);
    m_project->getLogFileModel()->setCursorWithoutFlag(cursor);
}

} // namespace ryn
