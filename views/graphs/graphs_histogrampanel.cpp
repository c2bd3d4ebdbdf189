/*
 * Turns the histogram's settings into requests to a worker and paints what comes back. A setter
 * stores its value and, where the picture depends on it, calls changed(), which marks the project
 * as modified, sends a full request through updatePlot() and invalidates the canvas. The worker's
 * signal then turns its image into a bitmap and invalidates again, and paint() combines axes,
 * titles and bars. The plot rectangle links the steps: layOut() must set it before a request,
 * because the bars are drawn only when their size matches it.
 */
#include "graphs_histogrampanel.h"

#include "graphs_plotbitmap.h"

#include "log_channelsmodel.h"
#include "project_appproject.h"
#include "project_mainframeservices.h"

#include "ulvo_archive.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_textcache.h"

#include <wx/dcmemory.h>

#include <cmath>

namespace ryn
{

namespace
{

// The position is the colour's index in m_colours, and the code below uses those numbers directly:
// 0 and 1 for the bars, 7 for the margins. The constructor reads one entry for each element of
// m_colours, so both must keep the same length and order.
const char* const kColourPreferences[] = {
    "Preferences/GaugeHistogramBarFill",
    "Preferences/GaugeHistogramBarOutline",
    "Preferences/GraphBackground",
    "Preferences/GraphText",
    "Preferences/GraphMinorGrid",
    "Preferences/GraphMajorGrid",
    "Preferences/GraphAxis",
    "Preferences/GraphMarginBackground",
};

// Compares exactly, without a tolerance. A NaN equals nothing, so a list holding one differs even
// from itself.
bool sameList(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

} // namespace

HistogramPanel::HistogramPanel(wxWindow* parent)
    : Panel(parent, 0x280000), m_worker(std::make_unique<HistogramThread>())
{
    for (std::size_t i = 0; i < m_colours.size(); ++i)
    {
        m_colours[i] = ulvo::gui::wx::SmartColour(kColourPreferences[i]);
        // Makes a change of the colour arrive in onColourChanged(); the destructor removes the
        // panel again.
        m_colours[i].addObserver(this);
    }
    DataRange selection;
    selection.mode = DataRangeMode::Selection;
    // Set before the handler is connected, so the default range starts no update.
    m_dataRange.setRange(selection);
    m_dataRange.rangeChanged().connect(this, [this](const TRange<TimeValue>&) { updatePlot(); });
    m_canvas.attach(this, [this](ulvo::gui::wx::OffscreenBitmap& image) { paint(image); });
    m_xRenderer.setHorizontal(true);
    m_yRenderer.setHorizontal(false);
    for (ulvo::gui::wx::AxisRenderer* renderer : {&m_xRenderer, &m_yRenderer})
    {
        renderer->setMinorGridColour(m_colours[4]);
        renderer->setMajorGridColour(m_colours[5]);
        renderer->setTickColour(m_colours[6]);
    }
    m_worker->resultReady.connect(this,
                                  [this]
                                  {
                                      // If there is no image to copy, the earlier bars stay. The
                                      // canvas is invalidated either way, since paint() also takes
                                      // the Y range from the worker.
                                      PlotImage image;
                                      if (m_worker->copyResult(image))
                                          m_bars = plotImageBitmap(image);
                                      m_canvas.invalidate();
                                  });
    SetMinSize(wxSize(100, 100));
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& event)
         {
             // The new plot rectangle has to be known before updatePlot() puts its size in the
             // request.
             layOut();
             updatePlot();
             m_canvas.invalidate();
             event.Skip();
         });
    layOut();
}

// The worker is halted first, while all that it may use still exists. setProject(nullptr) then
// cuts the link to the project, which could otherwise signal a panel that is gone.
HistogramPanel::~HistogramPanel()
{
    m_worker->halt();
    for (ulvo::gui::wx::SmartColour& colour : m_colours)
        colour.removeObserver(this);
    setProject(nullptr);
}

void HistogramPanel::setProject(AppProject* project)
{
    // Dropping the old connection first also means that setting the same project twice leaves just
    // one.
    if (m_project != nullptr)
        m_project->logClosed.disconnectReceiver(this);
    m_project = project;
    if (project != nullptr)
    {
        project->logClosed.connect(this, [this](LogFile*) { onLogClosed(); });
        // Only an empty channel gets this default, and only if the project has it, so a channel
        // that was chosen or loaded is kept.
        if (m_xAxis.channel.empty() && project->findChannel(L"Lateral g"))
        {
            m_xAxis.channel = L"Lateral g";
            m_xAxis.channelRange = channelDisplayRange(*project, m_xAxis.channel);
            m_xAxis.user_range = m_xAxis.channelRange;
        }
    }
    m_dataRange.setContext(project);
    layOut();
    updatePlot();
    m_canvas.invalidate();
}

// Connected only while a project is set, so m_project is not null here.
void HistogramPanel::onLogClosed()
{
    // Halting comes first so that no count goes on over the log that closed; updatePlot() then
    // starts afresh.
    m_worker->halt();
    // While a main log remains, the old bars stay up until the new result replaces them.
    if (!m_project->getMainLogFile())
        m_bars = wxBitmap();
    updatePlot();
    m_canvas.invalidate();
}

// Manual bins replace the bin count and the X range altogether; the count is kept for switching
// back.
std::vector<double> HistogramPanel::binEdges() const
{
    if (m_useManualBins)
        return cleanManualBins(m_manualBins);
    return evenBinEdges(m_xAxis.rangeInForce(), m_binCount);
}

void HistogramPanel::updatePlot()
{
    if (m_project == nullptr)
        return;
    // Has to precede the copy of the axis and binEdges(), which both depend on the ranges it
    // refreshes.
    m_xAxis.refreshChannelRange(m_project);
    m_settings.xAxis = m_xAxis;
    m_settings.bin_count = m_binCount;
    m_settings.plotWidth = m_plotRect.width;
    m_settings.plotHeight = m_plotRect.height;
    m_settings.barFillColour = packColour(m_colours[0]);
    m_settings.barOutlineColour = packColour(m_colours[1]);
    m_settings.mainLayerAlignment = m_project->getMainLayerOffsets();
    m_settings.dataRange = m_dataRange.range();
    // With automatic scaling the request carries the range last painted, not the user's. If the
    // axis last showed 0 to 40 while m_yRange is 0 to 100, 0 to 40 is sent. The automatic flag and
    // the conditions live in m_settings already and need no copying.
    m_settings.yRange = m_settings.yAutoScale ? m_lastYRange : m_yRange;
    m_settings.binEdges = binEdges();
    m_worker->requestPlot(m_settings, *m_project);
}

// Called by setters after the new value is stored. Without main frame services there is nothing to
// mark as modified, but the plot is still updated.
void HistogramPanel::changed()
{
    if (AppMainFrameServices* services = AppMainFrameServices::instance())
        services->setModified(true);
    updatePlot();
    m_canvas.invalidate();
}

void HistogramPanel::setXChannel(const ulvo::String& name)
{
    if (name == m_xAxis.channel)
        return;
    // The user range starts again at the new channel's display range, because the old limits
    // belong to another quantity. Without a project both ranges stay as they are.
    if (m_project != nullptr)
    {
        m_xAxis.channelRange = channelDisplayRange(*m_project, name);
        m_xAxis.user_range = m_xAxis.channelRange;
    }
    m_xAxis.channel = name;
    changed();
    // Comes last, so the callback finds the new channel and ranges in place.
    if (onChanged)
        onChanged();
}

// Passes through setXChannel(), so the ranges are fetched under the new name and onChanged runs.
// Other channels' renames are ignored.
void HistogramPanel::onChannelRenamed(const ulvo::String& oldName, const ulvo::String& newName)
{
    if (oldName == m_xAxis.channel)
        setXChannel(newName);
}

// The range is kept even under automatic scaling, where it alters nothing visible and so needs no
// redraw.
void HistogramPanel::setXUserRange(const ValueRange& range)
{
    m_xAxis.user_range = range;
    if (AppMainFrameServices* services = AppMainFrameServices::instance())
        services->setModified(true);
    if (m_xAxis.is_manual_scale)
        changed();
}

void HistogramPanel::setXAutoScale(bool automatic)
{
    m_xAxis.is_manual_scale = !automatic;
    changed();
}

void HistogramPanel::setBinCount(std::uint64_t count)
{
    // Clamped before the comparison, so asking for 0 when the count is already 1 changes nothing.
    count = std::clamp<std::uint64_t>(count, 1, HistogramSettings::kMaxBinCount);
    if (count == m_binCount)
        return;
    m_binCount = count;
    changed();
}

void HistogramPanel::setUseManualBins(bool on)
{
    if (on == m_useManualBins)
        return;
    m_useManualBins = on;
    changed();
}

void HistogramPanel::setManualBins(const std::vector<double>& bins)
{
    // Cleaned before the comparison, so input that differs only in what cleaning evens out neither
    // redraws nor marks the project as modified.
    const std::vector<double> clean = cleanManualBins(bins);
    if (sameList(clean, m_manualBins))
        return;
    m_manualBins = clean;
    changed();
}

void HistogramPanel::setYAutoScale(bool on)
{
    if (on == m_settings.yAutoScale)
        return;
    m_settings.yAutoScale = on;
    changed();
}

void HistogramPanel::setYRange(const ValueRange& range)
{
    if (range == m_yRange)
        return;
    m_yRange = range;
    if (AppMainFrameServices* services = AppMainFrameServices::instance())
        services->setModified(true);
    // Under automatic scaling the range is only stored for later, as the request does not use it.
    if (!m_settings.yAutoScale)
        changed();
}

void HistogramPanel::setConditions(const ChannelConditionPair& conditions)
{
    ChannelConditionPair& mine = m_settings.conditions;
    // Copies the four settings of each side and leaves anything else that a side holds untouched.
    // There is no test for equality, so each call leads to a new request.
    for (auto [to, from] : {std::pair{&mine.lhs, &conditions.lhs}, std::pair{&mine.rhs, &conditions.rhs}})
    {
        to->enabled = from->enabled;
        to->channel = from->channel;
        to->value = from->value;
        to->comparison = from->comparison;
    }
    mine.logic = conditions.logic;
    changed();
}

void HistogramPanel::setBarFillColour(const ulvo::gui::wx::SmartColour& colour)
{
    // The getter returns a reference to this very element, so a caller may pass it back. The
    // assignment is then skipped, but the redraw still happens.
    if (&colour != &m_colours[0])
        m_colours[0] = colour;
    changed();
}

void HistogramPanel::setBarOutlineColour(const ulvo::gui::wx::SmartColour& colour)
{
    if (&colour != &m_colours[1])
        m_colours[1] = colour;
    changed();
}

void HistogramPanel::setDataRange(const DataRange& range)
{
    // No update is requested here, because the handler's rangeChanged signal already leads to
    // updatePlot().
    if (m_dataRange.setRange(range))
        if (AppMainFrameServices* services = AppMainFrameServices::instance())
            services->setModified(true);
}

// The bar colours are part of the worker's image and need a new request; the others are applied in
// paint(). It bypasses changed(), so a new preference colour does not mark the project as
// modified.
void HistogramPanel::onColourChanged(ulvo::gui::wx::IColourSource* source)
{
    Panel::onColourChanged(source);
    updatePlot();
    m_canvas.invalidate();
}

// One routine both loads and saves, so the names and their nesting must stay the same for existing
// projects to load. Values read from an archive get the same cleaning and clamping as in the
// setters.
void HistogramPanel::serialize(ulvo::Archive& archive)
{
    archive.serializeObjectChild(L"x_channel", m_xAxis);
    archive.serializeObjectChild(L"conditions", m_settings.conditions);
    archive.namedValue(L"y_auto_scale", m_settings.yAutoScale);
    archive.serializeObjectChild(L"y_range", m_yRange);
    {
        // The extra block ends the guard before the next value is handled, so that value is looked
        // up beside this child and not inside it.
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"manual_bins"))
        {
            archive.serializeSequence(m_manualBins);
            if (archive.isLoading())
                m_manualBins = cleanManualBins(m_manualBins);
        }
    }
    archive.namedValue(L"use_manual_bins", m_useManualBins);
    if (archive.namedValue(L"bin_count", m_binCount) && archive.isLoading())
        m_binCount = std::clamp<std::uint64_t>(m_binCount, 1, HistogramSettings::kMaxBinCount);
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"data_range"))
            m_dataRange.serialize(archive);
    }
    // Refreshes directly and not through changed(), since loading is not an edit.
    if (archive.isLoading())
    {
        m_dataRange.loadLegacy(archive);
        layOut();
        updatePlot();
        m_canvas.invalidate();
    }
}

void HistogramPanel::layOut()
{
    m_plotRect = plotRectFor(GetClientSize());
}

// Takes the margins for labels and titles off the client area. Without DPI scaling and with text
// 16 high, a 400 by 300 client shrinks to 384 by 284 at (8, 8). The left margin is 36 + 16 + 4 =
// 56 and the bottom one 32 + 12 = 44, which gives 328 by 240 at (64, 8). A small window yields
// zero, not a negative size.
wxRect HistogramPanel::plotRectFor(const wxSize& client) const
{
    const auto scaled = [this](int length)
    { return int(ulvo::gui::wx::ScaleForDpi(this, unsigned(length))); };
    wxRect plot = wxRect(client).Deflate(scaled(8));
    const int h = GetTextExtent(L"yY").GetHeight();
    const int left = scaled(36) + h + 2 * scaled(2);
    plot.x += left;
    plot.width = std::max(0, plot.width - left);
    plot.height = std::max(0, plot.height - (2 * h + 2 * scaled(6)));
    return plot;
}

// The axis spans the outermost edges, put in ascending order, so edges from 30 down to 10 give 10
// to 30. Fewer than two edges span nothing, and the axis range is used instead.
ValueRange HistogramPanel::xRange() const
{
    const std::vector<double> edges = binEdges();
    if (edges.size() < 2)
        return m_xAxis.rangeInForce();
    return {std::min(edges.front(), edges.back()), std::max(edges.front(), edges.back())};
}

wxSize HistogramPanel::legibleSize() const
{
    constexpr int kNumbers = 3;
    constexpr int kLargest = 2000;
    const int step = int(ulvo::gui::wx::ScaleForDpi(this, 10u));
    wxClientDC dc(const_cast<HistogramPanel*>(this));
    dc.SetFont(GetFont());
    // Axes of their own: the panel's keep what its last paint laid out.
    const auto grown = [&](bool horizontal, const ValueRange& range, wxSize size)
    {
        ulvo::gui::wx::AxisRenderer axis;
        axis.setHorizontal(horizontal);
        setAxisRange(axis, range);
        int& extent = horizontal ? size.x : size.y;
        // Widens one direction at a time from the minimum size until three labels fit. An empty
        // range never gets there and is left at the minimum. The limit is tested before each step,
        // so the result can pass it slightly: from 100 in steps of 15, 1990 becomes 2005.
        while (range.width() > 0 && extent < kLargest && axis.labelCount(dc, plotRectFor(size)) < kNumbers)
            extent += step;
        return size;
    };
    const wxSize least = GetMinSize();
    return wxSize(grown(true, xRange(), least).x, grown(false, m_lastYRange, least).y);
}

void HistogramPanel::paint(ulvo::gui::wx::OffscreenBitmap& image)
{
    wxMemoryDC dc(image.bitmap());
    dc.SetBackground(wxBrush(ulvo::gui::wx::toWxColour(m_colours[7].colour())));
    dc.Clear();
    // Without a project only the margin colour is shown, and the code below may use m_project
    // freely.
    if (m_project == nullptr)
        return;
    dc.SetFont(GetFont());
    dc.SetTextForeground(ulvo::gui::wx::toWxColour(m_colours[3].colour()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ulvo::gui::wx::toWxColour(m_colours[2].colour())));
    dc.DrawRectangle(m_plotRect);
    setAxisRange(m_xRenderer, xRange());
    // Kept as a member because the next automatic request and legibleSize() use the range that was
    // drawn.
    m_lastYRange = m_worker->yRange();
    setAxisRange(m_yRenderer, m_lastYRange);
    // The grids go down before the bars, and minor lines before major ones, so the more important
    // lines end up on top.
    m_xRenderer.drawMinorGrid(dc, m_plotRect);
    m_yRenderer.drawMinorGrid(dc, m_plotRect);
    m_xRenderer.drawMajorGrid(dc, m_plotRect);
    m_yRenderer.drawMajorGrid(dc, m_plotRect);
    // The last label is kept inside the window.
    m_xRenderer.setLabelRight(GetClientSize().x - 1);
    m_xRenderer.drawTicksAndLabels(dc, m_plotRect);
    m_yRenderer.drawTicksAndLabels(dc, m_plotRect);
    const auto scaled = [this](int length)
    { return int(ulvo::gui::wx::ScaleForDpi(this, unsigned(length))); };
    const ulvo::String xTitle =
        m_xAxis.channel.empty()
            ? ulvo::String()
            : m_project->getChannelsModel()->getLabelWithUnits(ChannelName(m_xAxis.channel));
    const wxSize xExtent = ulvo::gui::wx::TextCache::shared().extent(dc, xTitle);
    ulvo::gui::wx::TextCache::shared().draw(dc, xTitle, m_plotRect.x + (m_plotRect.width - xExtent.x) / 2,
                                            GetClientSize().y - scaled(6) - 1 - xExtent.y);
    const ulvo::String yTitle = ulvo::translate(L"Proportion [%]");
    const wxSize yExtent = ulvo::gui::wx::TextCache::shared().extent(dc, yTitle);
    // The text runs upwards from its starting point, so that point lies half the text's length
    // below the middle. With the plot at y 8, 240 high, and a title 80 long, it starts at 168 and
    // ends at 88, centred on 128.
    ulvo::gui::wx::TextCache::shared().drawRotated(dc, yTitle, scaled(2),
                                                   m_plotRect.y + (m_plotRect.height + yExtent.x) / 2, 90);
    PlotImage ignored;
    m_worker->copyResult(ignored);
    // After a resize the old image no longer fits, so the plot stays without bars until the worker
    // delivers one of the new size.
    if (m_bars.IsOk() && m_bars.GetWidth() == m_plotRect.width && m_bars.GetHeight() == m_plotRect.height)
        dc.DrawBitmap(m_bars, m_plotRect.x, m_plotRect.y, true);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(ulvo::gui::wx::toWxColour(m_colours[6].colour()), 1));
    // Drawn last and one pixel outside the plot, so the frame covers no bars and no bars cover it.
    dc.DrawRectangle(wxRect(m_plotRect).Inflate(1));
}

} // namespace ryn
