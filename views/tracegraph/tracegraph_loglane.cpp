/*
 * Holds one lane of the trace graph: its traces, its vertical value range and zoom, its rectangles
 * and the hover state of its legend rows. The lane reaches the view, and through it the context,
 * service, channels and layers, by way of its panel, and most calls quietly do nothing when that
 * chain is broken. Settings changes run inside a ChangeScope, so listeners hear of them once when
 * the outermost scope ends, while redraws are asked for separately. When a zoom bar exists, zoom
 * and offset are set on the bar and come back into the settings through its rangeChanged signal;
 * without one they are stored directly. Removing traces goes on to a new layout and word to the
 * view, but clearing or loading them leaves that to the caller.
 */
#include "tracegraph_loglane.h"

#include "tracegraph_logviewimpl.h"
#include "tracegraph_tracepanel.h"

#include "log_channelsmodel.h"
#include "log_layers.h"

#include "ulvo_archive.h"
#include "ulvo_gui_wx_entrytooltip.h"
#include "ulvo_stringarg.h"

#include <wx/event.h>

#include <algorithm>

namespace ryn
{

// Scopes nest by counting. applySettings raises the depth to 1, each changed field inside it goes
// to 2 and back to 1, and the one notification comes when the depth returns to 0.
LogLane::ChangeScope::ChangeScope(LogLane& lane) : m_lane(&lane)
{
    ++lane.m_changeDepth;
}

LogLane::ChangeScope::~ChangeScope()
{
    // The lane is fetched again here because it may be gone by the time the scope ends; a null
    // pointer skips both the count and the notification.
    LogLane* lane = m_lane.get();
    if (lane && --lane->m_changeDepth == 0)
        lane->notifyChanged();
}

LogLane::LogLane(LogTracePanel* panel)
    : m_panel(panel), m_highlightColour(L"Preferences/GraphLaneHighlight"),
      m_legendColour(L"Preferences/GraphLegend"), m_legendTextColour(L"Preferences/GraphLegendText")
{
    LogViewImpl* owner = view();
    if (!owner)
        return;
    auto* bar = new ulvo::gui::wx::ZoomScrollBar(owner->parent());
    bar->setOrientation(wxVERTICAL);
    // Set before the handlers are connected, so this first range cannot reach onZoomBarChanged
    // while the lane is still being built.
    bar->setRange(1.0, 0.0);
    bar->rangeChanged.connect(this,
                              [this](double zoom, double position) { onZoomBarChanged(zoom, position); });
    bar->doubleClicked.connect(this, [this](wxPoint) { onZoomBarDoubleClick(); });
    bar->thumbDoubleClicked.connect(this, [this](wxPoint) { onZoomBarDoubleClick(); });
    ulvo::gui::wx::setToolTipOnEntry(bar, ulvo::translate(L"Double click slider to reset"));
    m_zoomBar = bar;
}

// The bar is a child window of the view's parent, not of the lane, so it has to be taken down here
// or it would stay on screen without a lane. A lane built without a view has none.
LogLane::~LogLane()
{
    if (ulvo::gui::wx::ZoomScrollBar* bar = m_zoomBar.get())
        bar->Destroy();
}

LogViewImpl* LogLane::view() const
{
    return m_panel ? m_panel->view() : nullptr;
}

LogContext* LogLane::traceContext()
{
    LogViewImpl* owner = view();
    return owner ? owner->context() : nullptr;
}

LogViewAsync* LogLane::traceService()
{
    LogViewImpl* owner = view();
    return owner ? &owner->service() : nullptr;
}

// Returns a reference and so cannot report a missing view as the other lookups do: call it only on
// a lane whose panel has a view.
Palette& LogLane::palette() const
{
    return view()->palette();
}

ChannelsModel* LogLane::channelsModel() const
{
    LogViewImpl* owner = view();
    return owner ? owner->channelsModel() : nullptr;
}

Layers* LogLane::layers() const
{
    LogViewImpl* owner = view();
    return owner ? owner->layers() : nullptr;
}

// At least 1, even with no layer list or no active layer, so callers can count or divide by it
// without a test for zero.
unsigned LogLane::layerCount() const
{
    const Layers* list = layers();
    return list ? std::max(1u, list->getActiveLayerCount()) : 1u;
}

void LogLane::relayTraceChanged(LogTrace* trace)
{
    if (m_panel)
        m_panel->emitTraceChanged(trace);
}

void LogLane::notifyChanged()
{
    if (m_panel)
        m_panel->emitLaneChanged(this);
}

void LogLane::redraw()
{
    if (m_panel)
        m_panel->redraw();
}

LogTrace* LogLane::trace(std::size_t index) const
{
    return index < m_traces.size() ? m_traces[index].get() : nullptr;
}

LogTrace* LogLane::addTrace(const LogTraceInfo& info)
{
    LogTracePtr trace(new LogTrace());
    // The trace joins the list before attach, so whatever attach asks of the lane already includes
    // it. The list keeps the trace alive; the plain pointer returned at the end does not.
    m_traces.push_back(trace);
    trace->attach(this, info);
    if (m_panel)
        m_panel->layoutLanes();
    return trace.get();
}

// Returns false and adds nothing when a trace already shows the channel, when there is no channels
// model, or when the model does not find the name.
bool LogLane::addChannel(const ulvo::String& name)
{
    ChannelsModel* channels = channelsModel();
    if (hasChannel(name) || !channels || !channels->findRowName(name))
        return false;
    LogTraceInfo info;
    info.channelName = name;
    addTrace(info);
    return true;
}

// Only empties the list. Unlike the removals that end in afterRemoval, it neither lays out,
// redraws nor tells the view, so the caller has to.
void LogLane::removeAllTraces()
{
    m_traces.clear();
}

// `before` is the trace count taken ahead of the erase. Going from 3 to 2 lays out the lanes and
// then tells the view, which thus finds the new layout in place; an unchanged count only redraws.
void LogLane::afterRemoval(std::size_t before)
{
    redraw();
    if (m_traces.size() == before || !m_panel)
        return;
    m_panel->layoutLanes();
    if (LogViewImpl* owner = view())
        owner->lanesChanged();
}

void LogLane::removeChannelTraces(const LegendItem& row)
{
    const std::size_t before = m_traces.size();
    std::erase_if(m_traces, [&](const LogTracePtr& t) { return t->info().channelName == row.channelName; });
    afterRemoval(before);
}

void LogLane::keepOnlyChannelTraces(const LegendItem& row)
{
    const std::size_t before = m_traces.size();
    std::erase_if(m_traces, [&](const LogTracePtr& t) { return t->info().channelName != row.channelName; });
    afterRemoval(before);
}

// Gives -1 for null and for a trace of another lane. setTraceInfo ignores negative indexes, so the
// result can be passed to it unchecked.
int LogLane::traceIndex(const LogTrace* trace) const
{
    if (!trace)
        return -1;
    for (std::size_t i = 0; i < m_traces.size(); ++i)
        if (m_traces[i].get() == trace)
            return static_cast<int>(i);
    return -1;
}

void LogLane::setTraceInfo(int index, const LogTraceInfo& info)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_traces.size())
        return;
    m_traces[index]->applyInfo(info);
    if (m_panel)
        m_panel->layoutLanes();
    redraw();
}

// Appends without clearing, and skips names already present, so one vector can be passed through
// several lanes to gather each channel once, in the order first met.
void LogLane::channelNames(std::vector<ulvo::String>& names) const
{
    for (const LogTracePtr& t : m_traces)
        if (std::find(names.begin(), names.end(), t->info().channelName) == names.end())
            names.push_back(t->info().channelName);
}

bool LogLane::hasChannel(const ulvo::String& name) const
{
    return std::any_of(m_traces.begin(), m_traces.end(),
                       [&](const LogTracePtr& t) { return t->info().channelName == name; });
}

bool LogLane::usesChannel(const LogChannel& channel) const
{
    const LogChannelInfoPtr definition = channel.getInfo();
    return definition && hasChannel(definition->name);
}

// Renames every trace of the channel, not just the first, and tells whether there was one. It does
// not redraw.
bool LogLane::renameChannel(const ulvo::String& oldName, const ulvo::String& newName)
{
    bool renamed = false;
    for (const LogTracePtr& t : m_traces)
        if (t->info().channelName == oldName)
        {
            t->setChannelName(newName);
            renamed = true;
        }
    return renamed;
}

bool LogLane::isPlotting() const
{
    return std::any_of(m_traces.begin(), m_traces.end(),
                       [](const LogTracePtr& t) { return t->isPlotting(); });
}

// The highest value among the traces, or 0 for a lane without traces.
std::uint64_t LogLane::lastPlotTaken() const
{
    std::uint64_t latest = 0;
    for (const LogTracePtr& trace : m_traces)
        latest = std::max(latest, trace->lastPlotTaken());
    return latest;
}

bool LogLane::holdsPlot() const
{
    return std::any_of(m_traces.begin(), m_traces.end(), [](const LogTracePtr& t) { return t->holdsPlot(); });
}

bool LogLane::isPlottingOverSamples() const
{
    return std::any_of(m_traces.begin(), m_traces.end(),
                       [](const LogTracePtr& t) { return t->isPlottingOverSamples(); });
}

void LogLane::rebuildLayers()
{
    if (!layers())
        return;
    for (const LogTracePtr& t : m_traces)
        if (!t->layersCurrent())
            t->rebuildLayers();
}

// A lane whose plot rectangle has no width asks for nothing. Otherwise each trace gets the width
// of the drawing rectangle and the view's current range.
void LogLane::requestPlots()
{
    LogViewImpl* owner = view();
    if (!owner || m_plotRect.width <= 0)
        return;
    for (const LogTracePtr& t : m_traces)
        t->requestPlots(m_drawRect.width, owner->viewRange());
}

void LogLane::updateChannelColours()
{
    for (const LogTracePtr& t : m_traces)
        t->updateChannelColour();
}

// The user's limits when automatic scaling is off, otherwise the union of the traces' ranges, or 0
// to 1 for a lane without traces.
void LogLane::fullRange(double& lo, double& hi)
{
    if (!m_settings.autoMinMax)
    {
        lo = m_settings.userMin;
        hi = m_settings.userMax;
        return;
    }
    lo = 0.0;
    hi = 1.0;
    for (std::size_t i = 0; i < m_traces.size(); ++i)
    {
        double tlo = 0.0;
        double thi = 0.0;
        m_traces[i]->range(tlo, thi);
        // The first trace replaces the 0 to 1 default instead of widening it: traces of 5 to 8 and
        // 6 to 12 give 5 to 12, where merging with the default would give 0 to 12.
        lo = i == 0 ? tlo : std::min(lo, tlo);
        hi = i == 0 ? thi : std::max(hi, thi);
    }
}

// The part of the full range left by the current zoom and offset. Either pointer may be null when
// the caller needs one end only.
void LogLane::visibleRange(double* lo, double* hi)
{
    ValueSpan full;
    fullRange(full.lo, full.hi);
    const ValueSpan shown = visibleValueRange(full, m_settings.vzoom, m_settings.voffset);
    if (lo)
        *lo = shown.lo;
    if (hi)
        *hi = shown.hi;
}

double LogLane::applyZoom(double& lo, double& hi) const
{
    ValueSpan span{lo, hi};
    // The qualifier is needed: inside the class the plain name finds this member, which hides the
    // free function.
    const double hidden = ryn::applyZoom(span, m_settings.vzoom, m_settings.voffset);
    lo = span.lo;
    hi = span.hi;
    return hidden;
}

void LogLane::verticalExpand()
{
    ValueSpan data{0.0, 1.0};
    if (!m_traces.empty())
    {
        double a = 0.0;
        double b = 0.0;
        for (const LogTracePtr& t : m_traces)
            t->dataRange(a, b);
        data = {a, b};
    }
    ValueSpan full;
    fullRange(full.lo, full.hi);
    // A user range of no height fits everything rather than storing NaN.
    const VerticalFit fit = verticalExpandFit(data, full);
    if (ulvo::gui::wx::ZoomScrollBar* bar = m_zoomBar.get())
    {
        // The settings are not written on this path; the bar's rangeChanged signal carries the fit
        // to onZoomBarChanged, which stores it and redraws.
        bar->setRange(fit.zoom, fit.position);
        return;
    }
    m_settings.vzoom = fit.zoom;
    m_settings.voffset = fit.position;
    redraw();
}

void LogLane::unexpand()
{
    if (ulvo::gui::wx::ZoomScrollBar* bar = m_zoomBar.get())
        bar->setSize(1.0);
}

void LogLane::onZoomBarChanged(double zoom, double position)
{
    m_settings.vzoom = zoom;
    m_settings.voffset = position;
    redraw();
}

// Works as a toggle: a bar of size 0.25 goes back to 1.0, and the next double click, finding 1.0,
// fits the lane to its data.
void LogLane::onZoomBarDoubleClick()
{
    ulvo::gui::wx::ZoomScrollBar* bar = m_zoomBar.get();
    if (bar && bar->size() != 1.0)
        bar->setSize(1.0);
    else
        verticalExpand();
}

namespace
{

// An equal value returns before a scope is opened, so it causes no notification. The scope closes
// after the assignment, so listeners read the new value.
template<class T>
void setLaneField(LogLane& lane, T& field, const T& value)
{
    if (field == value)
        return;
    LogLane::ChangeScope scope(lane);
    field = value;
}

} // namespace

// The outer test keeps an unchanged value from causing a redraw. Called alone, the notification
// goes out before the redraw; within applySettings it follows all the redraws. The other switches
// below work the same way.
void LogLane::setShowLegend(bool on)
{
    if (m_settings.showLegend != on)
    {
        setLaneField(*this, m_settings.showLegend, on);
        redraw();
    }
}

void LogLane::setShowLayerLegend(bool on)
{
    if (m_settings.showLayerLegend != on)
    {
        setLaneField(*this, m_settings.showLayerLegend, on);
        redraw();
    }
}

void LogLane::setShowDeltaLegend(bool on)
{
    if (m_settings.showDeltaLegend != on)
    {
        setLaneField(*this, m_settings.showDeltaLegend, on);
        redraw();
    }
}

void LogLane::setMultiAxis(bool on)
{
    if (m_settings.multiAxis != on)
    {
        setLaneField(*this, m_settings.multiAxis, on);
        redraw();
    }
}

void LogLane::setAutoMinMax(bool on)
{
    if (m_settings.autoMinMax != on)
    {
        setLaneField(*this, m_settings.autoMinMax, on);
        redraw();
    }
}

void LogLane::setUserRange(double minimum, double maximum)
{
    if (m_settings.userMin == minimum && m_settings.userMax == maximum)
        return;
    // Both limits change under one scope, so no listener is told of a new minimum beside an old
    // maximum.
    ChangeScope scope(*this);
    m_settings.userMin = minimum;
    m_settings.userMax = maximum;
    redraw();
}

// Neither redraws nor notifies; the result tells the caller whether the look of the lane changed.
bool LogLane::setHighlighted(bool on)
{
    const bool changed = m_highlighted != on;
    m_highlighted = on;
    return changed;
}

// The layout proportion is not among these values; serialize handles it beside them.
void LogLane::getSettings(LogLaneSettings& settings) const
{
    settings.vzoom = m_settings.vzoom;
    settings.voffset = m_settings.voffset;
    settings.showLegend = m_settings.showLegend;
    settings.showLayerLegend = m_settings.showLayerLegend;
    settings.showDeltaLegend = m_settings.showDeltaLegend;
    settings.multiAxis = m_settings.multiAxis;
    settings.autoMinMax = m_settings.autoMinMax;
    settings.userMin = m_settings.userMin;
    settings.userMax = m_settings.userMax;
}

void LogLane::applySettings(const LogLaneSettings& settings)
{
    // Holds back the setters' notifications until the end. As it opens whatever the values are,
    // one notification goes out even when nothing differs.
    ChangeScope scope(*this);
    if (ulvo::gui::wx::ZoomScrollBar* bar = m_zoomBar.get())
    {
        // The size goes first: setting it announces the bar's old position, which the position set
        // next then replaces.
        bar->setSize(settings.vzoom);
        bar->setPosition(settings.voffset);
    }
    else
    {
        m_settings.vzoom = settings.vzoom;
        m_settings.voffset = settings.voffset;
    }
    setShowLegend(settings.showLegend);
    setShowLayerLegend(settings.showLayerLegend);
    setShowDeltaLegend(settings.showDeltaLegend);
    setMultiAxis(settings.multiAxis);
    setAutoMinMax(settings.autoMinMax);
    setUserRange(settings.userMin, settings.userMax);
}

void LogLane::setZoomBarColour(const ulvo::gui::wx::ScrollBarColours& colours)
{
    if (ulvo::gui::wx::ZoomScrollBar* bar = m_zoomBar.get())
        bar->setColours(colours);
}

void LogLane::setGeometry(const wxRect& rect, int margin)
{
    m_outerRect = rect;
    m_axisMargin = margin;
    const LaneRects rects = laneRects({rect.x, rect.y, rect.width, rect.height}, margin);
    m_plotRect = wxRect(rects.plot.x, rects.plot.y, rects.plot.width, rects.plot.height);
    m_drawRect = wxRect(rects.draw.x, rects.draw.y, rects.draw.width, rects.draw.height);
    // Has to come last, since the bar takes its place and height from the new plot rectangle.
    placeZoomBar();
}

void LogLane::placeZoomBar()
{
    ulvo::gui::wx::ZoomScrollBar* bar = m_zoomBar.get();
    if (!bar || !m_panel)
        return;
    const wxPoint at = m_panel->GetPosition();
    // The bar and the panel are placed in the same parent's coordinates. A panel at 10, 20 with a
    // client width of 800 and a plot starting at 5 puts the bar at 810, 25, just right of the
    // panel. The height is held at 0 or more because wxWidgets reads -1 as a request for a default
    // size.
    bar->SetSize(at.x + m_panel->GetClientSize().x, at.y + m_plotRect.y, bar->GetMinSize().x,
                 std::max(0, m_plotRect.height), wxSIZE_AUTO);
}

// The lane's switch and the view's must both be on; without a view the lane's alone decides.
bool LogLane::legendsShown() const
{
    const LogViewImpl* owner = view();
    return m_settings.showLegend && (!owner || owner->showLegends());
}

// The result points into m_legendItems, so do not keep it across a change of that list.
LegendItem* LogLane::hoveredLegendItem()
{
    if (!legendsShown())
        return nullptr;
    for (LegendItem& row : m_legendItems)
        if (row.hovered)
            return &row;
    return nullptr;
}

// Leaving the window clears every flag and returns null. While legends are hidden a move leaves
// the flags as they are, and hoveredLegendItem does not report them.
LegendItem* LogLane::updateLegendHover(const wxMouseEvent& event)
{
    bool changed = false;
    LegendItem* hit = nullptr;
    const bool leaving = event.GetEventType() == wxEVT_LEAVE_WINDOW;
    const bool shown = legendsShown();
    for (LegendItem& row : m_legendItems)
    {
        bool hovered = row.hovered;
        if (leaving)
            hovered = false;
        else if (shown)
            hovered = row.rect.Contains(event.GetPosition());
        if (hovered)
            hit = &row;
        // Compared before the new flag is stored, so the overlay is redrawn only when some row
        // really changed.
        changed = changed || hovered != row.hovered;
        row.hovered = hovered;
    }
    if (changed && m_panel)
        m_panel->invalidateOverlay();
    return leaving ? nullptr : hit;
}

LegendItem* LogLane::legendItemAt(const wxPoint& point)
{
    if (!legendsShown())
        return nullptr;
    for (LegendItem& row : m_legendItems)
        if (row.rect.Contains(point))
            return &row;
    return nullptr;
}

// Writes or reads by the archive's direction, with the lane's values first and then one child per
// trace. Loading replaces the present traces.
void LogLane::serialize(ulvo::Archive& archive)
{
    serializeLaneValues(archive, m_settings, m_layoutProportion);
    if (!archive.isLoading())
    {
        for (const LogTracePtr& t : m_traces)
        {
            // The guard leaves the child at the end of each pass, so the next trace becomes a
            // sibling and is not nested in this one.
            ulvo::Archive::LeaveChildGuard leave(archive);
            archive.enterChild(L"trace");
            t->serialize(archive);
        }
        return;
    }
    m_traces.clear();
    std::size_t dropped = 0;
    for (ulvo::Archive::ChildIterator item(archive, L"trace"); item.next();)
    {
        if (m_traces.size() >= kMaxStoredTraces)
        {
            // The loop runs on past the limit only to count. With the 1024 the message names, 1030
            // stored traces would load 1024 and report 6.
            ++dropped;
            continue;
        }
        LogTracePtr trace(new LogTrace());
        m_traces.push_back(trace);
        // Attached with empty info first, so the trace already has its lane when it reads its own
        // values.
        trace->attach(this, LogTraceInfo());
        trace->serialize(archive);
    }
    if (dropped)
        warnDroppedOnRead("traces beyond the 1024 of a lane", dropped);
    if (ulvo::gui::wx::ZoomScrollBar* bar = m_zoomBar.get())
    {
        // Setting the zoom announces the bar's old position, which would overwrite the loaded one.
        const double offset = m_settings.voffset;
        bar->setSize(m_settings.vzoom);
        bar->setPosition(offset);
        // Read back so the settings match what the bar accepted, should it have adjusted the
        // loaded values.
        m_settings.vzoom = bar->size();
        m_settings.voffset = bar->position();
    }
}

} // namespace ryn
