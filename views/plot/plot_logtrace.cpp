/*
 * Turns the samples of a channel into points in pixels, with one LogTraceLayer for each active
 * layer of the log. Plots are made by an asynchronous service: request() asks for one when the
 * inputs differ from those of the held snapshot, collect() takes partial or finished results, and
 * pointsNow() scales the held values to pixels. While a new plot is under way, an earlier finished
 * one, shifted and stretched to the new range, fills the columns still lacking. Edits to a
 * LogTrace run inside nested ChangeScopes and are signalled once, when the outermost ends.
 */
#include "plot_logtrace.h"

#include "plot_logviewasync.h"

#include "log_channelinfo.h"
#include "log_channelsmodel.h"
#include "log_layer.h"
#include "log_layers.h"
#include "log_logcontext.h"
#include "log_palette.h"

#include "ulvo_archive.h"
#include "ulvo_settings.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace ryn
{

namespace
{

// A finite pixel distance used in place of an infinite one, so a line towards it still leaves the
// view.
constexpr double kOffScreen = 1e6;
// Channels whose definition carries this flag draw on plain layers only.
constexpr std::uint64_t kPlainLayerOnlyFlag = 0x40;

// Time comes out in seconds and distance in its own unit, so two spans may be compared only when
// both ranges are of the same kind; previousMapping() checks this first.
double spanOf(const RangeVariant& range)
{
    if (range.isTime())
    {
        const auto& time = std::get<0>(range);
        return static_cast<double>(time.end.count() - time.start.count()) / 1e9;
    }
    const auto& distance = std::get<1>(range);
    return distance.end - distance.start;
}

double beginOf(const RangeVariant& range)
{
    if (range.isTime())
        return static_cast<double>(std::get<0>(range).start.count()) / 1e9;
    return std::get<1>(range).start;
}

bool peakDataEnabled(ulvo::ISettings* settings)
{
    // Peak data counts as enabled when there are no settings or the key is not set.
    return !settings || settings->valueForKey(L"Logs/enablePeakData", ulvo::Variant(true)).toBool();
}

// Ordered across layers, so that a rebuilt layer's takes still come after those drawn before.
std::uint64_t nextTake()
{
    static std::atomic<std::uint64_t> takes{0};
    return ++takes;
}

// One counter serves all layers, so a rebuilt layer cannot repeat a number its forerunner gave
// out. The first number is 1, which leaves 0 free for "no layer" in LogTrace::updateLayer().
std::uint64_t nextRevision()
{
    static std::atomic<std::uint64_t> revisions{0};
    return ++revisions;
}

} // namespace

// Pixels count downwards: the maximum is at 0 and the minimum at height. With a height of 100 and
// bounds of 0 and 10, the value 2.5 gives 100 - 10 * 2.5 = 75. NaN is passed through as it came.
// When the span is zero or not finite, finite values go to mid-height and infinite ones off the
// top or bottom.
double valueToPixel(double value, double height, double minimum, double maximum)
{
    if (std::isnan(value))
        return value;
    const double span = maximum - minimum;
    // A user range of min = max would draw nothing at all.
    if (span == 0.0 || !std::isfinite(span))
        return std::isfinite(value) ? height / 2 : (value > 0 ? -kOffScreen : kOffScreen);
    const double y = height - height / span * (value - minimum);
    if (std::isnan(y))
        return y;
    if (y > std::numeric_limits<double>::max())
        return kOffScreen;
    if (y < -std::numeric_limits<double>::max())
        return -kOffScreen;
    return y;
}

// Equal inputs mean that the held points, or those on their way, still serve. The revisions are
// compared so that a changed definition or a recompiled maths channel gets a new plot at an
// unchanged range. Points and sample count are results and are left out, as are height and value
// bounds, which are applied only when the points are scaled.
bool LogTraceSnapshot::sameInputs(const LogTraceSnapshot& other) const
{
    return width == other.width && range == other.range && key.lapStart == other.key.lapStart &&
           key.timeOffset == other.key.timeOffset && key.distanceOffset == other.key.distanceOffset &&
           multiplier == other.multiplier && offset == other.offset && channel == other.channel &&
           definitionRevision == other.definitionRevision && definitionWord == other.definitionWord &&
           dataRevision == other.dataRevision;
}

LogTraceLayer::LogTraceLayer(LogViewAsync* service, Layer* layer, ulvo::ISettings* settings)
    : m_service(service), m_layer(layer), m_settings(settings), m_revision(nextRevision())
{
}

LogTraceLayer::~LogTraceLayer()
{
    // A request still running is given up, as this layer was to take its result.
    if (m_future)
        m_future->cancel();
}

void LogTraceLayer::request(const LogTraceInfo& info, std::uint64_t width, const RangeVariant& range)
{
    Layer* layer = m_layer.get();
    LogFile* file = layer ? layer->getLogFile() : nullptr;
    // Until the file is loaded and has a data source, the held points and the revision stay as
    // they are.
    if (!file || !file->isLoaded() || !file->getDataSource())
        return;
    LogTraceSnapshot inputs;
    inputs.width = width;
    inputs.range = range;
    inputs.key = {layer->getOffsets().start, layer->getUserTimeOffset(), layer->getUserDistanceOffset()};
    const LogChannelPtr channel = file->findChannel(info.channelName);
    if (channel)
    {
        const LogChannelInfoPtr definition = channel->getInfo();
        inputs.multiplier = definition ? definition->displayGain : 1.0;
        inputs.offset = definition ? definition->displayOffset : 0.0;
        inputs.channel = channel->identity();
        inputs.definitionRevision = channel->samplesRevision();
        inputs.dataRevision = channel->isMaths() ? channel->compiledRevision() : 0;
        inputs.definitionWord = definition ? definition->flags.word() : 0;
        channel->markShown();
    }
    if ((inputs.definitionWord & kPlainLayerOnlyFlag) != 0 && layer->getStyleIndex() != 0)
    {
        if (m_future)
            m_future->cancel();
        m_future.reset();
        m_current = LogTraceSnapshot{};
        m_revision = nextRevision();
        return;
    }
    if (inputs.sameInputs(m_current))
        return;
    m_revision = nextRevision();
    // Only a finished plot with points becomes the previous one. When a request is overtaken by
    // the next, as in a quick zoom, its partial points are dropped and the older finished plot
    // stays available as filler.
    if (!m_future && !m_current.points.empty())
        std::swap(m_current, m_previous);
    // The outgoing point buffer is emptied and carried into the new snapshot, so its memory can be
    // used again.
    inputs.points.swap(m_current.points);
    inputs.points.clear();
    m_current = std::move(inputs);
    m_current.sampleCount = 0;
    if (!channel || !m_service)
        return;
    TracePlotRequest plot;
    plot.columns = width;
    plot.range = range;
    plot.lapShift = layer->getOffsetToReference();
    // Read from m_current because inputs has been moved from.
    plot.lapStart = m_current.key.lapStart;
    plot.userTimeOffset = m_current.key.timeOffset;
    plot.userDistanceOffset = m_current.key.distanceOffset;
    plot.channel = channel;
    plot.logFile = LogFilePtr(file);
    plot.peakData = peakDataEnabled(m_settings);
    plot.definitionRevision = m_current.definitionRevision;
    plot.dataRevision = m_current.dataRevision;
    if (m_future)
        m_future->cancel();
    m_future = m_service->requestPlot(plot);
    ++m_requests;
}

// A pending plot counts as running over samples unless peak data is enabled and the channel has
// envelope buckets. A channel that cannot be found counts too.
bool LogTraceLayer::isPendingOverSamples(const LogTraceInfo& info) const
{
    if (!isPending())
        return false;
    Layer* layer = m_layer.get();
    LogFile* file = layer ? layer->getLogFile() : nullptr;
    const LogChannelPtr channel = file ? file->findChannel(info.channelName) : LogChannelPtr();
    return !peakDataEnabled(m_settings) || !channel || channel->envelopeBucketSize() == 0;
}

void LogTraceLayer::collect()
{
    if (!m_future || !m_service)
        return;
    TracePlotResult result;
    if (!m_future->isComplete())
    {
        // A partial result brings points only; the sample count stays at the 0 that request() set
        // until the plot is finished.
        if (m_service->getPartialResult(m_future.get(), result))
        {
            m_current.points.swap(result.points);
            m_taken = nextTake();
            m_revision = nextRevision();
        }
        return;
    }
    if (m_service->takeResult(m_future.get(), result))
    {
        m_current.points.swap(result.points);
        m_current.sampleCount = result.sampleCount;
        m_failed = result.failed;
        m_taken = nextTake();
    }
    // Having no future is what marks a plot as finished, and pointsNow() and valueRange() go by
    // it. The revision rises even when no result was handed over, because that state has changed.
    m_future.reset();
    m_revision = nextRevision();
}

bool LogTraceLayer::plotPoints(const LogTraceInfo& info, double height, std::uint64_t width,
                               std::vector<TracePoint>& out, double minimum, double maximum,
                               const RangeVariant& range)
{
    // Asking before collecting lets a result that is ready at once appear in this same call.
    request(info, width, range);
    collect();
    return pointsNow(height, width, out, minimum, maximum, range);
}

// Values are scaled to pixels here at each call, so a new height or new bounds need no new plot.
// The return value tells whether the plot is finished; points may be there before that.
bool LogTraceLayer::pointsNow(double height, std::uint64_t width, std::vector<TracePoint>& out,
                              double minimum, double maximum, const RangeVariant& range) const
{
    const bool complete = !m_future;
    out.clear();
    std::int64_t highest = -1;
    for (const TracePoint& point : m_current.points)
    {
        out.push_back(TracePoint{point.column, valueToPixel(point.value, height, minimum, maximum)});
        highest = std::max<std::int64_t>(highest, point.columnIndex());
    }
    // The previous plot supplies only columns to the right of the highest one held, or all columns
    // when highest is still -1.
    if (highest < static_cast<std::int64_t>(width))
        fillFromPrevious(width, range, height, minimum, maximum, highest, out);
    return complete;
}

bool LogTraceLayer::previousMapping(std::uint64_t width, const RangeVariant& range, double& scale,
                                    double& shift) const
{
    // A time range cannot be mapped onto a distance range, so a change between the two leaves
    // nothing to reuse.
    if (m_previous.points.empty() || m_previous.range.index() != range.index())
        return false;
    const double currentSpan = spanOf(range);
    // A zero span or width has nothing to map onto.
    if (m_previous.width == 0 || currentSpan == 0.0 || width == 0)
        return false;
    const double w = static_cast<double>(width);
    scale = w / static_cast<double>(m_previous.width);
    shift = 0.0;
    if (!(m_previous.range == range))
    {
        // An old column c lands on c * scale + shift. Going from 0-10 s to 5-10 s at 1000 columns
        // gives a scale of 2 and a shift of -1000: old column 750, at 7.5 s, moves to 500, which
        // is 7.5 s in the new range.
        scale *= spanOf(m_previous.range) / currentSpan;
        shift = (beginOf(m_previous.range) - beginOf(range)) / currentSpan * w;
    }
    return std::isfinite(scale) && std::isfinite(shift);
}

void LogTraceLayer::fillFromPrevious(std::uint64_t width, const RangeVariant& range, double height,
                                     double minimum, double maximum, std::int64_t highest,
                                     std::vector<TracePoint>& out) const
{
    double scale = 1.0;
    double shift = 0.0;
    if (!previousMapping(width, range, scale, shift))
        return;
    const double w = static_cast<double>(width);
    for (const TracePoint& point : m_previous.points)
    {
        const double x = point.columnIndex() * scale + shift;
        // Stopping at the first column past the right edge relies on the previous points being in
        // ascending column order.
        if (!(x < w))
            break;
        const auto column = static_cast<std::int64_t>(std::trunc(x));
        // highest is not raised in this loop, so when the old plot is squeezed, several of its
        // points may share one new column and each is kept.
        if (column <= highest || column < 0)
            continue;
        // The single-sample flag shares a word with the column index, so it is put back onto the
        // new index.
        out.push_back(
            TracePoint{static_cast<std::uint32_t>(column) | (point.column & TracePoint::kSingleSample),
                       valueToPixel(point.value, height, minimum, maximum)});
    }
}

bool LogTraceLayer::alarmPoints(const LogTraceInfo& info, std::uint64_t width, std::vector<TracePoint>& out,
                                const ChannelLimits& alarms, const RangeVariant& range)
{
    request(info, width, range);
    collect();
    out.clear();
    std::int64_t last = -1;
    // As soon as the current plot has points, even partial ones, it alone decides. A column gets
    // at most one marker, however many of its points are in alarm; the marker's value is a plain
    // 0, as only its column counts.
    if (!m_current.points.empty())
    {
        for (const TracePoint& point : m_current.points)
            if (static_cast<std::int64_t>(point.columnIndex()) > last && alarms.test(point.value) != 0)
            {
                out.push_back(TracePoint{point.column, 0.0});
                last = point.columnIndex();
            }
        return true;
    }
    double scale = 1.0;
    double shift = 0.0;
    if (!previousMapping(width, range, scale, shift))
        return false;
    // Starts at -2 so that no old column can seem to follow on from it. With -1, a first alarm in
    // old column 0 that lands on 50 would also mark columns 0 to 49.
    std::int64_t lastStored = -2;
    for (const TracePoint& point : m_previous.points)
    {
        const auto column = static_cast<std::int64_t>(std::trunc(point.columnIndex() * scale + shift));
        if (column <= last || alarms.test(point.value) == 0)
            continue;
        // Contiguous alarms stay contiguous when the old columns are stretched.
        const std::int64_t from =
            static_cast<std::int64_t>(point.columnIndex()) == lastStored + 1 ? last + 1 : column;
        // With a scale of 3, alarms in old columns 4 and 5 land on 12 and 15, and the second one
        // marks 13, 14 and 15. Columns left of 0 are passed over.
        for (std::int64_t c = std::max<std::int64_t>(from, 0); c <= column; ++c)
            out.push_back(TracePoint{static_cast<std::uint32_t>(c), 0.0});
        last = column;
        lastStored = point.columnIndex();
    }
    return false;
}

// With no points, both bounds are left as the caller passed them. The result is false while a plot
// is pending, since the range may still change.
bool LogTraceLayer::valueRange(double& minimum, double& maximum)
{
    collect();
    bool first = true;
    for (const TracePoint& point : m_current.points)
    {
        if (first)
        {
            minimum = maximum = point.value;
            first = false;
        }
        else
        {
            minimum = std::min(minimum, point.value);
            maximum = std::max(maximum, point.value);
        }
    }
    return !m_future;
}

LogTrace::ChangeScope::ChangeScope(LogTrace& trace) : m_trace(&trace)
{
    ++trace.m_changeDepth;
}

LogTrace::ChangeScope::~ChangeScope()
{
    // The trace is held through a pointer that is checked here, as it may have been destroyed
    // while the scope was open.
    if (LogTrace* trace = m_trace.get())
        trace->endChange();
}

void LogTrace::endChange()
{
    // Inner scopes only count down, so attach(), which calls methods with scopes of their own,
    // sends one signal. The depth is back at 0 before the signal goes out, so an edit made by a
    // receiver is signalled in its own right.
    if (--m_changeDepth != 0)
        return;
    m_changed(this);
    if (TraceOwner* owner = m_lane)
        owner->relayTraceChanged(this);
}

LogTrace::LogTrace()
{
    m_info.isLane = false;
    m_info.tracePtr = this;
}

LogTrace::~LogTrace() = default;

void LogTrace::attach(TraceOwner* lane, const LogTraceInfo& info)
{
    ChangeScope scope(*this);
    m_lane = lane;
    // The copied info may carry another trace's pointers, so those to the trace and the lane are
    // set again below. Both m_lane and m_info must be in place before the updates that follow,
    // which work from them.
    m_info = info;
    m_info.isLane = false;
    m_info.tracePtr = this;
    m_info.lanePtr = lane;
    updateRange();
    rebuildLayers();
    updateChannelColour();
}

// Replaces the info but stays on the present lane. Range, layers and colour are not worked out
// anew here.
void LogTrace::applyInfo(const LogTraceInfo& info)
{
    ChangeScope scope(*this);
    m_info = info;
    if (m_info.lanePtr.get() != m_lane)
        m_info.lanePtr = m_lane;
    m_info.tracePtr = this;
}

void LogTrace::updateRange()
{
    ChangeScope scope(*this);
    LogContext* context = m_lane ? m_lane->traceContext() : nullptr;
    m_info.computeRange(context ? context->getChannelsModel() : nullptr);
}

// The bounds are recomputed at each call. updateRange() opens a ChangeScope, so outside another
// scope this call also sends the change signal.
void LogTrace::range(double& minimum, double& maximum)
{
    updateRange();
    minimum = m_info.minimum;
    maximum = m_info.maximum;
}

void LogTrace::rebuildLayers()
{
    LogContext* context = m_lane ? m_lane->traceContext() : nullptr;
    if (!context || !context->getLogFileModel())
        return;
    // Held points go with the old layers, and their destructors cancel requests still running.
    // Without a context or log file model, the method has already returned and the old layers
    // stay.
    m_layers.clear();
    Layers& layers = context->getLayers();
    for (unsigned i = 0; i < layers.getActiveLayerCount(); ++i)
        m_layers.push_back(std::make_unique<LogTraceLayer>(m_lane->traceService(), layers.getLayer(i),
                                                           m_lane->traceSettings()));
}

// Compares each held layer with what rebuildLayers() would make it from now, in the same order, so
// layers that merely swapped places count as out of date.
bool LogTrace::layersCurrent() const
{
    LogContext* context = m_lane ? m_lane->traceContext() : nullptr;
    if (!context || !context->getLogFileModel())
        return false;
    Layers& layers = context->getLayers();
    if (m_layers.size() != layers.getActiveLayerCount())
        return false;
    for (unsigned i = 0; i < m_layers.size(); ++i)
        if (!m_layers[i]->madeFor(layers.getLayer(i), m_lane->traceService(), m_lane->traceSettings()))
            return false;
    return true;
}

void LogTrace::updateChannelColour()
{
    if (!m_lane)
        return;
    LogContext* context = m_lane->traceContext();
    m_info.lookupChannelColour(context ? context->getChannelsModel() : nullptr);
}

// A negative width is taken as 0, since converting it to unsigned would ask for a huge number of
// columns.
void LogTrace::requestPlots(int width, const RangeVariant& range)
{
    for (const auto& layer : m_layers)
        layer->request(m_info, static_cast<std::uint64_t>(std::max(width, 0)), range);
}

bool LogTrace::plotPoints(unsigned layer, double height, std::uint64_t width, std::vector<TracePoint>& out,
                          double minimum, double maximum, const RangeVariant& range)
{
    if (layer >= m_layers.size())
        return false;
    return m_layers[layer]->plotPoints(m_info, height, width, out, minimum, maximum, range);
}

// Does the asking and collecting of plotPoints() without building points. A caller can compare the
// revision with the one it last drew and fetch the points through layerPoints(), which requests
// nothing.
std::uint64_t LogTrace::updateLayer(unsigned layer, std::uint64_t width, const RangeVariant& range)
{
    if (layer >= m_layers.size())
        return 0;
    LogTraceLayer& plot = *m_layers[layer];
    plot.request(m_info, width, range);
    plot.collect();
    return plot.revision();
}

bool LogTrace::layerPoints(unsigned layer, double height, std::uint64_t width, std::vector<TracePoint>& out,
                           double minimum, double maximum, const RangeVariant& range) const
{
    out.clear();
    if (layer >= m_layers.size())
        return false;
    return m_layers[layer]->pointsNow(height, width, out, minimum, maximum, range);
}

bool LogTrace::alarmPoints(std::uint64_t width, std::vector<TracePoint>& out, const RangeVariant& range)
{
    out.clear();
    LogContext* context = m_lane ? m_lane->traceContext() : nullptr;
    ChannelsModel* channels = context ? context->getChannelsModel() : nullptr;
    if (m_layers.empty() || !channels)
        return false;
    const ChannelLimits& alarms = channels->getChannelColour(m_info.channelName).alarms;
    // With neither limit enabled, no plot is requested on behalf of the alarms.
    if (!alarms.min.enabled && !alarms.max.enabled)
        return false;
    // Alarms are marked for the first layer only.
    return m_layers.front()->alarmPoints(m_info, width, out, alarms, range);
}

bool LogTrace::dataRange(double& minimum, double& maximum)
{
    bool complete = true;
    for (std::size_t i = 0; i < m_layers.size(); ++i)
    {
        double low = minimum;
        double high = maximum;
        // valueRange() stands to the left of the && so that it runs, and collects, for each layer;
        // the other way round, one pending layer would keep the later ones from being read.
        complete = m_layers[i]->valueRange(low, high) && complete;
        // The first layer replaces the caller's bounds and later ones widen them. A layer without
        // points hands back what it was given and so changes nothing.
        if (i == 0)
        {
            minimum = low;
            maximum = high;
        }
        else
        {
            minimum = std::min(minimum, low);
            maximum = std::max(maximum, high);
        }
    }
    return complete;
}

bool LogTrace::isPlotting() const
{
    return std::any_of(m_layers.begin(), m_layers.end(),
                       [](const auto& layer) { return layer->isPending(); });
}

std::uint64_t LogTrace::lastPlotTaken() const
{
    std::uint64_t latest = 0;
    for (const auto& layer : m_layers)
        latest = std::max(latest, layer->lastTaken());
    return latest;
}

bool LogTrace::holdsPlot() const
{
    return std::any_of(m_layers.begin(), m_layers.end(),
                       [](const auto& layer) { return layer->holdsPlot(); });
}

bool LogTrace::isPlottingOverSamples() const
{
    return std::any_of(m_layers.begin(), m_layers.end(),
                       [this](const auto& layer) { return layer->isPendingOverSamples(m_info); });
}

ulvo::gui::wx::Colour LogTrace::colour(unsigned layer)
{
    if (!m_lane)
        return {};
    return m_info.colourRGBA(m_lane->tracePalette(), m_info.traceIndex(), layer);
}

void LogTrace::setChannelName(const ulvo::String& name)
{
    ChangeScope scope(*this);
    // The layers need no word of this: their next request looks the channel up by the new name and
    // finds that the inputs differ.
    m_info.channelName = name;
}

// Gives 0 for a layer that does not exist and also while a plot is still under way.
std::uint64_t LogTrace::layerResult(unsigned layer) const
{
    return layer < m_layers.size() ? m_layers[layer]->current().sampleCount : 0;
}

// The same calls save and load. The key strings are the stored format, so renaming one would cut
// off the values saved under it.
void LogTrace::serialize(ulvo::Archive& archive)
{
    ChangeScope scope(*this);
    ulvo::String channel = m_info.channelName;
    archive.namedValue(L"channel", channel);
    archive.namedValue(L"minimum", m_info.minimum);
    archive.namedValue(L"maximum", m_info.maximum);
    archive.namedValue(L"draw_alarms", m_info.drawAlarms);
    archive.namedValue(L"draw_alarm_bounds", m_info.drawAlarmBounds);
    archive.namedValue(L"auto_minmax", m_info.autoMinMax);
    archive.namedValue(L"user_minimum", m_info.userMin);
    archive.namedValue(L"user_maximum", m_info.userMax);
    archive.namedValue(L"percent_mul", m_info.percentMul);
    archive.namedValue(L"percent_offset", m_info.percentOffset);
    archive.namedValue(L"colour_override", m_info.colourOverride);
    archive.serializeObjectChild(L"user_colour", m_info.userColour);
    archive.namedValue(L"draw_axis", m_info.drawAxis);
    archive.namedValue(L"draw_hlines", m_info.drawHLines);
    archive.namedValueWithin(L"axis_column", m_info.axisColumn, -1, LogTraceInfo::kMaxAxisColumn);
    if (archive.isLoading())
    {
        // The name must be in the info before the colour lookup, which works on that info.
        m_info.channelName = channel;
        updateChannelColour();
    }
}

} // namespace ryn
