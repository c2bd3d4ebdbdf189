/*
 * Keeps a log view's visible range, cursor, selection and markers in step between its ruler,
 * segment strip, lane panel and scroll bar and the shared LogContext. A range request goes through
 * setViewRange and storeViewRange to updateViewRange, which reads the range back from the project
 * or from m_ownRange and, when it differs, hands it to the windows. The plot mode decides whether
 * that axis is time or distance, so it has to be set before ranges are read. Cursor moves are
 * stored by setCursor and published separately by notifyCursorChanged, with m_notifying stopping
 * the echo. Markers are placed by a job on the worker and collected when a window paints or the
 * worker reports them finished.
 */
#include "tracegraph_logviewimpl.h"

#include "tracegraph_viewmath.h"

#include "log_channelinfo.h"
#include "log_channelsmodel.h"
#include "log_datasource.h"
#include "log_file.h"
#include "log_layer.h"
#include "ruler_ruler.h"
#include "ruler_segmentstrip.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_entrytooltip.h"
#include "ulvo_gui_wx_zoomscrollbar2.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <algorithm>
#include <cmath>

namespace ryn
{

namespace
{

// The scroll bar counts in integers, so distances cross to it in micrometres: 1.5 m becomes
// 1500000.
constexpr std::int64_t kMicrometresPerMetre = 1000000;
// Both the number of lanes resetLanes makes and the most channels buildDefaultLanes picks.
constexpr std::size_t kDefaultLaneCount = 3;

// A channel the logger measured: no maths, distance or internal channel, nor one of the log's
// own time words, which plot as counters.
bool isMeasuredChannel(const LogChannelPtr& channel)
{
    // A null channel yields null info and so counts as not measured; lists with empty entries may
    // be passed through unfiltered.
    const LogChannelInfoPtr info = channel ? channel->getInfo() : nullptr;
    if (!info || info->kind() != LogChannelInfo::kKindLogged)
        return false;
    const LogDataSourcePtr source = channel->getSource();
    // Without a source there is nothing to ask about time channels, so such a channel counts as
    // measured.
    return !source || !source->isTimeChannel(*info);
}

// The left margin in pixels, shared by panel, strip and ruler so that one position stands at the
// same x in all three. It follows the text height because the axis labels stand there.
int defaultMargin()
{
    return 5 * ulvo::gui::wx::DefaultTextHeight();
}

// Used both as the right margin of strip and ruler and as the spacer beside the panel and the
// scroll bar; the four must agree for their right edges to line up.
int rightMargin(wxWindow* window)
{
    return window->FromDIP(16) + 1;
}

// Picks the coordinate the cursor was set by. The result's kind follows timeLeads, not the plot
// mode, so it can differ from the kind of the view range.
AxisValue cursorValue(const LogCursor& c)
{
    return c.timeLeads ? AxisValue(c.time) : AxisValue(c.distance);
}

// Exact comparison, doubles included: it decides whether a move is announced, so even the smallest
// difference counts as a move.
bool sameCursor(const LogCursor& a, const LogCursor& b)
{
    return a.timeLeads == b.timeLeads && a.time == b.time && a.distance == b.distance;
}

LogCursor timeCursor(TimeValue time)
{
    return toLogCursor(AxisValue(time));
}

LogCursor distanceCursor(double distance)
{
    return toLogCursor(AxisValue(distance));
}

// The markers stand where `drawn` says: the same times on the same columns.
bool drawnAt(const std::vector<std::pair<std::int64_t, std::int32_t>>& drawn,
             const std::deque<Marker>& markers)
{
    // With both ends given, std::equal is also false when the counts differ, so an added or
    // removed marker shows as a change.
    return std::equal(drawn.begin(), drawn.end(), markers.begin(), markers.end(),
                      [](const auto& at, const Marker& marker)
                      { return at.first == marker.time && at.second == marker.workingInteger; });
}

} // namespace

LogViewImpl::LogViewImpl(wxWindow* parent) : m_parent(parent)
{
    m_worker = std::make_unique<LogViewAsync>();
    m_worker->start();
    m_worker->tracesFinished.connect(this,
                                     [this]
                                     {
                                         if (m_panel)
                                             m_panel->onPlotsFinished();
                                     });
    m_worker->partialResultReady.connect(this, [this](LogTraceFuturePtr) { repaintPanel(); });
    m_worker->markersFinished.connect(this, [this] { onMarkersPlaced(); });
    m_markerJob = std::make_unique<MarkerPlotClient>(m_worker.get());
    // The range callback goes through a guarded pointer instead of capturing this, so a call that
    // comes after the view is gone finds null and does nothing.
    ulvo::GuardedPtr<LogViewImpl> self(this);
    m_ownRange.setCallback(
        [self](RangeAsync&, const RangeVariant&)
        {
            if (LogViewImpl* view = self.get())
                view->updateViewRange();
        });
    buildWindows();
}

LogViewImpl::~LogViewImpl()
{
    // The worker is stopped and joined before the marker job and the lanes go, so that no
    // background work is still using them while they are torn down.
    m_worker->stop();
    m_worker->joinAndRelease();
    m_markerJob.reset();
    if (m_panel)
        m_panel->clearLanes();
}

void LogViewImpl::buildWindows()
{
    const int margin = defaultMargin();
    const int right = rightMargin(m_parent);
    // The windows are children of m_parent, which destroys them under wxWidgets' ownership rules;
    // this class never deletes them.
    m_scrollBar = new ulvo::gui::wx::ZoomScrollBar2(m_parent);
    m_scrollBar->setOrientation(wxHORIZONTAL);
    m_scrollBar->SetMinSize(wxSize(-1, m_parent->FromDIP(14)));
    m_scrollBar->changed.connect(this, [this](std::int64_t position, std::int64_t length, std::int64_t)
                                 { onScrollBarRange(position, length); });
    m_scrollBar->doubleClicked.connect(this, [this](wxPoint) { onScrollBarDoubleClick(); });
    m_scrollBar->thumbDoubleClicked.connect(this, [this](wxPoint) { onScrollBarDoubleClick(); });
    ulvo::gui::wx::setToolTipOnEntry(
        m_scrollBar, ulvo::translate(L"Double click slider to switch zoom between 'all' and 'main layer'"));
    m_panel = new LogTracePanel(m_parent, this, margin);
    m_strip = new SegmentStrip(m_parent, 7);
    m_ruler = new Ruler(m_parent);
    m_ruler->SetMinSize(wxSize(-1, ulvo::gui::wx::DefaultTextHeight() + 6));

    m_sizer = new wxBoxSizer(wxVERTICAL);
    m_sizer->Add(m_strip, 0, wxEXPAND);
    m_sizer->Add(m_ruler, 0, wxEXPAND);
    // The spacer takes the place of the right margin that ruler and strip keep inside themselves,
    // so the panel's plot ends where their content ends.
    auto* panelRow = new wxBoxSizer(wxHORIZONTAL);
    panelRow->Add(m_panel, 1, wxEXPAND);
    panelRow->AddSpacer(right);
    m_sizer->Add(panelRow, 1, wxEXPAND);
    m_sizer->AddSpacer(1);
    auto* barRow = new wxBoxSizer(wxHORIZONTAL);
    barRow->Add(m_scrollBar, 1, wxEXPAND);
    barRow->AddSpacer(right);
    m_sizer->Add(barRow, 0, wxEXPAND);
    m_parent->SetSizer(m_sizer);
    m_strip->setMargins(margin, right);
    m_ruler->setMargins(margin, right);

    // The ruler pulls its markers when it needs them. Code that changes the markers must therefore
    // mark them stale on the ruler rather than hand it a list.
    m_ruler->setMarkerProvider([this](RulerBase& ruler, std::vector<RulerMarker>& out)
                               { rulerMarkers(ruler, out); });
    m_ruler->setMarkerRecordProvider([this](RulerBase& ruler, const RulerMarker& marker, Marker& record)
                                     { markerRecord(ruler, marker, record); });
    // Ruler and strip share the same value and drag handlers. The casts give both pointers one
    // type, which the braced list needs.
    for (RulerBase* ruler : {static_cast<RulerBase*>(m_ruler), static_cast<RulerBase*>(m_strip)})
    {
        ruler->valueChanged.connect(this, [this](const AxisValue& value) { onRulerValue(value); });
        ruler->dragged.connect(this, [this](int dx, int dy, int x, int y) { onRulerDrag(dx, dy, x, y); });
    }
    m_strip->rangeRequested.connect(this, [this](RangeVariant range) { setViewRange(range); });
    updateAxisLabel();
}

void LogViewImpl::repaintPanel()
{
    if (m_panel)
        m_panel->redraw();
}

void LogViewImpl::relayout()
{
    // The sizer runs first, so the lanes are divided over the panel's new size and not its
    // previous one.
    m_parent->Layout();
    if (m_panel)
        m_panel->layoutLanes();
}

// ---- View range --------------------------------------------------------------------------

bool LogViewImpl::setViewRange(const RangeVariant& range)
{
    // While tracking, the project must hold the new range before storeViewRange runs, because that
    // reads the range back from the project and would otherwise find the old one.
    if (m_options.trackGlobalViewRange)
        pushGlobalViewRange(range);
    const RangeVariant before = m_viewRange;
    storeViewRange(range);
    return !(before == m_viewRange);
}

void LogViewImpl::storeViewRange(const RangeVariant& range)
{
    // With tracking on, the argument is not stored here; updateViewRange fetches the project's
    // range instead.
    if (!m_options.trackGlobalViewRange)
    {
        Layer* layer = mainLayer();
        m_ownRange.setRange(range, layer);
    }
    // The callback of m_ownRange may already have brought the view up to date; this call then
    // finds no difference and does nothing.
    updateViewRange();
}

void LogViewImpl::pushGlobalViewRange(const RangeVariant& range)
{
    if (!m_context)
        return;
    // Only a range of the kind now on the axis reaches the project. A distance range given in time
    // mode is dropped.
    if ((range.isTime() && isTimeMode()) || (range.isDistance() && isDistanceMode()))
        m_context->setView(range);
}

RangeVariant LogViewImpl::sourceRange()
{
    // A tracking view without a context falls through to its own range, so there is always a range
    // to show.
    if (m_options.trackGlobalViewRange && m_context)
        return m_context->getView(static_cast<int>(m_plotMode));
    if (isDistanceMode())
        return RangeVariant(m_ownRange.distanceRange());
    return RangeVariant(m_ownRange.timeRange());
}

bool LogViewImpl::updateViewRange()
{
    const RangeVariant r = sourceRange();
    // Comparing the index makes a change from time to distance count whatever the numbers are. The
    // early return also ends the round trip when storing a range calls back into this method.
    if (r.index() == m_viewRange.index() && r == m_viewRange)
        return false;
    m_viewRange = r;
    applyViewRange();
    return true;
}

// Repaints everything that shows the range, without testing whether it changed. Call it directly
// when the full range or the lanes changed under an unchanged view.
void LogViewImpl::applyViewRange()
{
    const RangeVariant full = fullRange();
    if (m_ruler)
        m_ruler->setRanges(full, m_viewRange);
    if (m_strip)
    {
        m_strip->setRanges(full, m_viewRange);
        // The strip also marks the project's view, which differs from m_viewRange when this view
        // keeps a range of its own.
        m_strip->setViewRange(m_context ? m_context->getView(static_cast<int>(m_plotMode)) : m_viewRange);
    }
    updateScrollBar();
    repaintPanel();
    m_parent->Refresh(false);
}

// Stores the range without setViewRange, so it is not pushed back to the project it came from. A
// view that does not track has its own range overwritten.
void LogViewImpl::followGlobalViewRange()
{
    if (m_context)
        storeViewRange(m_context->getView(static_cast<int>(m_plotMode)));
}

RangeVariant LogViewImpl::fullRange()
{
    // The distance extent is the one updateDistanceExtent last computed, so that has to run before
    // anything relies on the full range after a change of log or scale.
    if (isDistanceMode())
        return RangeVariant(TRange<Metres>{m_distanceExtent.first, m_distanceExtent.second});
    if (!isTimeMode())
        return RangeVariant(TRange<TimeValue>{});
    LogFile* file = m_mainLog.get();
    // Until the main log is loaded the axis spans 0 to 1000000000 counts, one second at the 1e9
    // counts per second snapStep uses, which keeps the range from being empty.
    if (!file || !file->isLoaded())
        return RangeVariant(TRange<TimeValue>{TimeValue(0), TimeValue(1000000000)});
    const TimeRange extent = file->getTimeRange();
    // Only the log's end is used, and zero always belongs to the range: an end of 90 s gives 0 to
    // 90 s, an end of -5 s gives -5 to 0 s.
    const std::int64_t end = extent.second;
    return RangeVariant(TRange<TimeValue>{TimeValue(std::min<std::int64_t>(0, end)),
                                          TimeValue(std::max<std::int64_t>(0, end))});
}

AxisValue LogViewImpl::minimumRange() const
{
    // The qualifier is needed: inside the class the member of the same name hides the free
    // function.
    return ryn::minimumRange(m_viewRange);
}

RangeVariant LogViewImpl::constrainRange(const AxisValue& start, const AxisValue& span)
{
    return ryn::constrainRange(fullRange(), start, span);
}

// Zero when there is no ruler. The pixel conversions use this width rather than the panel's, which
// keeps them in the ruler's coordinates.
int LogViewImpl::rulerContentWidth() const
{
    return m_ruler ? m_ruler->contentWidth() : 0;
}

std::optional<RangeVariant> LogViewImpl::scrolledRange(const RangeVariant& range, int pixels)
{
    return ryn::scrolledRange(range, fullRange(), pixels, rulerContentWidth());
}

void LogViewImpl::scrollPixels(int pixels)
{
    // An empty result leaves the view where it is.
    if (const auto range = scrolledRange(m_viewRange, pixels))
        setViewRange(*range);
}

void LogViewImpl::centreOnCursor()
{
    // Taking the half as a difference works for time and distance alike. With a view of 10 to 30
    // and the cursor at 50, half is 10 and span 20, so constrainRange is asked for a span of 20
    // starting at 40.
    const AxisValue half = m_viewRange.lerp(0.5) - m_viewRange.begin();
    const AxisValue span = m_viewRange.end() - m_viewRange.begin();
    setViewRange(constrainRange(cursorValue(m_cursor) - half, span));
}

void LogViewImpl::zoomAbout(double x, const LogCursor& position)
{
    setViewRange(zoomedRange(m_viewRange, fullRange(), x, cursorValue(position)));
}

void LogViewImpl::zoomToAll()
{
    setViewRange(fullRange());
}

void LogViewImpl::zoomToMainLayer()
{
    // Without a main layer the view stays as it is.
    if (!m_context || !mainLayer())
        return;
    setViewRange(RangeVariant(m_context->getMainLayerRange()));
}

void LogViewImpl::restoreLegacyZoom(double hzoom, double hoffset)
{
    setViewRange(legacyZoomRange(fullRange(), hzoom, hoffset));
}

void LogViewImpl::setPlotMode(unsigned mode)
{
    if (mode == m_plotMode)
        return;
    // The mode is stored first because sourceRange and fullRange both choose by it. The range read
    // next is of the new kind, so updateViewRange sees a change.
    m_plotMode = mode;
    updateViewRange();
    updateAxisLabel();
}

void LogViewImpl::updateScrollBar()
{
    if (!m_scrollBar)
        return;
    if (!m_context)
    {
        // Position 0, length 1, total 2: with no project the thumb covers the first half of the
        // bar.
        m_scrollBar->setRange(0, 1, 2);
        return;
    }
    // Turns either kind of axis value into the bar's integers: times keep their own count,
    // distances are rounded to micrometres.
    const auto units = [this](const AxisValue& v) -> std::int64_t
    {
        if (const auto* t = std::get_if<TimeValue>(&v))
            return t->count();
        return static_cast<std::int64_t>(std::llround(std::get<Metres>(v) * kMicrometresPerMetre));
    };
    const RangeVariant total = fullRange();
    // The bar counts from the start of the full range, not from zero. With a full range of 100 to
    // 600 m and a view of 200 to 300 m, position and length are both 100000000 and the total is
    // 500000000.
    const std::int64_t position = units(m_viewRange.begin()) - units(total.begin());
    const std::int64_t visible = units(m_viewRange.end()) - units(m_viewRange.begin());
    m_scrollBar->setRange(position, visible, units(total.end()) - units(total.begin()));
}

// The inverse of updateScrollBar; both must use the same units and the same origin, or the view
// would jump when the thumb is touched.
void LogViewImpl::onScrollBarRange(std::int64_t position, std::int64_t length)
{
    const RangeVariant total = fullRange();
    if (isDistanceMode())
    {
        // A position of 100000000 on a range that begins at 100 m gives 200 m. The cast comes
        // before the division, so fractions of a metre survive.
        const double begin =
            std::get<Metres>(total.begin()) + static_cast<double>(position) / kMicrometresPerMetre;
        setViewRange(RangeVariant(AxisValue(begin),
                                  AxisValue(begin + static_cast<double>(length) / kMicrometresPerMetre)));
        return;
    }
    // Outside distance mode fullRange gives a time range, so this std::get holds; on a distance
    // range it would throw.
    const std::int64_t begin = std::get<TimeValue>(total.begin()).count() + position;
    setViewRange(RangeVariant(AxisValue(TimeValue(begin)), AxisValue(TimeValue(begin + length))));
}

void LogViewImpl::onScrollBarDoubleClick()
{
    // Equal lengths mean that the whole log is in view, so the double click goes to the main
    // layer; from any other zoom it goes to all. The values are integers, so the test is exact.
    if (m_scrollBar && m_scrollBar->visible() == m_scrollBar->total())
        zoomToMainLayer();
    else
        zoomToAll();
}

// ---- Cursor ------------------------------------------------------------------------------

void LogViewImpl::setCursor(const LogCursor& position)
{
    // Only stores and shows the cursor. Callers that move it for the user compare m_cursor before
    // and after and call notifyCursorChanged themselves, and the value they compare is the snapped
    // one.
    m_cursor = snapCursor(position);
    if (m_panel)
        m_panel->setCursor(position);
    if (m_strip)
        m_strip->setCursor(cursorValue(m_cursor));
}

void LogViewImpl::setCursorUnlessNotifying(const LogCursor& position)
{
    // The context may send CursorChanged back while this view is publishing its own move; taking
    // it in would set the cursor a second time.
    if (!m_notifying)
        setCursor(position);
}

void LogViewImpl::notifyCursorChanged()
{
    // A listener that moves the cursor during the notification does not start a second one.
    if (m_notifying)
        return;
    m_notifying = true;
    try
    {
        cursorChanged(m_cursor);
        if (m_context)
            m_context->setCursorWithFlag(m_cursor);
    }
    catch (...)
    {
        // Without the reset a throwing listener would leave the flag set, and the view would
        // ignore cursor events from then on.
        m_notifying = false;
        throw;
    }
    m_notifying = false;
}

bool LogViewImpl::snapEnabled()
{
    // A true result also guarantees a context, which snapTime and snapDistance rely on when they
    // use m_context untested.
    return m_context && m_context->getDecimationSettings().isEnabled();
}

LogCursor LogViewImpl::snapStep()
{
    // The result is a cursor holding a length, not a position. It starts from the ruler's minor
    // ticks, so the snapping step becomes finer as the view is zoomed in.
    const double spacing = m_ruler ? m_ruler->minorTickSpacing() : 0.0;
    if (isDistanceMode())
    {
        const double period =
            m_context ? m_context->getDecimationSettings().distancePeriod(spacing) : spacing;
        return distanceCursor(period);
    }
    // The tick spacing is in seconds and times count 1e9 to the second: 0.5 becomes 500000000. Any
    // fraction of a count is cut off.
    const auto tick = static_cast<std::int64_t>(spacing * 1e9);
    const std::int64_t period =
        m_context ? m_context->getDecimationSettings().timePeriod(tick, fastestPeriod().count()) : tick;
    return timeCursor(TimeValue(period));
}

TimeValue LogViewImpl::snapTime(TimeValue time)
{
    if (!snapEnabled() || !isTimeMode())
        return time;
    const std::int64_t period = snapStep().time.count();
    // A period of zero means there is no grid, and the time is returned as it came.
    return period == 0 ? time : TimeValue(m_context->getDecimationSettings().snapTime(time.count(), period));
}

double LogViewImpl::snapDistance(double distance)
{
    if (!snapEnabled() || !isDistanceMode())
        return distance;
    const double period = snapStep().distance;
    return period == 0.0 ? distance : m_context->getDecimationSettings().snapDistance(distance, period);
}

// With snapping on, the result is rebuilt from the coordinate of the current plot mode, whichever
// one led in the argument.
LogCursor LogViewImpl::snapCursor(const LogCursor& position)
{
    if (!snapEnabled())
        return position;
    if (isDistanceMode())
        return distanceCursor(snapDistance(position.distance));
    return timeCursor(snapTime(position.time));
}

LogChannelPtr LogViewImpl::fastestChannel()
{
    LogFile* file = m_mainLog.get();
    if (!file || !file->isLoaded() || !file->getDataSource())
        return nullptr;
    return file->getDataSource()->getFastestChannel();
}

// Measured between the first two samples only. Samples at 0 and 10000000 give 10000000; equal or
// descending times, a channel with fewer than two samples and a missing channel all give 1, so the
// period is never zero.
TimeValue LogViewImpl::fastestPeriod()
{
    LogChannelPtr channel = fastestChannel();
    if (!channel || channel->sampleCount() < 2)
        return TimeValue(1);
    const std::int64_t period = channel->getSampleTime(1) - channel->getSampleTime(0);
    return TimeValue(std::max<std::int64_t>(1, period));
}

// Clamps in the coordinate that leads. A cursor of the other kind than the full range cannot be
// compared with it and comes back unchanged.
LogCursor LogViewImpl::clampCursor(const LogCursor& position)
{
    const RangeVariant full = fullRange();
    const LogCursor begin = fullRangeBegin();
    const LogCursor end = fullRangeEnd();
    if (position.timeLeads)
    {
        if (!full.isTime())
            return position;
        if (position.time < begin.time)
            return begin;
        if (position.time > end.time)
            return end;
        return position;
    }
    if (!full.isDistance())
        return position;
    if (position.distance < begin.distance)
        return begin;
    if (position.distance > end.distance)
        return end;
    return position;
}

LogCursor LogViewImpl::fullRangeBegin()
{
    return toLogCursor(fullRange().begin());
}

LogCursor LogViewImpl::fullRangeEnd()
{
    return toLogCursor(fullRange().end());
}

LogCursor LogViewImpl::lapStart(int lap)
{
    LogFile* file = m_mainLog.get();
    if (!file || !file->isLoaded())
        return LogCursor{};
    // A negative lap stands for the whole log: here it gives the log's start and in lapEnd its
    // end. A lap past the last gives the end in both, or time zero when the log has no laps.
    if (lap < 0)
        return fullRangeBegin();
    const unsigned count = file->getLapCount();
    if (static_cast<unsigned>(lap) >= count)
        return count == 0 ? timeCursor(TimeValue(0)) : fullRangeEnd();
    const TimeValue time(file->getLapRange(lap).first);
    // The project's distance is shifted by m_distanceOrigin onto this view's axis. Without a
    // context there is no conversion, and the result is a time cursor even in distance mode.
    return isDistanceMode() && m_context ? distanceCursor(m_context->distanceAtTime(time) - m_distanceOrigin)
                                         : timeCursor(time);
}

LogCursor LogViewImpl::lapEnd(int lap)
{
    LogFile* file = m_mainLog.get();
    if (!file || !file->isLoaded())
        return LogCursor{};
    if (lap < 0)
        return fullRangeEnd();
    const unsigned count = file->getLapCount();
    if (static_cast<unsigned>(lap) >= count)
        return count == 0 ? timeCursor(TimeValue(0)) : fullRangeEnd();
    const TimeValue time(file->getLapRange(lap).second);
    return isDistanceMode() && m_context ? distanceCursor(m_context->distanceAtTime(time) - m_distanceOrigin)
                                         : timeCursor(time);
}

int LogViewImpl::lapIndexAt(const LogCursor& position)
{
    LogFile* file = m_mainLog.get();
    if (!file || !file->isLoaded())
        return 0;
    // Adds back the origin lapStart subtracts, because timeAtDistance expects the project's
    // distance and not the one on this axis.
    const TimeValue time = position.timeLeads || !m_context
                               ? position.time
                               : m_context->timeAtDistance(position.distance + m_distanceOrigin);
    // Counts the laps that have ended by this time, stopping at the first that has not. With laps
    // of 0 to 60 s and 60 to 125 s, 60 s gives lap 1, and 130 s gives 2, one past the last index,
    // so callers must allow for that.
    int laps = 0;
    const unsigned count = file->getLapCount();
    while (static_cast<unsigned>(laps) < count && file->getLapRange(laps).second <= time.count())
        ++laps;
    return laps;
}

void LogViewImpl::stepCursor(int samples)
{
    LogChannelPtr channel = fastestChannel();
    if (!m_context || !channel)
        return;
    LogCursor next;
    // In distance mode there are no samples to walk, and each step moves the cursor one metre.
    if (isDistanceMode())
        next = distanceCursor(m_cursor.distance + samples);
    else
    {
        std::uint64_t index = 0;
        channel->findSampleIndex(m_cursor.time.count(), &index);
        const std::int64_t count = static_cast<std::int64_t>(channel->sampleCount());
        // Stops at either end: index 98 of 100 samples plus 5 gives 99. The inner max keeps the
        // upper bound from dropping below zero on an empty channel, which std::clamp does not
        // allow.
        const std::int64_t target = std::clamp<std::int64_t>(static_cast<std::int64_t>(index) + samples, 0,
                                                             std::max<std::int64_t>(0, count - 1));
        next = timeCursor(TimeValue(channel->getSampleTime(static_cast<std::uint64_t>(target))));
    }
    next = clampCursor(next);
    const LogCursor before = m_cursor;
    // Stored without setCursor, so the cursor stays on the sample's exact time instead of being
    // pulled onto the snapping grid.
    m_cursor = next;
    if (m_panel)
        m_panel->setCursor(m_cursor);
    if (!sameCursor(before, m_cursor))
        notifyCursorChanged();
}

void LogViewImpl::moveCursorByPixels(int dx)
{
    // Stays empty while snapping is off; with it on, cursorPixelStep also learns the length of one
    // grid step.
    std::optional<AxisValue> period;
    if (snapEnabled())
        period = isDistanceMode() ? AxisValue(snapStep().distance) : AxisValue(snapStep().time);
    // Below one pixel of content nothing moves.
    const auto step = cursorPixelStep(m_viewRange, dx, rulerContentWidth(), period);
    if (!step)
        return;
    LogCursor next = m_cursor;
    if (isDistanceMode())
    {
        // The step is a distance here and can only be added to a cursor led by distance. The time
        // branch has the matching test.
        if (m_cursor.timeLeads)
            return;
        next = distanceCursor(snapDistance(m_cursor.distance + std::get<Metres>(*step)));
    }
    else
    {
        if (!m_cursor.timeLeads)
            return;
        next = timeCursor(snapTime(m_cursor.time + std::get<TimeValue>(*step)));
    }
    const LogCursor before = m_cursor;
    setCursor(clampCursor(next));
    if (!sameCursor(before, m_cursor))
        notifyCursorChanged();
}

int LogViewImpl::pixelOf(const AxisValue& position) const
{
    // A position of the other kind, or an empty view, has no pixel and gives 0, the same as the
    // left edge.
    if (position.index() != m_viewRange.index() || m_viewRange.empty())
        return 0;
    // With a view of 10 to 30 s on 800 pixels, 15 s lies at 0.25 and so at pixel 200. The fraction
    // of a pixel is cut off.
    return static_cast<int>(m_viewRange.invLerp(position) * rulerContentWidth());
}

int LogViewImpl::pixelOf(const LogCursor& position) const
{
    return pixelOf(cursorValue(position));
}

AxisValue LogViewImpl::valueAtPixel(int x) const
{
    return m_ruler ? m_ruler->valueAtPixel(x) : m_viewRange.begin();
}

LogCursor LogViewImpl::cursorAtPixel(int x) const
{
    return toLogCursor(valueAtPixel(x));
}

AxisValue LogViewImpl::valueAtPanelPixel(int x) const
{
    // Panel coordinates include the left margin and ruler content pixels do not: with a margin of
    // 60, panel pixel 260 is content pixel 200. This relies on panel and ruler having the same
    // margin.
    return valueAtPixel(x - (m_ruler ? m_ruler->leftMargin() : 0));
}

LogCursor LogViewImpl::cursorAtPanelPixel(int x) const
{
    return toLogCursor(valueAtPanelPixel(x));
}

void LogViewImpl::onRulerValue(const AxisValue& value)
{
    AxisValue v = value;
    // The cursor is held at the edge of the visible range when the ruler reports a value beyond
    // it. Values of the other kind cannot be compared and pass unchanged.
    if (v.index() == m_viewRange.index())
    {
        if (v > m_viewRange.end())
            v = m_viewRange.end();
        else if (v < m_viewRange.begin())
            v = m_viewRange.begin();
    }
    const LogCursor before = m_cursor;
    setCursor(toLogCursor(v));
    if (!sameCursor(before, m_cursor))
        notifyCursorChanged();
}

void LogViewImpl::onRulerDrag(int, int dy, int x, int)
{
    const int width = rulerContentWidth();
    // The inner max keeps the bounds in order when the ruler has no width yet.
    const int px = std::clamp(x, 0, std::max(0, width - 1));
    LogCursor c = m_cursor;
    // Many positions share one pixel, so the cursor is recomputed only when the pixel changes. A
    // purely vertical drag then zooms about the exact cursor instead of shifting it to the pixel's
    // value.
    if (px != cursorPixel())
        c = cursorAtPixel(px);
    c = snapCursor(c);
    // Vertical movement zooms about the cursor: 10 pixels pass 0.1. The divisor is a double
    // because whole-number division would turn every drag under 100 pixels into zero.
    if (dy != 0)
        zoomAbout(dy / 100.0, c);
    const LogCursor before = m_cursor;
    setCursor(c);
    if (!sameCursor(before, m_cursor))
        notifyCursorChanged();
}

// ---- Selection and options ---------------------------------------------------------------

void LogViewImpl::updateSelection()
{
    if (!m_context)
        return;
    const RangeVariant s = m_context->getSelection(static_cast<int>(m_plotMode));
    if (s.index() == m_selection.index() && s == m_selection)
        return;
    // Two empty selections can still differ in kind or position. Neither shows in the panel, so
    // the repaint is left out, while the strip and the listeners are still told.
    const bool bothEmpty = s.empty() && m_selection.empty();
    m_selection = s;
    if (m_strip)
        m_strip->setSelection(s);
    if (!bothEmpty)
        repaintPanel();
    selectionChanged();
}

void LogViewImpl::selectAll()
{
    // Only the project is changed here; m_selection follows when the context's selection event
    // reaches updateSelection.
    if (m_context)
        m_context->setSelection(fullRange());
}

void LogViewImpl::selectNone()
{
    if (m_context)
        m_context->setSelection(RangeVariant(TRange<TimeValue>{}));
}

void LogViewImpl::markModified()
{
    if (m_context)
        m_context->notifyChanged();
}

void LogViewImpl::setOption(bool Options::*field, bool on)
{
    // Every option setter comes through here, and each call reports the project as changed, even
    // when the option already had that value.
    m_options.*field = on;
    markModified();
}

void LogViewImpl::setTrackGlobalViewRange(bool on)
{
    // No range is read here; sourceRange looks at the option the next time updateViewRange runs.
    setOption(&Options::trackGlobalViewRange, on);
}

void LogViewImpl::setShowViewBox(bool on)
{
    setOption(&Options::showViewBox, on);
    // The view box belongs to the overlay, so the traces under it need not be drawn again. A
    // hidden panel is left alone because setShown redraws it when it appears.
    if (m_panel && m_panel->IsShown())
        m_panel->invalidateOverlay();
}

void LogViewImpl::setShowMarkers(bool on)
{
    setOption(&Options::showMarkers, on);
    if (m_ruler)
    {
        m_ruler->setMarkersStale();
        m_ruler->invalidate();
        m_ruler->Refresh(false);
    }
    repaintPanel();
}

void LogViewImpl::setShowLegends(bool on)
{
    setOption(&Options::showLegends, on);
    if (m_panel && m_panel->IsShown())
        m_panel->invalidateOverlay();
}

void LogViewImpl::setHighlightNonPrimary(bool on)
{
    setOption(&Options::highlightNonPrimary, on);
    repaintPanel();
}

void LogViewImpl::setShowSamplePoints(bool on)
{
    setOption(&Options::showSamplePoints, on);
    repaintPanel();
}

void LogViewImpl::updateStrip()
{
    if (!m_strip)
        return;
    m_strip->setShowLaps(m_options.showLapStrip);
    m_strip->setShowSegments(m_options.showSegmentStrip);
}

void LogViewImpl::updateStripLaps()
{
    if (!m_strip)
        return;
    std::vector<StripLap> laps;
    std::vector<StripTrackSegment> segments;
    LogFile* file = m_mainLog.get();
    if (file && file->isLoaded())
    {
        // The lap information is optional and may list fewer laps than the log has; a lap beyond
        // its end is shown without splits.
        const ulvo::RCPtr<LogDataLapInfo> info = file->lapInfo();
        const unsigned count = file->getLapCount();
        for (unsigned lap = 0; lap < count; ++lap)
        {
            const TimeRange range = file->getLapRange(static_cast<int>(lap));
            StripLap cell{
                TimeValue(range.first), TimeValue(range.second), {}, lapName(static_cast<int>(lap), count)};
            if (info && lap < info->laps.size())
                for (std::int64_t split : info->laps[lap].splits)
                    cell.splits.emplace_back(split);
            laps.push_back(std::move(cell));
        }
        if (const TrackPtr track = m_context ? m_context->getTrack() : TrackPtr())
            segments = track->params.segments;
    }
    // The strip may paint after the engine is gone: it asks its own context, shifted to this axis.
    m_strip->setTrack(std::move(laps), std::move(segments),
                      [strip = m_strip, origin = m_distanceOrigin](TimeValue time)
                      {
                          // The context is looked up on each call, so after setContext has
                          // detached the strip this gives 0 instead of using the old project.
                          LogContext* context = strip->logContext();
                          return context ? context->distanceAtTime(time) - origin : 0.0;
                      });
}

void LogViewImpl::setShowLapStrip(bool on)
{
    setOption(&Options::showLapStrip, on);
    updateStrip();
    m_parent->Layout();
}

void LogViewImpl::setShowSegmentStrip(bool on)
{
    setOption(&Options::showSegmentStrip, on);
    updateStrip();
    m_parent->Layout();
}

void LogViewImpl::setShowOverlays(bool on)
{
    setOption(&Options::showOverlays, on);
    repaintPanel();
}

// All three left margins change together, because valueAtPanelPixel subtracts the ruler's margin
// from the panel's coordinates. Right margins are kept.
void LogViewImpl::setXMargin(int pixels)
{
    if (m_panel)
        m_panel->setMargin(pixels);
    if (m_ruler)
        m_ruler->setMargins(pixels, m_ruler->rightMargin());
    if (m_strip)
        m_strip->setMargins(pixels, m_strip->rightMargin());
}

int LogViewImpl::xMargin() const
{
    return m_panel ? m_panel->margin() : 0;
}

void LogViewImpl::applyTraceViewDefaults()
{
    // Tracking goes off first; otherwise zoomToAll at the end would push the full range to the
    // project and move the other views that follow it.
    setTrackGlobalViewRange(false);
    setShowSegmentStrip(false);
    setShowViewBox(true);
    setShowLegends(false);
    setShowOverlays(false);
    zoomToAll();
}

void LogViewImpl::setShown(bool shown)
{
    if (!m_panel)
        return;
    // Hiding drops the panel's cache, so showing it again has to redraw.
    m_panel->Show(shown);
    if (shown)
        m_panel->redraw();
    else
        m_panel->clearCache();
}

// ---- Lanes -------------------------------------------------------------------------------

LogLane* LogViewImpl::lane(std::size_t index) const
{
    return m_panel ? m_panel->lane(index) : nullptr;
}

std::size_t LogViewImpl::laneCount() const
{
    return m_panel ? m_panel->laneCount() : 0;
}

LogLane* LogViewImpl::laneAtScreenPoint(const wxPoint& screen) const
{
    return m_panel ? m_panel->laneAt(m_panel->ScreenToClient(screen)) : nullptr;
}

LogLane* LogViewImpl::addLane(Layer*)
{
    return m_panel ? m_panel->addLane() : nullptr;
}

void LogViewImpl::verticalExpandAll()
{
    for (std::size_t i = 0; i < laneCount(); ++i)
        lane(i)->verticalExpand();
}

void LogViewImpl::unexpandAll()
{
    for (std::size_t i = 0; i < laneCount(); ++i)
        lane(i)->unexpand();
}

void LogViewImpl::applyLaneConfig(const std::vector<LaneConfig>& configuration)
{
    // The answer is kept so that Thaw is called exactly when Freeze was.
    const bool freeze = !m_parent->IsBeingDeleted();
    if (freeze)
        m_parent->Freeze();
    // The old lanes are taken out whole so that those named in the configuration can go back in,
    // in the configuration's order.
    std::vector<std::unique_ptr<LogLane>> old = m_panel->takeLanes();
    for (const LaneConfig& entry : configuration)
    {
        // Lanes are matched by identity. A lane already moved leaves a null candidate behind, so
        // it cannot be used twice, and an entry without a lane object matches nothing and leaves
        // this null.
        std::unique_ptr<LogLane> reused;
        for (auto& candidate : old)
            if (candidate && candidate.get() == entry.laneObject.get())
                reused = std::move(candidate);
        LogLane* lane = m_panel->addLane(std::move(reused));
        // A reused lane still holds its previous traces, which would otherwise mix with the
        // configured ones.
        lane->removeAllTraces();
        lane->applySettings(entry.lane);
        for (const LogTraceInfo& trace : entry.traces)
            lane->addTrace(trace);
    }
    // Lanes the configuration no longer names are destroyed here, before the new layout is made.
    old.clear();
    // The first applySettings ran on a lane without traces; this one runs with all the lanes and
    // their traces in place.
    for (std::size_t i = 0; i < configuration.size(); ++i)
        if (LogLane* l = lane(i))
            l->applySettings(configuration[i].lane);
    relayout();
    lanesChanged();
    repaintPanel();
    if (freeze)
        m_parent->Thaw();
}

void LogViewImpl::resetLanes()
{
    m_panel->clearLanes();
    for (std::size_t i = 0; i < kDefaultLaneCount; ++i)
        m_panel->addLane();
    if (loadedLogFile())
    {
        // Set directly and applied without a comparison: updateViewRange would return early on an
        // equal range and leave the new lanes without a refresh.
        m_viewRange = sourceRange();
        applyViewRange();
    }
}

void LogViewImpl::buildDefaultLanes()
{
    LogFile* file = loadedLogFile();
    const LogDataSourcePtr source = file ? file->getDataSource() : nullptr;
    // Without a loaded log the lanes already there are kept.
    if (!source)
        return;
    // The order the logger recorded them in, which is the order its user set them up in.
    std::vector<ulvo::String> names;
    // Takes the first three measured channels, one for each lane, skipping the rest: of a time
    // word, speed, a maths channel and pressure, only speed and pressure are taken.
    for (const LogChannelPtr& channel : source->loadChannelsState()->logged)
        if (names.size() < kDefaultLaneCount && isMeasuredChannel(channel))
            names.push_back(channel->getInfo()->name);
    m_panel->clearLanes();
    for (const ulvo::String& name : names)
        m_panel->addLane()->addChannel(name);
    // A log without such channels still gets a lane to drop channels on.
    if (names.empty())
        m_panel->addLane();
    // Applied unconditionally, as in resetLanes, because the lanes are new even when the range is
    // the same.
    m_viewRange = sourceRange();
    applyViewRange();
    lanesChanged();
}

// ---- Markers -----------------------------------------------------------------------------

void LogViewImpl::requestMarkers(int width, bool force)
{
    Layer* layer = mainLayer();
    if (!m_context || !layer || !layer->getLogFile())
    {
        // With no log to place markers on, both the job and the last list are emptied, so none
        // remain from an earlier log.
        m_markerJob->clear();
        m_markers.clear();
        return;
    }
    // A negative width becomes 0 first; cast straight to an unsigned type it would turn into an
    // enormous one.
    m_markerJob->request(layer->getLogFile(), m_viewRange, static_cast<std::uint64_t>(std::max(0, width)),
                         layer->getOffsets().start, force);
}

// Returns what has been placed so far, without waiting for the request just made; later results
// arrive through onMarkersPlaced. The reference is to m_markers, which the next collection
// overwrites.
const std::deque<Marker>& LogViewImpl::markers(int width)
{
    requestMarkers(width, false);
    m_markerJob->collect();
    m_markerJob->getMarkers(m_markers);
    // Remembers the times and columns the caller is about to draw, so onMarkersPlaced can tell
    // whether a finished job changed anything on screen.
    if (!drawnAt(m_drawnMarkers, m_markers))
    {
        m_drawnMarkers.clear();
        for (const Marker& marker : m_markers)
            m_drawnMarkers.emplace_back(marker.time, marker.workingInteger);
    }
    return m_markers;
}

void LogViewImpl::onMarkersPlaced()
{
    m_markerJob->collect();
    m_markerJob->getMarkers(m_markers);
    // A pass that collected them itself drew them already.
    if (!drawnAt(m_drawnMarkers, m_markers))
        repaintPanel();
    if (m_ruler)
    {
        // The ruler fetches its markers separately from the panel, so it is refreshed even when
        // the panel needs no repaint.
        m_ruler->setMarkersStale();
        m_ruler->Refresh(false);
    }
}

void LogViewImpl::refreshMarkers()
{
    // Clearing and forcing make the job place the markers anew although range and width are
    // unchanged, as they are after an edit to a marker.
    m_markerJob->clear();
    requestMarkers(m_panel ? m_panel->plotWidth() : 0, true);
    if (m_ruler)
    {
        m_ruler->setMarkersStale();
        m_ruler->invalidate();
        m_ruler->Refresh(false);
    }
    repaintPanel();
}

void LogViewImpl::rulerMarkers(RulerBase&, std::vector<RulerMarker>& out)
{
    out.clear();
    if (!m_options.showMarkers)
        return;
    m_markerJob->collect();
    m_markerJob->getMarkers(m_markers);
    // Both lists keep the order of m_markers, because markerRecord looks up a ruler marker's index
    // in that same list.
    std::vector<AxisValue> positions;
    std::vector<int> types;
    for (const Marker& marker : m_markers)
    {
        positions.push_back(isDistanceMode() ? AxisValue(marker.workingReal)
                                             : AxisValue(TimeValue(marker.time)));
        types.push_back(static_cast<int>(marker.type));
    }
    out = markersInView(positions, types, m_viewRange);
}

void LogViewImpl::markerRecord(RulerBase&, const RulerMarker& marker, Marker& record)
{
    // The list may have been replaced since the ruler got its markers; an index outside it leaves
    // the record untouched.
    if (marker.index >= 0 && static_cast<std::size_t>(marker.index) < m_markers.size())
        record = m_markers[static_cast<std::size_t>(marker.index)];
}

// ---- Project -----------------------------------------------------------------------------

Layers* LogViewImpl::layers() const
{
    // getLayers returns a reference and cannot report that there are none, so the model is tested
    // first.
    return m_context && m_context->getLogFileModel() ? &m_context->getLayers() : nullptr;
}

Layer* LogViewImpl::mainLayer() const
{
    Layers* list = layers();
    return list ? list->getMainLayer() : nullptr;
}

LogFile* LogViewImpl::mainLogFile() const
{
    Layer* layer = mainLayer();
    return layer ? layer->getLogFile() : nullptr;
}

LogFile* LogViewImpl::loadedLogFile() const
{
    if (!m_context)
        return nullptr;
    LogFile* file = mainLogFile();
    // The first log stands in only when there is no main log at all. A main log that is still
    // loading gives null, not another log.
    if (!file && m_context->getLogFileCount() > 0)
        file = m_context->getLogFile(0);
    return file && file->isLoaded() ? file : nullptr;
}

Palette& LogViewImpl::palette() const
{
    if (m_context)
        return m_context->getPalette();
    // One palette shared by all views without a project; being static, it stays valid for callers
    // that keep the reference.
    static Palette fallback;
    return fallback;
}

ChannelsModel* LogViewImpl::channelsModel() const
{
    return m_context ? m_context->getChannelsModel() : nullptr;
}

ChannelProperties LogViewImpl::channelInfo(const ulvo::String& name) const
{
    ChannelsModel* channels = channelsModel();
    return channels ? channels->getChannelColour(name) : ChannelProperties();
}

void LogViewImpl::setContext(LogContext* context)
{
    // Binding the same context again neither removes nor adds the handler, so it stays registered
    // once.
    if (m_context && m_context != context)
        m_context->removeHandler(this);
    // The strip is detached while the project and the axis change and gets its context back once
    // both are in place.
    if (m_strip)
        m_strip->setLogContext(nullptr);
    LogContext* previous = m_context;
    m_context = context;
    if (context && context != previous)
        context->addHandler(this);
    if (m_panel && m_panel->laneCount() == 0)
        m_panel->addLane();
    // The extent comes before the plot mode and the range, since applying either reads fullRange.
    updateDistanceExtent();
    if (m_context)
    {
        setPlotMode(static_cast<unsigned>(m_context->getPlotMode()));
        // A view with a range of its own keeps it when bound again to the same project.
        if (m_options.trackGlobalViewRange || context != previous)
            followGlobalViewRange();
        setCursor(m_context->getCursor());
    }
    if (m_strip)
        m_strip->setLogContext(m_context);
    updateSelection();
    refreshMarkers();
    if (m_panel)
        m_panel->onLayersChanged();
}

void LogViewImpl::updateDistanceExtent()
{
    LogFile* file = mainLogFile();
    if (m_context && file)
    {
        // Holds a log only once it is loaded; until then the users of m_mainLog take their paths
        // for having no log.
        m_mainLog = file->isLoaded() ? LogFilePtr(file) : LogFilePtr();
        m_timeSegments = file->timeSegmentData();
        // The project measures distances from the main layer's start already.
        const double reference =
            m_context->distanceValueAtTime(TimeValue()) - m_context->distanceAtTime(TimeValue());
        const TRange<Metres> extent = m_context->getDistanceExtent();
        // The reference is how far the project's two distance measures differ at time zero. The
        // resulting origin is what lap positions subtract and lapIndexAt adds back.
        const DistanceAxis axis = distanceAxis(m_timeSegments, reference, {extent.start, extent.end});
        m_distanceOrigin = axis.origin;
        m_distanceExtent = axis.extent;
    }
    // The strip's distance callback holds a copy of m_distanceOrigin, so it must be handed over
    // again whenever the origin may have changed.
    updateStripLaps();
    if (m_panel)
    {
        m_panel->onLayersChanged();
    }
}

void LogViewImpl::updateAxisLabel()
{
    if (!m_ruler)
        return;
    if (isTimeMode())
    {
        m_ruler->setLabel(ulvo::translate(L"Time"));
        m_ruler->setDistanceTransform(1.0, 0.0);
    }
    else if (isDistanceMode())
    {
        m_ruler->setLabel(m_context ? L"[" + m_context->getDistanceUnit() + L"]" : ulvo::String(L"[m]"));
        m_ruler->setDistanceTransform(1.0, 0.0);
    }
    else
    {
        m_ruler->setLabel(ulvo::String());
        m_ruler->setDistanceTransform(1.0, 0.0);
    }
    m_ruler->Refresh(false);
}

// ---- Events ------------------------------------------------------------------------------

void LogViewImpl::handleEvent(const events::PlotModeChanged& event)
{
    setPlotMode(static_cast<unsigned>(event.plotMode));
}

void LogViewImpl::handleEvent(const events::ViewChanged&)
{
    // The extent is recomputed first because the label refresh and the ranges that follow show its
    // result.
    updateDistanceExtent();
    updateAxisLabel();
    applyViewRange();
}

void LogViewImpl::handleEvent(const events::DistanceScaleChanged&)
{
    updateDistanceExtent();
    updateAxisLabel();
    applyViewRange();
}

void LogViewImpl::handleEvent(const events::SelectionTime&)
{
    updateSelection();
}

void LogViewImpl::handleEvent(const events::SelectionDistance&)
{
    updateSelection();
}

void LogViewImpl::handleEvent(const events::CursorChanged& event)
{
    setCursorUnlessNotifying(event.cursor);
}

void LogViewImpl::handleEvent(const events::CursorData&)
{
    if (m_panel)
        m_panel->onCursorData();
}

void LogViewImpl::handleEvent(const events::LogLoaded& event)
{
    // Comes before the tests, so the arrow returns after a failed load or one for another layer's
    // log as well.
    m_parent->SetCursor(wxCursor(wxCURSOR_ARROW));
    LogFile* file = event.logFile.get();
    if (!event.success || !file || file != mainLogFile())
        return;
    updateDistanceExtent();
    if (m_options.trackGlobalViewRange)
        followGlobalViewRange();
    // The full range has changed with the loaded log even if the view has not, a case in which
    // updateViewRange would do nothing.
    applyViewRange();
    refreshMarkers();
}

void LogViewImpl::handleEvent(const events::ChannelPropertiesChanged&)
{
    if (!m_panel)
        return;
    m_panel->onChannelPropertiesChanged();
    m_panel->redraw();
}

void LogViewImpl::handleEvent(const events::AlarmsChanged&)
{
    repaintPanel();
}

void LogViewImpl::handleEvent(const events::OffsetsChanged&)
{
    repaintPanel();
}

void LogViewImpl::handleEvent(const events::LimitsChanged&)
{
    repaintPanel();
}

void LogViewImpl::onRangeOfKind(const RangeVariant& range)
{
    // An event about the axis not shown is ignored, so a distance range never lands in a view in
    // time mode.
    if ((range.isTime() && !isTimeMode()) || (range.isDistance() && !isDistanceMode()))
        return;
    // Only a tracking view moves. The others merely update the marks that show the project's view:
    // the box in the panel and the one on the strip.
    if (m_options.trackGlobalViewRange)
        setViewRange(range);
    if (m_options.showViewBox && m_panel && m_panel->IsShown())
        m_panel->invalidateOverlay();
    if (m_strip)
        m_strip->setViewRange(range);
}

void LogViewImpl::handleEvent(const events::ViewTime& event)
{
    onRangeOfKind(RangeVariant(event.range));
}

void LogViewImpl::handleEvent(const events::ViewDistance& event)
{
    onRangeOfKind(RangeVariant(event.range));
}

void LogViewImpl::handleEvent(const events::ChannelSelected& event)
{
    if (m_panel)
        m_panel->onChannelSelected(event.name);
}

void LogViewImpl::handleEvent(const events::ChannelRenamed& event)
{
    if (m_panel)
        m_panel->onChannelRenamed(event.oldName.text(), event.newName.text());
}

void LogViewImpl::handleEvent(const events::MarkersChanged&)
{
    refreshMarkers();
}

void LogViewImpl::handleEvent(const events::PeakDataChanged& event)
{
    // Peak data arrives per channel, so the panel is redrawn only if one of its traces uses that
    // channel.
    if (m_panel && event.channel && m_panel->showsChannel(*event.channel))
        m_panel->redraw();
}

void LogViewImpl::handleEvent(const events::TrackChanged&)
{
    updateStripLaps();
}

void LogViewImpl::handleEvent(const events::LayersChanged& event)
{
    updateDistanceExtent();
    // Markers are placed from the main layer's log and offset, so changes to other layers do not
    // require new ones.
    if (event.mainLayerChanged)
        refreshMarkers();
}

} // namespace ryn
