/*
 * Draws the power spectral density of one log channel, with axes, titles, a legend and a notice
 * where there is no curve to show. Settings that alter the spectrum go through invalidatePlot,
 * which hands the worker a request and keeps its ticket; the worker's signal later brings the
 * result and a redraw. Axis and colour settings only redraw what is already computed. Layout,
 * curve, notice and painting share m_plotRect, so redraw lays the plot out before it invalidates
 * the canvas.
 */
#include "graphs_fftpanel.h"

#include "graphs_plotbitmap.h"

#include "log_channelsmodel.h"
#include "project_appproject.h"
#include "project_mainframeservices.h"
#include "views_channelpropertypolicy.h"

#include "ulvo_archive.h"
#include "ulvo_boundproperty.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_textfit.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_smartvalueproperties.h"
#include "ulvo_gui_wx_textcache.h"
#include "ulvo_propertymodel.h"

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>

namespace ryn
{

namespace
{

// The order is the index into m_colours used below: 0 curve, 1 plot background, 2 text, 3 minor
// grid, 4 major grid, 5 ticks and frame, 6 margin. The first six must also match the table in
// defineProperties.
const char* const kFftColourPreferences[] = {
    "Preferences/GaugeLine",
    "Preferences/GraphBackground",
    "Preferences/GraphText",
    "Preferences/GraphMinorGrid",
    "Preferences/GraphMajorGrid",
    "Preferences/GraphAxis",
    "Preferences/GraphMarginBackground",
};

// Where a value falls along an axis of `pixels` pixels; NaN for one a log axis cannot show.
double axisFraction(double value, const AxisScale& scale)
{
    // The result is 0 at the minimum and 1 at the maximum and is not clamped, so values off the
    // axis fall below 0 or above 1.
    const ValueRange& r = scale.inForce();
    if (scale.is_logarithmic)
    {
        // The negated comparisons also catch NaN limits and values.
        if (!(value > 0) || !(r.minimum > 0) || !(r.maximum > r.minimum))
            return std::nan("");
        // On an axis from 1 to 1000 the value 10 gives (1 - 0) / (3 - 0), a third of the way
        // along.
        return (std::log10(value) - std::log10(r.minimum)) / (std::log10(r.maximum) - std::log10(r.minimum));
    }
    // An empty linear range divides by zero here; spectrumPoints drops the infinity or NaN that
    // results.
    return (value - r.minimum) / (r.maximum - r.minimum);
}

// Looks the name up among the preferences first and takes the fallback only when that fails.
wxColour themeColour(const wchar_t* name, const ulvo::gui::wx::SmartColour& fallback)
{
    ulvo::gui::wx::SmartColour colour;
    if (ulvo::gui::wx::SmartColour::parse(ulvo::String(L"Preferences/") + name, colour))
        return ulvo::gui::wx::toWxColour(colour.colour());
    return ulvo::gui::wx::toWxColour(fallback.colour());
}

} // namespace

FFTViewPanel::FFTViewPanel(wxWindow* parent)
    : Panel(parent, 0x280000), m_worker(std::make_unique<FFTThread>())
{
    for (std::size_t i = 0; i < m_colours.size(); ++i)
    {
        m_colours[i] = ulvo::gui::wx::SmartColour(kFftColourPreferences[i]);
        m_colours[i].addObserver(this);
    }
    m_settings.x_scale.is_logarithmic = true;
    m_settings.y_scale.is_logarithmic = true;
    m_xRenderer.setHorizontal(true);
    m_yRenderer.setHorizontal(false);
    for (ulvo::gui::wx::AxisRenderer* renderer : {&m_xRenderer, &m_yRenderer})
    {
        renderer->setMinorGridColour(m_colours[3]);
        renderer->setMajorGridColour(m_colours[4]);
        renderer->setTickColour(m_colours[5]);
    }
    m_canvas.attach(this, [this](ulvo::gui::wx::OffscreenBitmap& image) { paint(image); });
    DataRange selection;
    // Set before the connection below, so the starting range asks for no computation.
    selection.mode = DataRangeMode::Selection;
    m_dataRange.setRange(selection);
    m_dataRange.rangeChanged().connect(this, [this](const TRange<TimeValue>&) { invalidatePlot(); });
    m_worker->resultReady.connect(this,
                                  [this]
                                  {
                                      // Late news of a log that is no longer there.
                                      if (m_refused)
                                          return;
                                      m_result = m_worker->result();
                                      // An older request's result is shown all the same, but the
                                      // panel goes on waiting: with ticket 7 outstanding, result 6
                                      // is drawn and m_waiting stays true until 7 arrives.
                                      m_waiting = m_result.request != m_ticket;
                                      // The automatic Y range follows from the densities and is
                                      // renewed with each result; the X range needs only the
                                      // channel's rate and is set in updateAutoRange.
                                      m_settings.y_scale.automatic = spectrumAutoRange(
                                          m_result.spectrum.density, m_settings.y_scale.is_logarithmic);
                                      redraw();
                                  });
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& event)
         {
             layoutPlot();
             redraw();
             // Skip lets the event go on to other handlers of the size change.
             event.Skip();
         });
    SetMinSize(wxSize(100, 100));
}

FFTViewPanel::~FFTViewPanel()
{
    m_worker->halt();
    for (ulvo::gui::wx::SmartColour& colour : m_colours)
        colour.removeObserver(this);
    // Attaching null drops the project's signal connections to this panel.
    attachProject(nullptr);
}

void FFTViewPanel::attachProject(AppProject* project)
{
    // The old connections go first, so attaching the same project twice does not leave each signal
    // connected twice.
    if (m_project != nullptr)
    {
        m_project->logLoaded.disconnectReceiver(this);
        m_project->logClosed.disconnectReceiver(this);
        m_project->channelPropertiesChanged.disconnectReceiver(this);
    }
    m_project = project;
    if (project != nullptr)
    {
        project->logLoaded.connect(this, [this](bool, const ulvo::String&, const LogFilePtr&)
                                   { invalidatePlot(); });
        project->logClosed.connect(this,
                                   [this](LogFile*)
                                   {
                                       // The worker is halted before invalidatePlot asks again; if
                                       // that request is refused, the closed log's spectrum is
                                       // dropped as well.
                                       m_worker->halt();
                                       invalidatePlot();
                                   });
        project->channelPropertiesChanged.connect(this, [this] { invalidatePlot(); });
        // The first channel of the model is only a default: a name already chosen or loaded stays.
        if (m_settings.channel.empty())
        {
            ChannelsModel* channels = project->getChannelsModel();
            if (channels != nullptr && channels->rowCount() > 0)
            {
                m_settings.channel = channels->rowName(0).text();
                updateAutoRange();
                // The user range starts as a copy of the automatic one, so switching to a user
                // scale does not make the axis jump.
                m_settings.x_scale.user_range = m_settings.x_scale.automatic;
                m_settings.x_scale.changed = true;
            }
        }
    }
    m_dataRange.setContext(project);
    // Needed for a channel name kept from before, which the block above passes over.
    updateAutoRange();
    layoutPlot();
    invalidatePlot();
}

void FFTViewPanel::modified()
{
    if (AppMainFrameServices* services = AppMainFrameServices::instance())
        services->setModified(true);
}

void FFTViewPanel::redraw()
{
    layoutPlot();
    m_canvas.invalidate();
}

// Asks for a new spectrum with the current channel, options and data range. Without a project it
// only redraws.
void FFTViewPanel::invalidatePlot()
{
    if (m_project != nullptr)
    {
        FFTRequest request;
        request.channel = m_settings.channel;
        request.options = {m_settings.window_data, m_settings.overlap, m_settings.smoothing};
        request.dataRange = m_dataRange.range();
        request.mainLayerAlignment = m_project->getMainLayerOffsets();
        const std::uint64_t ticket = m_worker->request(request, *m_project);
        // Ticket 0 means the request was refused. The old result is then cleared, so no curve of a
        // former log remains; after an accepted request the old curve stays up until the new one
        // arrives.
        m_refused = ticket == 0;
        m_waiting = !m_refused;
        if (m_refused)
            m_result = FFTResult{};
        else
            m_ticket = ticket;
    }
    redraw();
}

// Without a project or a matching channel the ranges stay as they were.
void FFTViewPanel::updateAutoRange()
{
    if (m_project == nullptr)
        return;
    const LogChannelPtr channel = m_project->findChannel(m_settings.channel);
    if (!channel)
        return;
    m_channelRate = spectrumRate(*channel);
    const double rate = m_channelRate;
    // Ends at half the sampling rate, the highest frequency the samples can represent, and starts
    // a thousandth of that, above zero as a log axis needs: a rate of 100 gives 0.05 to 50.
    m_settings.x_scale.automatic = rate > 0 ? ValueRange{rate / 2000, rate / 2} : ValueRange{};
    m_settings.x_scale.changed = true;
}

void FFTViewPanel::setChannel(const ulvo::String& name)
{
    // Before a project is attached only the name is kept; attachProject computes later. The same
    // name again neither recomputes nor marks anything modified.
    if (m_project == nullptr || name == m_settings.channel)
    {
        m_settings.channel = name;
        return;
    }
    m_settings.channel = name;
    updateAutoRange();
    // The new channel's limits replace the user range too, since limits set for another sampling
    // rate may not fit it.
    m_settings.x_scale.user_range = m_settings.x_scale.automatic;
    m_settings.x_scale.changed = true;
    invalidatePlot();
    if (onChannelChanged)
        onChannelChanged();
    modified();
}

ChannelName FFTViewPanel::channelName() const
{
    return ChannelName(m_settings.channel);
}

void FFTViewPanel::setChannelName(const ChannelName& name)
{
    setChannel(name.text());
}

// A rename of the plotted channel runs the same path as choosing a channel, so with a project
// attached it also resets the X user range.
void FFTViewPanel::onChannelRenamed(const ulvo::String& oldName, const ulvo::String& newName)
{
    if (oldName == m_settings.channel)
        setChannel(newName);
}

void FFTViewPanel::setXUserRange(const ValueRange& range)
{
    m_settings.x_scale.user_range = range;
    m_settings.x_scale.changed = true;
    // A range entered while the axis is automatic is stored without a redraw, because it does not
    // show yet.
    if (m_settings.x_scale.is_user_scale)
        redraw();
    modified();
}

void FFTViewPanel::setYUserRange(const ValueRange& range)
{
    if (range == m_settings.y_scale.user_range)
        return;
    m_settings.y_scale.user_range = range;
    m_settings.y_scale.changed = true;
    if (m_settings.y_scale.is_user_scale)
        redraw();
    modified();
}

void FFTViewPanel::setXAutomatic(bool automatic)
{
    m_settings.x_scale.is_user_scale = !automatic;
    m_settings.x_scale.changed = true;
    redraw();
    modified();
}

void FFTViewPanel::setYAutomatic(bool automatic)
{
    // The setting is stored inverted, as is_user_scale, hence the comparison with !automatic.
    if (m_settings.y_scale.is_user_scale == !automatic)
        return;
    m_settings.y_scale.is_user_scale = !automatic;
    m_settings.y_scale.changed = true;
    redraw();
    modified();
}

void FFTViewPanel::setXLogarithmic(bool on)
{
    m_settings.x_scale.is_logarithmic = on;
    m_settings.x_scale.changed = true;
    redraw();
    modified();
}

void FFTViewPanel::setYLogarithmic(bool on)
{
    m_settings.y_scale.is_logarithmic = on;
    m_settings.y_scale.changed = true;
    // The automatic limits depend on the kind of axis, so they are worked out again from the
    // spectrum at hand; the worker is not needed.
    m_settings.y_scale.automatic = spectrumAutoRange(m_result.spectrum.density, on);
    redraw();
    modified();
}

void FFTViewPanel::setWindow(bool on)
{
    if (on == m_settings.window_data)
        return;
    m_settings.window_data = on;
    invalidatePlot();
    modified();
}

void FFTViewPanel::setOverlap(bool on)
{
    if (on == m_settings.overlap)
        return;
    m_settings.overlap = on;
    invalidatePlot();
    modified();
}

void FFTViewPanel::setSmoothing(double smoothing)
{
    if (smoothing == m_settings.smoothing)
        return;
    // NaN and infinities become 1.0 first, because std::clamp would let a NaN through.
    m_settings.smoothing =
        std::isfinite(smoothing) ? std::clamp(smoothing, 0.0, FFTSettings::kMaxSmoothing) : 1.0;
    invalidatePlot();
    modified();
}

void FFTViewPanel::setLineColour(const ulvo::gui::wx::SmartColour& colour)
{
    // The argument may be m_colours[0] itself, already changed in place; then only the redraw and
    // the modified mark are left to do.
    if (&colour != &m_colours[0])
        m_colours[0] = colour;
    redraw();
    modified();
}

void FFTViewPanel::setDataRange(const DataRange& range)
{
    // No request is made here: the rangeChanged connection from the constructor calls
    // invalidatePlot.
    if (m_dataRange.setRange(range))
        modified();
}

// Renews the X limits and the picture but asks the worker for nothing.
void FFTViewPanel::refresh()
{
    updateAutoRange();
    layoutPlot();
    redraw();
}

void FFTViewPanel::onColourChanged(ulvo::gui::wx::IColourSource* source)
{
    Panel::onColourChanged(source);
    redraw();
}

void FFTViewPanel::serialize(ulvo::Archive& archive)
{
    m_settings.serialize(archive);
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"data_range"))
            m_dataRange.serialize(archive);
    }
    // The automatic limits are derived from the channel, so they are renewed once its name has
    // been read, and before the request goes out.
    if (archive.isLoading())
    {
        m_dataRange.loadLegacy(archive);
        updateAutoRange();
        layoutPlot();
        invalidatePlot();
    }
}

void FFTViewPanel::defineProperties(ulvo::PropertyModel& model)
{
    ulvo::PropertyCategory* channels = model.category(L"channels", ulvo::translate(L"Channels"));
    // Goes through setChannelName, so an edit in the property grid recomputes like any other
    // channel choice.
    model.add(ulvo::makeMemberProperty(
                  ulvo::makePropertyDescription(L"channel", ulvo::translate(L"Channel"),
                                                ulvo::translate(L"Channel for the X axis of the plot.")),
                  this, &FFTViewPanel::channelName, &FFTViewPanel::setChannelName,
                  ChannelPropertyPolicy(m_project)),
              channels);
    ulvo::PropertyCategory* style = model.category(L"style", ulvo::translate(L"Style"));
    const std::pair<const wchar_t*, const wchar_t*> colours[] = {
        {L"line_colour", L"Line Colour"},
        {L"background_colour", L"Background Colour"},
        {L"text_colour", L"Text Colour"},
        {L"minor_grid_colour", L"Minor Grid Colour"},
        {L"major_grid_colour", L"Major Grid Colour"},
        {L"tick_colour", L"Tick Colour"},
    };
    // One index runs through both the table and m_colours. The margin colour, entry 6, gets no
    // property.
    for (int i = 0; i < 6; ++i)
        model.add(ulvo::RCPtr<ulvo::Property>(new ulvo::SmartColourProperty(
                      colours[i].first, ulvo::translate(colours[i].second), &m_colours[i])),
                  style);
}

void FFTViewPanel::layoutPlot()
{
    m_plotRect = plotRectFor(GetClientSize());
}

// With a 400 by 300 client and titles 15 high, the deflated rectangle is 384 by 284 at (8, 8). The
// bottom row takes 12 + 15 + 4, leaving a height of 253; the left side takes 15 + 36 + 4 = 55,
// leaving x = 63 and a width of 329.
wxRect FFTViewPanel::plotRectFor(const wxSize& client) const
{
    wxRect plot = wxRect(client).Deflate(8);
    // wxClientDC wants a non-const window, though it is used here only to measure text.
    wxClientDC dc(const_cast<FFTViewPanel*>(this));
    dc.SetFont(GetFont());
    const int hx = dc.GetTextExtent(ulvo::translate(L"Frequency [Hz]")).y;
    const int hy = dc.GetTextExtent(ulvo::translate(L"Power Spectral Density")).y;
    // Held at 0 so that a very small window does not give a negative height.
    plot.height = std::max(0, plot.height - (12 + hx + 4));
    // Wide labels (1e+08 written out) get the room they take beyond the 36 pixels kept for them.
    ulvo::gui::wx::AxisRenderer yAxis;
    yAxis.setHorizontal(false);
    setAxisScale(yAxis, m_settings.y_scale);
    // The height must be final by now, as the rectangle is passed to the measurement. Labels 52
    // wide would move the plot 16 pixels further right than the minimum of 36.
    const int labels = std::max(36, yAxis.measure(dc, plot).width);
    const int left = hy + labels + 4;
    plot.x += left;
    plot.width = std::max(0, plot.width - left);
    return plot;
}

ulvo::String FFTViewPanel::legendText() const
{
    if (m_project == nullptr || m_settings.channel.empty())
        return {};
    return m_project->getChannelsModel()->getLabelWithUnits(ChannelName(m_settings.channel));
}

// Centres the title under the plot, not under the window. The size is a parameter so that
// legibleSize can try sizes the window does not have.
wxRect FFTViewPanel::xTitleRect(const wxSize& client) const
{
    const wxSize extent = GetTextExtent(ulvo::translate(L"Frequency [Hz]"));
    const wxRect plot = plotRectFor(client);
    return {wxPoint(plot.x + (plot.width - extent.x) / 2, client.y - 3 - extent.y), extent};
}

// Legend and axis title share a row, so the legend may run from kLegendLeft to a small gap before
// the title; 0 when the title leaves no room.
int FFTViewPanel::legendRoom(const wxSize& client) const
{
    return std::max(0, xTitleRect(client).x - int(ulvo::gui::wx::ScaleForDpi(this, 8u)) - kLegendLeft);
}

ulvo::String FFTViewPanel::shownLegend(const wxSize& client) const
{
    wxClientDC dc(const_cast<FFTViewPanel*>(this));
    dc.SetFont(GetFont());
    return wxControl::Ellipsize(legendText(), dc, wxELLIPSIZE_END, legendRoom(client));
}

wxRect FFTViewPanel::legendRect(const wxSize& client) const
{
    const ulvo::String legend = shownLegend(client);
    if (legend.empty())
        return {};
    return {wxPoint(kLegendLeft, xTitleRect(client).y), GetTextExtent(legend)};
}

// Widens the minimum size until the whole legend fits, or the width reaches kLargest. The centred
// title moves right by about half of each step, so a legend 40 pixels too wide needs some 80 more.
wxSize FFTViewPanel::legibleSize() const
{
    constexpr int kLargest = 2000;
    const int step = int(ulvo::gui::wx::ScaleForDpi(this, 10u));
    const int legend = GetTextExtent(legendText()).x;
    wxSize size = GetMinSize();
    while (size.x < kLargest && legend > legendRoom(size))
        size.x += step;
    return size;
}

std::vector<wxPoint> FFTViewPanel::spectrumPoints() const
{
    std::vector<wxPoint> points;
    const Spectrum& spectrum = m_result.spectrum;
    if (m_plotRect.IsEmpty())
        return points;
    const FFTSettings& s = m_settings;
    for (std::size_t k = 0; k < spectrum.density.size(); ++k)
    {
        const double fx = axisFraction(spectrum.frequencies[k], s.x_scale);
        const double fy = axisFraction(spectrum.density[k], s.y_scale);
        // Points off the axes are kept so that the line runs on to the plot's edge, where
        // drawSpectrum clips it. The bound of 1e4 axis lengths keeps the pixel coordinates within
        // an int. A zero frequency or density on a log axis arrives as NaN and is left out, so its
        // neighbours are joined directly.
        if (!std::isfinite(fx) || !std::isfinite(fy) || std::abs(fx) > 1e4 || std::abs(fy) > 1e4)
            continue;
        // Pixel rows count downwards, so Y is taken from the bottom row: in a plot 101 high, a
        // fraction of 0.25 lands 100 - 25 = 75 rows below the top.
        points.emplace_back(m_plotRect.x + int(std::lround(fx * (m_plotRect.width - 1))),
                            m_plotRect.y + m_plotRect.height - 1 -
                                int(std::lround(fy * (m_plotRect.height - 1))));
    }
    return points;
}

// Gives the first reason that applies for there being no curve, or an empty text. The order
// matters, as later tests rely on what earlier ones ruled out.
ulvo::String FFTViewPanel::notice() const
{
    if (m_project == nullptr)
        return {};
    if (m_settings.channel.empty())
        return ulvo::translate(L"No channel chosen");
    if (!m_project->findChannel(m_settings.channel))
        return ulvo::translate(L"No channel '%0' in the log").arg(m_settings.channel);
    if (m_refused)
        return ulvo::translate(L"No log loaded");
    const Spectrum& spectrum = m_result.spectrum;
    // Shown only when there is no older spectrum; otherwise the old curve stays without a notice
    // during the computation.
    if (m_waiting && spectrum.density.empty())
        return ulvo::translate(L"Calculating...");
    if (m_result.unreadable)
        return ulvo::translate(L"The log could not be read");
    if (spectrum.density.empty())
        return ulvo::translate(L"%0 samples in the data range, at least %1 needed")
            .arg(m_result.samples)
            .arg(kShortestSegment);
    // The test above has ruled out an empty spectrum, so max_element has an element to point to.
    if (!(*std::max_element(spectrum.density.begin(), spectrum.density.end()) > 0))
        return ulvo::translate(L"The channel does not change in the data range");
    const ValueRange& x = m_settings.x_scale.inForce();
    const ValueRange& y = m_settings.y_scale.inForce();
    if (!(x.maximum > x.minimum) || !(y.maximum > y.minimum))
        return ulvo::translate(L"Set a range for the empty axis");
    const std::vector<wxPoint> points = spectrumPoints();
    const wxRect area = wxRect(m_plotRect).Inflate(1);
    // Also true for an empty list, when every point was dropped. The area is one pixel larger on
    // each side than the plot, so a point on the frame counts as visible.
    if (std::none_of(points.begin(), points.end(), [&](const wxPoint& p) { return area.Contains(p); }))
        return ulvo::translate(L"The spectrum lies outside the axis ranges");
    return {};
}

void FFTViewPanel::drawSpectrum(wxDC& dc)
{
    const std::vector<wxPoint> points = spectrumPoints();
    if (points.size() < 2)
        return;
    // The points may lie far outside the plot, so without the clip the curve would run across
    // labels and titles.
    wxDCClipper clip(dc, m_plotRect);
    dc.SetPen(wxPen(ulvo::gui::wx::toWxColour(m_colours[0].colour()), 1));
    dc.DrawLines(int(points.size()), points.data());
}

void FFTViewPanel::drawNotice(wxDC& dc, const ulvo::String& text)
{
    if (text.empty() || m_plotRect.IsEmpty())
        return;
    // A long channel name in a narrow view would lose both ends of a centred line.
    const wxRect inside = wxRect(m_plotRect).Deflate(FromDIP(4), 0);
    const std::vector<ulvo::String> lines = ulvo::wrapTextToWidth(text, inside.width, dc);
    wxDCClipper clip(dc, m_plotRect);
    dc.DrawLabel(ulvo::String::join(lines, L"\n"), inside, wxALIGN_CENTRE);
}

// Paints back to front: margin, plot background, grids, labels and titles, curve, notice, and last
// the frame. Without a project only the margin colour is filled in.
void FFTViewPanel::paint(ulvo::gui::wx::OffscreenBitmap& image)
{
    wxMemoryDC dc(image.bitmap());
    dc.SetBackground(wxBrush(ulvo::gui::wx::toWxColour(m_colours[6].colour())));
    dc.Clear();
    if (m_project == nullptr)
        return;
    dc.SetFont(GetFont());
    // The labels stand in the margin, so the text colour is matched against the margin colour, not
    // the plot background.
    dc.SetTextForeground(readableTextColour(themeColour(L"GraphMarginText", m_colours[2]),
                                            ulvo::gui::wx::toWxColour(m_colours[6].colour()),
                                            ulvo::gui::wx::toWxColour(m_colours[2].colour())));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ulvo::gui::wx::toWxColour(m_colours[1].colour())));
    dc.DrawRectangle(m_plotRect);
    // The setters change only m_settings; the renderers get their scales here, before they draw
    // anything.
    setAxisScale(m_xRenderer, m_settings.x_scale);
    setAxisScale(m_yRenderer, m_settings.y_scale);
    m_xRenderer.drawMinorGrid(dc, m_plotRect);
    m_yRenderer.drawMinorGrid(dc, m_plotRect);
    m_xRenderer.drawMajorGrid(dc, m_plotRect);
    m_yRenderer.drawMajorGrid(dc, m_plotRect);
    // The last label ends under the plot's frame, never past it into the margin.
    m_xRenderer.setLabelRight(m_plotRect.GetRight() + 1);
    m_xRenderer.drawTicksAndLabels(dc, m_plotRect);
    m_yRenderer.drawTicksAndLabels(dc, m_plotRect);
    const wxRect xTitle = xTitleRect(GetClientSize());
    ulvo::gui::wx::TextCache::shared().draw(dc, ulvo::translate(L"Frequency [Hz]"), xTitle.x, xTitle.y);
    // Shortened where it would run into the axis title.
    if (const ulvo::String legend = shownLegend(GetClientSize()); !legend.empty())
        ulvo::gui::wx::TextCache::shared().draw(dc, legend, kLegendLeft, xTitle.y);
    const ulvo::String yTitle = ulvo::translate(L"Power Spectral Density");
    const wxSize yExtent = ulvo::gui::wx::TextCache::shared().extent(dc, yTitle);
    // Text turned by 90 degrees runs upwards from its start, so it starts half its length below
    // the plot's centre: with the plot at y = 8, 253 high, and a text 120 long, it runs from 194
    // up to 74.
    ulvo::gui::wx::TextCache::shared().drawRotated(dc, yTitle, 2,
                                                   m_plotRect.y + (m_plotRect.height + yExtent.x) / 2, 90);
    drawSpectrum(dc);
    drawNotice(dc, notice());
    // With a transparent brush the rectangle is only an outline and leaves the curve uncovered.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(themeColour(L"GraphAxis", m_colours[5]), 1));
    dc.DrawRectangle(wxRect(m_plotRect).Inflate(1));
}

} // namespace ryn
